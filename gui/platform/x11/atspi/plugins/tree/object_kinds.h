#pragma once
// How each role of the model shows in ATK: its ATK role, the interfaces its
// objects carry beyond Component, and the states as ATK names them. One
// table each; the objects' types and the tree read them from here.

#include <atk/atk.h>

#include "gui/a11y/model.h"

namespace gui::platform::atk {

enum Interface : unsigned { Text = 1, Selection = 2, Action = 4, Image = 8, Window = 16 };

struct ObjectKind {
    a11y::Role role;
    AtkRole atkRole;
    unsigned interfaces;
};

inline constexpr ObjectKind kObjectKinds[] = {
    {a11y::Role::Application, ATK_ROLE_APPLICATION, 0},
    {a11y::Role::Frame, ATK_ROLE_FRAME, Window},
    {a11y::Role::Filler, ATK_ROLE_FILLER, 0},
    {a11y::Role::PageTabList, ATK_ROLE_PAGE_TAB_LIST, Selection},
    {a11y::Role::PageTab, ATK_ROLE_PAGE_TAB, 0},
    // Its text is the entry it shows, as a screen reader's review of the
    // screen reads it there.
    {a11y::Role::ComboBox, ATK_ROLE_COMBO_BOX, Action | Text},
    // A combo box's entries, as GTK shows them: a menu of menu items,
    // which a screen reader reads by name, with no "not selected".
    {a11y::Role::List, ATK_ROLE_MENU, Selection},
    {a11y::Role::ListItem, ATK_ROLE_MENU_ITEM, Action},
    {a11y::Role::Label, ATK_ROLE_LABEL, Text},
    {a11y::Role::Image, ATK_ROLE_IMAGE, Image},
    {a11y::Role::PushButton, ATK_ROLE_PUSH_BUTTON, Action},
    // A label's context menu, as GTK's popup menus show.
    {a11y::Role::Menu, ATK_ROLE_POPUP_MENU, 0},
    {a11y::Role::MenuItem, ATK_ROLE_MENU_ITEM, Action},
};

constexpr const ObjectKind* kindOf(a11y::Role role) {
    for (const ObjectKind& kind : kObjectKinds)
        if (kind.role == role) return &kind;
    return nullptr;
}

struct StateMapping {
    a11y::State state;
    AtkStateType atk;
};

inline constexpr StateMapping kStates[] = {
    {a11y::Active, ATK_STATE_ACTIVE},         {a11y::Focusable, ATK_STATE_FOCUSABLE},
    {a11y::Focused, ATK_STATE_FOCUSED},       {a11y::Selectable, ATK_STATE_SELECTABLE},
    {a11y::Selected, ATK_STATE_SELECTED},     {a11y::Expandable, ATK_STATE_EXPANDABLE},
    {a11y::Expanded, ATK_STATE_EXPANDED},     {a11y::Showing, ATK_STATE_SHOWING},
    {a11y::Visible, ATK_STATE_VISIBLE},       {a11y::Enabled, ATK_STATE_ENABLED},
    {a11y::Enabled, ATK_STATE_SENSITIVE},
};

constexpr AtkStateType atkStateOf(a11y::State state) {
    for (const StateMapping& m : kStates)
        if (m.state == state) return m.atk;
    return ATK_STATE_INVALID;
}

}  // namespace gui::platform::atk
