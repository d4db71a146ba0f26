// Prompts: message boxes as GTK message dialogs (with the icon of their type, and the letters their buttons mark
// answering them), the file choosers as GTK's file chooser and the colour chooser as GTK's. A prompt opened while
// another is open stands over it.

#include "Gtk.h"

#include "Cp932.h"

#include <cmath>

namespace w32::gtk {
namespace {

struct PromptData {
    GtkBackend* backend = nullptr;
    uint64_t id = 0;
};

void ConnectPrompt(GtkWidget* dialog, const char* signal, GCallback handler, PromptData data)
{
    g_signal_connect_data(
        dialog, signal, handler, new PromptData(data),
        [](gpointer p, GClosure*) { delete static_cast<PromptData*>(p); }, GConnectFlags(0));
}

void OnMessageResponse(GtkDialog*, gint response, gpointer data)
{
    // A button gives its id; the close box and Esc give a negative response: closed without a choice.
    PromptAnswer answer;
    answer.button = response > 0 ? response : 0;
    AnswerPrompt(static_cast<PromptData*>(data)->id, answer);
}

// A button's letter answers the box without Alt, as it does with Alt (GTK's mnemonic).
gboolean OnMessageKey(GtkWidget*, GdkEventKey* event, gpointer data)
{
    if (event->state & GDK_CONTROL_MASK) return FALSE;
    return FeedMessageBoxKey(static_cast<PromptData*>(data)->id, VirtualKey(event));
}

// What a box's MB_ICON flag makes of it: GTK's message type and the icon beside the text.
struct BoxKind {
    GtkMessageType type = GTK_MESSAGE_OTHER;
    const char* icon = nullptr; // none
};

BoxKind KindOf(UINT boxType)
{
    switch (boxType & 0xF0) {
    case MB_ICONERROR:
        return {GTK_MESSAGE_ERROR, "dialog-error"};
    case MB_ICONQUESTION:
        return {GTK_MESSAGE_QUESTION, "dialog-question"};
    case MB_ICONWARNING:
        return {GTK_MESSAGE_WARNING, "dialog-warning"};
    case MB_ICONINFORMATION:
        return {GTK_MESSAGE_INFO, "dialog-information"};
    default:
        return {};
    }
}

// A caption with '&' before its letter as a GTK mnemonic label ('_' before it, other '_' doubled).
std::string MnemonicLabel(const std::string& caption)
{
    std::string label;
    for (char c : DisplayText(caption)) {
        if (c == '_') label += '_';
        label += c == '&' ? '_' : c;
    }
    return label;
}

// A chooser's answer is checked by the model, which may say why it refuses it in a message box: after GTK's
// dispatch. A refused answer leaves the chooser open.
void Answer(const PromptData& data, PromptAnswer answer)
{
    const uint64_t id = data.id;
    data.backend->Defer([id, answer] { AnswerPrompt(id, answer); });
}

void OnFileResponse(GtkDialog* dialog, gint response, gpointer data)
{
    PromptAnswer answer;
    if (response == GTK_RESPONSE_ACCEPT) {
        if (gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            answer.button = IDOK;
            answer.path = path;
            g_free(path);
        }
        if (answer.path.empty()) return; // nothing local chosen yet
    }
    Answer(*static_cast<PromptData*>(data), answer);
}

void OnColourResponse(GtkDialog* dialog, gint response, gpointer data)
{
    PromptAnswer answer;
    if (response == GTK_RESPONSE_OK || response == GTK_RESPONSE_ACCEPT) {
        GdkRGBA rgba{};
        gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(dialog), &rgba);
        const auto byte = [](double v) { return static_cast<COLORREF>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        answer.button = IDOK;
        answer.colour = byte(rgba.red) | byte(rgba.green) << 8 | byte(rgba.blue) << 16;
    }
    Answer(*static_cast<PromptData*>(data), answer);
}

GtkWidget* MessageDialog(const Prompt& box, GtkWindow* parent)
{
    const BoxKind kind = KindOf(box.type);
    // An owned box shuts out its owner; one without owner leaves every window usable.
    const GtkDialogFlags flags =
        parent ? GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT) : GtkDialogFlags(0);
    GtkWidget* dialog =
        gtk_message_dialog_new(parent, flags, kind.type, GTK_BUTTONS_NONE, "%s", DisplayText(box.text).c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), DisplayText(box.caption).c_str());
    if (kind.icon) {
        // The message type alone shows no icon in GTK 3: the image is the one way to put it beside the text.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog),
                                     gtk_image_new_from_icon_name(kind.icon, GTK_ICON_SIZE_DIALOG));
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    const std::vector<MessageBoxButton> buttons = MessageBoxButtons(box.type);
    for (const MessageBoxButton& button : buttons)
        gtk_dialog_add_button(GTK_DIALOG(dialog), MnemonicLabel(button.caption).c_str(), button.id);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), buttons.front().id);
    return dialog;
}

