/*
 * Describes the whole window as data: mainWindowSpec returns a gui::WindowSpec, which runProgram
 * gives to the toolkit to build. tabLayout gives the three tabs one shape, with the keys taken
 * from kTabKeys and the slots and colour lists from core. The refresh code finds its elements
 * again through tabKeysOf and selectorKey, the same lookups used here to create them. handlePass
 * recognises tabs and events by comparing these strings, so a key changed in one place only would
 * stop matching.
 */
#include "window/window_layout.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "window/app_settings.h"
#include "window/window_icons.h"

namespace window {
namespace {

gui::Label spacer() { return gui::Label{}; }

gui::Label label(std::string_view caption, gui::Size size, std::optional<gui::Font> font, gui::Justify justify) {
    gui::Label made;
    made.caption = std::string(caption);
    made.size = size;
    made.font = std::move(font);
    made.justify = justify;
    return made;
}

// The key is where refreshTab puts the new text and where copyResult reads it back. The menu entry
// raises the same event as Ctrl+C, so handlePass treats both alike. The wrap width of 680 stays 40
// pixels inside the 720-pixel window.
gui::Label resultLine(std::string_view caption, std::string_view key) {
    gui::Label made = label(caption, {100, 1}, gui::Font{"Arial", 14}, gui::Justify::Left);
    made.key = std::string(key);
    made.wrapPixels = kResultWrapPixels;
    made.menu = {gui::MenuEntry{std::string(kCopyCaption), std::string(kCopyEvent)}};
    made.result = true;
    return made;
}

gui::Button button(std::string_view caption, gui::Size size, gui::Font font, std::string_view key) {
    gui::Button made;
    made.caption = std::string(caption);
    made.size = size;
    made.font = std::move(font);
    made.key = std::string(key);
    return made;
}

// Strip, two result lines, then headers and selectors in band order: the
// third-digit slot (5) stands third, between the second digit and the
// multiplier.
gui::Rows tabLayout(core::BandScheme scheme) {
    const TabKeys& keys = tabKeysOf(scheme);
    // The corners span as many units as the canvas has pixels, so one unit is one pixel, with the
    // origin at the bottom left.
    gui::Canvas strip{
        .pixels = {300, 100},
        .bottomLeft = {0, 0},
        .topRight = {300, 100},
        .background = "lightblue",
        .events = true,
        .key = std::string(keys.canvasKey),
    };
    gui::Row headers;
    gui::Row selectors;
    // One loop fills both rows, so each header has the same position in its row as its selector.
    for (const core::BandSlot& slot : core::slotsOf(scheme)) {
        // Slot numbers start at 1 and the array at 0: slot 5 takes index 4, "3.Bant   ".
        headers.push_back(label(kHeaderBySlot.at(static_cast<std::size_t>(slot.number - 1)), {12, 1},
                                std::nullopt, gui::Justify::Left));
        const core::ChoiceList& list = core::choiceList(slot.number);
        // evaluateTab looks the chosen colour up under this same selectorKey, so every slot of the
        // scheme needs its selector here.
        selectors.push_back(gui::Selector{
            .entries = std::vector<std::string>(list.entries.begin(), list.entries.end()),
            .initial = std::string(list.defaultEntry()),
            .size = {10, 1},
            .events = true,
            .key = std::string(selectorKey(scheme, slot.number)),
        });
    }
    return {
        {strip},
        {resultLine(kFirstLineInitial, keys.firstLineKey)},
        {resultLine(kSecondLineInitial, keys.secondLineKey)},
        {spacer()},
        std::move(headers),
        std::move(selectors),
        {spacer()},
    };
}

gui::Tab tab(core::BandScheme scheme, gui::Rows rows) {
    const TabKeys& keys = tabKeysOf(scheme);
    // The tabs' font, "Fixedsys" 55, is not applied: at 55 points the three
    // titles alone would be wider than the window, so they keep the theme's font.
    return gui::Tab{.title = std::string(keys.title), .rows = std::move(rows), .key = std::string(keys.tabKey)};
}

}  // namespace

// The reference points into the constant kTabKeys, so it stays valid for the whole run. A scheme
// without a row there throws instead of borrowing another tab's keys.
const TabKeys& tabKeysOf(core::BandScheme scheme) {
    for (const TabKeys& keys : kTabKeys) {
        if (keys.scheme == scheme) return keys;
    }
    throw std::invalid_argument("no tab for band scheme " + std::to_string(core::bandCount(scheme)));
}

// Rows follow the band count from 4 and columns the slot number from 1: five bands and slot 5 give
// row 1, column 4, "-COMBO55-". Slot 0 becomes a huge index after the cast, so at() throws for it
// too.
std::string_view selectorKey(core::BandScheme scheme, int slotNumber) {
    const auto row = static_cast<std::size_t>(core::bandCount(scheme) - 4);
    return kSelectorKeys.at(row).at(static_cast<std::size_t>(slotNumber - 1));
}

gui::Rows bant4Layout() { return tabLayout(core::BandScheme::Bands4); }
gui::Rows bant5Layout() { return tabLayout(core::BandScheme::Bands5); }
gui::Rows bant6Layout() { return tabLayout(core::BandScheme::Bands6); }

gui::WindowSpec mainWindowSpec() {
    // handlePass reads the visible tab's key under this group key; when it finds none, it neither
    // describes nor refreshes a tab in that pass.
    gui::TabGroup tabs{.tabs = {}, .events = true, .key = std::string(kTabGroupKey)};
    tabs.tabs.push_back(tab(core::BandScheme::Bands4, bant4Layout()));
    tabs.tabs.push_back(tab(core::BandScheme::Bands5, bant5Layout()));
    tabs.tabs.push_back(tab(core::BandScheme::Bands6, bant6Layout()));

    // The empty 30-character label pushes the Exit button to the right.
    gui::Row exitRow{
        label({}, {30, 1}, std::nullopt, gui::Justify::Center),
        button(kExitEvent, {10, 1}, gui::Font{"Helvetica", 16}, {}),
    };
    gui::Row makerRow{
        label(app::kMakerName, {20, 1}, gui::Font{"Helvetica", 16}, gui::Justify::Left),
        label("IEC 60062:2016", {90, 1}, gui::Font{"Helvetica", 12}, gui::Justify::Right),
    };
    // The caption is the constant openWebSite opens, so the address shown and the address opened
    // change together.
    gui::Row linkRow{button(app::kWebAddress, {90, 1}, gui::Font{"Helvetica", 9}, kLinkKey)};

    gui::WindowIdentity identity{.instance = std::string(kWindowInstance), .className = std::string(kWindowClass)};
    for (const IconImage& icon : kWindowIcons) identity.iconPngs.push_back(icon.png);
    std::vector<gui::Shortcut> shortcuts;
    // Each shortcut carries an event name that handlePass already knows, so Ctrl+Q takes the same
    // path as the Exit button.
    for (const KeyShortcut& shortcut : kShortcuts)
        shortcuts.push_back(gui::Shortcut{std::string(shortcut.keys), std::string(shortcut.event)});
    return gui::WindowSpec{
        .title = std::string(kWindowTitle),
        .pixels = kWindowPixels,
        .rows = {{spacer()}, {std::move(tabs)}, {spacer()}, std::move(exitRow), std::move(makerRow), std::move(linkRow)},
        .identity = std::move(identity),
        .shortcuts = std::move(shortcuts),
    };
}

}  // namespace window
