// The edit control: one line as a GtkEntry (with the desktop's input method), several read-only lines as a text
// view with a scroll bar. What the user types goes to the model first: a character the edit refuses, or one with no
// CP932 form, is not inserted and the display beeps.

#include "Gtk.h"

#include "Cp932.h"

namespace w32::gtk {
namespace {

void Refuse(GtkEditable* editable)
{
    gdk_display_beep(gtk_widget_get_display(GTK_WIDGET(editable)));
    g_signal_stop_emission_by_name(editable, "insert-text");
}

void OnInsert(GtkEditable* editable, const gchar* text, gint length, gint* position, gpointer data)
{
    auto* control = static_cast<ControlWidget*>(data);
    if (control->applying) return;
    const auto cp932 = plat::Utf8ToCp932(std::string_view(text, length < 0 ? strlen(text) : size_t(length)));
    if (!cp932 || !FeedTyping(control->hwnd, *position, *cp932)) Refuse(editable);
}

void OnDelete(GtkEditable*, gint start, gint end, gpointer data)
{
    auto* control = static_cast<ControlWidget*>(data);
    if (!control->applying) FeedErase(control->hwnd, start, end);
}

void OnPreedit(GtkEntry*, gchar* preedit, gpointer data)
{
    static_cast<ControlWidget*>(data)->preedit = preedit && *preedit;
}

gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer data)
{
    FeedFocus(static_cast<ControlWidget*>(data)->hwnd);
    return FALSE;
}

// Line breaks of the program's texts ("\r\n") as GTK shows them.
std::string Lines(const std::string& cp932)
{
    std::string text = DisplayText(cp932);
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

GtkWidget* CreateEdit(ControlWidget& control, const ChildView& view)
{
    const auto& detail = std::get<EditView>(view.detail);
    if (detail.multiLine) {
        GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER,
                                       (view.style & WS_VSCROLL) ? GTK_POLICY_ALWAYS : GTK_POLICY_AUTOMATIC);
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
        GtkWidget* text = gtk_text_view_new();
        gtk_text_view_set_editable(GTK_TEXT_VIEW(text), FALSE); // several lines are for reading here
        gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(text), GTK_WRAP_CHAR);
        gtk_container_add(GTK_CONTAINER(scrolled), text);
        control.inner = text;
        gtk_widget_show_all(scrolled);
        return scrolled;
    }
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
    gtk_entry_set_has_frame(GTK_ENTRY(entry), TRUE);
    gtk_entry_set_alignment(GTK_ENTRY(entry), detail.align == TextAlign::Right ? 1.0f : 0.0f);
    gtk_editable_set_editable(GTK_EDITABLE(entry), !detail.readOnly);
    g_signal_connect(entry, "insert-text", G_CALLBACK(OnInsert), &control);
    g_signal_connect(entry, "delete-text", G_CALLBACK(OnDelete), &control);
    g_signal_connect(entry, "preedit-changed", G_CALLBACK(OnPreedit), &control);
    g_signal_connect(entry, "focus-in-event", G_CALLBACK(OnFocusIn), &control);
    gtk_widget_show(entry);
    return entry;
}

void UpdateEdit(ControlWidget& control, const ChildView& view)
{
    if (GTK_IS_TEXT_VIEW(control.inner)) {
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(control.inner));
        gtk_text_buffer_set_text(buffer, Lines(view.text).c_str(), -1);
        return;
    }
    const std::string text = DisplayText(view.text);
    if (text != gtk_entry_get_text(GTK_ENTRY(control.inner)))
        gtk_entry_set_text(GTK_ENTRY(control.inner), text.c_str());
}

} // namespace

const KindView& EditKindView()
{
    static const KindView kind{CreateEdit, UpdateEdit};
    return kind;
}

} // namespace w32::gtk
