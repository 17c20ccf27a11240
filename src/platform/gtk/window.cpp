#include "platform/gtk/window.h"

#include <gtk/gtk.h>

#include <cmath>
#include <malloc.h>

#include "engine/text.h"
#include "platform/gtk/accessible.h"
#include "platform/gtk/desktop.h"
#include "platform/gtk/images.h"
#include "ui/accessibility.h"
#include "ui/frame_hit_test.h"
#include "ui/main_window.h"
#include "ui/paint_window.h"
#include "ui/texts.h"

// Last: Xlib's macros (None, Status) would clash with the names above.
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace zv {

namespace {

// What a worker hands to the window's thread through GLib: written before
// the release, read after the acquire (for ThreadSanitizer only).
void tellHandedOver([[maybe_unused]] void* task) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(task);
#endif
}
void tellTakenOver([[maybe_unused]] void* task) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(task);
#endif
}

Key keyFromKeyval(guint keyval) {
    switch (keyval) {
        case GDK_KEY_BackSpace: return Key::Back;
        case GDK_KEY_Tab: case GDK_KEY_ISO_Left_Tab: case GDK_KEY_KP_Tab: return Key::Tab;
        case GDK_KEY_Return: case GDK_KEY_KP_Enter: case GDK_KEY_ISO_Enter: return Key::Enter;
        case GDK_KEY_Escape: return Key::Escape;
        case GDK_KEY_space: case GDK_KEY_KP_Space: return Key::Space;
        case GDK_KEY_Page_Up: case GDK_KEY_KP_Page_Up: return Key::PageUp;
        case GDK_KEY_Page_Down: case GDK_KEY_KP_Page_Down: return Key::PageDown;
        case GDK_KEY_End: case GDK_KEY_KP_End: return Key::End;
        case GDK_KEY_Home: case GDK_KEY_KP_Home: return Key::Home;
        case GDK_KEY_Left: case GDK_KEY_KP_Left: return Key::Left;
        case GDK_KEY_Up: case GDK_KEY_KP_Up: return Key::Up;
        case GDK_KEY_Right: case GDK_KEY_KP_Right: return Key::Right;
        case GDK_KEY_Down: case GDK_KEY_KP_Down: return Key::Down;
        case GDK_KEY_Delete: case GDK_KEY_KP_Delete: return Key::Delete;
        case GDK_KEY_F5: return Key::F5;
        default: break;
    }
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return static_cast<Key>(int32_t(Key::Digit0) + int32_t(keyval - GDK_KEY_0));
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return letterKey(char('a' + (keyval - GDK_KEY_a)));
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return letterKey(char('A' + (keyval - GDK_KEY_A)));
    return Key::Other;
}

// The digit and letter keys by their position, so Ctrl+1 and Ctrl+Z work
// whatever the layout or Shift state turns them into.
Key keyFromEvent(GdkEventKey* e) {
    Key k = keyFromKeyval(e->keyval);
    if (k != Key::Other) return k;
    guint base = 0;
    if (gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(gdk_display_get_default()),
                                            e->hardware_keycode, GdkModifierType(0), 0, &base, nullptr, nullptr,
                                            nullptr))
        return keyFromKeyval(base);
    return Key::Other;
}

GdkWindowEdge edgeOf(FrameHit hit) {
    switch (hit) {
        case FrameHit::Left: return GDK_WINDOW_EDGE_WEST;
        case FrameHit::Right: return GDK_WINDOW_EDGE_EAST;
        case FrameHit::Top: return GDK_WINDOW_EDGE_NORTH;
        case FrameHit::Bottom: return GDK_WINDOW_EDGE_SOUTH;
        case FrameHit::TopLeft: return GDK_WINDOW_EDGE_NORTH_WEST;
        case FrameHit::TopRight: return GDK_WINDOW_EDGE_NORTH_EAST;
        case FrameHit::BottomLeft: return GDK_WINDOW_EDGE_SOUTH_WEST;
        default: return GDK_WINDOW_EDGE_SOUTH_EAST;
    }
}

GtkWindowHost* self(gpointer p) { return static_cast<GtkWindowHost*>(p); }

