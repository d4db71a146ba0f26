#pragma once
// IDirect3DTexture8: texels on the CPU, uploaded by the renderer when a frame that uses them is presented; and what
// a device shares with its textures.

#include "RefCounted.h"
#include "d3d8.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace d3d8 {

// The GL names of deleted textures wait here until the context is next current. Any thread.
class GlGarbage {
public:
    void Push(uint32_t name);
    std::vector<uint32_t> Take();
    // After the context is gone nothing needs deleting any more.
    void Close();

private:
    std::mutex mutex_;
    std::vector<uint32_t> names_;
    bool closed_ = false;
};

// What a device shares with its textures: the one lock and the queue of GL names to delete. Textures may outlive
// their device.
struct DeviceCore {
    std::mutex mutex;
    std::shared_ptr<GlGarbage> garbage = std::make_shared<GlGarbage>();
};

// The texels of every level of a texture at one moment. A draw keeps the store it saw; a lock of a store that a
// recorded draw still holds copies it first.
struct TexelStore {
    uint64_t version;   // unique per content: the renderer uploads when it differs from what it uploaded last
    std::vector<std::vector<uint32_t>> levels;
};

uint64_t NextTexelVersion();

struct LevelSize {
    UINT width;
    UINT height;
};

// The part of a texture that recorded draws hold on to. texels and lockedLevels are guarded by the device lock;
// glName and uploadedVersion are touched only by the renderer with the context current.
struct TextureData {
    TextureData(std::vector<LevelSize> sizes, D3DFORMAT fmt, D3DPOOL pl, std::shared_ptr<GlGarbage> gb)
        : levelSizes(std::move(sizes)), format(fmt), pool(pl), garbage(std::move(gb))
    {
    }
    ~TextureData();

    const std::vector<LevelSize> levelSizes;
    const D3DFORMAT format;
    const D3DPOOL pool;
    std::shared_ptr<TexelStore> texels;
    uint32_t lockedLevels = 0;   // bit per level
    uint32_t glName = 0;
    uint64_t uploadedVersion = 0;
    std::shared_ptr<GlGarbage> garbage;
};

class TextureImpl final : public RefCounted<IDirect3DTexture8> {
public:
    // A texture of that format with one store for the given level sizes, all texels 0. Throws std::bad_alloc.
    TextureImpl(std::shared_ptr<DeviceCore> core, std::vector<LevelSize> levels, D3DFORMAT format, D3DPOOL pool);

    DWORD GetLevelCount() override;
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    // Under the device lock.
    const std::shared_ptr<TextureData>& Data() const { return data_; }
    const DeviceCore* Core() const { return core_.get(); }

private:
    ~TextureImpl() override = default;

    std::shared_ptr<DeviceCore> core_;
    std::shared_ptr<TextureData> data_;
};

}  // namespace d3d8
