// What a screen reader sees of the window: a tree of nodes (role, name,
// description, states, place, action) made from the widget table and the
// window's state, and the calls through which assistive technology acts
// (press, toggle, choose, type, select). The platform layers turn the nodes
// into their own accessibility objects (ATK on Linux, UI Automation on
// Windows) and only translate; everything they say is decided here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/layout.h"
#include "ui/widget_id.h"

namespace zv {

class MainWindow;
struct MessageBoxLayout;
enum class MessageIcon;

enum class AccessRole : int32_t {
    Panel,        // the window's content, or a message box
    Alert,        // a message box that only informs
    Dialog,       // a message box that asks
    PageTabList,
    PageTab,
    Label,
    Text,         // a text field
    CheckBox,
    RadioButton,
    ComboBox,
    Menu,         // the open list of a combo box
    MenuItem,
    PushButton,
    Table,
    ColumnHeader,
    TableCell,
    ProgressBar,
};

enum AccessState : uint32_t {
    StateEnabled = 1u << 0,
    StateFocusable = 1u << 1,
    StateFocused = 1u << 2,
    StateCheckable = 1u << 3,
    StateChecked = 1u << 4,
    StateSelectable = 1u << 5,
    StateSelected = 1u << 6,
    StateEditable = 1u << 7,
    StateSingleLine = 1u << 8,
    StateExpandable = 1u << 9,
    StateExpanded = 1u << 10,
    StateShowing = 1u << 11,
    StateDefault = 1u << 12,  // the button Enter presses
    StateModal = 1u << 13,
};

// What doing a node's one action means; None: it has none.
enum class AccessAction : int32_t { None, Press, Toggle, Click, Activate };
// The action's name, as assistive technology asks for it ("press", ...).
const char* accessActionName(AccessAction action);

// Which node: stable while the node stays, so a platform object can keep
// standing for it from one state of the window to the next.
enum class AccessPart : int32_t {
    Root,
    TabList,
    Widget,      // a = the widget id
    Item,        // a = the combo box's id, b = the item
    Header,      // a = the column, 0 the number column
    Cell,        // a = the display row, b = the column
    Card,        // the progress card's bar
    CardButton,
    Status,      // the bar's figures
    About,       // the About page's text
    BoxText,     // a message box's text
    BoxButton,   // b = the button
};

struct AccessKey {
    AccessPart part = AccessPart::Root;
    int32_t a = 0, b = 0;
    friend bool operator==(const AccessKey&, const AccessKey&) = default;
    friend auto operator<=>(const AccessKey&, const AccessKey&) = default;
};

struct AccessNode {
    AccessKey key;
    int32_t parent = -1;  // index into the tree's nodes; -1 for the root
    AccessRole role = AccessRole::Panel;
    std::wstring name;
    std::wstring description;
    uint32_t states = 0;
    RectF bounds;  // client pixels
    AccessAction action = AccessAction::None;
    // The access key as "Alt+B"; empty when there is none.
    std::wstring shortcut;
    // A progress bar's fraction done, 0..1.
    double value = 0;
    bool has(uint32_t state) const { return (states & state) != 0; }
};

// The nodes in reading order, parents before their children. The table's
// cells are not among them (a list can hold 100 000 rows): they are asked
// for one at a time with AccessModel::cell.
struct AccessTree {
    std::vector<AccessNode> nodes;
    AccessKey focus;      // the node the keys go to; the root when none
    int32_t rows = 0;     // the table's rows (display order)
    int32_t columns = 0;  // the table's columns, 0 when there is no table
    int32_t selectedRow = -1;
    // The node of this key, or null.
    const AccessNode* find(const AccessKey& key) const;
    int32_t indexOf(const AccessKey& key) const;
    // The indexes of a node's children, in order.
    std::vector<int32_t> children(int32_t index) const;
};

// What one window (the main window or a message box) shows to assistive
// technology, and how it is acted on. Every change goes through the same
// calls as the mouse and the keys.
class AccessModel {
public:
    virtual ~AccessModel() = default;
    virtual AccessTree tree() const = 0;
    virtual AccessNode cell(int32_t, int32_t) const { return {}; }
    // The node's action; false when it has none or cannot act now.
    virtual bool act(const AccessKey& key) = 0;
    // The keyboard focus to this node; false when it cannot take it.
    virtual bool focus(const AccessKey&) { return false; }
    // A text field's text, caret and selection; empty for other nodes.
    virtual TextField text(const AccessKey&) const { return {}; }
    // Editing a text field as typing would: at `position`, over [start, end).
    virtual bool insertText(const AccessKey&, int32_t, const std::wstring&) { return false; }
    virtual bool deleteText(const AccessKey&, int32_t, int32_t) { return false; }
    // The caret at `end` with the selection from `start` (equal: none).
    virtual bool select(const AccessKey&, int32_t, int32_t) { return false; }
    // The table's selected row (-1: none).
    virtual bool selectRow(int32_t) { return false; }
};

// The main window's model.
class WindowAccess final : public AccessModel {
public:
    explicit WindowAccess(MainWindow& window) : w(window) {}
    AccessTree tree() const override;
    AccessNode cell(int32_t row, int32_t column) const override;
    bool act(const AccessKey& key) override;
    bool focus(const AccessKey& key) override;
    TextField text(const AccessKey& key) const override;
    bool insertText(const AccessKey& key, int32_t position, const std::wstring& text) override;
    bool deleteText(const AccessKey& key, int32_t start, int32_t end) override;
    bool select(const AccessKey& key, int32_t start, int32_t end) override;
    bool selectRow(int32_t row) override;

private:
    MainWindow& w;
};

// A message box the program paints: its text and its buttons, the one
// Return answers with focused.
AccessTree messageBoxTree(const MessageBoxLayout& box, const std::wstring& caption, MessageIcon icon, int focused);

// The name a screen reader gives a widget: the label the window paints
// beside or on it.
std::wstring widgetName(const MainWindow& w, WidgetId id);
// "Alt+B" for a label holding "(B)"; empty otherwise.
std::wstring accessKeyOf(const std::wstring& label);

}  // namespace zv
