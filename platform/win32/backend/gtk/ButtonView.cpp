// The button control: push buttons, check boxes and radio buttons as GTK buttons, a group box as a frame. Each radio
// button is alone in its GTK group with a hidden partner, so that the model may show it, and its whole group,
// unticked.

#include "Gtk.h"

namespace w32::gtk {
namespace {

void OnClicked(GtkButton*, gpointer data)
{
    auto* control = static_cast<ControlWidget*>(data);
    // Clicks raised while the model's own state is being applied are not fed back to it.
    if (!control->applying) FeedClick(control->hwnd);
}

gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer data)
{
    FeedFocus(static_cast<ControlWidget*>(data)->hwnd);
    // FALSE lets GTK go on with its own focus handling.
    return FALSE;
}

GtkWidget* CreateButton(ControlWidget& control, const ChildView& view)
{
    const auto& detail = std::get<ButtonView>(view.detail);
    const std::string text = DisplayText(view.text);
    GtkWidget* widget = nullptr;
    switch (detail.type) {
    case ButtonView::Type::GroupBox:
        widget = gtk_frame_new(text.c_str());
        // A frame gets no click or focus handlers.
        gtk_widget_show_all(widget);
        return widget;
    case ButtonView::Type::CheckBox:
        widget = gtk_check_button_new_with_label(text.c_str());
        break;
    case ButtonView::Type::Radio: {
        GtkWidget* partner = gtk_radio_button_new(nullptr);
        // The partner is never shown; ref_sink takes its floating reference, which control.extra
        // then holds.
        g_object_ref_sink(partner);
        control.extra = G_OBJECT(partner);
        widget = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(partner), text.c_str());
        // Ticking the partner leaves the visible button unticked at first.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(partner), TRUE);
        break;
    }
    default:
        widget = gtk_button_new_with_label(text.c_str());
        if (detail.type == ButtonView::Type::DefaultPush)
            gtk_style_context_add_class(gtk_widget_get_style_context(widget), "default");
        break;
    }
    // Labels are not ellipsized, so a long text is never cut short with dots.
    if (GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget)); label && GTK_IS_LABEL(label))
        gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_NONE);
    g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), &control);
    g_signal_connect(widget, "focus-in-event", G_CALLBACK(OnFocusIn), &control);
    gtk_widget_show_all(widget);
    return widget;
}

void UpdateButton(ControlWidget& control, const ChildView& view)
{
    const auto& detail = std::get<ButtonView>(view.detail);
    const std::string text = DisplayText(view.text);
    if (GTK_IS_FRAME(control.widget)) {
        gtk_frame_set_label(GTK_FRAME(control.widget), text.c_str());
        return;
    }
    // Compared first, so an unchanged label is not set again.
    if (text != gtk_button_get_label(GTK_BUTTON(control.widget)))
        gtk_button_set_label(GTK_BUTTON(control.widget), text.c_str());
    if (!GTK_IS_TOGGLE_BUTTON(control.widget)) return;
    auto* toggle = GTK_TOGGLE_BUTTON(control.widget);
    // Already in the wanted state: nothing to change.
    if (gtk_toggle_button_get_active(toggle) == detail.checked) return;
    // Ticking, or unticking a check box, is set directly. A radio button cannot be unticked by
    // itself in GTK, so its hidden partner is ticked instead.
    if (detail.checked || !control.extra)
        gtk_toggle_button_set_active(toggle, detail.checked);
    else
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control.extra), TRUE); // unticks the radio button
}

} // namespace

const KindView& ButtonKindView()
{
    // One table shared by all buttons, built on first use.
    static const KindView kind{CreateButton, UpdateButton};
    return kind;
}

} // namespace w32::gtk
