// Map asset loader: map files into documents with their textures, meshes and characters; releasing, deleting and
// copying documents; the current-folder moves that make asset names resolve against the map's folder.

#include "TslDx8Map.h"

#include "TslDx8MapInternal.h"

#include "Cp932.h"
#include "Files.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using tslmap::FieldText;

// Failure texts (CP932 in the binary): %s is the table record's file name, %d the character reader's result.
constexpr const char* kTextureFailed = "テクスチャファイルの読み込みに失敗しました。(%s)";
constexpr const char* kMeshFailed = "Xファイルの読み込みに失敗しました。(%s)";
constexpr const char* kCharaFailed = "%d:キャラファイルの読み込みに失敗しました。(%s)";

void WriteText(char (&text)[1024], const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
}

bool HasDrive(const std::string& path)
{
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

bool IsAbsoluteName(const std::string& path)
{
    return HasDrive(path) || (!path.empty() && (path[0] == '/' || path[0] == '\\'));
}

// Length of the folder part of a CP932 path: up to and including its last '\' or '/' (never a second byte), or
// its drive "X:"; 0 when it has none.
size_t FolderPartLength(const std::string& path)
{
    size_t length = HasDrive(path) ? 2 : 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (plat::IsCp932Lead(c)) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/') length = i + 1;
    }
    return length;
}

std::optional<fs::path> CurrentFolder()
{
    std::error_code error;
    fs::path folder = fs::current_path(error);
    if (error) return std::nullopt;
    return folder;
}

bool EnterFolder(const fs::path& folder)
{
    std::error_code error;
    fs::current_path(folder, error);
    return !error;
}

// path as a CP932 name that stays valid when the current folder moves: relative names are joined to the current
// folder. nullopt when the current folder cannot be read or has no CP932 form.
std::optional<std::string> AnchoredPath(const char* path)
{
    if (IsAbsoluteName(path)) return std::string(path);
    const auto folder = CurrentFolder();
    if (!folder) return std::nullopt;
    auto cp932 = plat::Utf8ToCp932(folder->string());
    if (!cp932) return std::nullopt;
    if (cp932->empty() || cp932->back() != '/') cp932->push_back('/');
    return *cp932 + path;
}

}  // namespace

bool TslDx8Map::TslDx8_Folder_Set(const char* path)
{
    if (!path) return false;
    const std::string text(path);
    const size_t length = FolderPartLength(text);
    if (length == 0) return false;
    if (const auto folder = plat::ResolveFolder(text.substr(0, length).c_str())) EnterFolder(*folder);
    return true;   // whether the folder could be entered is not looked at
}

void TslDx8Map::EnterMapFolder()
{
    if (mapPath[0] != '\0') TslDx8_Folder_Set(mapPath);
}

// ---- Group loaders and releasers ----

namespace {

// Gives a group one slot per table record (none for an empty table) and loads each with loadOne(i, slot), trying
// every record. True when all loaded; false also when the slots cannot be allocated.
template <typename Slot, typename LoadOne>
bool LoadGroup(int32_t count, const void* table, Slot*& slots, int32_t& slotCount, LoadOne&& loadOne)
{
    if (count <= 0 || !table) return true;
    slots = new (std::nothrow) Slot[count]();
    if (!slots) return false;
    slotCount = count;
    bool all = true;
    for (int32_t i = 0; i < count; ++i) all = loadOne(i, slots[i]) && all;
    return all;
}

// Releases every slot of a group with releaseOne(slot), then its array. True when every release succeeded.
template <typename Slot, typename ReleaseOne>
bool ReleaseGroup(Slot*& slots, int32_t& slotCount, ReleaseOne&& releaseOne)
{
    if (!slots) return true;
    bool all = true;
    for (int32_t i = 0; i < slotCount; ++i) all = releaseOne(slots[i]) && all;
    delete[] slots;
    slots = nullptr;
    slotCount = 0;
    return all;
}

}  // namespace

bool TslDx8Map::TslDx8_Map_LoadTextures(TslDx8MapRecord* doc)
{
    if (!doc) return false;
    EnterMapFolder();
    TslDx8_Map_ReleaseTextures(doc);
    return LoadGroup(doc->header.textureCount, doc->textures, doc->textureSlots, doc->textureSlotCount,
                     [&](int32_t i, TslDx8Texture& slot) {
                         const std::string name = FieldText(doc->textures[i].fileName);
                         if (TslDx8_Texture_Load(name.c_str(), &slot)) return true;
                         WriteText(errorText, kTextureFailed, name.c_str());
                         return false;
                     });
}

bool TslDx8Map::TslDx8_Map_LoadMeshes(TslDx8MapRecord* doc)
{
    if (!doc) return false;
    EnterMapFolder();
    TslDx8_Map_ReleaseMeshes(doc);
    return LoadGroup(doc->header.meshCount, doc->meshes, doc->meshSlots, doc->meshSlotCount,
                     [&](int32_t i, TslDx8Mesh& slot) {
                         const std::string name = FieldText(doc->meshes[i].fileName);
                         if (TslDx8_Mesh_Load(name.c_str(), &slot)) return true;
                         WriteText(errorText, kMeshFailed, name.c_str());
                         TslDx8_Mesh_Release(&slot);
                         return false;
                     });
}

