// WinHelpA: the help file's HTML twin, opened at the topic's anchor.

#include "Cp932.h"
#include "Files.h"
#include "win32/Backend.h"
#include "win32/Shell.h"

#include <shellapi.h>

#include <glib.h>

#include <filesystem>
#include <mutex>

namespace {

std::mutex g_openerMutex;
w32::UriOpener g_opener; // empty: OpenUriWithGio

bool Open(const std::string& uri)
{
    w32::UriOpener opener;
    {
        std::lock_guard lock(g_openerMutex);
        opener = g_opener;
    }
    return opener ? opener(uri, "text/html") : w32::OpenUriWithGio(uri, "text/html");
}

// "name.hlp" becomes "name.html"; a name without ".hlp" gets ".html" added.
std::string HtmlTwin(std::string helpFile)
{
    const size_t n = helpFile.size();
    if (n >= 4 && helpFile[n - 4] == '.' && g_ascii_strcasecmp(helpFile.c_str() + n - 3, "hlp") == 0)
        helpFile.resize(n - 4);
    return helpFile + ".html";
}

// The file:// URI of an existing file, or "" when its name cannot be put in one.
std::string FileUri(const std::string& native)
{
    std::error_code error;
    const std::string absolute = std::filesystem::absolute(native, error).lexically_normal().string();
    if (error) return "";
    gchar* uri = g_filename_to_uri(absolute.c_str(), nullptr, nullptr);
    if (!uri) return "";
    std::string result = uri;
    g_free(uri);
    return result;
}

void SayMissing(HWND owner, const std::string& htmlFile)
{
    const std::string text = "ヘルプファイルが見つかりません。(" + htmlFile + ")";
    MessageBoxA(owner, text.c_str(), "ヘルプ", MB_OK | MB_ICONWARNING);
}

// The file is there, but nothing on the desktop took it.
void SayNotShown(HWND owner, const std::string& htmlFile)
{
    const std::string text = "ヘルプを表示できませんでした。(" + htmlFile + ")";
    MessageBoxA(owner, text.c_str(), "ヘルプ", MB_OK | MB_ICONERROR);
}

} // namespace

namespace w32 {

UriOpener SetUriOpener(UriOpener opener)
{
    std::lock_guard lock(g_openerMutex);
    std::swap(g_opener, opener);
    return opener;
}

} // namespace w32

BOOL WINAPI WinHelpA(HWND owner, LPCSTR helpFile, UINT command, ULONG_PTR data)
{
    std::string fragment;
    switch (command) {
    case HELP_QUIT:
        return TRUE;
    case HELP_CONTEXT:
    case HELP_CONTEXTPOPUP:
        fragment = "#" + std::to_string(static_cast<DWORD>(data));
        break;
    case HELP_FINDER:
    case HELP_KEY: // the pages have no keyword index: every keyword opens the contents
        break;
    default:
        return FALSE;
    }
    if (!helpFile || !*helpFile) return FALSE;
    const std::string htmlFile = HtmlTwin(helpFile);
    const auto native = plat::ResolveFile(htmlFile.c_str());
    if (!native) {
        SayMissing(owner, htmlFile);
        return FALSE;
    }
    const std::string uri = FileUri(*native);
    if (uri.empty()) w32::Report("the help file " + *native + " cannot be named in a URI");
    if (uri.empty() || !Open(uri + fragment)) {
        SayNotShown(owner, htmlFile);
        return FALSE;
    }
    return TRUE;
}
