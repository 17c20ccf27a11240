/* The least a GTK 3 program does before its first frame is on the screen:
   open a window, wait for its first draw, quit. The yardstick for start-up.
   With --stay it stays open after that frame, so that a probe watching the
   screen (bench/input_probe start) can see it there; the probe ends it. */
#include <gtk/gtk.h>
#include <string.h>

static gboolean stay;

static gboolean quit_soon(gpointer data) {
    (void)data;
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

static gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    (void)widget;
    (void)data;
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_paint(cr);
    if (!stay) g_idle_add(quit_soon, NULL);
    return TRUE;
}

int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "--stay") == 0) stay = TRUE;
    if (!gtk_init_check(&argc, &argv)) return 1;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 900, 680);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(window), area);
    g_signal_connect(area, "draw", G_CALLBACK(on_draw), NULL);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
