/*
 * Backs NewBuffer with a fixed-size, zero-filled, reference-counted block whose pointer and size
 * are handed out unchanged.
 */
#include "D3dxObjects.h"

#include <memory>

namespace d3dx {
namespace {

class Buffer final : public RefCounted<ID3DXBuffer> {
public:
    // Sized in max_align_t units with one spare, so records of any type sit aligned and zero bytes
    // still gives a pointer; with a 16-byte max_align_t, 40 bytes takes 3 units (48 bytes).
    explicit Buffer(size_t bytes) : size_(bytes), data_(new std::max_align_t[bytes / sizeof(std::max_align_t) + 1]())
    {
    }
    LPVOID GetBufferPointer() override { return data_.get(); }
    DWORD GetBufferSize() override { return DWORD(size_); }

private:
    size_t size_;
    std::unique_ptr<std::max_align_t[]> data_;
};

}  // namespace

ID3DXBuffer* NewBuffer(size_t bytes) { return new Buffer(bytes); }

}  // namespace d3dx
