// Icons: the program's icon resources as pictures, which the views of its windows carry.

#include "Model.h"

#include "Resources.h"
#include "Image.h"

using namespace w32;

namespace {

std::string ResourceLabel(LPCSTR name)
{
    // Integer ids show as '#' and the number, such as "#101"; named resources show as their name.
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return name;
}

} // namespace

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR name)
{
    // The instance is ignored; the icon is looked up among the program's RT_ICON resources.
    const plat::ResourceBytes bytes = name ? plat::FindResourceBytes(RT_ICON, name) : plat::ResourceBytes{};
    if (!bytes.data) {
        Report("LoadIconA: there is no icon " + (name ? ResourceLabel(name) : std::string("(none)")));
        return nullptr;
    }
    Model& m = TheModel();
    {
        std::lock_guard lock(m.mutex);
        // Handles are cached by the resource's data pointer, so loading the same resource again
        // returns the same HICON.
        if (const auto it = m.icons.byResource.find(bytes.data); it != m.icons.byResource.end()) return it->second;
    }
    // Decoding runs without the lock held.
    images::DecodedImage decoded;
    if (const std::string error = images::DecodeImageFile({bytes.data, bytes.size}, decoded); !error.empty()) {
        Report("LoadIconA: the icon " + ResourceLabel(name) + " cannot be read: " + error);
        return nullptr;
    }
    auto picture = std::make_shared<Picture>();
    // Only the first level of the decoded image becomes the picture.
    picture->width = static_cast<int>(decoded.levels[0].width);
    picture->height = static_cast<int>(decoded.levels[0].height);
    picture->rgba = std::move(decoded.levels[0].rgba);
    std::lock_guard lock(m.mutex);
    const HICON icon = reinterpret_cast<HICON>(0x60000 + 0x10 * (++m.icons.next));
    m.icons.pictures[icon] = std::move(picture);
    m.icons.byResource[bytes.data] = icon;
    return icon;
}

std::shared_ptr<const Picture> w32::IconPictureLocked(Model& m, HICON icon)
{
    const auto it = m.icons.pictures.find(icon);
    // Returns a copy of the shared pointer, so the picture lives as long as the caller keeps it;
    // the caller holds m.mutex.
    return it == m.icons.pictures.end() ? nullptr : it->second;
}
