#pragma once
// What the version dialog (IDD_HELP_VERSION) shows, apart from the dialog. CP932 texts.

#include <string>
#include <string_view>
#include <vector>

// "Tessaly Version 2.01".
std::string VersionTitle();

// The fixed text of the dialog, lines ending in "\r\n".
std::string VersionNotice();

// The system information lines in the order shown: a heading, then the versions of the program, of the map and
// character libraries, of DirectX as the probe reports it (major << 8 | minor), and the Direct3D mode with the
// right and bottom edges of the view rectangle.
std::vector<std::string> VersionInfoLines(int dxVersion, std::string_view d3dModeText, int viewRight, int viewBottom);
