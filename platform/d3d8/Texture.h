#pragma once
// IDirect3DTexture8: texels on the CPU, uploaded by the renderer when a frame that uses them is presented.

#include "Frame.h"
#include "RefCounted.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace d3d8 {

// What a device shares with its textures: the one lock and the queue of GL names to delete. Textures may outlive
// their device.
struct DeviceCore {
    std::mutex mutex;
    std::shared_ptr<GlGarbage> garbage = std::make_shared<GlGarbage>();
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