gboolean drawCb(GtkWidget*, cairo_t* cr, gpointer p) { return self(p)->onDraw(cr); }
gboolean pressCb(GtkWidget*, GdkEventButton* e, gpointer p) { return self(p)->onButtonPress(e); }
gboolean releaseCb(GtkWidget*, GdkEventButton* e, gpointer p) { return self(p)->onButtonRelease(e); }
gboolean motionCb(GtkWidget*, GdkEventMotion* e, gpointer p) { return self(p)->onMotion(e); }
gboolean leaveCb(GtkWidget*, GdkEventCrossing* e, gpointer p) { return self(p)->onLeave(e); }
gboolean scrollCb(GtkWidget*, GdkEventScroll* e, gpointer p) { return self(p)->onScroll(e); }
gboolean keyCb(GtkWidget*, GdkEventKey* e, gpointer p) { return self(p)->onKeyPress(e); }
gboolean stateCb(GtkWidget*, GdkEventWindowState* e, gpointer p) { return self(p)->onWindowState(e); }
gboolean configureCb(GtkWidget*, GdkEventConfigure* e, gpointer p) { return self(p)->onConfigure(e); }
void allocateCb(GtkWidget*, GdkRectangle* a, gpointer p) { self(p)->onSizeAllocate(a->width, a->height); }
void commitCb(GtkIMContext*, const gchar* text, gpointer p) { self(p)->onCommit(text); }
void dropCb(GtkWidget*, GdkDragContext* ctx, gint, gint, GtkSelectionData* data, guint, guint time, gpointer p) {
    self(p)->onDrop(data);
    gtk_drag_finish(ctx, TRUE, FALSE, time);
}
// The window manager's close during a run waits for the run to stop between
// two files; the core closes the window then.
gboolean deleteCb(GtkWidget*, GdkEvent*, gpointer p) { return self(p)->onCloseRequest() ? TRUE : FALSE; }
void destroyCb(GtkWidget*, gpointer p) {
    self(p)->onDestroyed();
    gtk_main_quit();
}

// A repeating timer whose ticks keep to their period: each one is due a
// period after the one before was due, not after it ended or was late, so a
// run's ticks do not drift. Its priority is below painting and input, as a
// timer message waits for an empty queue, so ticks that take longer than
// their period cannot starve the frames.
struct PeriodicSource {
    GSource base;
    GtkWindowHost* host;
    int id;
    gint64 periodUs;
    gint64 due;
};

gboolean periodicDispatch(GSource* s, GSourceFunc, gpointer) {
    auto* t = reinterpret_cast<PeriodicSource*>(s);
    const gint64 now = g_get_monotonic_time();
    t->due += t->periodUs;
    // Far behind (a modal box, a long pass): one tick now, no burst to catch up.
    if (t->due < now) t->due = now;
    g_source_set_ready_time(s, t->due);
    return t->host->onTimerTick(t->id) ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

GSourceFuncs periodicFuncs = {nullptr, nullptr, periodicDispatch, nullptr, nullptr, nullptr};

}  // namespace

GtkWindowHost::GtkWindowHost() = default;

GtkWindowHost::~GtkWindowHost() {
    for (auto& [id, source] : timers) g_source_remove(source);
    timers.clear();
    if (imContext) g_object_unref(imContext);
    if (top) {
        g_signal_handlers_disconnect_by_data(top, this);
        gtk_widget_destroy(top);
    }
}

