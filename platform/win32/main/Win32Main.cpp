// The process entry of the system's programs: opens the display with the GTK backend, starts the window system on
// the main thread (which becomes the UI thread) and runs the program's WinMain. Without a display it says why and
// ends with 1 before anything of the program runs.

#include "win32/GtkBackend.h"

int main()
{
    std::string reason;
    auto backend = w32::gtk::Open(&reason);
    if (!backend) {
        w32::Report("cannot start: " + reason);
        return 1;
    }
    w32::Start(std::move(backend));
    char commandLine[] = ""; // the programs read no command line
    const int code = WinMain(w32::ProgramInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
    w32::Stop();
    return code;
}
