#include <gtk/gtk.h>

#include <algorithm>

#include "engine/text.h"
#include "platform/gtk/accessible.h"
#include "platform/gtk/canvas_cairo.h"
#include "platform/gtk/desktop.h"
#include "ui/accessibility.h"
#include "ui/paint_message_box.h"
#include "ui/texts.h"

namespace zv {

namespace {

// The box is painted by the program, not GTK's stock dialog: the stock one
// sizes itself to its text and not its title, labels its button in the
// process locale and ignores the window's theme.
struct BoxState {
    std::wstring caption;
    MessageIcon icon = MessageIcon::Information;
    Palette palette;
    CairoCanvas canvas;
    MessageBoxLayout layout;
    GMainLoop* loop = nullptr;
    GtkWidget* window = nullptr;
    int focused = 0;   // the button Return answers with
    int cancel = 0;    // the button Escape and closing answer with
    int hovered = -1;
    int pressed = -1;
    int answer = -1;
};

BoxState* state(gpointer p) { return static_cast<BoxState*>(p); }

void closeBox(BoxState* s, int answer);

// The box as a screen reader sees it: its text and its buttons.
class BoxAccess final : public AccessModel {
public:
    explicit BoxAccess(BoxState& box) : s(box) {}
    AccessTree tree() const override { return messageBoxTree(s.layout, s.caption, s.icon, s.focused); }
    bool act(const AccessKey& key) override {
        if (key.part != AccessPart::BoxButton || key.b < 0 || key.b >= int(s.layout.buttons.size())) return false;
        closeBox(&s, key.b);
        return true;
    }
    bool focus(const AccessKey& key) override {
        if (key.part != AccessPart::BoxButton || key.b < 0 || key.b >= int(s.layout.buttons.size())) return false;
        s.focused = key.b;
        if (s.window) gtk_widget_queue_draw(s.window);
        return true;
    }

private:
    BoxState& s;
};

gboolean boxDraw(GtkWidget*, cairo_t* cr, gpointer p) {
    BoxState* s = state(p);
    s->canvas.setTarget(cr);
    paintMessageBox(s->canvas, s->palette, s->layout, s->caption, s->icon, s->focused, s->hovered, s->pressed);
    s->canvas.setTarget(nullptr);
    return TRUE;
}

void closeBox(BoxState* s, int answer) {
    s->answer = answer;
    if (s->window) gtk_widget_destroy(s->window);
}

gboolean boxPress(GtkWidget* w, GdkEventButton* e, gpointer p) {
    BoxState* s = state(p);
    if (e->button != 1 || e->type != GDK_BUTTON_PRESS) return TRUE;
    if (const int b = s->layout.buttonAt(float(e->x), float(e->y)); b >= 0) {
        s->pressed = b;
        gtk_widget_queue_draw(w);
    } else if (s->layout.caption.contains(float(e->x), float(e->y))) {
        gtk_window_begin_move_drag(GTK_WINDOW(s->window), int(e->button), int(e->x_root), int(e->y_root), e->time);
    }
    return TRUE;
}

gboolean boxRelease(GtkWidget* w, GdkEventButton* e, gpointer p) {
    BoxState* s = state(p);
    if (e->button != 1 || s->pressed < 0) return TRUE;
    const int pressed = s->pressed;
    s->pressed = -1;
    if (s->layout.buttonAt(float(e->x), float(e->y)) == pressed) closeBox(s, pressed);
    else gtk_widget_queue_draw(w);
    return TRUE;
}

gboolean boxMotion(GtkWidget* w, GdkEventMotion* e, gpointer p) {
    BoxState* s = state(p);
    const int over = s->layout.buttonAt(float(e->x), float(e->y));
    if (over != s->hovered) {
        s->hovered = over;
        gtk_widget_queue_draw(w);
    }
    return TRUE;
}

gboolean boxKey(GtkWidget* w, GdkEventKey* e, gpointer p) {
    BoxState* s = state(p);
    const int n = int(s->layout.buttons.size());
    switch (e->keyval) {
        case GDK_KEY_Return: case GDK_KEY_KP_Enter: case GDK_KEY_ISO_Enter: case GDK_KEY_space:
            closeBox(s, s->focused);
            break;
        case GDK_KEY_Escape: closeBox(s, s->cancel); break;
        case GDK_KEY_Left: case GDK_KEY_Right: case GDK_KEY_Tab: case GDK_KEY_ISO_Left_Tab:
            if (n > 1) {
                s->focused = (s->focused + (e->keyval == GDK_KEY_Left || e->keyval == GDK_KEY_ISO_Left_Tab ? n - 1 : 1)) % n;
                gtk_widget_queue_draw(w);
                accessibleChanged(w);
            }
            break;
        default: break;
    }
    return TRUE;
}

void boxDestroyed(GtkWidget*, gpointer p) {
    BoxState* s = state(p);
    s->window = nullptr;
    if (s->loop) g_main_loop_quit(s->loop);
}

int workAreaWidth(GtkWindow* owner) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return 1200;
    GdkWindow* gw = owner ? gtk_widget_get_window(GTK_WIDGET(owner)) : nullptr;
    GdkMonitor* monitor = gw ? gdk_display_get_monitor_at_window(display, gw) : gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return 1200;
    GdkRectangle work;
    gdk_monitor_get_workarea(monitor, &work);
    return work.width - 40;
}


// Shows the box modally and returns the index of the button that answered
// (the cancel button when the box was closed otherwise).
int runBox(GtkWindow* owner, const std::wstring& text, const std::wstring& caption, MessageIcon icon,
           const Palette* palette, const std::vector<std::wstring>& buttons, int focused, int cancel) {
    BoxState s;
    s.caption = caption;
    s.icon = icon;
    s.palette = palette ? *palette : makePalette(ThemeMode::Light);
    s.layout = layoutMessageBox(s.canvas, text, caption, workAreaWidth(owner), buttons);
    s.focused = focused;
    s.cancel = cancel;

    GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    s.window = win;
    gtk_window_set_title(GTK_WINDOW(win), wideToUtf8(caption).c_str());
    gtk_window_set_decorated(GTK_WINDOW(win), FALSE);
    gtk_window_set_type_hint(GTK_WINDOW(win), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_resizable(GTK_WINDOW(win), FALSE);
    gtk_window_set_modal(GTK_WINDOW(win), TRUE);
    gtk_window_set_default_size(GTK_WINDOW(win), s.layout.width, s.layout.height);
    gtk_widget_set_size_request(win, s.layout.width, s.layout.height);
    if (owner) {
        gtk_window_set_transient_for(GTK_WINDOW(win), owner);
        gtk_window_set_destroy_with_parent(GTK_WINDOW(win), TRUE);
        gtk_window_set_position(GTK_WINDOW(win), GTK_WIN_POS_CENTER_ON_PARENT);
    } else {
        gtk_window_set_position(GTK_WINDOW(win), GTK_WIN_POS_CENTER);
    }

    BoxAccess access(s);
    GtkWidget* area = newAccessibleArea(&access);
    gtk_widget_set_can_focus(area, TRUE);
    gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                    GDK_KEY_PRESS_MASK);
    gtk_container_add(GTK_CONTAINER(win), area);
    g_signal_connect(area, "draw", G_CALLBACK(boxDraw), &s);
    g_signal_connect(area, "button-press-event", G_CALLBACK(boxPress), &s);
    g_signal_connect(area, "button-release-event", G_CALLBACK(boxRelease), &s);
    g_signal_connect(area, "motion-notify-event", G_CALLBACK(boxMotion), &s);
    g_signal_connect(area, "key-press-event", G_CALLBACK(boxKey), &s);
    g_signal_connect(win, "destroy", G_CALLBACK(boxDestroyed), &s);

    s.loop = g_main_loop_new(nullptr, FALSE);
    gtk_widget_show_all(win);
    gtk_widget_grab_focus(area);
    gtk_window_present(GTK_WINDOW(win));
    g_main_loop_run(s.loop);
    g_main_loop_unref(s.loop);
    s.loop = nullptr;
    if (s.window) gtk_widget_destroy(s.window);
    return s.answer < 0 ? cancel : s.answer;
}

}  // namespace

