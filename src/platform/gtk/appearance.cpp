// Whether the desktop asks for dark windows: GTK's own settings (a theme
// named dark, GTK_THEME=Name:dark, the prefer-dark switch), then the
// desktop portal's colour scheme, asked on the session bus with a short
// timeout and never started for the question.
#include <gtk/gtk.h>

#include <string>

#include "platform/gtk/desktop.h"

namespace zv {

namespace {

bool endsWithDark(std::string name) {
    for (char& c : name) c = char(g_ascii_tolower(c));
    const std::string tail = "dark";
    return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

// The portal answers (v) holding the value, some versions one v deeper.
bool portalPrefersDark() {
    if (!g_getenv("DBUS_SESSION_BUS_ADDRESS")) return false;  // no bus: none is started for this
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return false;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
        "Read", g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 200, nullptr, nullptr);
    g_object_unref(bus);
    if (!reply) return false;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    while (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(value);
        g_variant_unref(value);
        value = inner;
    }
    const bool dark = value && g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32) && g_variant_get_uint32(value) == 1;
    if (value) g_variant_unref(value);
    g_variant_unref(reply);
    return dark;
}

}  // namespace

bool desktopPrefersDark() {
    if (const char* forced = g_getenv("GTK_THEME")) return endsWithDark(forced);
    gboolean prefer = FALSE;
    gchar* theme = nullptr;
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer, "gtk-theme-name", &theme, nullptr);
    const bool named = theme && endsWithDark(theme);
    g_free(theme);
    return prefer || named || portalPrefersDark();
}

}  // namespace zv
