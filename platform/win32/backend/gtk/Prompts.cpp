// Prompts: message boxes as GTK message dialogs (the file and colour choosers join here as further kinds).

#include "Gtk.h"

namespace w32::gtk {
namespace {

void OnResponse(GtkDialog*, gint response, gpointer data)
{
    // A button gives its id; the close box and Esc give a negative response: closed without a choice.
    AnswerPrompt(*static_cast<uint64_t*>(data), PromptAnswer{response > 0 ? response : 0});
}

GtkWidget* MessageDialog(const Prompt& box, TopWindow* owner)
{
    GtkMessageType kind = GTK_MESSAGE_OTHER;
    if ((box.type & 0xF0) == MB_ICONERROR) kind = GTK_MESSAGE_ERROR;
    if ((box.type & 0xF0) == MB_ICONWARNING) kind = GTK_MESSAGE_WARNING;
    // An owned box shuts out its owner; one without owner leaves every window usable.
    const GtkDialogFlags flags =
        owner ? GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT) : GtkDialogFlags(0);
    GtkWidget* dialog = gtk_message_dialog_new(owner ? GTK_WINDOW(owner->window) : nullptr, flags, kind,
                                               GTK_BUTTONS_NONE, "%s", DisplayText(box.text).c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), DisplayText(box.caption).c_str());
    if ((box.type & 0x0F) == MB_YESNO) {
        gtk_dialog_add_button(GTK_DIALOG(dialog), DisplayText("はい(_Y)").c_str(), IDYES);
        gtk_dialog_add_button(GTK_DIALOG(dialog), DisplayText("いいえ(_N)").c_str(), IDNO);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), IDYES);
    } else {
        gtk_dialog_add_button(GTK_DIALOG(dialog), "OK", IDOK);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), IDOK);
    }
    return dialog;
}

} // namespace

void GtkBackend::OpenPrompt(const Prompt& prompt)
{
    TopWindow* owner = prompt.owner ? Find(prompt.owner) : nullptr;
    GtkWidget* dialog = MessageDialog(prompt, owner);
    auto* id = new uint64_t(prompt.id);
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(OnResponse), id, [](gpointer p, GClosure*) { delete static_cast<uint64_t*>(p); },
        GConnectFlags(0));
    prompts_[prompt.id] = dialog;
    g_object_ref(dialog); // kept until ClosePrompt, even if its owner goes first
    gtk_widget_show_all(dialog);
}

void GtkBackend::ClosePrompt(uint64_t id, const PromptAnswer&)
{
    const auto it = prompts_.find(id);
    if (it == prompts_.end()) return;
    GtkWidget* dialog = it->second;
    prompts_.erase(it);
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
}

} // namespace w32::gtk
