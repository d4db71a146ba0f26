/*
 * XorBytes descrambles in 16-, 8- and 4-byte steps before finishing byte by byte: 29 bytes go as
 * 16 + 8 + 4 + 1. ScrambledFile keeps an unbuffered FILE and its own buffer. Read serves bytes
 * from that buffer, and ReadAcross refills it through Refill when a request runs past its end.
 * consumed_ counts every byte handed out, so Remaining reflects all reads.
 */
#include "ScrambledFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace plat {

void XorBytes(void* dst, const void* src, size_t len, uint8_t key)
{
    typedef uint8_t Block __attribute__((vector_size(16)));   // one SSE register; memcpy keeps it unaligned
    auto* out = static_cast<uint8_t*>(dst);
    const auto* in = static_cast<const uint8_t*>(src);
    Block wide;
    std::memset(&wide, key, sizeof wide);
    size_t i = 0;
    for (; i + 16 <= len; i += 16) {
        Block b;
        std::memcpy(&b, in + i, 16);
        b ^= wide;
        std::memcpy(out + i, &b, 16);
    }
    if (i + 8 <= len) {
        uint64_t word;
        std::memcpy(&word, in + i, 8);
        // Multiplying by 0x0101... copies the key into every byte: key 0x5A gives
        // 0x5A5A5A5A5A5A5A5A.
        word ^= 0x0101010101010101ull * key;
        std::memcpy(out + i, &word, 8);
        i += 8;
    }
    if (i + 4 <= len) {   // a reader loading a field from these bytes right away finds it in one store
        uint32_t word;
        std::memcpy(&word, in + i, 4);
        word ^= 0x01010101u * key;
        std::memcpy(out + i, &word, 4);
        i += 4;
    }
    for (; i < len; ++i) out[i] = static_cast<uint8_t>(in[i] ^ key);
}

bool ScrambledFile::Open(const char* cp932Path, uint8_t key)
{
    file_ = OpenRead(cp932Path);
    if (!file_) return false;
    struct stat st;
    if (::fstat(::fileno(file_.get()), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::setvbuf(file_.get(), nullptr, _IONBF, 0);   // this class buffers
    key_ = key;
    size_ = static_cast<uint64_t>(st.st_size);
    consumed_ = 0;
    // An empty buffer makes the first Read go through ReadAcross, which fills it.
    pos_ = end_ = 0;
    // The capacity is never zero, even for an empty file: a 100-byte file gets 101 bytes and large
    // files get BufferSize.
    capacity_ = static_cast<size_t>(std::min<uint64_t>(BufferSize, size_ + 1));
    buffer_ = std::make_unique_for_overwrite<uint8_t[]>(capacity_);
    return true;
}

bool ScrambledFile::ReadAcross(void* dst, size_t n)
{
    auto* out = static_cast<uint8_t*>(dst);
    while (n > 0) {
        // When the file ends mid-request, the bytes already copied stay in dst and in consumed_.
        if (pos_ == end_ && !Refill()) return false;
        const size_t take = std::min(n, end_ - pos_);
        XorBytes(out, buffer_.get() + pos_, take, key_);
        pos_ += take;
        consumed_ += take;
        out += take;
        n -= take;
    }
    return true;
}

bool ScrambledFile::Refill()
{
    pos_ = 0;
    // fread may return fewer bytes than the capacity; 0 at end of file or on error ends the read.
    end_ = std::fread(buffer_.get(), 1, capacity_, file_.get());
    return end_ > 0;
}

}  // namespace plat
