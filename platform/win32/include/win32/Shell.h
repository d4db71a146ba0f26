#pragma once
// How the layer hands documents to the desktop (the help pages of WinHelpA). Tests replace the opener to see what
// would be opened without starting a browser.

#include <functional>
#include <string>

namespace w32 {

// Opens uri (a file:// URI, with a #fragment for a topic) in the desktop's application for contentType.
// True once that application was started. UI thread.
using UriOpener = std::function<bool(const std::string& uri, const std::string& contentType)>;

// Makes opener the one the layer uses and returns the one used before; an empty opener brings back the default,
// OpenUriWithGio.
UriOpener SetUriOpener(UriOpener opener);

// The desktop's default application for contentType (GIO), started with the URI as its argument: no shell reads
// it. False, with a message on stderr, when there is no such application or it cannot be started.
bool OpenUriWithGio(const std::string& uri, const std::string& contentType);

} // namespace w32
