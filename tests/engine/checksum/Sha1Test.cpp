/*
 * Checks the SHA-1 digest against published vectors, the system sha1sum and its own results for
 * split input, and compares the two implementations of the compression rounds directly. Most tests
 * go through update() and final(); the comparison of rounds bypasses them and works on raw blocks
 * and state words. Random data comes from a seeded generator, so each run sees the same bytes.
 */
#include "engine/checksum/Sha1.h"

#include "tests/engine/stream/StreamTempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

namespace ZEPH
{
namespace
{
std::string digestOf(std::string_view bytes)
{
    Sha1Digest digest;
    digest.update(bytes);
    const String text = digest.final();
    return std::string(text.data(), text.size());
}

std::string randomBytes(std::size_t size, unsigned seed)
{
    std::string data(size, '\0');
    std::mt19937 random(seed);
    for (char& byte : data)
        byte = static_cast<char>(random());
    return data;
}

TEST(Sha1Digest, MatchesThePublishedVectors)
{
    struct Case
    {
        std::string text;
        const char* digest;
    };
    // The million letters make exactly 15625 blocks of 64 bytes, so the padding there falls into a
    // block of its own.
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrs"
         "mnopqrstnopqrstu",
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases)
    {
        // Cuts the trace to 40 characters, as the last case would otherwise print a million.
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(digestOf(c.text), c.digest);
    }
}

TEST(Sha1Digest, PaddingEdgesAroundOneFinalBlock)
{
    // 55 bytes leave room for the 0x80 byte and the length; 56 push the length into a second block.
    struct Case
    {
        std::size_t length;
        const char* digest;
    };
    // At 63 only the 0x80 byte still fits the first block; at 64 not even that, and all padding
    // moves to the next.
    const Case cases[] = {
        {55, "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {56, "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {63, "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
        {64, "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(digestOf(std::string(c.length, 'a')), c.digest);
    }
}

TEST(Sha1Digest, FinalStartsAfresh)
{
    Sha1Digest digest;
    digest.update("abc");
    // final() also resets the state: a second call returns the digest of empty input, and the
    // object can then be used again. It is therefore no way to peek at a running hash.
    EXPECT_EQ(digest.final(), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(digest.final(), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    digest.update("abc");
    EXPECT_EQ(digest.final(), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Sha1Digest, PiecewiseUpdatesEqualOneUpdate)
{
    const std::string data = randomBytes(1000, 3);
    const std::string expected = digestOf(data);
    for (std::size_t split : {1u, 55u, 56u, 63u, 64u, 65u, 128u, 999u})
    {
        SCOPED_TRACE(split);
        Sha1Digest digest;
        // substr clamps the last piece. With split 64 there are 15 whole blocks and then 40 bytes;
        // with 999 a single byte is left.
        for (std::size_t at = 0; at < data.size(); at += split)
            digest.update(std::string_view(data).substr(at, split));
        const String text = digest.final();
        EXPECT_EQ(std::string(text.data(), text.size()), expected);
    }
}

TEST(Sha1Digest, HardwareRoundsEqualPortableRounds)
{
    // Calling the hardware rounds needs processor support, so the test is skipped, not passed,
    // where that is absent.
    if (!Sha1Rounds::hardwareAvailable())
        GTEST_SKIP() << "no SHA instructions on this processor";
    // 37 blocks in one call also test that the state is carried from block to block.
    const std::string data = randomBytes(64 * 37, 5);
    const auto* blocks = reinterpret_cast<const std::uint8_t*>(data.data());
    // The standard SHA-1 starting state. The rounds update it in place, so each implementation
    // needs its own copy with equal values.
    std::uint32_t portable[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    std::uint32_t hardware[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    Sha1Rounds::compressPortable(portable, blocks, 37);
    Sha1Rounds::compressHardware(hardware, blocks, 37);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(portable[i], hardware[i]) << "word " << i;
}

TEST(Sha1Digest, AgreesWithTheSystemSha1sum)
{
    StreamTempFolder folder;
    // 119 and 120 repeat the 55 and 56 edge behind one full block, as 64 + 55 = 119.
    for (std::size_t size : {0u, 1u, 55u, 56u, 119u, 120u, 4096u, 300001u})
    {
        SCOPED_TRACE(size);
        const std::string data = randomBytes(size, static_cast<unsigned>(size));
        const std::string path = folder.write("data.bin", data);
        const std::string sums = (folder.path() / "sum.txt").string();
        ASSERT_EQ(std::system(("sha1sum '" + path + "' > '" + sums + "'").c_str()), 0);
        EXPECT_EQ(digestOf(data), folder.read("sum.txt").substr(0, 40));
    }
}
}
}
