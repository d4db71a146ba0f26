// What the GTK backend shows of the model, read back from GTK's widgets and from the pixels on a private X server
// (testing/e2e/private-x, a 1024 x 768 screen): greyed disabled controls, list rows as tall as the font's line,
// message boxes with the icon of their type and the letters of their buttons, menu marks and separators, the menu bar
// opened by the keyboard, dialogs inside the work area, list views that answer accessibility queries, F1's help on
// the control the pointer was over at the press, and a window that another client destroys.
//
// Sections: the run | GTK's widgets and pixels | the dialog | message boxes | menus | placement | accessibility | F1 |
// another client

#include <gtest/gtest.h>

#include "Gtk.h"
#include "Resources.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <X11/Xlib.h> // after the rest: its macros
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace {

// ---- The run -----------------------------------------------------------------------------------------------------

// Each test starts the layer on the GTK backend, with a main window of 800 x 600 at the screen's top left.
class GtkViews : public ::testing::Test {
  protected:
    void SetUp() override
    {
        static bool displayOpen = false; // GTK opens it once per process
        std::unique_ptr<w32::Backend> backend;
        std::string why;
        if (displayOpen)
            backend = std::make_unique<w32::gtk::GtkBackend>();
        else
            backend = w32::gtk::Open(&why);
        ASSERT_TRUE(backend) << why;
        displayOpen = true;
        w32::Start(std::move(backend));
        WNDCLASSA cls{};
        cls.lpfnWndProc = DefWindowProcA;
        cls.lpszClassName = "Views Main";
        RegisterClassA(&cls);
    }
    void TearDown() override { w32::Stop(); }

    HWND MainWindow(HMENU menu = nullptr)
    {
        return CreateWindowExA(0, "Views Main", "表示試験本体", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
                               CW_USEDEFAULT, 800, 600, nullptr, menu, w32::ProgramInstance(), nullptr);
    }
};

constexpr gint64 kPatience = 10 * G_TIME_SPAN_SECOND; // a busy machine may take seconds to map a window

// Runs the program's loop until done() holds; false when it does not within the patience.
bool PumpUntil(const std::function<bool()>& done)
{
    const UINT_PTR tick = SetTimer(nullptr, 0, 10, nullptr); // the loop wakes to look again
    const gint64 end = g_get_monotonic_time() + kPatience;
    MSG msg;
    while (!done() && g_get_monotonic_time() < end && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    KillTimer(nullptr, tick);
    return done();
}

// While a modal loop runs (a dialog, a message box): step runs every 10 ms until it returns true. When it does not
// within the patience, the test fails and giveUp ends the modal loop.
struct Inside {
    std::function<bool()> step;
    std::function<void()> giveUp;
    gint64 end = 0;
    UINT_PTR timer = 0;
};
Inside g_inside;

void EndInside()
{
    if (g_inside.timer) KillTimer(nullptr, g_inside.timer);
    g_inside = {};
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_inside.step) return;
    if (g_inside.step()) {
        EndInside();
    } else if (g_get_monotonic_time() > g_inside.end) {
        ADD_FAILURE() << "what the step waits for did not come";
        const auto giveUp = g_inside.giveUp;
        EndInside();
        giveUp();
    }
}

// Runs modal() with step ticking inside it.
template <typename Modal> auto WhileModal(std::function<bool()> step, std::function<void()> giveUp, Modal modal)
{
    g_inside = Inside{std::move(step), std::move(giveUp), g_get_monotonic_time() + kPatience, 0};
    g_inside.timer = SetTimer(nullptr, 0, 10, Tick);
    const auto result = modal();
    EndInside();
    return result;
}

// ---- GTK's widgets and pixels ------------------------------------------------------------------------------------

// The program's visible top-level window with this title (UTF-8), or nullptr.
GtkWidget* Toplevel(const char8_t* title)
{
    GList* all = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* l = all; l && !found; l = l->next) {
        const gchar* t = gtk_window_get_title(GTK_WINDOW(l->data));
        if (t && std::string(t) == reinterpret_cast<const char*>(title) && gtk_widget_get_mapped(GTK_WIDGET(l->data)))
            found = GTK_WIDGET(l->data);
    }
    g_list_free(all);
    return found;
}

// Every widget of a type inside a widget (itself included), in the order GTK keeps them.
std::vector<GtkWidget*> All(GtkWidget* root, GType type)
{
    std::vector<GtkWidget*> out;
    std::function<void(GtkWidget*)> walk = [&](GtkWidget* widget) {
        if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) out.push_back(widget);
        if (!GTK_IS_CONTAINER(widget)) return;
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer data) { (*static_cast<decltype(walk)*>(data))(child); }, &walk);
    };
    walk(root);
    return out;
}

// The middle of a widget on the screen, in the screen's pixels.
GdkPoint OnScreen(GtkWidget* top, GtkWidget* widget)
{
    int x = 0, y = 0, left = 0, up = 0;
    gtk_widget_translate_coordinates(widget, top, gtk_widget_get_allocated_width(widget) / 2,
                                     gtk_widget_get_allocated_height(widget) / 2, &x, &y);
    gdk_window_get_origin(gtk_widget_get_window(top), &left, &up);
    const int scale = gtk_widget_get_scale_factor(top);
    return {(left + x) * scale, (up + y) * scale};
}

