// The registry calls over the settings file (SettingsFile.h) and the program's volatile keys.

#include "SettingsFile.h"

#include <winreg.h>

#include <cstring>
#include <map>
#include <mutex>

namespace {

using namespace w32;

constexpr char kCurrentUser[] = "HKEY_CURRENT_USER";

struct OpenKey {
    std::string path;
    REGSAM access = 0;
};

struct Registry {
    std::mutex mutex;
    // Handles of keys opened by RegCreateKeyExA or RegOpenKeyExA; HKEY_CURRENT_USER is never in
    // it.
    std::map<uintptr_t, OpenKey> open; // by handle value
    // Handles grow by 8 from 0x1000 (0x1000, 0x1008, ...), so none is handed out twice.
    uintptr_t nextHandle = 0x1000;
    Settings volatileKeys; // keys made with REG_OPTION_VOLATILE: this run only
    SettingsFile file;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

bool IsCurrentUser(HKEY key)
{
    return key == HKEY_CURRENT_USER;
}

// The root always exists; other keys when listed or above a listed key.
bool Exists(const Settings& settings, const std::string& path)
{
    // The root is compared folded, so "hkey_current_user" counts too.
    return FoldRegName(path) == kCurrentUser || settings.HasKey(path);
}

// The key a handle stands for; nullopt for a handle that is not open. Caller holds the lock.
std::optional<OpenKey> KeyOf(Registry& r, HKEY key)
{
    // HKEY_CURRENT_USER needs no opening and grants every access.
    if (IsCurrentUser(key)) return OpenKey{kCurrentUser, KEY_ALL_ACCESS};
    const auto it = r.open.find(reinterpret_cast<uintptr_t>(key));
    if (it == r.open.end()) return std::nullopt;
    return it->second;
}

// base followed by the parts of subKey; nullopt for a bad name. An empty subKey names base itself.
std::optional<std::string> JoinPath(const std::string& base, LPCSTR subKey)
{
    // Only subKey is checked; one with an empty part, such as a trailing backslash, is refused.
    if (!subKey || !*subKey) return base;
    if (!SplitKeyPath(subKey)) return std::nullopt;
    return base + "\\" + subKey;
}

HKEY NewHandle(Registry& r, const std::string& path, REGSAM access)
{
    const uintptr_t handle = r.nextHandle;
    r.nextHandle += 8;
    r.open[handle] = OpenKey{path, access};
    return reinterpret_cast<HKEY>(handle);
}

} // namespace

LSTATUS WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                               const LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition)
{
    // Any option besides REG_OPTION_VOLATILE is refused; the result is nulled first so later
    // failures leave it null.
    if (!result || reserved != 0 || (options & ~DWORD{REG_OPTION_VOLATILE}) != 0) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    const auto base = KeyOf(r, key);
    if (!base) return ERROR_INVALID_HANDLE;
    const auto path = JoinPath(base->path, subKey);
    if (!path) return ERROR_BAD_PATHNAME;
    Settings* file = r.file.Load();
    if (!file) return ERROR_CANTREAD;
    DWORD outcome = REG_OPENED_EXISTING_KEY;
    // A key found among the volatile keys or in the file is opened as it is, whatever options
    // asks; only a missing key is created.
    if (!r.volatileKeys.HasKey(*path) && !Exists(*file, *path)) {
        outcome = REG_CREATED_NEW_KEY;
        if (options & REG_OPTION_VOLATILE) {
            r.volatileKeys.FindOrAddKey(*path);
        } else {
            file->FindOrAddKey(*path);
            // A new persistent key is saved at once; when saving fails, no handle is made.
            if (!r.file.Save()) return ERROR_CANTWRITE;
        }
    }
    *result = NewHandle(r, *path, access);
    if (disposition) *disposition = outcome;
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result)
{
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    const auto base = KeyOf(r, key);
    if (!base) return ERROR_INVALID_HANDLE;
    const auto path = JoinPath(base->path, subKey);
    if (!path) return ERROR_BAD_PATHNAME;
    // Volatile keys are looked up first and need no file read.
    if (!r.volatileKeys.HasKey(*path)) {
        const Settings* file = r.file.Load();
        if (!file) return ERROR_CANTREAD;
        if (!Exists(*file, *path)) return ERROR_FILE_NOT_FOUND;
    }
    *result = NewHandle(r, *path, access);
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCloseKey(HKEY key)
{
    if (IsCurrentUser(key)) return ERROR_SUCCESS;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // A handle closed twice gives ERROR_INVALID_HANDLE the second time; closing HKEY_CURRENT_USER
    // does nothing.
    return r.open.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size)
{
    if (reserved != 0 || (!data && size > 0)) return ERROR_INVALID_PARAMETER;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    const auto open = KeyOf(r, key);
    if (!open) return ERROR_INVALID_HANDLE;
    if (!(open->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    // A null name sets the default value; size bytes are copied, so null data with size 0 stores
    // an empty value.
    RegValue value{valueName ? valueName : "", type, std::string(reinterpret_cast<const char*>(data), size)};
    if (RegKeyData* inMemory = r.volatileKeys.FindKey(open->path)) {
        inMemory->SetValue(std::move(value));
        return ERROR_SUCCESS;
    }
    Settings* file = r.file.Load();
    if (!file) return ERROR_CANTREAD;
    // A key that is now in neither the volatile keys nor the file gives ERROR_KEY_DELETED; every
    // successful change rewrites the file.
    if (!Exists(*file, open->path)) return ERROR_KEY_DELETED;
    file->FindOrAddKey(open->path).SetValue(std::move(value));
    return r.file.Save() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (reserved || (data && !size)) return ERROR_INVALID_PARAMETER;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    const auto open = KeyOf(r, key);
    if (!open) return ERROR_INVALID_HANDLE;
    if (!(open->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;

    std::optional<RegValue> found;
    const char* name = valueName ? valueName : "";
    if (RegKeyData* inMemory = r.volatileKeys.FindKey(open->path)) {
        if (const RegValue* v = inMemory->FindValue(name)) found = *v;
    } else {
        Settings* file = r.file.Load();
        if (!file) return ERROR_CANTREAD;
        if (!Exists(*file, open->path)) return ERROR_KEY_DELETED;
        // A key that only lies above listed keys exists but has no values, so every name gives
        // ERROR_FILE_NOT_FOUND.
        if (const RegKeyData* stored = file->FindKey(open->path))
            if (const RegValue* v = stored->FindValue(name)) found = *v;
    }
    if (!found) return ERROR_FILE_NOT_FOUND;

    const std::string& bytes = found->data;
    // A terminating zero is counted when the bytes lack one, whatever the type: "abc" needs 4
    // bytes, as does "abc" with its zero, and an empty value needs 1.
    const bool addZero = bytes.empty() || bytes.back() != '\0';
    const DWORD needed = static_cast<DWORD>(bytes.size() + (addZero ? 1 : 0));
    if (type) *type = found->type;
    if (!data) {
        if (size) *size = needed;
        return ERROR_SUCCESS;
    }
    if (*size < needed) {
        // Too small a buffer gets an empty first byte and the size needed.
        if (*size > 0) data[0] = 0;
        *size = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, bytes.data(), bytes.size());
    if (addZero) data[bytes.size()] = 0;
    *size = needed;
    return ERROR_SUCCESS;
}
