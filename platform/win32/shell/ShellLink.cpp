// The shell link: its fields, and IPersistFile::Save writing them as a desktop launcher.

#include "ShellLink.h"

#include "Cp932.h"
#include "DesktopEntry.h"
#include "Files.h"
#include "ReplaceFile.h"
#include "WideText.h"
#include "win32/Backend.h"

#include <atomic>
#include <optional>
#include <string>

// Implements the shell link COM object. The IShellLinkA setters store each string as given, in
// CP932. IPersistFile::Save turns those strings into a UTF-8 desktop launcher: it converts the
// wide file name to CP932, drops a trailing .lnk and takes the last path part as the launcher's
// name. MakeLauncher then resolves the target, icon and folder to native paths, and Save writes
// the DesktopEntryText of the result beside the link name as a .desktop file with mode 0755.
// CreateShellLink hands out one interface holding one reference, and the object deletes itself
// when Release brings its count to zero.
const CLSID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IShellLinkA = {0x000214EE, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace w32 {
namespace {

const IID kIUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

bool EndsWithIgnoringCase(const std::string& text, const char* suffix)
{
    // Only as many characters as the suffix has are compared, and only A–Z in text are folded, so
    // the suffix must already be lower case: "A.LNK" matches ".lnk".
    const size_t n = std::char_traits<char>::length(suffix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = text[text.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// A CP932 path as a native one: the existing file or folder it names, else its text in UTF-8.
std::optional<std::string> NativePath(const std::string& cp932, bool folder)
{
    // An empty field stays empty instead of failing, so an unset target or icon gives an empty
    // launcher field.
    if (cp932.empty()) return std::string();
    if (auto found = folder ? plat::ResolveFolder(cp932.c_str()) : plat::ResolveFile(cp932.c_str())) return found;
    // When nothing by that name exists, the plain converted text is used; this is nullopt when the
    // bytes are not CP932.
    return plat::Cp932ToUtf8(cp932);
}

class ShellLink final : public IShellLinkA, public IPersistFile {
  public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        // Queries for IUnknown get the IShellLinkA base, so they yield the same pointer every
        // time.
        if (IsEqualGUID(iid, IID_IShellLinkA) || IsEqualGUID(iid, kIUnknown))
            *object = static_cast<IShellLinkA*>(this);
        else if (IsEqualGUID(iid, IID_IPersistFile))
            *object = static_cast<IPersistFile*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // Each successful query adds one reference, which the caller must release.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        // The decrement is atomic, so only one Release sees zero and deletes the object.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT SetPath(LPCSTR file) override { return Keep(target_, file); }
    HRESULT SetDescription(LPCSTR name) override { return Keep(description_, name); }
    HRESULT SetArguments(LPCSTR args) override { return Keep(arguments_, args); }
    HRESULT SetWorkingDirectory(LPCSTR dir) override { return Keep(folder_, dir); }
    // The icon index is not kept; only the path reaches the launcher.
    HRESULT SetIconLocation(LPCSTR iconPath, int icon) override { return Keep(icon_, iconPath); }
    HRESULT SetShowCmd(int showCmd) override
    {
        showCmd_ = showCmd;
        return S_OK;
    }

    HRESULT Save(LPCOLESTR fileName, BOOL remember) override;

  private:
    // The destructor is private, so the object is freed only through Release.
    ~ShellLink() override = default;

    static HRESULT Keep(std::string& field, LPCSTR text)
    {
        // A null string clears the field, just as an empty one does.
        field = text ? text : "";
        return S_OK;
    }

    std::optional<Launcher> MakeLauncher(const std::string& leafName) const;

    // The count starts at one, for the reference CreateShellLink holds until its own Release.
    std::atomic<ULONG> references_{1};
    std::string target_, description_, arguments_, folder_, icon_; // CP932
    int showCmd_ = SW_SHOWNORMAL;
};

std::optional<Launcher> ShellLink::MakeLauncher(const std::string& leafName) const
{
    Launcher launcher;
    auto name = plat::Cp932ToUtf8(leafName);
    auto program = NativePath(target_, false);
    auto arguments = plat::Cp932ToUtf8(arguments_);
    auto comment = plat::Cp932ToUtf8(description_);
    auto icon = NativePath(icon_, false);
    // Any field whose text is not valid CP932 fails the whole launcher, and Save then answers
    // E_INVALIDARG.
    if (!name || !program || !arguments || !comment || !icon) return std::nullopt;
    launcher.name = std::move(*name);
    launcher.program = std::move(*program);
    launcher.arguments = std::move(*arguments);
    launcher.comment = std::move(*comment);
    launcher.icon = std::move(*icon);
    // A folder that does not exist would keep the launcher from starting: it is left out.
    if (auto folder = folder_.empty() ? std::nullopt : plat::ResolveFolder(folder_.c_str())) launcher.folder = *folder;
    return launcher;
}

HRESULT ShellLink::Save(LPCOLESTR fileName, BOOL remember)
{
    if (!fileName) return E_INVALIDARG;
    const auto utf8 = Utf16ToUtf8(fileName);
    auto cp932 = utf8 ? plat::Utf8ToCp932(*utf8) : std::nullopt;
    if (!cp932) return E_INVALIDARG;
    // Dropping .lnk makes "…\Tessaly.lnk" save as "…\Tessaly.desktop" and gives the launcher the
    // name Tessaly.
    if (EndsWithIgnoringCase(*cp932, ".lnk")) cp932->resize(cp932->size() - 4);
    const auto parts = plat::SplitCp932Path(*cp932);
    // The last part of the split path names the launcher; a path with no parts is refused.
    if (parts.empty()) return E_INVALIDARG;
    const auto launcher = MakeLauncher(parts.back());
    if (!launcher) return E_INVALIDARG;
    // The CP932 path is mapped to a native one for a file that may not exist yet; when its folder
    // is missing, the answer is STG_E_PATHNOTFOUND.
    const auto native = plat::ResolveForWrite((*cp932 + ".desktop").c_str());
    if (!native) return STG_E_PATHNOTFOUND;
    // Mode 0755 makes the launcher executable, and ReplaceFile puts the new text in place of any
    // earlier launcher instead of adding to it.
    if (!plat::ReplaceFile(*native, DesktopEntryText(*launcher), 0755)) {
        Report("the launcher " + *native + " cannot be written");
        return STG_E_WRITEFAULT;
    }
    return S_OK;
}

} // namespace

HRESULT CreateShellLink(REFIID iid, void** object)
{
    auto* link = new ShellLink;
    // The new link starts with one reference and a successful query adds a second. The Release
    // below drops the first, so on E_NOINTERFACE the count reaches zero and the link is deleted.
    const HRESULT result = link->QueryInterface(iid, object);
    link->Release(); // the reference the query added stays, or the link goes
    return result;
}

} // namespace w32
