#pragma once
// The main window's toolbar: its 34 button records (images from the strip bitmap 115) and their tool tips.

#include <windows.h>

#include <commctrl.h>

namespace Toolbar {
inline constexpr UINT kControlId = 1124;
inline constexpr UINT kBitmap = 115; // the strip: 16 x 16 images side by side
inline constexpr int kImageSize = 16;
inline constexpr int kButtonCount = 34;
} // namespace Toolbar

extern const TBBUTTON g_ToolbarButtons[Toolbar::kButtonCount];

// The tool tip of the button with the command (CP932); nullptr for a command no button has.
const char* ToolTipText(UINT command);