struct Rgb {
    int r = 0, g = 0, b = 0;
    int Level() const { return (r + g + b) / 3; }
    int Spread() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};

// What the X server shows of a top-level window, in its own coordinates.
class Shot {
  public:
    explicit Shot(GtkWidget* toplevel) : toplevel_(toplevel)
    {
        GdkWindow* window = gtk_widget_get_window(toplevel);
        pixbuf_ = gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
    }
    ~Shot()
    {
        if (pixbuf_) g_object_unref(pixbuf_);
    }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    Rgb At(int x, int y) const
    {
        if (!pixbuf_ || x < 0 || y < 0 || x >= gdk_pixbuf_get_width(pixbuf_) || y >= gdk_pixbuf_get_height(pixbuf_))
            return {};
        const guchar* p = gdk_pixbuf_get_pixels(pixbuf_) + y * gdk_pixbuf_get_rowstride(pixbuf_) +
                          x * gdk_pixbuf_get_n_channels(pixbuf_);
        return {p[0], p[1], p[2]};
    }
    // The darkest pixel of a widget's allocation.
    Rgb Darkest(GtkWidget* widget) const
    {
        int x = 0, y = 0;
        gtk_widget_translate_coordinates(widget, toplevel_, 0, 0, &x, &y);
        Rgb darkest{255, 255, 255};
        for (int dy = 0; dy < gtk_widget_get_allocated_height(widget); ++dy)
            for (int dx = 0; dx < gtk_widget_get_allocated_width(widget); ++dx)
                if (const Rgb p = At(x + dx, y + dy); p.Level() < darkest.Level()) darkest = p;
        return darkest;
    }

  private:
    GtkWidget* toplevel_;
    GdkPixbuf* pixbuf_ = nullptr;
};

// ---- The dialog --------------------------------------------------------------------------------------------------

constexpr int kBoxOn = 101, kBoxOff = 102, kRadioOn = 103, kRadioOff = 104, kPushOn = 105, kPushOff = 106;
constexpr int kListOn = 107, kListOff = 108, kListEmpty = 109;

// Each enabled control beside its disabled twin; lists of 36 dialog units: four rows and a half.
const char8_t kViewsDialog[] = u8R"(dialog "表示試験" 220 110 DS_MODALFRAME WS_POPUP WS_CAPTION WS_SYSMENU
font 10 "ＭＳ ゴシック"
BUTTON  101 "有効な箱"   5   5  70 10 BS_AUTOCHECKBOX WS_TABSTOP
BUTTON  102 "無効な箱"   5  17  70 10 BS_AUTOCHECKBOX WS_TABSTOP WS_DISABLED
BUTTON  103 "有効な丸"  80   5  70 10 BS_AUTORADIOBUTTON WS_TABSTOP
BUTTON  104 "無効な丸"  80  17  70 10 BS_AUTORADIOBUTTON WS_TABSTOP WS_DISABLED
BUTTON  105 "更新"     160   5  50 14 WS_TABSTOP
BUTTON  106 "更新"     160  21  50 14 WS_TABSTOP WS_DISABLED
LISTBOX 107 ""           5  40 100 36 LBS_NOTIFY WS_VSCROLL WS_TABSTOP
LISTBOX 108 ""         110  40 100 36 LBS_NOTIFY WS_VSCROLL WS_TABSTOP WS_DISABLED
LISTBOX 109 ""           5  80 100 20 LBS_NOTIFY WS_VSCROLL WS_TABSTOP
)";
// Window titles as GTK has them (UTF-8).
constexpr char8_t kViewsTitle[] = u8"表示試験";
constexpr char8_t kMainTitle[] = u8"表示試験本体";
constexpr char8_t kBoxTitle[] = u8"確認";
constexpr char8_t kWideTitle[] = u8"広い試験";
constexpr char8_t kSmallTitle[] = u8"狭い試験";

HWND g_dialog = nullptr;
int g_helpId = 0; // the control of the last WM_HELP

