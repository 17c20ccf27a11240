#include <gtk/gtk.h>

#include "engine/text.h"
#include "platform/gtk/desktop.h"

namespace zv {

bool setClipboardText(const std::wstring& text) {
    GtkClipboard* clip = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (!clip) return false;
    const std::string utf8 = wideToUtf8(text);
    gtk_clipboard_set_text(clip, utf8.data(), static_cast<gint>(utf8.size()));
    gtk_clipboard_store(clip);
    return true;
}

bool getClipboardText(std::wstring& text) {
    GtkClipboard* clip = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (!clip) return false;
    gchar* utf8 = gtk_clipboard_wait_for_text(clip);
    if (!utf8) return false;
    text = utf8ToWide(utf8);
    g_free(utf8);
    return true;
}

}  // namespace zv