gboolean MatchesFilter(const GtkFileFilterInfo* info, gpointer data)
{
    if (!info->display_name) return FALSE;
    const auto name = plat::Utf8ToCp932(info->display_name);
    return name && FilterMatches(*static_cast<const FileFilter*>(data), *name);
}

GtkWidget* FileDialog(const Prompt& prompt, GtkWindow* parent)
{
    const bool save = prompt.kind == PromptKind::SaveFile;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        DisplayText(prompt.caption).c_str(), parent, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
        DisplayText("キャンセル(_C)").c_str(), GTK_RESPONSE_CANCEL, DisplayText(save ? "保存(_S)" : "開く(_O)").c_str(),
        GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE); // the program decides about replacing
    if (!prompt.folder.empty()) gtk_file_chooser_set_current_folder(chooser, prompt.folder.c_str());
    for (size_t i = 0; i < prompt.filters.size(); ++i) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, DisplayText(prompt.filters[i].description).c_str());
        gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_DISPLAY_NAME, MatchesFilter,
                                   new FileFilter(prompt.filters[i]),
                                   [](gpointer p) { delete static_cast<FileFilter*>(p); });
        gtk_file_chooser_add_filter(chooser, filter);
        if (static_cast<int>(i) == prompt.filterIndex) gtk_file_chooser_set_filter(chooser, filter);
    }
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    return dialog;
}

GtkWidget* ColourDialog(const Prompt& prompt, GtkWindow* parent)
{
    GtkWidget* dialog = gtk_color_chooser_dialog_new(DisplayText(prompt.caption).c_str(), parent);
    gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(dialog), FALSE);
    const GdkRGBA start{(prompt.colour & 0xFF) / 255.0, (prompt.colour >> 8 & 0xFF) / 255.0,
                        (prompt.colour >> 16 & 0xFF) / 255.0, 1.0};
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &start);
    return dialog;
}

} // namespace

// The newest open prompt when there is one, else the owner's window.
GtkWidget* GtkBackend::PromptParent(TopWindow* owner) const
{
    if (!prompts_.empty()) return prompts_.rbegin()->second;
    return owner ? owner->window : nullptr;
}

void GtkBackend::OpenPrompt(const Prompt& prompt)
{
    TopWindow* owner = prompt.owner ? Find(prompt.owner) : nullptr;
    GtkWindow* parent = owner || !prompts_.empty() ? GTK_WINDOW(PromptParent(owner)) : nullptr;
    GtkWidget* dialog = nullptr;
    const PromptData data{this, prompt.id};
    switch (prompt.kind) {
    case PromptKind::MessageBox:
        dialog = MessageDialog(prompt, owner ? parent : nullptr);
        ConnectPrompt(dialog, "response", G_CALLBACK(OnMessageResponse), data);
        ConnectPrompt(dialog, "key-press-event", G_CALLBACK(OnMessageKey), data);
        break;
    case PromptKind::OpenFile:
    case PromptKind::SaveFile:
        dialog = FileDialog(prompt, parent);
        ConnectPrompt(dialog, "response", G_CALLBACK(OnFileResponse), data);
        break;
    case PromptKind::Colour:
        dialog = ColourDialog(prompt, parent);
        ConnectPrompt(dialog, "response", G_CALLBACK(OnColourResponse), data);
        break;
    }
    if (prompt.kind != PromptKind::MessageBox) gtk_window_set_modal(GTK_WINDOW(dialog), parent != nullptr);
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
