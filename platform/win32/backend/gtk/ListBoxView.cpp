// The list box: a one-column tree view in a scrolled window, with rows as tall as a line of its font. The user's picks
// and double clicks go to the model; a list that takes files accepts a drag of files (text/uri-list), whose local
// names it hands over in drop order. Disabled, it shows its texts grey and its selection faded.

#include "Gtk.h"

#include "Cp932.h"

#include <gtk/gtk-a11y.h>

namespace w32::gtk {
namespace {

// Rows without the spacing GTK puts between them, or the room it keeps for a tree's expanders.
const char* const kListStyle = R"(
treeview.w32-list { -GtkTreeView-vertical-separator: 0; -GtkTreeView-expander-size: 0; }
treeview.w32-list:disabled:selected { background-color: #d8d8d8; color: #6d6d6d; }
)";

// ---- The list view and its accessible
// GTK's tree view accessible asserts (ending the program) when a screen reader asks whether a row of an empty list
// is selected, as it may about a row it saw before the list changed. The list view's accessible answers questions
// about rows the list does not have itself, and leaves the others to GTK's.

struct W32ListView {
    GtkTreeView parent;
};
struct W32ListViewClass {
    GtkTreeViewClass parent;
};
struct W32ListViewAccessible {
    GtkTreeViewAccessible parent;
};
struct W32ListViewAccessibleClass {
    GtkTreeViewAccessibleClass parent;
};

AtkTableIface* g_treeTable = nullptr; // GTK's answers
AtkSelectionIface* g_treeSelection = nullptr;

bool HasRow(AtkTable* table, gint row)
{
    return row >= 0 && row < atk_table_get_n_rows(table);
}

gboolean IsRowSelected(AtkTable* table, gint row)
{
    return HasRow(table, row) && g_treeTable->is_row_selected(table, row);
}

gboolean IsSelected(AtkTable* table, gint row, gint column)
{
    return HasRow(table, row) && g_treeTable->is_selected(table, row, column);
}

gboolean AddRowSelection(AtkTable* table, gint row)
{
    return HasRow(table, row) && g_treeTable->add_row_selection(table, row);
}

gboolean RemoveRowSelection(AtkTable* table, gint row)
{
    return HasRow(table, row) && g_treeTable->remove_row_selection(table, row);
}

// Children are the column's header, then one cell per row.
gboolean AddSelection(AtkSelection* selection, gint child)
{
    return HasRow(ATK_TABLE(selection), child - 1) && g_treeSelection->add_selection(selection, child);
}

void InitTable(AtkTableIface* table)
{
    g_treeTable = static_cast<AtkTableIface*>(g_type_interface_peek_parent(table));
    table->is_row_selected = IsRowSelected;
    table->is_selected = IsSelected;
    table->add_row_selection = AddRowSelection;
    table->remove_row_selection = RemoveRowSelection;
}

void InitSelection(AtkSelectionIface* selection)
{
    g_treeSelection = static_cast<AtkSelectionIface*>(g_type_interface_peek_parent(selection));
    selection->add_selection = AddSelection;
}

G_DEFINE_TYPE_WITH_CODE(W32ListViewAccessible, w32_list_view_accessible, GTK_TYPE_TREE_VIEW_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TABLE, InitTable)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, InitSelection))

void w32_list_view_accessible_class_init(W32ListViewAccessibleClass*) {}
void w32_list_view_accessible_init(W32ListViewAccessible*) {}

G_DEFINE_TYPE(W32ListView, w32_list_view, GTK_TYPE_TREE_VIEW)

void w32_list_view_class_init(W32ListViewClass* cls)
{
    gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(cls), w32_list_view_accessible_get_type());
}
void w32_list_view_init(W32ListView*) {}

// ---- The control

GtkTreeView* TreeOf(const ControlWidget& control)
{
    return GTK_TREE_VIEW(control.inner);
}

void OnSelectionChanged(GtkTreeSelection* selection, gpointer data)
{
    auto* control = static_cast<ControlWidget*>(data);
    if (control->applying) return;
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    if (!gtk_tree_selection_get_selected(selection, &model, &iter)) return;
    GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
    FeedSelect(control->hwnd, gtk_tree_path_get_indices(path)[0]);
    gtk_tree_path_free(path);
}

gboolean OnButtonPress(GtkWidget* tree, GdkEventButton* event, gpointer data)
{
    if (event->type != GDK_2BUTTON_PRESS || event->button != 1) return FALSE;
    GtkTreePath* path = nullptr;
    if (!gtk_tree_view_get_path_at_pos(GTK_TREE_VIEW(tree), int(event->x), int(event->y), &path, nullptr, nullptr,
                                       nullptr))
        return FALSE;
    FeedDoubleClick(static_cast<ControlWidget*>(data)->hwnd, gtk_tree_path_get_indices(path)[0]);
    gtk_tree_path_free(path);
    return FALSE;
}

gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer data)
{
    FeedFocus(static_cast<ControlWidget*>(data)->hwnd);
    return FALSE;
}

void OnDrop(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint time,
            gpointer control)
{
    std::vector<std::string> paths;
    gchar** uris = gtk_selection_data_get_uris(data);
    for (gchar** uri = uris; uri && *uri; ++uri) {
        gchar* native = g_filename_from_uri(*uri, nullptr, nullptr); // file:// names only, %-escapes decoded
        if (!native) continue;
        if (auto cp932 = plat::Utf8ToCp932(native))
            paths.push_back(std::move(*cp932));
        else
            Report(std::string("a dropped file's name cannot be written in Shift-JIS (CP932): ") + native);
        g_free(native);
    }
    g_strfreev(uris);
    gtk_drag_finish(context, !paths.empty(), FALSE, time);
    if (!paths.empty()) FeedDroppedFiles(static_cast<ControlWidget*>(control)->hwnd, std::move(paths));
}

GtkWidget* CreateListBox(ControlWidget& control, const ChildView& view)
{
    LoadStyle(kListStyle);
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    GtkWidget* tree = GTK_WIDGET(g_object_new(w32_list_view_get_type(), "model", store, nullptr));
    g_object_unref(store);
    gtk_style_context_add_class(gtk_widget_get_style_context(tree), "w32-list");
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(tree), FALSE);
    gtk_tree_view_set_enable_search(GTK_TREE_VIEW(tree), FALSE);
    GtkCellRenderer* text = gtk_cell_renderer_text_new();
    gtk_cell_renderer_set_padding(text, 2, 0); // a line of text, a little away from the left edge
    gtk_tree_view_append_column(GTK_TREE_VIEW(tree),
                                gtk_tree_view_column_new_with_attributes("", text, "text", 0, nullptr));
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(tree));
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
    g_signal_connect(selection, "changed", G_CALLBACK(OnSelectionChanged), &control);
    g_signal_connect(tree, "button-press-event", G_CALLBACK(OnButtonPress), &control);
    g_signal_connect(tree, "focus-in-event", G_CALLBACK(OnFocusIn), &control);

    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER,
                                   (view.style & WS_VSCROLL) ? GTK_POLICY_ALWAYS : GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(scrolled), tree);
    if (std::get<ListBoxView>(view.detail).acceptsFiles) {
        gtk_drag_dest_set(scrolled, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
        gtk_drag_dest_add_uri_targets(scrolled);
        g_signal_connect(scrolled, "drag-data-received", G_CALLBACK(OnDrop), &control);
    }
    control.inner = tree;
    control.extra = G_OBJECT(g_object_ref(selection));
    gtk_widget_show_all(scrolled);
    return scrolled;
}

// Whether the store already holds these items.
bool SameItems(GtkTreeModel* model, const std::vector<std::string>& items)
{
    GtkTreeIter iter;
    size_t i = 0;
    for (bool more = gtk_tree_model_get_iter_first(model, &iter); more; more = gtk_tree_model_iter_next(model, &iter)) {
        gchar* text = nullptr;
        gtk_tree_model_get(model, &iter, 0, &text, -1);
        const bool same = i < items.size() && text && DisplayText(items[i]) == text;
        g_free(text);
        if (!same) return false;
        ++i;
    }
    return i == items.size();
}

void UpdateListBox(ControlWidget& control, const ChildView& view)
{
    const auto& detail = std::get<ListBoxView>(view.detail);
    GtkTreeModel* model = gtk_tree_view_get_model(TreeOf(control));
    if (!SameItems(model, detail.items)) {
        GtkListStore* store = GTK_LIST_STORE(model);
        gtk_list_store_clear(store);
        for (const std::string& item : detail.items)
            gtk_list_store_insert_with_values(store, nullptr, -1, 0, DisplayText(item).c_str(), -1);
    }
    GtkTreeSelection* selection = gtk_tree_view_get_selection(TreeOf(control));
    if (detail.selection < 0) {
        gtk_tree_selection_unselect_all(selection);
        return;
    }
    GtkTreePath* path = gtk_tree_path_new_from_indices(detail.selection, -1);
    gtk_tree_selection_select_path(selection, path);
    gtk_tree_view_scroll_to_cell(TreeOf(control), path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
}

} // namespace

const KindView& ListBoxKindView()
{
    static const KindView kind{CreateListBox, UpdateListBox};
    return kind;
}

} // namespace w32::gtk
