#include "Resources.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace plat {
namespace {

// A type or name as a comparable key: an id, or an upper-cased string ("#123" becomes the id 123).
struct Key {
    uint32_t id = 0;
    std::string text;
    auto operator<=>(const Key&) const = default;
};

Key MakeKey(LPCSTR value)
{
    if (IS_INTRESOURCE(value)) return {uint32_t(reinterpret_cast<uintptr_t>(value)), {}};
    if (value[0] == '#' && value[1] >= '0' && value[1] <= '9') {
        char* end = nullptr;
        const unsigned long id = std::strtoul(value + 1, &end, 10);
        if (*end == '\0' && id <= 0xFFFF) return {uint32_t(id), {}};
    }
    Key key;
    for (const char* p = value; *p; ++p) key.text += (*p >= 'a' && *p <= 'z') ? char(*p - 'a' + 'A') : *p;
    return key;
}

struct Table {
    std::mutex lock;
    std::map<std::pair<Key, Key>, ResourceBytes> entries;
};

Table& TheTable()
{
    static Table table;  // built on first use, so registrations from other static objects find it
    return table;
}

}  // namespace

void RegisterResource(LPCSTR type, LPCSTR name, const void* data, size_t size)
{
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    table.entries[{MakeKey(type), MakeKey(name)}] = {static_cast<const uint8_t*>(data), size};
}

ResourceBytes FindResourceBytes(LPCSTR type, LPCSTR name)
{
    if (!type || !name) return {};
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    const auto found = table.entries.find({MakeKey(type), MakeKey(name)});
    return found == table.entries.end() ? ResourceBytes{} : found->second;
}

}  // namespace plat
