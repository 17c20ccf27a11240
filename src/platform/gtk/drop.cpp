#include <gtk/gtk.h>

#include "engine/text.h"
#include "platform/gtk/desktop.h"

namespace zv {

std::wstring pathFromFileName(std::string_view bytes) { return utf8ToWide(bytes); }

std::vector<std::wstring> droppedPaths(GtkSelectionData* data) {
    std::vector<std::wstring> paths;
    gchar** uris = gtk_selection_data_get_uris(data);
    if (!uris) return paths;
    for (gchar** u = uris; *u; ++u) {
        // Undoes the percent-encoding and gives the file-system bytes.
        gchar* file = g_filename_from_uri(*u, nullptr, nullptr);
        if (!file) continue;
        paths.push_back(pathFromFileName(file));
        g_free(file);
    }
    g_strfreev(uris);
    return paths;
}

}  // namespace zv
