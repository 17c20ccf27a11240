#include <gtk/gtk.h>

#include "engine/text.h"
#include "platform/gtk/desktop.h"

namespace zv {

void showMessageBox(GtkWindow* owner, const std::wstring& text, const std::wstring& caption, MessageIcon icon) {
    const GtkMessageType type = icon == MessageIcon::Error     ? GTK_MESSAGE_ERROR
                                : icon == MessageIcon::Warning ? GTK_MESSAGE_WARNING
                                                               : GTK_MESSAGE_INFO;
    GtkWidget* box = gtk_message_dialog_new(owner, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
                                            GTK_BUTTONS_OK, "%s", wideToUtf8(text).c_str());
    gtk_window_set_title(GTK_WINDOW(box), wideToUtf8(caption).c_str());
    if (!owner) gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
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
        gtk_file_chooser_native_new(nullptr, owner, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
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