INT_PTR CALLBACK ViewsProc(HWND dialog, UINT msg, WPARAM, LPARAM lParam)
{
    if (msg == WM_HELP) {
        g_helpId = reinterpret_cast<const HELPINFO*>(lParam)->iCtrlId;
        return TRUE;
    }
    if (msg != WM_INITDIALOG) return FALSE;
    g_dialog = dialog;
    for (const int list : {kListOn, kListOff}) {
        for (const char* item : {"テクスチャー", "メッシュ", "キャラクタ", "メッセージ", "ブロッキング", "ビルボード"})
            SendDlgItemMessageA(dialog, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendDlgItemMessageA(dialog, list, LB_SETCURSEL, 1, 0);
    }
    return FALSE;
}

// Runs a dialog from its template; step gets the dialog and its GTK window once that is mapped, and ends the dialog
// when it returns true.
INT_PTR RunDialog(const char* name, const char8_t* text, size_t size, HWND owner, const char8_t* title,
                  std::function<bool(HWND, GtkWidget*)> step)
{
    plat::RegisterResource(RT_DIALOG, name, text, size);
    g_dialog = nullptr;
    return WhileModal(
        [=] {
            GtkWidget* top = g_dialog ? Toplevel(title) : nullptr;
            if (!top || !step(g_dialog, top)) return false;
            EndDialog(g_dialog, 1);
            return true;
        },
        [] { EndDialog(g_dialog, 0); },
        [=] { return DialogBoxParamA(w32::ProgramInstance(), name, owner, ViewsProc, 0); });
}

INT_PTR RunViewsDialog(HWND owner, std::function<bool(HWND, GtkWidget*)> step)
{
    return RunDialog("IDD_VIEWS", kViewsDialog, sizeof kViewsDialog - 1, owner, kViewsTitle, std::move(step));
}

// The widget that shows a control: the one the overlay places at the control's rectangle.
GtkWidget* ControlWidget(HWND dialog, GtkWidget* toplevel, int id)
{
    const HWND control = GetDlgItem(dialog, id);
    RECT r{};
    for (const w32::ChildView& child : w32::GetWindowView(dialog).children)
        if (child.hwnd == control) r = child.rect;
    const std::vector<GtkWidget*> overlays = All(toplevel, GTK_TYPE_OVERLAY);
    if (overlays.empty()) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(overlays.front()));
    GtkWidget* found = nullptr;
    for (GList* l = children; l && !found; l = l->next) {
        GtkWidget* widget = GTK_WIDGET(l->data);
        int x = 0, y = 0;
        gtk_widget_translate_coordinates(widget, overlays.front(), 0, 0, &x, &y);
        const int middle = y + gtk_widget_get_allocated_height(widget) / 2;
        if (x == r.left && middle >= r.top && middle < r.bottom) found = widget;
    }
    g_list_free(children);
    return found;
}

GtkWidget* LabelOf(GtkWidget* control)
{
    const std::vector<GtkWidget*> labels = All(control, GTK_TYPE_LABEL);
    return labels.empty() ? control : labels.front();
}

GtkTreeView* TreeOf(GtkWidget* list)
{
    const std::vector<GtkWidget*> trees = All(list, GTK_TYPE_TREE_VIEW);
    return trees.empty() ? nullptr : GTK_TREE_VIEW(trees.front());
}

// A row's background in the tree view's own coordinates.
GdkRectangle RowArea(GtkTreeView* tree, int row)
{
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    GdkRectangle area{};
    gtk_tree_view_get_background_area(tree, path, nullptr, &area);
    gtk_tree_path_free(path);
    gtk_tree_view_convert_bin_window_to_widget_coords(tree, area.x, area.y, &area.x, &area.y);
    return area;
}

// The height of a line of the list's font.
int LineHeight(GtkTreeView* tree)
{
    PangoLayout* layout =
        gtk_widget_create_pango_layout(GTK_WIDGET(tree), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    return height;
}

TEST_F(GtkViews, DisabledControlsShowGreyCaptionsAndAFadedListSelection)
{
    const HWND main = MainWindow();
    RunViewsDialog(main, [](HWND dialog, GtkWidget* top) {
        const Shot shot(top);
        const auto caption = [&](int id) { return shot.Darkest(LabelOf(ControlWidget(dialog, top, id))); };
        if (caption(kBoxOn).Level() > 60) return false; // not drawn yet
        for (const auto& [on, off] : {std::pair{kBoxOn, kBoxOff}, {kRadioOn, kRadioOff}, {kPushOn, kPushOff}}) {
            SCOPED_TRACE(testing::Message() << "controls " << on << " and " << off);
            EXPECT_LE(caption(on).Level(), 60);  // black
            EXPECT_GE(caption(off).Level(), 90); // grey, still readable
            EXPECT_LE(caption(off).Level(), 180);
        }
        const auto selection = [&](int id) {
            GtkTreeView* tree = TreeOf(ControlWidget(dialog, top, id));
            const GdkRectangle row = RowArea(tree, 1);
            int x = 0, y = 0;
            gtk_widget_translate_coordinates(GTK_WIDGET(tree), top,
                                             gtk_widget_get_allocated_width(GTK_WIDGET(tree)) - 4,
                                             row.y + row.height / 2, &x, &y);
            return shot.At(x, y); // right of the text
        };
        const Rgb on = selection(kListOn), off = selection(kListOff);
        EXPECT_GT(on.Spread(), 60) << "the enabled list's selection has the highlight colour";
        EXPECT_LT(off.Spread(), on.Spread() / 2) << "the disabled list's selection is faded";
        EXPECT_GT(off.Level(), on.Level());
        EXPECT_LT(off.Level(), 0xF0) << "the disabled list still shows which item is selected";
        return true;
    });
}

TEST_F(GtkViews, ListRowsAreAsTallAsALineOfTheListsFont)
{
    const HWND main = MainWindow();
    RunViewsDialog(main, [](HWND dialog, GtkWidget* top) {
        GtkTreeView* tree = TreeOf(ControlWidget(dialog, top, kListOn));
        if (!tree || !gtk_widget_get_mapped(GTK_WIDGET(tree))) return false;
        const int line = LineHeight(tree);
        for (int row = 0; row < 6; ++row) {
            const GdkRectangle area = RowArea(tree, row);
            EXPECT_EQ(area.height, line) << "row " << row;
            EXPECT_EQ(area.y, row * line) << "row " << row;
        }
        GdkRectangle visible{};
        gtk_tree_view_get_visible_rect(tree, &visible);
        EXPECT_EQ(visible.height / line, 4) << "a list of four lines and a half shows four whole rows";
        return true;
    });
}

// ---- Message boxes -----------------------------------------------------------------------------------------------

// The icon names of the images a message dialog shows.
std::vector<std::string> ShownIcons(GtkWidget* dialog)
{
    std::vector<std::string> names;
    for (GtkWidget* image : All(dialog, GTK_TYPE_IMAGE)) {
        const gchar* name = nullptr;
        if (gtk_widget_get_mapped(image) && gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_ICON_NAME)
            gtk_image_get_icon_name(GTK_IMAGE(image), &name, nullptr);
        if (name) names.push_back(name);
    }
    return names;
}

// A key pressed and released in a window, as GTK gets them from the keyboard (without modifiers).
void PressKey(GtkWidget* window, guint keyval)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    GdkDisplay* display = gdk_window_get_display(gdkWindow);
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count);
    for (const GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(gdkWindow));
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        event->key.hardware_keycode = count > 0 ? keys[0].keycode : 0;
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    g_free(keys);
}

