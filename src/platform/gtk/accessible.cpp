// ATK objects over the core's accessibility model.
//
//   text           UTF-16 to the UTF-8 and character offsets ATK speaks
//   the bridge     one per area: the model, the objects by key, catching up
//   node objects   AtkObject + Component + Action; Text + EditableText for
//                  fields, Table + Selection for the list, Value for the bar
//   the area       a drawing area whose accessible is the tree's root
#include "platform/gtk/accessible.h"

#include <gtk/gtk.h>
#include <gtk/gtk-a11y.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ui/accessibility.h"

namespace zv {

namespace {

// ---- text -------------------------------------------------------------------------

// Valid UTF-8 whatever the units hold: the bus refuses anything else, and a
// file name's escaped bytes are no characters a reader could say.
std::string toUtf8(const std::wstring& s) {
    std::string out;
    char buf[8];
    for (size_t i = 0; i < s.size(); ++i) {
        gunichar c = gunichar(s[i]) & 0xFFFF;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && (s[i + 1] & 0xFC00) == 0xDC00) {
            c = 0x10000 + ((c - 0xD800) << 10) + (gunichar(s[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        out.append(buf, size_t(g_unichar_to_utf8(c, buf)));
    }
    return out;
}

std::wstring fromUtf8(const char* s, int bytes = -1) {
    std::wstring out;
    if (!s) return out;
    const char* end = bytes < 0 ? s + strlen(s) : s + bytes;
    for (const char* p = s; p < end && *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char_validated(p, end - p);
        if (c == gunichar(-1) || c == gunichar(-2)) break;
        if (c >= 0x10000) {
            out += wchar_t(0xD800 + ((c - 0x10000) >> 10));
            out += wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += wchar_t(c);
        }
    }
    return out;
}

// ATK counts characters; the core counts UTF-16 units.
int32_t charsOf(const std::wstring& s, int32_t units) {
    int32_t chars = 0;
    for (int32_t i = 0; i < units && i < int32_t(s.size()); ++i)
        if ((s[size_t(i)] & 0xFC00) != 0xDC00 || i == 0 || (s[size_t(i - 1)] & 0xFC00) != 0xD800) ++chars;
    return chars;
}

int32_t unitsOf(const std::wstring& s, int32_t chars) {
    if (chars < 0) return int32_t(s.size());
    int32_t i = 0;
    for (int32_t c = 0; c < chars && i < int32_t(s.size()); ++c) {
        const bool pair = (s[size_t(i)] & 0xFC00) == 0xD800 && i + 1 < int32_t(s.size()) &&
                          (s[size_t(i + 1)] & 0xFC00) == 0xDC00;
        i += pair ? 2 : 1;
    }
    return i;
}

AtkRole atkRole(AccessRole role) {
    switch (role) {
    case AccessRole::Panel: return ATK_ROLE_PANEL;
    case AccessRole::Alert: return ATK_ROLE_ALERT;
    case AccessRole::Dialog: return ATK_ROLE_DIALOG;
    case AccessRole::PageTabList: return ATK_ROLE_PAGE_TAB_LIST;
    case AccessRole::PageTab: return ATK_ROLE_PAGE_TAB;
    case AccessRole::Label: return ATK_ROLE_LABEL;
    case AccessRole::Text: return ATK_ROLE_TEXT;
    case AccessRole::CheckBox: return ATK_ROLE_CHECK_BOX;
    case AccessRole::RadioButton: return ATK_ROLE_RADIO_BUTTON;
    case AccessRole::ComboBox: return ATK_ROLE_COMBO_BOX;
    case AccessRole::Menu: return ATK_ROLE_MENU;
    case AccessRole::MenuItem: return ATK_ROLE_MENU_ITEM;
    case AccessRole::PushButton: return ATK_ROLE_PUSH_BUTTON;
    case AccessRole::Table: return ATK_ROLE_TABLE;
    case AccessRole::ColumnHeader: return ATK_ROLE_COLUMN_HEADER;
    case AccessRole::TableCell: return ATK_ROLE_TABLE_CELL;
    case AccessRole::ProgressBar: return ATK_ROLE_PROGRESS_BAR;
    }
    return ATK_ROLE_UNKNOWN;
}

struct StatePair {
    uint32_t ours;
    AtkStateType atk;
};
constexpr StatePair StateMap[] = {
    {StateEnabled, ATK_STATE_ENABLED},      {StateEnabled, ATK_STATE_SENSITIVE},
    {StateFocusable, ATK_STATE_FOCUSABLE},  {StateFocused, ATK_STATE_FOCUSED},
    {StateCheckable, ATK_STATE_CHECKABLE},  {StateChecked, ATK_STATE_CHECKED},
    {StateSelectable, ATK_STATE_SELECTABLE}, {StateSelected, ATK_STATE_SELECTED},
    {StateEditable, ATK_STATE_EDITABLE},    {StateSingleLine, ATK_STATE_SINGLE_LINE},
    {StateExpandable, ATK_STATE_EXPANDABLE}, {StateExpanded, ATK_STATE_EXPANDED},
    {StateShowing, ATK_STATE_SHOWING},      {StateShowing, ATK_STATE_VISIBLE},
    {StateDefault, ATK_STATE_DEFAULT},      {StateModal, ATK_STATE_MODAL},
};

// ---- the bridge ---------------------------------------------------------------------

struct Bridge;

// What an object knows of its node, as last told.
struct NodeData {
    Bridge* bridge = nullptr;
    AccessKey key;
    AccessNode node;
    std::string name, description, shortcut;
    std::wstring text;  // a field's text as last told
    int32_t caret = 0, selStart = 0, selEnd = 0;
    bool gone = false;
};

struct ZvNode {
    AtkObject parent;
    NodeData* data;
};
struct ZvNodeClass {
    AtkObjectClass parent;
};

GType nodeType();
GType textNodeType();
GType tableNodeType();
GType valueNodeType();

NodeData* dataOf(gpointer obj) { return reinterpret_cast<ZvNode*>(obj)->data; }
// The area's own object, the root, keeps its data elsewhere.
NodeData* rootData(gpointer obj);

struct Bridge {
    AccessModel* model = nullptr;
    GtkWidget* area = nullptr;
    AtkObject* root = nullptr;
    AccessTree tree;
    std::map<AccessKey, AtkObject*> objects;  // the tree's nodes but the root, and cells asked for
    AccessKey focus;
    int32_t rows = 0, selectedRow = -1;
    guint idle = 0;
    bool started = false;

    AtkObject* object(const AccessKey& key) {
        if (key.part == AccessPart::Root) return root;
        const auto it = objects.find(key);
        return it == objects.end() ? nullptr : it->second;
    }

    AtkObject* tableObject() {
        for (const AccessNode& n : tree.nodes)
            if (n.role == AccessRole::Table) return object(n.key);
        return nullptr;
    }

    AtkObject* make(const AccessNode& n, AtkObject* parent) {
        GType type = nodeType();
        if (n.role == AccessRole::Text) type = textNodeType();
        else if (n.role == AccessRole::Table) type = tableNodeType();
        else if (n.role == AccessRole::ProgressBar) type = valueNodeType();
        auto* obj = static_cast<AtkObject*>(g_object_new(type, nullptr));
        NodeData* d = dataOf(obj);
        d->bridge = this;
        d->key = n.key;
        tell(d, n, false);
        atk_object_set_parent(obj, parent);
        objects[n.key] = obj;
        return obj;
    }

    // A cell, made when first asked for.
    AtkObject* cell(int32_t row, int32_t column) {
        if (!model || row < 0 || row >= rows || column < 0 || column >= tree.columns) return nullptr;
        const AccessKey key{AccessPart::Cell, row, column};
        if (AtkObject* obj = object(key)) return obj;
        AtkObject* table = tableObject();
        return table ? make(model->cell(row, column), table) : nullptr;
    }

    // The object's node is now `n`: says what changed, when asked to.
    void tell(NodeData* d, const AccessNode& n, bool announce) {
        AtkObject* obj = objectOf(d);
        const std::string name = toUtf8(n.name), description = toUtf8(n.description);
        const uint32_t was = d->node.states;
        const bool named = name != d->name, described = description != d->description;
        const bool valued = n.value != d->node.value;
        d->node = n;
        d->name = name;
        d->description = description;
        d->shortcut = toUtf8(n.shortcut);
        if (n.role == AccessRole::Text && model) {
            const TextField f = model->text(n.key);
            if (announce) textChanged(obj, d, f);
            d->text = f.text;
            d->caret = f.caret;
            d->selStart = f.hasSelection() ? f.selectionStart() : f.caret;
            d->selEnd = f.hasSelection() ? f.selectionEnd() : f.caret;
        }
        if (!announce || !obj) return;
        if (named) g_object_notify(G_OBJECT(obj), "accessible-name");
        if (described) g_object_notify(G_OBJECT(obj), "accessible-description");
        if (valued) g_object_notify(G_OBJECT(obj), "accessible-value");
        // The focus is told last, by catchUp, once everything else is.
        const uint32_t changed = (was ^ n.states) & ~uint32_t(StateFocused);
        for (const StatePair& s : StateMap)
            if (changed & s.ours) atk_object_notify_state_change(obj, s.atk, (n.states & s.ours) != 0);
    }

    static AtkObject* objectOf(NodeData* d) {
        // The data does not point back; the bridge's map does.
        if (d->key.part == AccessPart::Root) return d->bridge->root;
        return d->bridge->object(d->key);
    }

    void textChanged(AtkObject* obj, NodeData* d, const TextField& f) {
        if (!obj) return;
        const std::wstring& a = d->text;
        const std::wstring& b = f.text;
        if (a != b) {
            size_t head = 0;
            while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
            size_t tail = 0;
            while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
                ++tail;
            const gint at = charsOf(a, int32_t(head));
            if (a.size() - tail > head) {
                const std::wstring removed = a.substr(head, a.size() - tail - head);
                g_signal_emit_by_name(obj, "text-remove", at, gint(charsOf(removed, int32_t(removed.size()))),
                                      toUtf8(removed).c_str());
            }
            if (b.size() - tail > head) {
                const std::wstring added = b.substr(head, b.size() - tail - head);
                g_signal_emit_by_name(obj, "text-insert", at, gint(charsOf(added, int32_t(added.size()))),
                                      toUtf8(added).c_str());
            }
        }
        const int32_t s = f.hasSelection() ? f.selectionStart() : f.caret;
        const int32_t e = f.hasSelection() ? f.selectionEnd() : f.caret;
        if (f.caret != d->caret || a != b) g_signal_emit_by_name(obj, "text-caret-moved", gint(charsOf(b, f.caret)));
        if (s != d->selStart || e != d->selEnd) g_signal_emit_by_name(obj, "text-selection-changed");
    }

    void forget(const AccessKey& key) {
        const auto it = objects.find(key);
        if (it == objects.end()) return;
        AtkObject* obj = it->second;
        objects.erase(it);
        NodeData* d = dataOf(obj);
        d->gone = true;
        atk_object_notify_state_change(obj, ATK_STATE_DEFUNCT, TRUE);
        g_object_unref(obj);
    }

    // Reads the model again and tells the screen reader what changed.
    void catchUp() {
        if (!model || !root) return;
        AccessTree now = model->tree();
        const bool first = !started;
        started = true;
        if (!now.nodes.empty()) {
            NodeData* rd = rootData(root);
            rd->bridge = this;
            tell(rd, now.nodes[0], !first);
            // The root's name is answered from its node; only its role is GTK's field.
            if (atk_object_get_role(root) != atkRole(now.nodes[0].role)) atk_object_set_role(root, atkRole(now.nodes[0].role));
        }
        // Nodes that went: their parents lose them.
        std::vector<AccessKey> gone;
        for (const auto& [key, obj] : objects)
            if (key.part != AccessPart::Cell && !now.find(key)) gone.push_back(key);
        for (const AccessKey& key : gone) {
            AtkObject* obj = objects[key];
            AtkObject* parent = atk_object_get_parent(obj);
            const gint index = atk_object_get_index_in_parent(obj);
            if (parent && !first) g_signal_emit_by_name(parent, "children-changed::remove", index, obj);
            forget(key);
        }
        tree = std::move(now);
        const int32_t oldRows = rows, oldSelected = selectedRow;
        rows = tree.rows;
        selectedRow = tree.selectedRow;
        // Nodes that stay are told their news; new ones are made and added.
        for (size_t i = 1; i < tree.nodes.size(); ++i) {
            const AccessNode& n = tree.nodes[i];
            if (AtkObject* obj = object(n.key)) {
                tell(dataOf(obj), n, !first);
                continue;
            }
            const AccessNode& p = tree.nodes[size_t(n.parent)];
            AtkObject* parent = object(p.key);
            AtkObject* obj = make(n, parent);
            if (!first && parent) g_signal_emit_by_name(parent, "children-changed::add", atk_object_get_index_in_parent(obj), obj);
        }
        // Cells asked for before: gone with their rows, or told their news.
        std::vector<AccessKey> cells;
        for (const auto& [key, obj] : objects)
            if (key.part == AccessPart::Cell) cells.push_back(key);
        for (const AccessKey& key : cells) {
            if (key.a >= rows) forget(key);
            else tell(dataOf(objects[key]), model->cell(key.a, key.b), !first);
        }
        // A reader that walked a long list leaves many; keep those in view.
        if (cells.size() > 4000)
            for (const AccessKey& key : cells)
                if (const auto it = objects.find(key); it != objects.end() && !dataOf(it->second)->node.has(StateShowing))
                    forget(key);
        AtkObject* table = tableObject();
        if (!first && table) {
            if (rows != oldRows) g_signal_emit_by_name(table, "model-changed");
            if (selectedRow != oldSelected) g_signal_emit_by_name(table, "selection-changed");
        }
        moveFocus(first);
    }

    void moveFocus(bool first) {
        const AccessKey to = tree.focus;
        if (to == focus && !first) return;
        AtkObject* old = object(focus);
        if (old && old != root && !first) atk_object_notify_state_change(old, ATK_STATE_FOCUSED, FALSE);
        focus = to;
        AtkObject* now = to.part == AccessPart::Cell ? cell(to.a, to.b) : object(to);
        if (!now || now == root || first) return;
        if (to.part == AccessPart::Cell)
            if (AtkObject* table = tableObject()) g_signal_emit_by_name(table, "active-descendant-changed", now);
        atk_object_notify_state_change(now, ATK_STATE_FOCUSED, TRUE);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        atk_focus_tracker_notify(now);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }

    void schedule() {
        if (idle || !root) return;
        idle = g_idle_add_full(
            G_PRIORITY_DEFAULT_IDLE,
            [](gpointer p) -> gboolean {
                auto* b = static_cast<Bridge*>(p);
                b->idle = 0;
                b->catchUp();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
    }

    // The widget is going: every object is gone with it.
    void detach() {
        if (idle) g_source_remove(idle);
        idle = 0;
        model = nullptr;
        area = nullptr;
        std::vector<AccessKey> keys;
        for (const auto& [key, obj] : objects) keys.push_back(key);
        for (const AccessKey& key : keys) forget(key);
        tree = {};
    }

    // Runs an action once the call that asked has been answered: a button
    // may open a modal box, and the reader must not wait for it to close.
    void later(AccessKey key) {
        struct Job {
            Bridge* bridge;
            AtkObject* root;
            AccessKey key;
        };
        auto* job = new Job{this, root, key};
        g_object_ref(root);
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer p) -> gboolean {
                auto* j = static_cast<Job*>(p);
                if (j->bridge->model) j->bridge->model->act(j->key);
                return G_SOURCE_REMOVE;
            },
            job,
            [](gpointer p) {
                auto* j = static_cast<Job*>(p);
                g_object_unref(j->root);
                delete j;
            });
    }
};

// Every entry point starts here: the node as last told, or null when it is gone.
const AccessNode* live(gpointer obj) {
    NodeData* d = dataOf(obj);
    if (!d || d->gone || !d->bridge || !d->bridge->model) return nullptr;
    return &d->node;
}

// ---- node objects -------------------------------------------------------------------

gpointer nodeParentClass = nullptr;

void nodeInit(GTypeInstance* instance, gpointer) { reinterpret_cast<ZvNode*>(instance)->data = new NodeData; }

void nodeFinalize(GObject* obj) {
    delete dataOf(obj);
    reinterpret_cast<ZvNode*>(obj)->data = nullptr;
    G_OBJECT_CLASS(nodeParentClass)->finalize(obj);
}

const gchar* nodeName(AtkObject* obj) {
    const AccessNode* n = live(obj);
    return n ? dataOf(obj)->name.c_str() : "";
}

const gchar* nodeDescription(AtkObject* obj) {
    const AccessNode* n = live(obj);
    return n ? dataOf(obj)->description.c_str() : "";
}

AtkRole nodeRole(AtkObject* obj) {
    const AccessNode* n = live(obj);
    return n ? atkRole(n->role) : ATK_ROLE_UNKNOWN;
}

// The children of a node of the tree; a table's are its headers, then its
// cells row by row.
gint childCount(Bridge* b, const AccessKey& key) {
    const int32_t i = b->tree.indexOf(key);
    if (i < 0) return 0;
    gint n = gint(b->tree.children(i).size());
    if (b->tree.nodes[size_t(i)].role == AccessRole::Table) n += b->rows * b->tree.columns;
    return n;
}

AtkObject* childAt(Bridge* b, const AccessKey& key, gint index) {
    const int32_t i = b->tree.indexOf(key);
    if (i < 0 || index < 0) return nullptr;
    const std::vector<int32_t> kids = b->tree.children(i);
    if (size_t(index) < kids.size()) return b->object(b->tree.nodes[size_t(kids[size_t(index)])].key);
    if (b->tree.nodes[size_t(i)].role != AccessRole::Table || b->tree.columns == 0) return nullptr;
    const gint at = index - gint(kids.size());
    return b->cell(at / b->tree.columns, at % b->tree.columns);
}

gint indexIn(Bridge* b, const AccessKey& key) {
    if (key.part == AccessPart::Cell) return gint(b->tree.columns) + key.a * b->tree.columns + key.b;
    const int32_t i = b->tree.indexOf(key);
    if (i < 0) return -1;
    const std::vector<int32_t> kids = b->tree.children(b->tree.nodes[size_t(i)].parent);
    return gint(std::find(kids.begin(), kids.end(), i) - kids.begin());
}

gint nodeChildCount(AtkObject* obj) { return live(obj) ? childCount(dataOf(obj)->bridge, dataOf(obj)->key) : 0; }

AtkObject* nodeChild(AtkObject* obj, gint index) {
    if (!live(obj)) return nullptr;
    AtkObject* child = childAt(dataOf(obj)->bridge, dataOf(obj)->key, index);
    return child ? static_cast<AtkObject*>(g_object_ref(child)) : nullptr;
}

gint nodeIndex(AtkObject* obj) { return live(obj) ? indexIn(dataOf(obj)->bridge, dataOf(obj)->key) : -1; }

AtkStateSet* statesOf(uint32_t states, bool gone) {
    AtkStateSet* set = atk_state_set_new();
    if (gone) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    for (const StatePair& s : StateMap)
        if (states & s.ours) atk_state_set_add_state(set, s.atk);
    return set;
}

AtkStateSet* nodeStates(AtkObject* obj) {
    const AccessNode* n = live(obj);
    return statesOf(n ? n->states : 0, !n);
}

void nodeClassInit(gpointer klass, gpointer) {
    nodeParentClass = g_type_class_peek_parent(klass);
    G_OBJECT_CLASS(klass)->finalize = nodeFinalize;
    auto* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = nodeName;
    atk->get_description = nodeDescription;
    atk->get_role = nodeRole;
    atk->get_n_children = nodeChildCount;
    atk->ref_child = nodeChild;
    atk->get_index_in_parent = nodeIndex;
    atk->ref_state_set = nodeStates;
}

// Component: where the node is, on the screen or in the window.
void nodeExtents(AtkComponent* c, gint* x, gint* y, gint* w, gint* h, AtkCoordType type) {
    *x = *y = *w = *h = 0;
    const AccessNode* n = live(c);
    if (!n) return;
    Bridge* b = dataOf(c)->bridge;
    int ox = 0, oy = 0;
    if (type == ATK_XY_SCREEN && b->area) {
        if (GdkWindow* gw = gtk_widget_get_window(b->area)) gdk_window_get_origin(gw, &ox, &oy);
    }
    if (type == ATK_XY_PARENT) {
        AtkObject* parent = atk_object_get_parent(ATK_OBJECT(c));
        if (parent && G_TYPE_CHECK_INSTANCE_TYPE(parent, nodeType()))
            if (const AccessNode* p = live(parent)) {
                ox = -int(p->bounds.x);
                oy = -int(p->bounds.y);
            }
    }
    *x = ox + int(n->bounds.x);
    *y = oy + int(n->bounds.y);
    *w = int(n->bounds.w);
    *h = int(n->bounds.h);
}

gboolean nodeGrabFocus(AtkComponent* c) {
    if (!live(c)) return FALSE;
    NodeData* d = dataOf(c);
    if (d->bridge->area) gtk_widget_grab_focus(d->bridge->area);
    return d->bridge->model->focus(d->key);
}

void componentInit(gpointer iface, gpointer) {
    auto* c = static_cast<AtkComponentIface*>(iface);
    c->get_extents = nodeExtents;
    c->grab_focus = nodeGrabFocus;
}

// Action: the node's one action, as a click or its key does it.
gint actionCount(AtkAction* a) {
    const AccessNode* n = live(a);
    return n && n->action != AccessAction::None ? 1 : 0;
}

gboolean actionDo(AtkAction* a, gint i) {
    const AccessNode* n = live(a);
    if (!n || i != 0 || n->action == AccessAction::None || !n->has(StateEnabled)) return FALSE;
    dataOf(a)->bridge->later(dataOf(a)->key);
    return TRUE;
}

const gchar* actionName(AtkAction* a, gint i) {
    const AccessNode* n = live(a);
    return n && i == 0 ? accessActionName(n->action) : nullptr;
}

const gchar* actionKeys(AtkAction* a, gint i) {
    const AccessNode* n = live(a);
    return n && i == 0 && !n->shortcut.empty() ? dataOf(a)->shortcut.c_str() : nullptr;
}

void actionInit(gpointer iface, gpointer) {
    auto* a = static_cast<AtkActionIface*>(iface);
    a->get_n_actions = actionCount;
    a->do_action = actionDo;
    a->get_name = actionName;
    a->get_keybinding = actionKeys;
}

// Text and EditableText: a field's text, read fresh from the model.
TextField fieldOf(gpointer obj) {
    if (!live(obj)) return {};
    return dataOf(obj)->bridge->model->text(dataOf(obj)->key);
}

gchar* textSlice(AtkText* t, gint start, gint end) {
    const TextField f = fieldOf(t);
    const int32_t a = unitsOf(f.text, start), e = end < 0 ? int32_t(f.text.size()) : unitsOf(f.text, end);
    return g_strdup(toUtf8(a < e ? f.text.substr(size_t(a), size_t(e - a)) : std::wstring()).c_str());
}

gint textCount(AtkText* t) {
    const TextField f = fieldOf(t);
    return charsOf(f.text, int32_t(f.text.size()));
}

gint textCaret(AtkText* t) {
    const TextField f = fieldOf(t);
    return charsOf(f.text, f.caret);
}

gunichar textCharAt(AtkText* t, gint offset) {
    const std::string one = toUtf8(fieldOf(t).text.substr(size_t(unitsOf(fieldOf(t).text, offset))));
    return one.empty() ? 0 : g_utf8_get_char(one.c_str());
}

// A field holds one line: a word, a sentence and a line are all of it
// but for a character.
gchar* textAround(AtkText* t, gint offset, AtkTextGranularity granularity, gint* start, gint* end) {
    const gint count = textCount(t);
    if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
        *start = std::clamp(offset, 0, count);
        *end = std::min(*start + 1, count);
    } else {
        *start = 0;
        *end = count;
    }
    return textSlice(t, *start, *end);
}

gchar* textAtOffset(AtkText* t, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
    return textAround(t, offset, boundary == ATK_TEXT_BOUNDARY_CHAR ? ATK_TEXT_GRANULARITY_CHAR : ATK_TEXT_GRANULARITY_LINE,
                      start, end);
}

gint textSelections(AtkText* t) { return fieldOf(t).hasSelection() ? 1 : 0; }

gchar* textSelection(AtkText* t, gint i, gint* start, gint* end) {
    const TextField f = fieldOf(t);
    if (i != 0 || !f.hasSelection()) {
        *start = *end = 0;
        return nullptr;
    }
    *start = charsOf(f.text, f.selectionStart());
    *end = charsOf(f.text, f.selectionEnd());
    return textSlice(t, *start, *end);
}

gboolean textSelect(AtkText* t, gint start, gint end) {
    if (!live(t)) return FALSE;
    NodeData* d = dataOf(t);
    const TextField f = fieldOf(t);
    return d->bridge->model->select(d->key, unitsOf(f.text, start), unitsOf(f.text, end));
}

gboolean textAddSelection(AtkText* t, gint start, gint end) { return textSelect(t, start, end); }
gboolean textSetSelection(AtkText* t, gint i, gint start, gint end) { return i == 0 && textSelect(t, start, end); }
gboolean textRemoveSelection(AtkText* t, gint i) { return i == 0 && textSelect(t, textCaret(t), textCaret(t)); }
gboolean textSetCaret(AtkText* t, gint offset) { return textSelect(t, offset, offset); }

void textCharExtents(AtkText* t, gint, gint* x, gint* y, gint* w, gint* h, AtkCoordType type) {
    nodeExtents(ATK_COMPONENT(t), x, y, w, h, type);
}

AtkAttributeSet* textAttributes(AtkText*, gint offset, gint* start, gint* end) {
    *start = offset;
    *end = offset;
    return nullptr;
}

void textInit(gpointer iface, gpointer) {
    auto* t = static_cast<AtkTextIface*>(iface);
    t->get_text = textSlice;
    t->get_character_count = textCount;
    t->get_caret_offset = textCaret;
    t->get_character_at_offset = textCharAt;
    t->get_string_at_offset = textAround;
    t->get_text_at_offset = textAtOffset;
    t->get_n_selections = textSelections;
    t->get_selection = textSelection;
    t->add_selection = textAddSelection;
    t->set_selection = textSetSelection;
    t->remove_selection = textRemoveSelection;
    t->set_caret_offset = textSetCaret;
    t->get_character_extents = textCharExtents;
    t->get_run_attributes = textAttributes;
}

void editInsert(AtkEditableText* e, const gchar* text, gint length, gint* position) {
    if (!live(e) || !position) return;
    NodeData* d = dataOf(e);
    const std::wstring units = fromUtf8(text, length);
    const TextField f = fieldOf(e);
    const int32_t at = unitsOf(f.text, *position);
    if (d->bridge->model->insertText(d->key, at, units)) {
        const TextField after = fieldOf(e);
        *position = charsOf(after.text, after.caret);
    }
}

void editDelete(AtkEditableText* e, gint start, gint end) {
    if (!live(e)) return;
    NodeData* d = dataOf(e);
    const TextField f = fieldOf(e);
    d->bridge->model->deleteText(d->key, unitsOf(f.text, start), end < 0 ? -1 : unitsOf(f.text, end));
}

void editSetContents(AtkEditableText* e, const gchar* text) {
    if (!live(e)) return;
    NodeData* d = dataOf(e);
    d->bridge->model->deleteText(d->key, 0, -1);
    d->bridge->model->insertText(d->key, 0, fromUtf8(text));
}

void editInit(gpointer iface, gpointer) {
    auto* e = static_cast<AtkEditableTextIface*>(iface);
    e->insert_text = editInsert;
    e->delete_text = editDelete;
    e->set_text_contents = editSetContents;
}

// Table and Selection: the list, its headers and its cells.
Bridge* tableBridge(gpointer obj) { return live(obj) ? dataOf(obj)->bridge : nullptr; }

AtkObject* tableRefAt(AtkTable* t, gint row, gint column) {
    Bridge* b = tableBridge(t);
    AtkObject* cell = b ? b->cell(row, column) : nullptr;
    return cell ? static_cast<AtkObject*>(g_object_ref(cell)) : nullptr;
}

gint tableIndexAt(AtkTable* t, gint row, gint column) {
    Bridge* b = tableBridge(t);
    return b ? b->tree.columns + row * b->tree.columns + column : -1;
}

gint tableColumnAt(AtkTable* t, gint index) {
    Bridge* b = tableBridge(t);
    return b && b->tree.columns && index >= b->tree.columns ? (index - b->tree.columns) % b->tree.columns : -1;
}

gint tableRowAt(AtkTable* t, gint index) {
    Bridge* b = tableBridge(t);
    return b && b->tree.columns && index >= b->tree.columns ? (index - b->tree.columns) / b->tree.columns : -1;
}

gint tableRows(AtkTable* t) { return tableBridge(t) ? tableBridge(t)->rows : 0; }
gint tableColumns(AtkTable* t) { return tableBridge(t) ? tableBridge(t)->tree.columns : 0; }

AtkObject* tableHeader(AtkTable* t, gint column) {
    Bridge* b = tableBridge(t);
    return b ? b->object({AccessPart::Header, column}) : nullptr;
}

const gchar* tableColumnName(AtkTable* t, gint column) {
    AtkObject* h = tableHeader(t, column);
    return h ? nodeName(h) : nullptr;
}

const gchar* tableRowDescription(AtkTable* t, gint row) {
    Bridge* b = tableBridge(t);
    AtkObject* cell = b ? b->cell(row, 0) : nullptr;
    return cell ? nodeDescription(cell) : nullptr;
}

gboolean tableRowSelected(AtkTable* t, gint row) {
    Bridge* b = tableBridge(t);
    return b && row >= 0 && row == b->selectedRow;
}

gboolean tableSelected(AtkTable* t, gint row, gint) { return tableRowSelected(t, row); }

gint tableSelectedRows(AtkTable* t, gint** rows) {
    Bridge* b = tableBridge(t);
    if (!b || b->selectedRow < 0) {
        if (rows) *rows = nullptr;
        return 0;
    }
    if (rows) {
        *rows = g_new(gint, 1);
        (*rows)[0] = b->selectedRow;
    }
    return 1;
}

gboolean tableSelectRow(AtkTable* t, gint row) {
    Bridge* b = tableBridge(t);
    return b && b->model->selectRow(row);
}

gboolean tableUnselectRow(AtkTable* t, gint row) {
    Bridge* b = tableBridge(t);
    return b && row == b->selectedRow && b->model->selectRow(-1);
}

void tableInit(gpointer iface, gpointer) {
    auto* t = static_cast<AtkTableIface*>(iface);
    t->ref_at = tableRefAt;
    t->get_index_at = tableIndexAt;
    t->get_column_at_index = tableColumnAt;
    t->get_row_at_index = tableRowAt;
    t->get_n_rows = tableRows;
    t->get_n_columns = tableColumns;
    t->get_column_header = tableHeader;
    t->get_column_description = tableColumnName;
    t->get_row_description = tableRowDescription;
    t->is_row_selected = tableRowSelected;
    t->is_selected = tableSelected;
    t->get_selected_rows = tableSelectedRows;
    t->add_row_selection = tableSelectRow;
    t->remove_row_selection = tableUnselectRow;
}

gboolean selectionAdd(AtkSelection* s, gint index) {
    Bridge* b = tableBridge(s);
    const gint row = tableRowAt(ATK_TABLE(s), index);
    return b && row >= 0 && b->model->selectRow(row);
}

gboolean selectionClear(AtkSelection* s) {
    Bridge* b = tableBridge(s);
    return b && b->model->selectRow(-1);
}

AtkObject* selectionRef(AtkSelection* s, gint i) {
    Bridge* b = tableBridge(s);
    if (!b || i != 0 || b->selectedRow < 0) return nullptr;
    AtkObject* cell = b->cell(b->selectedRow, 1);
    return cell ? static_cast<AtkObject*>(g_object_ref(cell)) : nullptr;
}

gint selectionCount(AtkSelection* s) {
    Bridge* b = tableBridge(s);
    return b && b->selectedRow >= 0 ? b->tree.columns : 0;
}

gboolean selectionHas(AtkSelection* s, gint index) { return tableRowSelected(ATK_TABLE(s), tableRowAt(ATK_TABLE(s), index)); }

void selectionInit(gpointer iface, gpointer) {
    auto* s = static_cast<AtkSelectionIface*>(iface);
    s->add_selection = selectionAdd;
    s->clear_selection = selectionClear;
    s->ref_selection = selectionRef;
    s->get_selection_count = selectionCount;
    s->is_child_selected = selectionHas;
}

// Value: how far the progress card's bar is, 0..1.
void valueNow(AtkValue* v, gdouble* value, gchar** text) {
    const AccessNode* n = live(v);
    *value = n ? n->value : 0;
    if (text) *text = n ? g_strdup(dataOf(v)->description.c_str()) : nullptr;
}

AtkRange* valueRange(AtkValue*) { return atk_range_new(0, 1, nullptr); }

void valueCurrent(AtkValue* v, GValue* out) {
    const AccessNode* n = live(v);
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, n ? n->value : 0);
}

void valueMin(AtkValue*, GValue* out) {
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, 0);
}

void valueMax(AtkValue*, GValue* out) {
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, 1);
}

void valueInit(gpointer iface, gpointer) {
    auto* v = static_cast<AtkValueIface*>(iface);
    v->get_value_and_text = valueNow;
    v->get_range = valueRange;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    v->get_current_value = valueCurrent;
    v->get_minimum_value = valueMin;
    v->get_maximum_value = valueMax;
    G_GNUC_END_IGNORE_DEPRECATIONS
}

void addInterface(GType type, GType iface, GInterfaceInitFunc init) {
    const GInterfaceInfo info = {init, nullptr, nullptr};
    g_type_add_interface_static(type, iface, &info);
}

GType nodeType() {
    static GType type = [] {
        GType t = g_type_register_static_simple(ATK_TYPE_OBJECT, "ZvAccessNode", sizeof(ZvNodeClass), nodeClassInit,
                                                sizeof(ZvNode), nodeInit, GTypeFlags(0));
        addInterface(t, ATK_TYPE_COMPONENT, componentInit);
        addInterface(t, ATK_TYPE_ACTION, actionInit);
        return t;
    }();
    return type;
}

GType subType(const char* name, GType iface1, GInterfaceInitFunc init1, GType iface2, GInterfaceInitFunc init2) {
    GType t = g_type_register_static_simple(nodeType(), name, sizeof(ZvNodeClass), nullptr, sizeof(ZvNode), nullptr,
                                            GTypeFlags(0));
    addInterface(t, iface1, init1);
    if (init2) addInterface(t, iface2, init2);
    return t;
}

GType textNodeType() {
    static GType type = subType("ZvAccessText", ATK_TYPE_TEXT, textInit, ATK_TYPE_EDITABLE_TEXT, editInit);
    return type;
}

GType tableNodeType() {
    static GType type = subType("ZvAccessTable", ATK_TYPE_TABLE, tableInit, ATK_TYPE_SELECTION, selectionInit);
    return type;
}

GType valueNodeType() {
    static GType type = subType("ZvAccessValue", ATK_TYPE_VALUE, valueInit, G_TYPE_INVALID, nullptr);
    return type;
}

// ---- the area -----------------------------------------------------------------------

// The area's accessible: the tree's root, over GTK's own widget accessible
// (which knows the widget's focus and place).
struct ZvRoot {
    GtkWidgetAccessible parent;
    NodeData* data;  // the root node; its bridge is the area's
};
struct ZvRootClass {
    GtkWidgetAccessibleClass parent;
};

gpointer rootParentClass = nullptr;
constexpr const char* ModelKey = "zv-access-model";
constexpr const char* BridgeKey = "zv-access-bridge";

NodeData* rootData(gpointer obj) { return reinterpret_cast<ZvRoot*>(obj)->data; }

void areaDestroyed(GtkWidget* area, gpointer) {
    if (auto* b = static_cast<Bridge*>(g_object_get_data(G_OBJECT(area), BridgeKey))) b->detach();
    g_object_set_data(G_OBJECT(area), BridgeKey, nullptr);
}

void rootInitialize(AtkObject* obj, gpointer widget) {
    ATK_OBJECT_CLASS(rootParentClass)->initialize(obj, widget);
    auto* b = new Bridge;
    b->model = static_cast<AccessModel*>(g_object_get_data(G_OBJECT(widget), ModelKey));
    b->area = GTK_WIDGET(widget);
    b->root = obj;
    NodeData* d = rootData(obj);
    d->bridge = b;
    d->key = {AccessPart::Root};
    g_object_set_data(G_OBJECT(widget), BridgeKey, b);
    g_signal_connect(widget, "destroy", G_CALLBACK(areaDestroyed), nullptr);
    b->catchUp();
}

void rootInit(GTypeInstance* instance, gpointer) { reinterpret_cast<ZvRoot*>(instance)->data = new NodeData; }

void rootFinalize(GObject* obj) {
    NodeData* d = rootData(obj);
    if (d->bridge) {
        d->bridge->detach();
        delete d->bridge;
    }
    delete d;
    G_OBJECT_CLASS(rootParentClass)->finalize(obj);
}

Bridge* rootBridge(gpointer obj) {
    NodeData* d = rootData(obj);
    return d && d->bridge && d->bridge->model ? d->bridge : nullptr;
}

gint rootChildCount(AtkObject* obj) {
    Bridge* b = rootBridge(obj);
    return b ? childCount(b, {AccessPart::Root}) : 0;
}

AtkObject* rootChild(AtkObject* obj, gint index) {
    Bridge* b = rootBridge(obj);
    AtkObject* child = b ? childAt(b, {AccessPart::Root}, index) : nullptr;
    return child ? static_cast<AtkObject*>(g_object_ref(child)) : nullptr;
}

const gchar* rootName(AtkObject* obj) {
    Bridge* b = rootBridge(obj);
    return b ? rootData(obj)->name.c_str() : ATK_OBJECT_CLASS(rootParentClass)->get_name(obj);
}

const gchar* rootDescription(AtkObject* obj) {
    Bridge* b = rootBridge(obj);
    return b ? rootData(obj)->description.c_str() : "";
}

void rootClassInit(gpointer klass, gpointer) {
    rootParentClass = g_type_class_peek_parent(klass);
    G_OBJECT_CLASS(klass)->finalize = rootFinalize;
    auto* atk = ATK_OBJECT_CLASS(klass);
    atk->initialize = rootInitialize;
    atk->get_n_children = rootChildCount;
    atk->ref_child = rootChild;
    atk->get_name = rootName;
    atk->get_description = rootDescription;
}

GType rootType() {
    static GType type = g_type_register_static_simple(GTK_TYPE_WIDGET_ACCESSIBLE, "ZvAccessRoot", sizeof(ZvRootClass),
                                                      rootClassInit, sizeof(ZvRoot), rootInit, GTypeFlags(0));
    return type;
}

void areaClassInit(gpointer klass, gpointer) { gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), rootType()); }

GType areaType() {
    static GType type = [] {
        GTypeQuery q;
        g_type_query(GTK_TYPE_DRAWING_AREA, &q);
        return g_type_register_static_simple(GTK_TYPE_DRAWING_AREA, "ZvPaintedArea", q.class_size, areaClassInit,
                                             q.instance_size, nullptr, GTypeFlags(0));
    }();
    return type;
}

}  // namespace

GtkWidget* newAccessibleArea(AccessModel* model) {
    GtkWidget* area = GTK_WIDGET(g_object_new(areaType(), nullptr));
    g_object_set_data(G_OBJECT(area), ModelKey, model);
    return area;
}

void setAccessibleModel(GtkWidget* area, AccessModel* model) {
    g_object_set_data(G_OBJECT(area), ModelKey, model);
    if (auto* b = static_cast<Bridge*>(g_object_get_data(G_OBJECT(area), BridgeKey))) {
        b->model = model;
        b->schedule();
    }
}

void accessibleChanged(GtkWidget* area) {
    if (!area) return;
    if (auto* b = static_cast<Bridge*>(g_object_get_data(G_OBJECT(area), BridgeKey))) b->schedule();
}

}  // namespace zv