bool GtkWindowHost::create() {
    top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!top) return false;
    gtk_window_set_title(GTK_WINDOW(top), wideToUtf8(uitext::WindowTitle).c_str());
    gtk_window_set_decorated(GTK_WINDOW(top), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(top), InitialClientWidth, InitialClientHeight);
    GdkGeometry hints{};
    hints.min_width = MinClientWidth;
    hints.min_height = MinClientHeight;
    gtk_window_set_geometry_hints(GTK_WINDOW(top), nullptr, &hints, GDK_HINT_MIN_SIZE);

    area = newAccessibleArea(nullptr);
    gtk_widget_set_can_focus(area, TRUE);
    gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                    GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK |
                                    GDK_KEY_PRESS_MASK);
    gtk_container_add(GTK_CONTAINER(top), area);

    g_signal_connect(area, "draw", G_CALLBACK(drawCb), this);
    g_signal_connect(area, "button-press-event", G_CALLBACK(pressCb), this);
    g_signal_connect(area, "button-release-event", G_CALLBACK(releaseCb), this);
    g_signal_connect(area, "motion-notify-event", G_CALLBACK(motionCb), this);
    g_signal_connect(area, "leave-notify-event", G_CALLBACK(leaveCb), this);
    g_signal_connect(area, "scroll-event", G_CALLBACK(scrollCb), this);
    g_signal_connect(area, "key-press-event", G_CALLBACK(keyCb), this);
    g_signal_connect(area, "size-allocate", G_CALLBACK(allocateCb), this);
    g_signal_connect(top, "delete-event", G_CALLBACK(deleteCb), this);
    g_signal_connect(top, "destroy", G_CALLBACK(destroyCb), this);
    g_signal_connect(top, "window-state-event", G_CALLBACK(stateCb), this);
    g_signal_connect(top, "configure-event", G_CALLBACK(configureCb), this);

    // Typed text arrives through an input method as whole strings.
    GtkIMContext* im = gtk_im_multicontext_new();
    imContext = im;
    g_signal_connect(im, "commit", G_CALLBACK(commitCb), this);

    // Files and folders dragged from a file manager; text drops are not accepted.
    static GtkTargetEntry uriList = {const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_dest_set(area, GTK_DEST_DEFAULT_ALL, &uriList, 1, GDK_ACTION_COPY);
    g_signal_connect(area, "drag-data-received", G_CALLBACK(dropCb), this);

    // A picture that cannot be made stays null and its placeholder is drawn.
    pictures = loadWindowPictures(drawing);
    return true;
}

void GtkWindowHost::show() {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
    if (!monitor && display) monitor = gdk_display_get_monitor(display, 0);
    if (monitor) {
        GdkRectangle screen;
        gdk_monitor_get_geometry(monitor, &screen);
        const int x = std::max(0, (screen.width - InitialClientWidth) / 2);
        const int y = std::max(0, (screen.height - InitialClientHeight) / 2);
        gtk_window_move(GTK_WINDOW(top), screen.x + x, screen.y + y);
    }
    gtk_widget_show_all(top);
    GdkWindow* gw = gtk_widget_get_window(area);
    if (gw) {
        GdkCursor* arrow = gdk_cursor_new_from_name(gdk_window_get_display(gw), "default");
        gdk_window_set_cursor(gtk_widget_get_window(top), arrow);
        gdk_window_set_cursor(gw, arrow);
        if (arrow) g_object_unref(arrow);
        gtk_im_context_set_client_window(GTK_IM_CONTEXT(imContext), gw);
    }
    gtk_widget_grab_focus(area);
}

void GtkWindowHost::invalidate() {
    accessibleChanged(area);
    // What the core changes while a frame is being painted is in that frame.
    if (area && !painting) gtk_widget_queue_draw(area);
}

void GtkWindowHost::releaseMemory() {
    // Freed blocks of a large list sit in the allocator's arenas until asked for.
    malloc_trim(0);
}