TEST_F(GtkViews, MessageBoxesShowTheIconOfTheirTypeAndALetterAnswersThem)
{
    const HWND main = MainWindow();
    const struct {
        UINT type;
        const char* icon;
        guint key; // pressed in the box, without Alt: 0 clicks OK
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONERROR, "dialog-error", 0, IDOK},
        {MB_YESNO | MB_ICONWARNING, "dialog-warning", GDK_KEY_n, IDNO},
        {MB_OK | MB_ICONINFORMATION, "dialog-information", 0, IDOK},
        {MB_YESNO | MB_ICONQUESTION, "dialog-question", GDK_KEY_y, IDYES},
        {MB_YESNO, nullptr, GDK_KEY_n, IDNO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "a box of type " << c.type);
        bool pressed = false;
        const int answer = WhileModal(
            [&] {
                GtkWidget* box = Toplevel(kBoxTitle);
                if (pressed || !box) return pressed && !box; // done once the box is gone
                const std::vector<std::string> icons = ShownIcons(box);
                if (c.icon) {
                    EXPECT_EQ(icons, std::vector<std::string>{c.icon});
                    EXPECT_TRUE(gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), c.icon));
                } else {
                    EXPECT_TRUE(icons.empty());
                }
                if (c.key)
                    PressKey(box, c.key);
                else
                    gtk_dialog_response(GTK_DIALOG(box), IDOK);
                pressed = true;
                return false;
            },
            [] {
                if (GtkWidget* box = Toplevel(kBoxTitle))
                    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_DELETE_EVENT);
            },
            [&] { return MessageBoxA(main, "試験の文です。", "確認", c.type); });
        EXPECT_EQ(answer, c.answer);
    }
}

// ---- Menus -------------------------------------------------------------------------------------------------------

const char8_t kViewsMenu[] = u8R"(popup "ファイル"
    item 1 "新規"
    item 2 "開く"
    item 3 "上書き保存"
    separator
    separator
    item 4 "終了"
    separator
    item 5 "最後"
end
popup "ポジション"
    item 11 "フォーカス移動"
    separator
    item 12 "マップ移動"
    separator
end
)";

HMENU ViewsMenu()
{
    plat::RegisterResource(RT_MENU, "VIEWS_MENU", kViewsMenu, sizeof kViewsMenu - 1);
    return LoadMenuA(nullptr, "VIEWS_MENU");
}

GtkMenuShell* MenuBarOf(GtkWidget* top)
{
    const std::vector<GtkWidget*> bars = All(top, GTK_TYPE_MENU_BAR);
    return bars.empty() ? nullptr : GTK_MENU_SHELL(bars.front());
}

// The items of a menu bar's or menu's, in order.
std::vector<GtkWidget*> ItemsOf(GtkMenuShell* shell)
{
    std::vector<GtkWidget*> items;
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
    for (GList* l = children; l; l = l->next) items.push_back(GTK_WIDGET(l->data));
    g_list_free(children);
    return items;
}

GtkMenuShell* SubmenuOf(GtkMenuShell* bar, size_t position)
{
    const std::vector<GtkWidget*> items = ItemsOf(bar);
    return position < items.size() ? GTK_MENU_SHELL(gtk_menu_item_get_submenu(GTK_MENU_ITEM(items[position])))
                                   : nullptr;
}

// F10 pressed and released in the window, as the user would.
void PressF10(HWND hwnd)
{
    w32::FeedKey(hwnd, VK_F10, true);
    w32::FeedKey(hwnd, VK_F10, false);
}

// The separator lines an open menu shows: thin lines across a column right of the items' texts.
int SeparatorLines(GtkMenuShell* menu)
{
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(menu));
    const Shot shot(top);
    const int width = gtk_widget_get_allocated_width(top), height = gtk_widget_get_allocated_height(top);
    const int x = width - 6;
    const int face = shot.At(x, height / 2).Level() > 200 ? shot.At(x, height / 2).Level() : 255;
    int lines = 0, run = 0;
    for (int y = 2; y < height - 2; ++y) {
        const bool differs = std::abs(shot.At(x, y).Level() - face) > 6;
        if (differs) ++run;
        if (!differs || y == height - 3) {
            if (run > 0 && run <= 2) ++lines;
            run = 0;
        }
    }
    return lines;
}

