// Opening a URI in the desktop's application for its content type, through GIO.

#include "win32/Backend.h"
#include "win32/Shell.h"

#include <gio/gio.h>

namespace w32 {

bool OpenUriWithGio(const std::string& uri, const std::string& contentType)
{
    GAppInfo* app = g_app_info_get_default_for_type(contentType.c_str(), FALSE);
    if (!app) {
        Report("no application is set to open " + contentType + " files, so " + uri + " cannot be shown");
        return false;
    }
    // The URI goes to the application as one argument, fragment and all (launching by file would drop it).
    GList uris = {const_cast<char*>(uri.c_str()), nullptr, nullptr};
    GError* error = nullptr;
    const bool started = g_app_info_launch_uris(app, &uris, nullptr, &error);
    if (!started) Report(std::string(g_app_info_get_name(app)) + " cannot open " + uri + ": " + error->message);
    if (error) g_error_free(error);
    g_object_unref(app);
    return started;
}

} // namespace w32
