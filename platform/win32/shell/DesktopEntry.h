#pragma once
// The text of a desktop launcher (a .desktop file of type Application).

#include <string>
#include <string_view>

namespace w32 {

// Every field is UTF-8; empty optional fields are left out.
struct Launcher {
    std::string name;
    std::string program;   // native path, quoted in Exec
    std::string arguments; // a command line put after the program as it is
    std::string folder;    // Path: the folder the program starts in
    std::string comment;
    std::string icon;
};

std::string DesktopEntryText(const Launcher& launcher);

// One Exec argument quoted as the desktop entry rules ask: in double quotes, with '"', '`', '$' and '\' escaped.
std::string QuoteExecArgument(std::string_view argument);

} // namespace w32
