/*
 * Tests the XOR scrambling helpers. XorBytes must match a bytewise XOR with a one-byte key for
 * every length and start offset, both into another buffer and in place. ScrambledFile must read a
 * scrambled file back as plain bytes in pieces of any size and report how much is left. The file
 * test writes a scrambled temporary file with mkstemp, opens it with the same key, reads it in
 * uneven steps, and checks that a read past the end fails.
 */
#include "ScrambledFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

constexpr uint8_t kKey = 0xA7;

std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> bytes(n);
    // Adding i >> 8 shifts the pattern every 256 bytes, so it does not repeat there: byte 0 is 0,
    // while byte 256 is (7936 + 1) mod 256 = 1.
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + (i >> 8));
    return bytes;
}

TEST(XorBytes, EveryLengthAndOffsetMatchesTheBytewiseResult)
{
    const std::vector<uint8_t> source = Pattern(80);
    // Offsets 0 to 3 start the data at every alignment modulo 4, and each length runs to the end
    // of the 80 bytes.
    for (size_t offset = 0; offset < 4; ++offset)
        for (size_t length = 0; length + offset <= source.size(); ++length) {
            SCOPED_TRACE(testing::Message() << "offset " << offset << " length " << length);
            // apart starts as 0x55 everywhere, so any write outside the range shows. inPlace
            // starts as a copy, so bytes outside the range must keep their source values.
            std::vector<uint8_t> apart(source.size(), 0x55), inPlace = source;
            plat::XorBytes(apart.data() + offset, source.data() + offset, length, kKey);
            plat::XorBytes(inPlace.data() + offset, inPlace.data() + offset, length, kKey);
            for (size_t i = 0; i < source.size(); ++i) {
                const bool inside = i >= offset && i < offset + length;
                ASSERT_EQ(apart[i], inside ? source[i] ^ kKey : 0x55) << i;
                ASSERT_EQ(inPlace[i], inside ? source[i] ^ kKey : source[i]) << i;
            }
        }
}

TEST(ScrambledFile, ReadsAcrossItsBufferAndRefusesToReadPastTheEnd)
{
    const std::vector<uint8_t> plain = Pattern(600 * 1024 + 5);   // over two buffers of 256 KiB
    std::vector<uint8_t> scrambled(plain.size());
    plat::XorBytes(scrambled.data(), plain.data(), plain.size(), kKey);
    char path[] = "/tmp/tsl-scrambled-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, scrambled.data(), scrambled.size()), static_cast<ssize_t>(scrambled.size()));
    ::close(fd);

    plat::ScrambledFile in;
    ASSERT_TRUE(in.Open(path, kKey));
    std::vector<uint8_t> read(plain.size());
    size_t at = 0;
    // The steps add up to 562864 bytes, which leaves 51541 of the 614405 for the final read.
    for (size_t step : {12, 416, 1, 262000, 7, 300000, 416, 12}) {   // inside the buffer and across refills
        ASSERT_TRUE(in.Read(read.data() + at, step));
        at += step;
    }
    const size_t rest = plain.size() - at;
    EXPECT_EQ(in.Remaining(), rest);
    ASSERT_TRUE(in.Read(read.data() + at, rest));
    EXPECT_EQ(read, plain);
    uint8_t extra = 0;
    // Once the last byte has been read, even a one-byte read must fail, and Remaining stays 0.
    EXPECT_FALSE(in.Read(&extra, 1));
    EXPECT_EQ(in.Remaining(), 0u);
    std::remove(path);
}

}  // namespace
