/*
 * Checks the model that GetWindowView builds of a window. A static child of a Recorder window
 * appears as a ChildView with its kind, id, rectangle, text and StaticView detail, and each text
 * change gives it a different revision. It also checks how WM_GETTEXT and WM_GETTEXTLENGTH cut
 * multibyte text, and that a destroyed child leaves the view.
 */
#include "Recorder.h"

#include <gtest/gtest.h>

using testwin::Recorder;
using w32::headless::Bench;

TEST(Views, AControlShowsInItsWindowsViewWithItsKindAndEveryChangeIsANewRevision)
{
    Bench bench;
    Recorder rec;
    const HWND main = rec.Create();
    const HWND label = CreateWindowExA(0, "static", "ラベル", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_SUNKEN, 5, 6, 70,
                                       12, main, reinterpret_cast<HMENU>(42), nullptr, nullptr);
    ASSERT_NE(label, nullptr);

    w32::WindowView view = w32::GetWindowView(main);
    ASSERT_EQ(view.children.size(), 1u);
    const w32::ChildView& child = view.children[0];
    EXPECT_EQ(child.kind, w32::ViewKind::Static);
    EXPECT_EQ(child.id, 42);
    EXPECT_EQ(child.rect.left, 5);
    // The rectangle's bottom is its top plus its height: 6 + 12 = 18.
    EXPECT_EQ(child.rect.bottom, 18);
    EXPECT_EQ(child.text, "ラベル");
    ASSERT_TRUE(std::holds_alternative<w32::StaticView>(child.detail));
    EXPECT_EQ(std::get<w32::StaticView>(child.detail).align, w32::TextAlign::Centre);
    EXPECT_TRUE(std::get<w32::StaticView>(child.detail).sunken);

    char text[4] = "xxx";
    // The 4-byte buffer holds 3 bytes plus the terminator. Each character here takes 2 bytes, so
    // "ラ" fits, the first half of "ベ" is dropped, and the call returns 2.
    EXPECT_EQ(SendMessageA(label, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 2); // never half a "ベ"
    EXPECT_STREQ(text, "ラ");
    // The length is in bytes: 3 characters × 2 bytes = 6.
    EXPECT_EQ(SendMessageA(label, WM_GETTEXTLENGTH, 0, 0), 6);

    // child refers into view.children, which the assignment below replaces, so the old revision is
    // copied out first.
    const uint64_t before = child.revision;
    SetWindowTextA(label, "別");
    view = w32::GetWindowView(main);
    EXPECT_EQ(view.children.at(0).text, "別");
    EXPECT_NE(view.children.at(0).revision, before);

    DestroyWindow(label);
    EXPECT_TRUE(w32::GetWindowView(main).children.empty());
    // GetWindowView on a child, or on a destroyed window, gives a view with a null hwnd.
    EXPECT_EQ(w32::GetWindowView(label).hwnd, nullptr); // a child has no view of its own
}