TEST_F(GtkViews, F10OpensTheFirstMenuAndEverySeparatorIsDrawn)
{
    const HWND main = MainWindow(ViewsMenu());
    GtkWidget* top = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (top = Toplevel(kMainTitle)) != nullptr; }));
    GtkMenuShell* bar = MenuBarOf(top);
    ASSERT_NE(bar, nullptr);
    GtkMenuShell* file = SubmenuOf(bar, 0);
    GtkMenuShell* position = SubmenuOf(bar, 1);

    PressF10(main);
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(file)); })) << "F10 opened no menu";
    EXPECT_EQ(gtk_menu_shell_get_selected_item(file), ItemsOf(file).front());
    int lines = 0; // once painted
    PumpUntil([&] { return (lines = SeparatorLines(file)) == 3; });
    EXPECT_EQ(lines, 3) << "two separators in a row and one more";

    PressKey(gtk_widget_get_toplevel(GTK_WIDGET(file)), GDK_KEY_Right); // on to the next menu
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(position)); }));
    PumpUntil([&] { return (lines = SeparatorLines(position)) == 2; });
    EXPECT_EQ(lines, 2) << "one between the items and one at the end";
    gtk_menu_shell_cancel(bar);
}

// The darkest pixel left of an open menu item's text, where its mark goes; nullopt until the menu is painted.
std::optional<Rgb> MarkArea(GtkWidget* item)
{
    GtkWidget* top = gtk_widget_get_toplevel(item);
    const Shot shot(top);
    int x = 0, y = 0, labelX = 0, labelY = 0;
    gtk_widget_translate_coordinates(item, top, 0, 0, &x, &y);
    gtk_widget_translate_coordinates(LabelOf(item), top, 0, 0, &labelX, &labelY);
    Rgb darkest{255, 255, 255}, lightest;
    for (int dy = 2; dy < gtk_widget_get_allocated_height(item) - 2; ++dy)
        for (int dx = x; dx < labelX - 1; ++dx) {
            const Rgb p = shot.At(dx, y + dy);
            if (p.Level() < darkest.Level()) darkest = p;
            if (p.Level() > lightest.Level()) lightest = p;
        }
    if (lightest.Level() < 200) return std::nullopt;
    return darkest;
}

TEST_F(GtkViews, MarksTheProgramSetsShowInItsMenus)
{
    const HMENU menu = ViewsMenu();
    const HWND main = MainWindow(menu);
    GtkWidget* top = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (top = Toplevel(kMainTitle)) != nullptr; }));
    const HMENU fileMenu = GetSubMenu(menu, 0), positionMenu = GetSubMenu(menu, 1);
    CheckMenuItem(fileMenu, 2, MF_BYCOMMAND | MF_CHECKED);
    CheckMenuRadioItem(positionMenu, 0, 2, 2, MF_BYPOSITION);
    const auto item = [&](size_t menuAt, size_t at) { return ItemsOf(SubmenuOf(MenuBarOf(top), menuAt)).at(at); };
    const auto marked = [&](size_t menuAt, size_t at) {
        GtkWidget* widget = item(menuAt, at);
        return GTK_IS_CHECK_MENU_ITEM(widget) && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(widget));
    };
    ASSERT_TRUE(PumpUntil([&] { return marked(0, 1) && marked(1, 2); })) << "the marks never reached the menus";
    EXPECT_FALSE(marked(0, 2));
    EXPECT_FALSE(gtk_check_menu_item_get_draw_as_radio(GTK_CHECK_MENU_ITEM(item(0, 1))));
    EXPECT_TRUE(gtk_check_menu_item_get_draw_as_radio(GTK_CHECK_MENU_ITEM(item(1, 2))));

    PressF10(main); // ファイル opens: 開く shows its mark, 上書き保存 none
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(item(0, 1)); }));
    std::optional<Rgb> mark, none;
    PumpUntil([&] { return (mark = MarkArea(item(0, 1))) && (none = MarkArea(item(0, 2))); });
    ASSERT_TRUE(mark && none) << "the menu was not painted";
    EXPECT_LT(mark->Level(), 100);
    EXPECT_GT(none->Level(), 150);
    gtk_menu_shell_cancel(MenuBarOf(top));

    CheckMenuItem(fileMenu, 2, MF_BYCOMMAND | MF_UNCHECKED);
    EXPECT_TRUE(PumpUntil([&] { return !marked(0, 1); }));
}

// Waits until the window's menu bar is in place, then, as another client, presses the key (if any) in the window and
// clicks the bar's first item (ファイル): the program reads them when it next takes in input.
void ClickTheMenuBar(GtkWidget* top, KeySym keyFirst = NoSymbol)
{
    ASSERT_TRUE(
        PumpUntil([&] { return MenuBarOf(top) && gtk_widget_get_allocated_width(ItemsOf(MenuBarOf(top)).at(0)) > 1; }));
    const GdkPoint file = OnScreen(top, ItemsOf(MenuBarOf(top)).at(0));
    Display* user = XOpenDisplay(nullptr);
    ASSERT_TRUE(user);
    if (keyFirst != NoSymbol) {
        XSetInputFocus(user, GDK_WINDOW_XID(gtk_widget_get_window(top)), RevertToParent, CurrentTime);
        XTestFakeKeyEvent(user, XKeysymToKeycode(user, keyFirst), True, CurrentTime);
        XTestFakeKeyEvent(user, XKeysymToKeycode(user, keyFirst), False, CurrentTime);
    }
    XTestFakeMotionEvent(user, -1, file.x, file.y, CurrentTime);
    XTestFakeButtonEvent(user, 1, True, CurrentTime);
    XTestFakeButtonEvent(user, 1, False, CurrentTime);
    XSync(user, False);
    XCloseDisplay(user);
}

