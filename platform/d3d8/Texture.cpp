/*
 * Keeps each texture's texels on the CPU in a shared store that is copied on write. A lock
 * replaces the store when a recorded draw still holds it and gives the store a fresh version, so
 * the renderer knows to upload again. GL names of textures that are gone queue in GlGarbage until
 * the context is current.
 */
#include "Texture.h"

#include <atomic>
#include <utility>

namespace d3d8 {

void GlGarbage::Push(uint32_t name)
{
    std::lock_guard lock(mutex_);
    if (!closed_) names_.push_back(name);
}

std::vector<uint32_t> GlGarbage::Take()
{
    std::lock_guard lock(mutex_);
    // exchange hands the caller every queued name and leaves the queue empty, so each name is
    // taken once.
    return std::exchange(names_, {});
}

void GlGarbage::Close()
{
    std::lock_guard lock(mutex_);
    closed_ = true;
    names_.clear();
}

uint64_t NextTexelVersion()
{
    // Versions start at 1, so a new TextureData's uploadedVersion of 0 never matches a store and
    // its first use always uploads.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

TextureData::~TextureData()
{
    // A texture never uploaded has glName 0 and queues nothing.
    if (glName) garbage->Push(glName);
}

TextureImpl::TextureImpl(std::shared_ptr<DeviceCore> core, std::vector<LevelSize> levels, D3DFORMAT format,
                         D3DPOOL pool)
    : core_(std::move(core))
{
    auto texels = std::make_shared<TexelStore>();
    texels->version = NextTexelVersion();
    // Each level gets width * height zero texels; the size_t product cannot wrap in UINT
    // arithmetic.
    for (const LevelSize& size : levels) texels->levels.emplace_back(size_t{size.width} * size.height, 0u);
    data_ = std::make_shared<TextureData>(std::move(levels), format, pool, core_->garbage);
    data_->texels = std::move(texels);
}

DWORD TextureImpl::GetLevelCount()
{
    return static_cast<DWORD>(data_->levelSizes.size());
}

HRESULT TextureImpl::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (!desc || level >= data_->levelSizes.size()) return D3DERR_INVALIDCALL;
    const LevelSize size = data_->levelSizes[level];
    *desc = D3DSURFACE_DESC{data_->format,   D3DRTYPE_SURFACE,     0,          data_->pool,
                            size.width * size.height * 4, D3DMULTISAMPLE_NONE, size.width, size.height};
    return D3D_OK;
}

HRESULT TextureImpl::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (!locked || level >= data_->levelSizes.size()) return D3DERR_INVALIDCALL;
    const LevelSize size = data_->levelSizes[level];
    const RECT area = rect ? *rect : RECT{0, 0, static_cast<LONG>(size.width), static_cast<LONG>(size.height)};
    // Rejects empty or out-of-level rectangles: on a 4 x 4 level, {2, 0, 5, 1} fails because right
    // 5 > 4.
    if (area.left < 0 || area.top < 0 || area.left >= area.right || area.top >= area.bottom ||
        area.right > static_cast<LONG>(size.width) || area.bottom > static_cast<LONG>(size.height))
        return D3DERR_INVALIDCALL;

    std::lock_guard lock(core_->mutex);
    TextureData& data = *data_;
    if (data.lockedLevels & (1u << level)) return D3DERR_INVALIDCALL;
    if (data.texels.use_count() > 1) {   // a recorded draw still needs the texels as they are
        try {
            // The copy takes every level, so a held draw keeps all its levels as they were, not
            // just the one being locked.
            data.texels = std::make_shared<TexelStore>(*data.texels);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    // A new version even without a copy, since the caller may write through pBits.
    data.texels->version = NextTexelVersion();
    data.lockedLevels |= 1u << level;
    uint32_t* texels = data.texels->levels[level].data();
    locked->Pitch = static_cast<INT>(size.width * 4);
    // pBits points at the rectangle's top-left texel while Pitch stays a full row. With width 8,
    // top 2 and left 3, that is texel 19, byte 76 into the level.
    locked->pBits = texels + static_cast<size_t>(area.top) * size.width + static_cast<size_t>(area.left);
    return D3D_OK;
}

HRESULT TextureImpl::UnlockRect(UINT level)
{
    if (level >= data_->levelSizes.size()) return D3DERR_INVALIDCALL;
    std::lock_guard lock(core_->mutex);
    // Unlocking a level that is not locked fails and changes nothing.
    if (!(data_->lockedLevels & (1u << level))) return D3DERR_INVALIDCALL;
    data_->lockedLevels &= ~(1u << level);
    return D3D_OK;
}

}  // namespace d3d8