void showMessageBox(GtkWindow* owner, const std::wstring& text, const std::wstring& caption, MessageIcon icon,
                    const Palette* palette) {
    runBox(owner, text, caption, icon, palette, okButtons(), 0, 0);
}

// Yes and No in the program's language; No answers Return until the user
// moves to Yes, and answers Escape and closing.
bool showQuestionBox(GtkWindow* owner, const std::wstring& text, const std::wstring& caption, const Palette* palette) {
    return runBox(owner, text, caption, MessageIcon::Warning, palette, yesNoButtons(), 1, 1) == 0;
}

namespace {
constexpr int AddFolderResponse = 1;

std::vector<std::wstring> chosenPaths(GtkFileChooser* chooser) {
    std::vector<std::wstring> paths;
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    for (GSList* n = names; n; n = n->next) {
        // File names are bytes; the escape in utf8ToWide keeps every one of them.
        paths.push_back(utf8ToWide(static_cast<const char*>(n->data)));
        g_free(n->data);
    }
    g_slist_free(names);
    return paths;
}
}  // namespace

// Files, or with the folder button folders: GTK's file chooser cannot pick
// both with one button, and opening a selected folder only goes into it. Not
// the native chooser, which takes no buttons of ours.
std::vector<std::wstring> runOpenFilesDialog(GtkWindow* owner) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        wideToUtf8(uitext::AddDialogTitle).c_str(), owner, GTK_FILE_CHOOSER_ACTION_OPEN,
        wideToUtf8(uitext::AddDialogCancel).c_str(), GTK_RESPONSE_CANCEL,
        wideToUtf8(uitext::AddDialogFolderMnemonic).c_str(), AddFolderResponse,
        wideToUtf8(uitext::AddDialogAccept).c_str(), GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, TRUE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    std::vector<std::wstring> paths;
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    if (response == GTK_RESPONSE_ACCEPT) {
        paths = chosenPaths(chooser);
    } else if (response == AddFolderResponse) {
        paths = chosenPaths(chooser);
        if (paths.empty()) {
            if (gchar* shown = gtk_file_chooser_get_current_folder(chooser)) {
                paths.push_back(utf8ToWide(shown));
                g_free(shown);
            }
        }
    }
    gtk_widget_destroy(dialog);
    return paths;
}

std::wstring runRuleSetFileDialog(GtkWindow* owner, bool save, const std::wstring& suggestedName) {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        wideToUtf8(save ? uitext::ExportDialogTitle : uitext::ImportDialogTitle).c_str(), owner,
        save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
        wideToUtf8(save ? uitext::ExportDialogAccept : uitext::ImportDialogAccept).c_str(),
        wideToUtf8(uitext::AddDialogCancel).c_str());
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (save) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        gtk_file_chooser_set_current_name(chooser, wideToUtf8(suggestedName).c_str());
    }
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, wideToUtf8(uitext::RuleSetFileFilter).c_str());
    gtk_file_filter_add_pattern(filter, "*.json");
    gtk_file_chooser_add_filter(chooser, filter);
    std::wstring path;
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (char* name = gtk_file_chooser_get_filename(chooser)) {
            path = utf8ToWide(name);
            g_free(name);
        }
    }
    g_object_unref(dialog);
    return path;
}

}  // namespace zv