// The first menu, once it is open.
GtkMenuShell* OpenFileMenu(GtkWidget* top)
{
    GtkMenuShell* file = nullptr;
    PumpUntil([&] {
        file = SubmenuOf(MenuBarOf(top), 0);
        return file && gtk_widget_get_mapped(GTK_WIDGET(file));
    });
    return file && gtk_widget_get_mapped(GTK_WIDGET(file)) ? file : nullptr;
}

// A busy program reads a click on its menu bar only after its menus changed (a mark set, an item enabled): the
// menu opens all the same.
TEST_F(GtkViews, AClickReadAfterTheMenusChangedOpensTheMenu)
{
    const HMENU menu = ViewsMenu();
    MainWindow(menu);
    GtkWidget* top = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (top = Toplevel(kMainTitle)) != nullptr; }));
    ClickTheMenuBar(top);
    CheckMenuItem(GetSubMenu(menu, 0), 2, MF_BYCOMMAND | MF_CHECKED); // shown before the click is read
    EXPECT_TRUE(OpenFileMenu(top)) << "the click was lost";
    gtk_menu_shell_cancel(MenuBarOf(top));
}

constexpr UINT kGrayOpen = WM_USER + 7;

// The posted message and the key A gray 開く.
LRESULT CALLBACK GrayingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != kGrayOpen && !(msg == WM_KEYDOWN && wParam == 'A')) return DefWindowProcA(hwnd, msg, wParam, lParam);
    EnableMenuItem(GetMenu(hwnd), 2, MF_BYCOMMAND | MF_GRAYED);
    return 0;
}

HWND GrayingWindow()
{
    WNDCLASSA cls{};
    cls.lpfnWndProc = GrayingProc;
    cls.lpszClassName = "Views Graying";
    RegisterClassA(&cls);
    return CreateWindowExA(0, "Views Graying", "表示試験本体", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
                           CW_USEDEFAULT, 800, 600, nullptr, ViewsMenu(), w32::ProgramInstance(), nullptr);
}

// A click on the menu bar waits while the program has a message of its own posted (as a program's first command,
// posted before its loop starts): the program takes the message first, as on Windows, and the menu opens as the
// message left it.
TEST_F(GtkViews, AMessageTheProgramPostedComesBeforeAClickOnTheMenuBar)
{
    const HWND main = GrayingWindow();
    GtkWidget* top = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (top = Toplevel(kMainTitle)) != nullptr; }));
    ClickTheMenuBar(top);
    PostMessageA(main, kGrayOpen, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)); // the program's loop: look, then take and dispatch
    GtkMenuShell* file = OpenFileMenu(top);
    ASSERT_TRUE(file) << "the menu did not open";
    EXPECT_FALSE(gtk_widget_get_sensitive(ItemsOf(file).at(1))) << "the menu opened before the posted message ran";
    gtk_menu_shell_cancel(MenuBarOf(top));
}

// A key and then a click on the menu bar reach a busy program together: the program takes the key (which grays an
// item) before GTK opens the menu, as it would on Windows.
TEST_F(GtkViews, AKeyPressedBeforeAClickOnTheMenuBarIsTakenFirst)
{
    GrayingWindow();
    GtkWidget* top = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (top = Toplevel(kMainTitle)) != nullptr; }));
    ClickTheMenuBar(top, XK_a);
    GtkMenuShell* file = OpenFileMenu(top);
    ASSERT_TRUE(file) << "the menu did not open";
    EXPECT_FALSE(gtk_widget_get_sensitive(ItemsOf(file).at(1))) << "the menu opened before the program took the key";
    gtk_menu_shell_cancel(MenuBarOf(top));
}

// ---- Placement ---------------------------------------------------------------------------------------------------

// Wider than the screen (655 dialog units: the header dialog's width), and a small one.
const char8_t kWideDialog[] = u8R"(dialog "広い試験" 655 100 DS_MODALFRAME WS_POPUP WS_CAPTION WS_SYSMENU
font 10 "ＭＳ ゴシック"
BUTTON  1 "OK" 600 80 50 14 BS_DEFPUSHBUTTON WS_TABSTOP
)";
const char8_t kSmallDialog[] = u8R"(dialog "狭い試験" 100 50 DS_MODALFRAME WS_POPUP WS_CAPTION WS_SYSMENU
font 10 "ＭＳ ゴシック"
BUTTON  1 "OK" 45 30 50 14 BS_DEFPUSHBUTTON WS_TABSTOP
)";

struct Placed {
    GdkRectangle window{}; // on the screen
    GdkRectangle workArea{};
};

