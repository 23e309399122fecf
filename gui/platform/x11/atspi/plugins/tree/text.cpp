/*
 * Answers ATK's questions about the text an accessible object shows: its length, its substrings,
 * its units such as words and lines, and where its characters lie. textInit puts the functions
 * into the interface's table, and ATK calls them from there. Each call reads the text afresh from
 * the window's model through textOf and keeps no copy, so there is no update step. Units are found
 * as spans by the a11y helpers and cut out by getText; character places come from the tree's host.
 */
#include "gui/platform/x11/atspi/plugins/tree/accessible.h"

#include <algorithm>
#include <string>

#include "gui/a11y/text_units.h"
#include "gui/platform/x11/atspi/plugins/tree/tree.h"

namespace gui::platform::atk {

using a11y::Node;

namespace {

// Text: a label's caption, or the entry a combo box shows; offsets in characters.
const std::string& textOf(gpointer object) {
    // Every path returns a reference, so the empty answer must be an object that outlives the
    // call. A reference into the model must not be kept across a change of the model.
    static const std::string none;
    const Node* node = nodeOf(object);
    if (node == nullptr) return none;
    if (node->role != a11y::Role::ComboBox) return node->text;
    Accessible* a = self(object);
    for (const int child : node->children) {
        const Node* list = a->tree->nodeOf(a->window, child);
        if (list == nullptr || list->role != a11y::Role::List) continue;
        // The first list found decides. With two entries, a selection of -1 or 2 reads as empty
        // text.
        if (list->selected < 0 || static_cast<std::size_t>(list->selected) >= list->children.size()) return none;
        const Node* entry = a->tree->nodeOf(a->window, list->children[static_cast<std::size_t>(list->selected)]);
        return entry != nullptr ? entry->name : none;
    }
    return none;
}

// Counts code points, not bytes: "Größe" is 5 characters in 7 bytes.
gint characterCount(AtkText* text) {
    const std::string& t = textOf(text);
    return static_cast<gint>(g_utf8_strlen(t.c_str(), static_cast<gssize>(t.size())));
}

gchar* getText(AtkText* text, gint start, gint end) {
    const std::string& t = textOf(text);
    const gint count = static_cast<gint>(g_utf8_strlen(t.c_str(), static_cast<gssize>(t.size())));
    // A negative end means the end of the text. The end is settled before the start, which is then
    // capped by it. For "Größe", 3 and -1 become 3 and 5 and give "ße"; 9 and -1 become 5 and 5
    // and give an empty string.
    if (end < 0 || end > count) end = count;
    if (start < 0) start = 0;
    if (start > end) start = end;
    // Newly allocated: the caller frees it with g_free.
    return g_utf8_substring(t.c_str(), start, end);
}

gunichar characterAt(AtkText* text, gint offset) {
    const std::string& t = textOf(text);
    // An offset equal to the count is refused too, since g_utf8_offset_to_pointer does not check
    // for the end itself.
    if (offset < 0 || offset >= characterCount(text)) return 0;
    return g_utf8_get_char(g_utf8_offset_to_pointer(t.c_str(), offset));
}

// A combo box's characters lie where it draws them; a label's are not placed.
a11y::Extents characterPlace(AtkText* text, gint offset, AtkCoordType type) {
    Accessible* a = self(text);
    // A node missing from the model has empty text, so its count of 0 ends the call here.
    if (a->window == kApplicationWindow || offset < 0 || offset >= characterCount(text)) return {};
    a11y::Extents e = a->tree->host().characterExtents(a->window, a->node, offset);
    // With the frame at x 100, a character at 130 becomes 30. Extents without width are no place
    // and are not shifted.
    if (type == ATK_XY_WINDOW && e.width > 0) {
        const a11y::Extents frame = a->tree->host().extents(a->window, a11y::Model::kFrame);
        e.x -= frame.x;
        e.y -= frame.y;
    }
    return e;
}

void characterExtents(AtkText* text, gint offset, gint* x, gint* y, gint* width, gint* height, AtkCoordType type) {
    const a11y::Extents e = characterPlace(text, offset, type);
    if (x != nullptr) *x = e.x;
    if (y != nullptr) *y = e.y;
    if (width != nullptr) *width = e.width;
    if (height != nullptr) *height = e.height;
}

// The rectangle round the characters from `start` to `end`, end excluded.
void rangeExtents(AtkText* text, gint start, gint end, AtkCoordType type, AtkTextRectangle* rectangle) {
    if (rectangle == nullptr) return;
    *rectangle = AtkTextRectangle{0, 0, 0, 0};
    const gint count = characterCount(text);
    if (end < 0 || end > count) end = count;
    if (start < 0) start = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool any = false;
    for (gint i = start; i < end; ++i) {
        const a11y::Extents e = characterPlace(text, i, type);
        if (e.width <= 0 || e.height <= 0) continue;
        // The first placed character sets the edges; comparing it with the initial zeros would
        // stretch the box to the origin. Characters at x 10 and 18, widths 8 and 6, give left 10
        // and width 14.
        left = any ? std::min(left, e.x) : e.x;
        top = any ? std::min(top, e.y) : e.y;
        right = any ? std::max(right, e.x + e.width) : e.x + e.width;
        bottom = any ? std::max(bottom, e.y + e.height) : e.y + e.height;
        any = true;
    }
    if (any) *rectangle = AtkTextRectangle{left, top, right - left, bottom - top};
}

// Fixed answers: no caret or selection is tracked here.
gint caretOffset(AtkText*) { return 0; }
gint selectionCount(AtkText*) { return 0; }

a11y::TextUnit unitOf(AtkTextBoundary boundary) {
    using a11y::TextUnit;
    switch (boundary) {
        case ATK_TEXT_BOUNDARY_CHAR: return TextUnit::Character;
        case ATK_TEXT_BOUNDARY_WORD_START: return TextUnit::WordStart;
        case ATK_TEXT_BOUNDARY_WORD_END: return TextUnit::WordEnd;
        case ATK_TEXT_BOUNDARY_SENTENCE_START: return TextUnit::SentenceStart;
        case ATK_TEXT_BOUNDARY_SENTENCE_END: return TextUnit::SentenceEnd;
        case ATK_TEXT_BOUNDARY_LINE_START: return TextUnit::LineStart;
        case ATK_TEXT_BOUNDARY_LINE_END: return TextUnit::LineEnd;
    }
    return TextUnit::Whole;
}

// Units map to their start kinds, so a word asked for here gets the same span as
// ATK_TEXT_BOUNDARY_WORD_START.
a11y::TextUnit unitOf(AtkTextGranularity granularity) {
    using a11y::TextUnit;
    switch (granularity) {
        case ATK_TEXT_GRANULARITY_CHAR: return TextUnit::Character;
        case ATK_TEXT_GRANULARITY_WORD: return TextUnit::WordStart;
        case ATK_TEXT_GRANULARITY_SENTENCE: return TextUnit::SentenceStart;
        case ATK_TEXT_GRANULARITY_LINE: return TextUnit::LineStart;
        case ATK_TEXT_GRANULARITY_PARAGRAPH: return TextUnit::Whole;
    }
    return TextUnit::Whole;
}

// Both out pointers are written unchecked and must not be null.
gchar* textOfSpan(AtkText* text, a11y::TextSpan span, gint* start, gint* end) {
    *start = span.start;
    *end = span.end;
    return getText(text, span.start, span.end);
}

gchar* textAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
    return textOfSpan(text, a11y::unitAt(textOf(text), offset, unitOf(boundary)), start, end);
}

gchar* textBeforeOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
    return textOfSpan(text, a11y::unitBefore(textOf(text), offset, unitOf(boundary)), start, end);
}

gchar* textAfterOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
    return textOfSpan(text, a11y::unitAfter(textOf(text), offset, unitOf(boundary)), start, end);
}

gchar* stringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start, gint* end) {
    return textOfSpan(text, a11y::unitAt(textOf(text), offset, unitOf(granularity)), start, end);
}

}  // namespace

void textInit(gpointer iface, gpointer) {
    auto* text = static_cast<AtkTextIface*>(iface);
    text->get_text = getText;
    text->get_character_count = characterCount;
    text->get_character_at_offset = characterAt;
    text->get_caret_offset = caretOffset;
    text->get_n_selections = selectionCount;
    text->get_string_at_offset = stringAtOffset;
    text->get_text_at_offset = textAtOffset;
    text->get_text_before_offset = textBeforeOffset;
    text->get_text_after_offset = textAfterOffset;
    text->get_character_extents = characterExtents;
    text->get_range_extents = rangeExtents;
}

}  // namespace gui::platform::atk
