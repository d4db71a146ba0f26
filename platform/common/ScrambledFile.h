#pragma once
// Reading files whose bytes are all XORed with one key byte (the map and character formats).

#include "Files.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace plat {

// dst[i] = src[i] ^ key for i < len; dst may equal src.
void XorBytes(void* dst, const void* src, size_t len, uint8_t key);

// Reads a scrambled regular file front to back and hands out unscrambled bytes. Knows how many bytes are left, so
// that counts read from the file can be checked against its length before anything is allocated for them.
class ScrambledFile {
public:
    // cp932Path resolves as Files.h says. False when it does not name a readable regular file.
    bool Open(const char* cp932Path, uint8_t key);

    // Bytes the file holds beyond what was read.
    uint64_t Remaining() const { return size_ > consumed_ ? size_ - consumed_ : 0; }

    // Copies the next n bytes, unscrambled, to dst. False when the file ends first.
    bool Read(void* dst, size_t n)
    {
        if (n > end_ - pos_) return ReadAcross(dst, n);
        XorBytes(dst, buffer_.get() + pos_, n, key_);   // most reads lie inside the buffer
        pos_ += n;
        consumed_ += n;
        return true;
    }

private:
    bool ReadAcross(void* dst, size_t n);
    bool Refill();

    static constexpr size_t BufferSize = 256 * 1024;
    FilePtr file_;
    std::unique_ptr<uint8_t[]> buffer_;
    uint8_t key_ = 0;
    size_t capacity_ = 0, pos_ = 0, end_ = 0;
    uint64_t size_ = 0, consumed_ = 0;
};

}  // namespace plat