// Where a dialog's window shows, once it is shown.
Placed ShowDialog(const char* name, const char8_t* text, size_t size, const char8_t* title, HWND owner)
{
    Placed placed;
    RunDialog(name, text, size, owner, title, [&](HWND, GtkWidget* top) {
        GdkWindow* window = gtk_widget_get_window(top);
        gdk_window_get_origin(window, &placed.window.x, &placed.window.y);
        placed.window.width = gdk_window_get_width(window);
        placed.window.height = gdk_window_get_height(window);
        GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(window), window);
        gdk_monitor_get_workarea(monitor, &placed.workArea);
        return true;
    });
    return placed;
}

TEST_F(GtkViews, DialogsAreCentredOnTheirOwnerInsideTheWorkArea)
{
    const HWND main = MainWindow();
    GtkWidget* owner = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (owner = Toplevel(kMainTitle)) != nullptr; }));

    const Placed wide = ShowDialog("IDD_WIDE", kWideDialog, sizeof kWideDialog - 1, kWideTitle, main);
    ASSERT_GT(wide.window.width, wide.workArea.width) << "the dialog is meant to be wider than the screen";
    EXPECT_EQ(wide.window.x, wide.workArea.x) << "its top left stays visible";
    EXPECT_GE(wide.window.y, wide.workArea.y);
    EXPECT_LE(wide.window.y + wide.window.height, wide.workArea.y + wide.workArea.height);

    const Placed centred = ShowDialog("IDD_SMALL", kSmallDialog, sizeof kSmallDialog - 1, kSmallTitle, main);
    int ownerX = 0, ownerY = 0;
    gdk_window_get_origin(gtk_widget_get_window(owner), &ownerX, &ownerY);
    const int ownerWidth = gtk_widget_get_allocated_width(owner), ownerHeight = gtk_widget_get_allocated_height(owner);
    EXPECT_NEAR(centred.window.x + centred.window.width / 2, ownerX + ownerWidth / 2, 2);
    EXPECT_NEAR(centred.window.y + centred.window.height / 2, ownerY + ownerHeight / 2, 2);

    gtk_window_move(GTK_WINDOW(owner), 900, 600); // mostly off the screen: centring would be too
    ASSERT_TRUE(PumpUntil([&] {
        gdk_window_get_origin(gtk_widget_get_window(owner), &ownerX, &ownerY);
        return ownerX == 900;
    }));
    const Placed edge = ShowDialog("IDD_SMALL", kSmallDialog, sizeof kSmallDialog - 1, kSmallTitle, main);
    EXPECT_LE(edge.window.x + edge.window.width, edge.workArea.x + edge.workArea.width);
    EXPECT_LE(edge.window.y + edge.window.height, edge.workArea.y + edge.workArea.height);
    EXPECT_GE(edge.window.x, edge.workArea.x);
}

// ---- Accessibility -----------------------------------------------------------------------------------------------

std::vector<std::string> g_logged; // GTK's, GDK's, ATK's and GLib's warnings and criticals

void Logged(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer)
{
    g_logged.push_back(std::string(domain ? domain : "") + ": " + message);
}

// What a screen reader asks a list view: its rows and cells, and which rows are selected, also rows it saw before
// the list changed. Gives the rows that answered selected.
std::vector<int> AskAsAScreenReader(GtkTreeView* tree, int rowsSeen)
{
    AtkObject* list = gtk_widget_get_accessible(GTK_WIDGET(tree));
    AtkTable* table = ATK_TABLE(list);
    std::vector<int> selected;
    for (int i = 0; i < atk_object_get_n_accessible_children(list); ++i)
        if (AtkObject* child = atk_object_ref_accessible_child(list, i)) {
            atk_object_get_name(child);
            g_object_unref(atk_object_ref_state_set(child));
            g_object_unref(child);
        }
    const int rows = std::max(atk_table_get_n_rows(table), rowsSeen);
    for (int row = 0; row < rows; ++row) {
        if (atk_table_is_row_selected(table, row)) selected.push_back(row);
        atk_table_is_selected(table, row, 0);
        if (AtkObject* cell = atk_table_ref_at(table, row, 0)) g_object_unref(cell);
    }
    for (int i = 0; i < atk_selection_get_selection_count(ATK_SELECTION(list)); ++i)
        if (AtkObject* cell = atk_selection_ref_selection(ATK_SELECTION(list), i)) g_object_unref(cell);
    return selected;
}

TEST_F(GtkViews, ListViewsAnswerAScreenReaderCleanly)
{
    const char* domains[] = {"Gtk", "Gdk", "Atk", "GLib", "GLib-GObject"};
    std::vector<guint> handlers;
    for (const char* domain : domains)
        handlers.push_back(
            g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING), Logged, nullptr));
    g_logged.clear();
    const HWND main = MainWindow();
    int phase = 0;
    RunViewsDialog(main, [&](HWND dialog, GtkWidget* top) {
        const auto tree = [&](int id) { return TreeOf(ControlWidget(dialog, top, id)); };
        if (phase == 0) {
            if (!tree(kListOn) || !gtk_widget_get_mapped(GTK_WIDGET(tree(kListOn)))) return false;
            EXPECT_EQ(AskAsAScreenReader(tree(kListOn), 0), std::vector<int>{1});
            EXPECT_EQ(AskAsAScreenReader(tree(kListOff), 0), std::vector<int>{1});
            EXPECT_EQ(AskAsAScreenReader(tree(kListEmpty), 1), std::vector<int>{}); // a row it may think is there
            SendDlgItemMessageA(dialog, kListOn, LB_RESETCONTENT, 0, 0);
            phase = 1;
            return false;
        }
        if (atk_table_get_n_rows(ATK_TABLE(gtk_widget_get_accessible(GTK_WIDGET(tree(kListOn))))) != 0) return false;
        EXPECT_EQ(AskAsAScreenReader(tree(kListOn), 6), std::vector<int>{}); // the rows it saw before
        return true;
    });
    for (size_t i = 0; i < handlers.size(); ++i) g_log_remove_handler(domains[i], handlers[i]);
    EXPECT_EQ(g_logged, std::vector<std::string>{});
}