void GtkWindowHost::postToWindow(std::function<void()> task) {
    // GLib's idle sources may be added from any thread; the default priority
    // puts results before the next frame is painted. GLib's own locking is
    // not seen by ThreadSanitizer, so the hand-over is told to it.
    auto* heap = new std::function<void()>(std::move(task));
    tellHandedOver(heap);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            tellTakenOver(data);
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void GtkWindowHost::clientSize(int& w, int& h) {
    w = width;
    h = height;
}

void GtkWindowHost::messageBox(const std::wstring& text, const std::wstring& caption, MessageIcon icon) {
    showMessageBox(top ? GTK_WINDOW(top) : nullptr, text, caption, icon, window ? &window->palette() : nullptr);
}

bool GtkWindowHost::askYesNo(const std::wstring& text, const std::wstring& caption) {
    return showQuestionBox(top ? GTK_WINDOW(top) : nullptr, text, caption, window ? &window->palette() : nullptr);
}

bool GtkWindowHost::setClipboardText(const std::wstring& text) { return zv::setClipboardText(text); }
bool GtkWindowHost::getClipboardText(std::wstring& text) { return zv::getClipboardText(text); }

std::vector<std::wstring> GtkWindowHost::openFilesDialog() {
    return runOpenFilesDialog(top ? GTK_WINDOW(top) : nullptr);
}

std::wstring GtkWindowHost::openRuleSetDialog() { return runRuleSetFileDialog(top ? GTK_WINDOW(top) : nullptr, false, {}); }

std::wstring GtkWindowHost::saveRuleSetDialog(const std::wstring& suggestedName) {
    return runRuleSetFileDialog(top ? GTK_WINDOW(top) : nullptr, true, suggestedName);
}

bool GtkWindowHost::setTimer(int id, int periodMs) {
    killTimer(id);
    GSource* s = g_source_new(&periodicFuncs, sizeof(PeriodicSource));
    auto* t = reinterpret_cast<PeriodicSource*>(s);
    t->host = this;
    t->id = id;
    t->periodUs = gint64(periodMs) * 1000;
    t->due = g_get_monotonic_time() + t->periodUs;
    g_source_set_ready_time(s, t->due);
    g_source_set_priority(s, G_PRIORITY_DEFAULT_IDLE);
    const guint source = g_source_attach(s, nullptr);
    g_source_unref(s);  // the main context keeps it until it is removed
    timers[id] = source;
    return source != 0;
}

void GtkWindowHost::killTimer(int id) {
    auto it = timers.find(id);
    if (it == timers.end()) return;
    g_source_remove(it->second);
    timers.erase(it);
}

bool GtkWindowHost::onTimerTick(int id) {
    const auto it = timers.find(id);
    if (it == timers.end()) return false;
    const guint source = it->second;
    if (window) window->onTimer(id);
    // The handler may have killed (or replaced) this very timer.
    const auto now = timers.find(id);
    return now != timers.end() && now->second == source;
}

void GtkWindowHost::minimize() {
    if (top) gtk_window_iconify(GTK_WINDOW(top));
}

namespace {

// A window manager that understands the maximised state does the maximising:
// it knows the work area, keeps the state in step with its own keys and
// remembers the rectangle to go back to.
bool managerMaximizes(GtkWidget* top) {
#ifdef GDK_WINDOWING_X11
    GdkScreen* screen = gtk_widget_get_screen(top);
    if (!GDK_IS_X11_SCREEN(screen)) return true;
    return gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT")) &&
           gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_HORZ"));
#else
    (void)top;
    return true;
#endif
}

}  // namespace

void GtkWindowHost::maximize() {
    if (!top || maximized) return;
    GdkWindow* gw = gtk_widget_get_window(top);
    if (!gw) return;
    if (managerMaximizes(top)) {
        // The state event says when it has happened.
        gtk_window_maximize(GTK_WINDOW(top));
        return;
    }
    // Nobody to ask: the window covers the work area of its monitor itself.
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(gw), gw);
    if (!monitor) return;
    GdkRectangle work;
    gdk_monitor_get_workarea(monitor, &work);
    normal = frameRect;
    handMaximized = true;
    setMaximized(true);
    gdk_window_move_resize(gw, work.x, work.y, work.width, work.height);
    invalidate();
}

void GtkWindowHost::restore() {
    if (!top || !maximized) return;
    if (!handMaximized) {
        gtk_window_unmaximize(GTK_WINDOW(top));
        return;
    }
    handMaximized = false;
    setMaximized(false);
    if (GdkWindow* gw = gtk_widget_get_window(top)) gdk_window_move_resize(gw, normal.x, normal.y, normal.width, normal.height);
    invalidate();
}

bool GtkWindowHost::onWindowState(void* ev) {
    auto* e = static_cast<GdkEventWindowState*>(ev);
    if (!(e->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) || handMaximized) return FALSE;
    const bool now = (e->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    if (now == maximized) return FALSE;
    setMaximized(now);
    if (now) {
        // Maximised by the manager's own keys or menu as well as by ours.
        normal = frameRect;
    } else if (normal.width > 0) {
        // Back exactly where it was, whatever the manager remembered.
        gtk_window_move(GTK_WINDOW(top), normal.x, normal.y);
        gtk_window_resize(GTK_WINDOW(top), normal.width, normal.height);
    }
    invalidate();
    return FALSE;
}

bool GtkWindowHost::onConfigure(void* ev) {
    auto* e = static_cast<GdkEventConfigure*>(ev);
    if (maximized) return FALSE;
    // The manager may move the window onto the work area before it reports
    // the maximised state; that rectangle is not one to go back to.
    if (GdkWindow* gw = gtk_widget_get_window(top)) {
        if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(gw), gw)) {
            GdkRectangle work;
            gdk_monitor_get_workarea(monitor, &work);
            if (e->x == work.x && e->y == work.y && e->width == work.width && e->height == work.height) return FALSE;
        }
    }
    frameRect = {e->x, e->y, e->width, e->height};
    return FALSE;
}

