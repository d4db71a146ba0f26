// The file dialogs: the map file and export file choosers in front of load, save, export and import.

#include "TslDx8App.h"

#include "Cp932.h"
#include "Files.h"
#include "windows.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace {

constexpr size_t kPathSize = 1024; // every path buffer, terminator included

// Filters: a description and its pattern, each ended by a zero, the list by an empty text.
constexpr char kMapFilter[] = ".Tessalyファイル (.tsl)\0*.tsl\0";
constexpr char kExportFilter[] = "Tessalyエクスポートファイル(.tse)\0*.tse\0";
constexpr char kOpenTitle[] = "Tessalyファイル読込";
constexpr char kSaveTitle[] = "Tessalyファイル保存";
constexpr char kExportTitle[] = "Tessalyエクスポートファイル保存";
constexpr char kImportTitle[] = "Tessalyエクスポートファイル読込";

enum class Chooser { Open, Save };

// Shows a chooser; true with the chosen path in path[kPathSize].
bool ChooseFile(Chooser kind, HWND owner, HINSTANCE instance, const char* filter, const char* title, char* path)
{
    std::memset(path, 0, kPathSize);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400;
    ofn.hwndOwner = owner;
    ofn.hInstance = instance;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = path;
    ofn.nMaxFile = kPathSize;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    return (kind == Chooser::Open ? GetOpenFileNameA(&ofn) : GetSaveFileNameA(&ofn)) != FALSE;
}

// Where the file name part of a CP932 path starts: after its last '\' or '/' (never a second byte), else after a
// drive's colon at index 1, else at 0.
size_t FileNameStart(const char* path)
{
    size_t start = (path[0] != '\0' && path[1] == ':') ? 2 : 0;
    for (size_t i = 0; path[i] != '\0'; ++i) {
        if (plat::IsCp932Lead(static_cast<unsigned char>(path[i])) && path[i + 1] != '\0') {
            ++i;
            continue;
        }
        if (path[i] == '\\' || path[i] == '/') start = i + 1;
    }
    return start;
}

// Whether a file already exists under the name path would be written to.
bool FileExists(const char* path)
{
    const std::optional<std::string> native = plat::ResolveForWrite(path);
    std::error_code error;
    return native && std::filesystem::exists(*native, error);
}

// After an extension rule turned the chosen name into path: true to go on (no such file, or the user agrees to
// replace it).
bool MayReplace(HWND owner, const char* path, const char* caption)
{
    if (!FileExists(path)) return true;
    char text[kPathSize + 64];
    std::snprintf(text, sizeof text, "%s は既に存在します。置き換えますか？", path);
    return MessageBoxA(owner, text, caption, MB_ICONWARNING | MB_YESNO) == IDYES;
}

// Appends suffix to path[kPathSize]; false when it does not fit.
bool Append(char* path, const char* suffix)
{
    const size_t length = std::strlen(path), extra = std::strlen(suffix);
    if (length + extra >= kPathSize) return false;
    std::memcpy(path + length, suffix, extra + 1);
    return true;
}

} // namespace

int TslDx8App::TslDx8_File_Open(HWND owner, HINSTANCE instance, TslDx8MapRecord* doc, const char* userCode,
                                const char* pathGiven, char* pathReturned)
{
    char path[kPathSize] = {};
    if (pathGiven && pathGiven[0] != '\0') {
        if (!plat::Cp932CopyTerminated(path, sizeof path, pathGiven)) return -2;
    } else if (!ChooseFile(Chooser::Open, owner, instance, kMapFilter, kOpenTitle, path)) {
        return -1;
    }
    const int loaded = TslDx8_Map_Load(doc, path, userCode);
    if (loaded != 0 && loaded != -3 && loaded != -4) return -2;
    std::memcpy(pathReturned, path, sizeof path);
    return loaded;
}

int TslDx8App::TslDx8_File_Save(HWND owner, HINSTANCE instance, TslDx8MapRecord* doc, const char* nameGiven,
                                char* pathReturned)
{
    char path[kPathSize] = {};
    if (nameGiven && nameGiven[0] != '\0') {
        if (!plat::Cp932CopyTerminated(path, sizeof path, nameGiven)) return -1;
    } else if (!ChooseFile(Chooser::Save, owner, instance, kMapFilter, kSaveTitle, path)) {
        return 0;
    }
    const size_t length = std::strlen(path);
    if (length > 4 && std::memcmp(path + length - 4, ".tsl", 4) != 0) {
        if (!Append(path, ".tsl")) return -1;
        if (!MayReplace(owner, path, kSaveTitle)) return 0;
    }
    if (!TslDx8_Map_Save(doc, path)) return -1;
    std::memcpy(pathReturned, path, sizeof path);
    return 1;
}

bool TslDx8App::TslDx8_File_Export(HWND owner, HINSTANCE instance, TslDx8MapRecord* doc, int32_t x0, int32_t z0,
                                   int32_t x1, int32_t z1)
{
    char path[kPathSize];
    if (!ChooseFile(Chooser::Save, owner, instance, kExportFilter, kExportTitle, path)) return false;
    const std::string chosen = path;
    char* dot = std::strchr(path + FileNameStart(path), '.');
    if (dot) dot[1] = '\0'; // "part.bak" and "a.b.c" keep "part." and "a."
    const bool fits = Append(path, dot ? "tse" : ".tse");
    if (fits && chosen != path && !MayReplace(owner, path, kExportTitle)) return false;
    if (fits && TslDx8_Map_Export(doc, path, x0, z0, x1, z1)) return true;
    MessageBoxA(nullptr, "エクスポートファイル書込に失敗しました。", "エクスポート", MB_OK);
    return false;
}

bool TslDx8App::TslDx8_File_Import(HWND owner, HINSTANCE instance, TslDx8MapRecord* doc, int32_t x, int32_t z)
{
    char path[kPathSize];
    if (!ChooseFile(Chooser::Open, owner, instance, kExportFilter, kImportTitle, path)) return false;
    char code[sizeof doc->header.userCode + 1] = {}; // the header's field may use all its bytes
    std::memcpy(code, doc->header.userCode, sizeof doc->header.userCode);
    const int32_t dropped = TslDx8_Map_Import(doc, path, code, x, z);
    const char* failure = dropped == -2   ? "ファイルコードに誤りがあります。"
                          : dropped == -3 ? "バージョンコードに誤りがあります。"
                          : dropped < 0   ? "ファイルの読込に失敗しました。"
                                          : nullptr;
    if (failure) {
        MessageBoxA(owner, failure, "インポート", MB_ICONWARNING);
        return false;
    }
    if (dropped > 0) {
        char text[128];
        std::snprintf(text, sizeof text, "範囲外のブロックオブジェクトが %d 件ありました。これらは削除されています。",
                      static_cast<int>(dropped));
        MessageBoxA(owner, text, "インポート", MB_ICONWARNING);
    }
    return true;
}