// ---- F1 ----------------------------------------------------------------------------------------------------------

// A busy program reads F1 after the pointer has moved on: the help is still for the control it was pressed over.
TEST_F(GtkViews, F1AsksForHelpOnTheControlThePointerWasOverAtThePress)
{
    const HWND main = MainWindow();
    g_helpId = 0;
    bool pressed = false;
    RunViewsDialog(main, [&](HWND dialog, GtkWidget* top) {
        if (!pressed) {
            // Neither is the focused control, which has the help when the pointer is outside the dialog.
            GtkWidget* radio = ControlWidget(dialog, top, kRadioOn);
            GtkWidget* list = ControlWidget(dialog, top, kListOn);
            if (!radio || !list || !gtk_widget_get_mapped(list)) return false;
            const GdkPoint over = OnScreen(top, radio), then = OnScreen(top, list);
            // Another client, as the user: all of it reaches the server before the program reads any of it.
            Display* user = XOpenDisplay(nullptr);
            if (!user) {
                ADD_FAILURE() << "no second connection to the display";
                return true;
            }
            XSetInputFocus(user, GDK_WINDOW_XID(gtk_widget_get_window(top)), RevertToParent, CurrentTime);
            XTestFakeMotionEvent(user, -1, over.x, over.y, CurrentTime);
            XTestFakeKeyEvent(user, XKeysymToKeycode(user, XK_F1), True, CurrentTime);
            XTestFakeKeyEvent(user, XKeysymToKeycode(user, XK_F1), False, CurrentTime);
            XTestFakeMotionEvent(user, -1, then.x, then.y, CurrentTime);
            XSync(user, False);
            XCloseDisplay(user);
            pressed = true;
            return false;
        }
        if (!g_helpId) return false;
        EXPECT_EQ(g_helpId, kRadioOn) << "the help is not for the control the pointer was over at the press";
        return true;
    });
}

// ---- Another client ----------------------------------------------------------------------------------------------

// Another client destroys the main window, and the program changes the window's title before GDK has read the
// DestroyNotify: the update's requests fail on the server. The program goes on, and closes the window as it does any
// window destroyed from outside (its window procedure here lets WM_CLOSE destroy it).
TEST_F(GtkViews, AnUpdateOfAWindowAnotherClientDestroyedLeavesTheProgramRunning)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const HWND main = MainWindow();
            GtkWidget* top = nullptr;
            if (!PumpUntil([&] { return (top = Toplevel(kMainTitle)) != nullptr; })) std::exit(3);
            Display* other = XOpenDisplay(nullptr);
            if (!other) std::exit(3);
            XDestroyWindow(other, GDK_WINDOW_XID(gtk_widget_get_window(top)));
            XSync(other, False);
            XCloseDisplay(other);
            SetWindowTextA(main, "新しい題");
            MSG msg;
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // shows the change, then reads the DestroyNotify
            gdk_display_sync(gdk_display_get_default());    // the errors of every request made so far arrive
            const bool closed = PumpUntil([&] { return !IsWindow(main); });
            std::fprintf(stderr, "window closed: %d\n", closed);
            std::exit(closed ? 0 : 4);
        },
        testing::ExitedWithCode(0), "window closed: 1");
}

// The pointer moves into the window and another client destroys the window, before the program has read either:
// the requests GDK makes for the crossing (the window's cursor) fail on the server, and the program goes on.
TEST_F(GtkViews, InputReadAfterAnotherClientDestroyedTheWindowLeavesTheProgramRunning)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const HWND main = MainWindow(ViewsMenu());
            GtkWidget* top = nullptr;
            if (!PumpUntil([&] { return (top = Toplevel(kMainTitle)) && MenuBarOf(top); })) std::exit(3);
            const GdkPoint menu = OnScreen(top, GTK_WIDGET(MenuBarOf(top)));
            Display* other = XOpenDisplay(nullptr);
            if (!other) std::exit(3);
            XTestFakeMotionEvent(other, -1, 1000, 700, CurrentTime); // outside, then over the menu bar and down
            XTestFakeMotionEvent(other, -1, menu.x, menu.y, CurrentTime);
            XTestFakeMotionEvent(other, -1, menu.x, menu.y + 200, CurrentTime);
            XDestroyWindow(other, GDK_WINDOW_XID(gtk_widget_get_window(top)));
            XSync(other, False);
            XCloseDisplay(other);
            const bool closed = PumpUntil([&] { return !IsWindow(main); });
            gdk_display_sync(gdk_display_get_default());
            std::fprintf(stderr, "window closed: %d\n", closed);
            std::exit(closed ? 0 : 4);
        },
        testing::ExitedWithCode(0), "window closed: 1");
}

} // namespace