void GtkWindowHost::attach(MainWindow* core) {
    window = core;
    access = window ? std::make_unique<WindowAccess>(*window) : nullptr;
    if (area) setAccessibleModel(area, access.get());
    if (!window) return;
    window->onResize(width, height);
    window->onMaximizedChanged(maximized);
}

void GtkWindowHost::setMaximized(bool now) {
    maximized = now;
    if (window) window->onMaximizedChanged(now);
}

void GtkWindowHost::setPointerShape(PointerShape shape) {
    GdkWindow* gw = area ? gtk_widget_get_window(area) : nullptr;
    if (!gw) return;
    const char* name = shape == PointerShape::ColumnResize ? "col-resize" : "default";
    GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(gw), name);
    gdk_window_set_cursor(gw, cursor);
    if (cursor) g_object_unref(cursor);
}

void GtkWindowHost::toggleMaximize() {
    if (maximized) restore();
    else maximize();
}

bool GtkWindowHost::onCloseRequest() {
    if (!window || !window->running()) return false;
    window->requestClose();
    return true;
}

void GtkWindowHost::close() {
    if (top) gtk_window_close(GTK_WINDOW(top));
}

void GtkWindowHost::setDarkMode(bool dark) {
    // Our own dialogs follow the theme of the window.
    if (GtkSettings* s = gtk_settings_get_default())
        g_object_set(s, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
}

void GtkWindowHost::appendDiagnostics(const std::string& fileName, const std::string& line) {
    appendDiagnosticsFile(fileName, line);
}

bool GtkWindowHost::onDraw(void* cr) {
    if (!window) return TRUE;
    painting = true;
    window->onFrame();
    painting = false;
    drawing.setTarget(static_cast<cairo_t*>(cr));
    paintWindow(*window, drawing, pictures);
    drawing.setTarget(nullptr);
    return TRUE;
}

bool GtkWindowHost::onButtonPress(void* ev) {
    auto* e = static_cast<GdkEventButton*>(ev);
    if (!window || e->button != 1) return TRUE;
    const int x = int(e->x), y = int(e->y);
    const FrameHit hit = frameHitTest(window->layout(), x, y, width, height);
    if (hit == FrameHit::Caption) {
        // Double clicks on the caption are told apart here, in screen
        // coordinates: GDK's own counting is per window position, so after
        // the window has jumped (maximised or restored) it can take the next
        // click for the third of a triple click and lose the double click.
        pendingMove = false;
        if (e->type != GDK_BUTTON_PRESS) return TRUE;
        int clickTime = 400, distance = 5;
        g_object_get(gtk_widget_get_settings(top), "gtk-double-click-time", &clickTime, "gtk-double-click-distance",
                     &distance, nullptr);
        const bool second = captionClicked && e->time - captionClickTime <= guint32(clickTime) &&
                            std::abs(e->x_root - captionClickX) <= distance &&
                            std::abs(e->y_root - captionClickY) <= distance;
        if (second) {
            captionClicked = false;
            toggleMaximize();
            return TRUE;
        }
        captionClicked = true;
        captionClickTime = e->time;
        captionClickX = e->x_root;
        captionClickY = e->y_root;
        // The move is handed to the window manager only once the pointer
        // moves: a press that went to it at once would take the second click
        // of a double click with it.
        pendingMove = true;
        pressRootX = e->x_root;
        pressRootY = e->y_root;
        return TRUE;
    }
    if (hit != FrameHit::Client) {
        if (e->type == GDK_BUTTON_PRESS && !maximized)
            gtk_window_begin_resize_drag(GTK_WINDOW(top), edgeOf(hit), int(e->button), int(e->x_root),
                                         int(e->y_root), e->time);
        return TRUE;
    }
    // A double click arrives as press, press, double-press: the second press
    // already went to the core.
    if (e->type != GDK_BUTTON_PRESS) return TRUE;
    gtk_widget_grab_focus(area);
    window->onMouseDown(x, y);
    return TRUE;
}

bool GtkWindowHost::onButtonRelease(void* ev) {
    auto* e = static_cast<GdkEventButton*>(ev);
    if (e->button == 1 && pendingMove) {
        pendingMove = false;
        return TRUE;
    }
    if (window && e->button == 1) window->onMouseUp(int(e->x), int(e->y));
    return TRUE;
}

bool GtkWindowHost::onMotion(void* ev) {
    auto* e = static_cast<GdkEventMotion*>(ev);
    if (pendingMove) {
        int threshold = 8;
        g_object_get(gtk_widget_get_settings(top), "gtk-dnd-drag-threshold", &threshold, nullptr);
        if (!(e->state & GDK_BUTTON1_MASK)) {
            pendingMove = false;
        } else if (std::abs(e->x_root - pressRootX) > threshold || std::abs(e->y_root - pressRootY) > threshold) {
            pendingMove = false;
            gtk_window_begin_move_drag(GTK_WINDOW(top), 1, int(pressRootX), int(pressRootY), e->time);
        }
        return TRUE;
    }
    if (window) window->onMouseMove(int(e->x), int(e->y));
    return TRUE;
}

bool GtkWindowHost::onLeave(void* ev) {
    auto* e = static_cast<GdkEventCrossing*>(ev);
    // While a button is held the drag goes on outside the window.
    if (window && !(e->state & GDK_BUTTON1_MASK) && e->mode == GDK_CROSSING_NORMAL) window->onMouseLeave();
    return TRUE;
}

bool GtkWindowHost::onScroll(void* ev) {
    auto* e = static_cast<GdkEventScroll*>(ev);
    if (!window) return TRUE;
    if (e->direction == GDK_SCROLL_UP) window->onWheel(WheelNotch);
    else if (e->direction == GDK_SCROLL_DOWN) window->onWheel(-WheelNotch);
    // A touchpad's or a smooth wheel's deltas: 1.0 is one notch, down positive.
    else if (e->direction == GDK_SCROLL_SMOOTH && e->delta_y != 0)
        window->onWheel(int(std::lround(-e->delta_y * WheelNotch)));
    return TRUE;
}

bool GtkWindowHost::onKeyPress(void* ev) {
    auto* e = static_cast<GdkEventKey*>(ev);
    if (!window) return TRUE;
    const bool ctrl = (e->state & GDK_CONTROL_MASK) != 0;
    const bool shift = (e->state & GDK_SHIFT_MASK) != 0;
    const Key key = keyFromEvent(e);
    // Alt+F4 closes as the close button does, as Windows' own system keys
    // do there; a window manager that takes the key first does the same.
    if ((e->state & GDK_MOD1_MASK) != 0 && e->keyval == GDK_KEY_F4) {
        window->requestClose();
        return TRUE;
    }
    if ((e->state & GDK_MOD1_MASK) != 0 && !ctrl) {
        // Alt and a letter: the access key of a button; nothing is typed.
        if (key >= Key::A && key <= Key::Z) window->onAccessKey(key);
        return key >= Key::A && key <= Key::Z ? TRUE : FALSE;
    }
    window->onKeyDown(key, ctrl, shift);
    // Then the typed text, as the key message is followed by its characters.
    if (!ctrl) gtk_im_context_filter_keypress(GTK_IM_CONTEXT(imContext), e);
    return TRUE;
}

void GtkWindowHost::onCommit(const char* utf8) {
    if (!window || !utf8) return;
    for (wchar_t unit : utf8ToWide(utf8)) window->onChar(unit);
}

void GtkWindowHost::onSizeAllocate(int w, int h) {
    if (w == width && h == height) return;
    width = w;
    height = h;
    if (window) window->onResize(w, h);
}

void GtkWindowHost::onDrop(void* data) {
    if (!window) return;
    std::vector<std::wstring> paths = droppedPaths(static_cast<GtkSelectionData*>(data));
    if (paths.empty()) return;
    // A folder is walked off the window's thread; the window shows how far.
    window->onDrop(paths);
}

}  // namespace zv