bool TslDx8Map::TslDx8_Map_LoadCharas(TslDx8MapRecord* doc)
{
    if (!doc) return false;
    EnterMapFolder();
    TslDx8_Map_ReleaseCharas(doc);
    return LoadGroup(doc->header.charaCount, doc->charas, doc->charaInstances, doc->charaSlotCount,
                     [&](int32_t i, TslDx8CharaInstance& inst) {
                         TslDx8_Chara_Init(&inst);
                         EnterMapFolder();
                         const std::string name = FieldText(doc->charas[i].fileName);
                         const std::string path = EnterCharaFolder(name);
                         const std::string code = FieldText(doc->charas[i].userCode);
                         const int result = TslDx8_Chara_Load(&inst, path.c_str(), code.c_str());
                         if (result == 0) return true;
                         WriteText(errorText, kCharaFailed, result, name.c_str());
                         TslDx8_Chara_Delete(&inst);
                         return false;
                     });
}

std::string TslDx8Map::EnterCharaFolder(const std::string& name)
{
    // Resolved from the map's folder once, so that a folder part is not applied twice; the file is then opened by
    // its full name from inside its own folder.
    if (const auto native = plat::ResolveFile(name.c_str())) {
        std::error_code error;
        const fs::path file = fs::absolute(*native, error);
        auto cp932 = error ? std::nullopt : plat::Utf8ToCp932(file.string());
        if (cp932) {
            EnterFolder(file.parent_path());
            return *cp932;
        }
    }
    TslDx8_Folder_Set(name.c_str());   // not found: the load reports it
    return name;
}

bool TslDx8Map::TslDx8_Map_ReleaseTextures(TslDx8MapRecord* doc)
{
    return !doc || ReleaseGroup(doc->textureSlots, doc->textureSlotCount, [&](TslDx8Texture& slot) {
               return !slot.texture || TslDx8_Texture_Release(&slot);
           });
}

bool TslDx8Map::TslDx8_Map_ReleaseMeshes(TslDx8MapRecord* doc)
{
    return !doc || ReleaseGroup(doc->meshSlots, doc->meshSlotCount, [&](TslDx8Mesh& slot) {
               TslDx8_Mesh_Release(&slot);
               return true;
           });
}

bool TslDx8Map::TslDx8_Map_ReleaseCharas(TslDx8MapRecord* doc)
{
    return !doc || ReleaseGroup(doc->charaInstances, doc->charaSlotCount, [&](TslDx8CharaInstance& inst) {
               TslDx8_Chara_Delete(&inst);
               return true;
           });
}

// ---- Documents ----

int TslDx8Map::TslDx8_Map_Load(TslDx8MapRecord* doc, const char* path, const char* userCode)
{
    if (!doc || !path) return -1;
    doc->loaded = 0;
    std::memset(errorText, 0, sizeof errorText);
    const auto fullPath = AnchoredPath(path);
    if (!fullPath || fullPath->size() >= sizeof mapPath) return -1;   // must be remembered whole
    if (mapPath[0] != '\0') TslDx8_Folder_Set(fullPath->c_str());
    const auto saved = CurrentFolder();
    if (!saved) return -1;
    if (!TslDx8_Map_Delete(doc)) return -1;
    const int result = Tsl_Func_Load(doc, fullPath->c_str(), userCode);
    if (result != 0) return result;
    std::memset(mapPath, 0, sizeof mapPath);
    std::memcpy(mapPath, fullPath->data(), fullPath->size());
    if (!TslDx8_Map_LoadTextures(doc) || !TslDx8_Map_LoadMeshes(doc) || !TslDx8_Map_LoadCharas(doc)) return -4;
    if (!EnterFolder(*saved)) return -1;
    doc->loaded = 1;
    return 0;
}

bool TslDx8Map::TslDx8_Map_Delete(TslDx8MapRecord* doc)
{
    if (!doc) return false;
    doc->loaded = 0;
    const bool textures = TslDx8_Map_ReleaseTextures(doc);
    const bool meshes = TslDx8_Map_ReleaseMeshes(doc);
    const bool charas = TslDx8_Map_ReleaseCharas(doc);
    Tsl_Func_Delete(doc);
    return textures && meshes && charas;
}

bool TslDx8Map::TslDx8_Map_Copy(TslDx8MapRecord* dst, const TslDx8MapRecord* src)
{
    if (!dst || !src) return false;
    if (dst == src) return true;   // deleting dst would free the source
    std::memset(errorText, 0, sizeof errorText);
    const auto saved = CurrentFolder();
    if (!saved) return false;
    TslDx8_Map_Delete(dst);
    if (!Tsl_Func_Copy(dst, src)) {   // out of memory: dst stays empty
        EnterFolder(*saved);
        return false;
    }
    dst->loaded = src->loaded;
    const bool textures = TslDx8_Map_LoadTextures(dst);
    const bool meshes = TslDx8_Map_LoadMeshes(dst);
    const bool charas = TslDx8_Map_LoadCharas(dst);
    if (!EnterFolder(*saved)) return false;
    return textures && meshes && charas;
}
