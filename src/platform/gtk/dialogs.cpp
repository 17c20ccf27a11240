#include <gtk/gtk.h>

#include <algorithm>

#include "engine/text.h"
#include "platform/gtk/canvas_cairo.h"
#include "platform/gtk/desktop.h"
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
    bool hovered = false;
    bool pressed = false;
};

BoxState* state(gpointer p) { return static_cast<BoxState*>(p); }

gboolean boxDraw(GtkWidget*, cairo_t* cr, gpointer p) {
    BoxState* s = state(p);
    s->canvas.setTarget(cr);
    paintMessageBox(s->canvas, s->palette, s->layout, s->caption, s->icon, s->hovered, s->pressed);
    s->canvas.setTarget(nullptr);
    return TRUE;
}

void closeBox(BoxState* s) {
    if (s->window) gtk_widget_destroy(s->window);
}

gboolean boxPress(GtkWidget* w, GdkEventButton* e, gpointer p) {
    BoxState* s = state(p);
    if (e->button != 1 || e->type != GDK_BUTTON_PRESS) return TRUE;
    if (s->layout.button.contains(float(e->x), float(e->y))) {
        s->pressed = true;
        gtk_widget_queue_draw(w);
    } else if (s->layout.caption.contains(float(e->x), float(e->y))) {
        gtk_window_begin_move_drag(GTK_WINDOW(s->window), int(e->button), int(e->x_root), int(e->y_root), e->time);
    }
    return TRUE;
}

gboolean boxRelease(GtkWidget* w, GdkEventButton* e, gpointer p) {
    BoxState* s = state(p);
    if (e->button != 1 || !s->pressed) return TRUE;
    s->pressed = false;
    if (s->layout.button.contains(float(e->x), float(e->y))) closeBox(s);
    else gtk_widget_queue_draw(w);
    return TRUE;
}

gboolean boxMotion(GtkWidget* w, GdkEventMotion* e, gpointer p) {
    BoxState* s = state(p);
    const bool over = s->layout.button.contains(float(e->x), float(e->y));
    if (over != s->hovered) {
        s->hovered = over;
        gtk_widget_queue_draw(w);
    }
    return TRUE;
}

gboolean boxKey(GtkWidget*, GdkEventKey* e, gpointer p) {
    switch (e->keyval) {
        case GDK_KEY_Return: case GDK_KEY_KP_Enter: case GDK_KEY_ISO_Enter: case GDK_KEY_Escape: case GDK_KEY_space:
            closeBox(state(p));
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

}  // namespace

void showMessageBox(GtkWindow* owner, const std::wstring& text, const std::wstring& caption, MessageIcon icon,
                    const Palette* palette) {
    BoxState s;
    s.caption = caption;
    s.icon = icon;
    s.palette = palette ? *palette : makePalette(0);
    s.layout = layoutMessageBox(s.canvas, text, caption, workAreaWidth(owner));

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

    GtkWidget* area = gtk_drawing_area_new();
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
}

bool showQuestionBox(GtkWindow* owner, const std::wstring& text, const std::wstring& caption) {
    GtkWidget* box = gtk_message_dialog_new(owner, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                            GTK_MESSAGE_WARNING, GTK_BUTTONS_YES_NO, "%s", wideToUtf8(text).c_str());
    gtk_window_set_title(GTK_WINDOW(box), wideToUtf8(caption).c_str());
    if (!owner) gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_NO);
    const bool yes = gtk_dialog_run(GTK_DIALOG(box)) == GTK_RESPONSE_YES;
    gtk_widget_destroy(box);
    return yes;
}

std::vector<std::wstring> runOpenFilesDialog(GtkWindow* owner) {
    std::vector<std::wstring> paths;
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(wideToUtf8(uitext::AddDialogTitle).c_str(), owner, GTK_FILE_CHOOSER_ACTION_OPEN,
                                    wideToUtf8(uitext::AddDialogAccept).c_str(),
                                    wideToUtf8(uitext::AddDialogCancel).c_str());
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), TRUE);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
        for (GSList* n = names; n; n = n->next) {
            // File names are bytes; the escape in utf8ToWide keeps every one of them.
            paths.push_back(utf8ToWide(static_cast<const char*>(n->data)));
            g_free(n->data);
        }
        g_slist_free(names);
    }
    g_object_unref(dialog);
    return paths;
}

}  // namespace zv
