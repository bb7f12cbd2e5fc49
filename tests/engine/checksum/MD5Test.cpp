/*
 * Checks MD5 against known vectors, against the system md5sum and against itself when the input
 * arrives in pieces. The same hash is fed through a string, a pointer with a length, a stream and
 * repeated updates, and the results have to agree. Random inputs use fixed seeds, so a failure
 * repeats on the next run.
 */
#include "engine/checksum/MD5.h"

#include "tests/engine/stream/StreamTempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace ZEPH
{
namespace
{
std::string hexOf(MD5& md5)
{
    const String text = md5.hexdigest();
    return std::string(text.data(), text.size());
}

TEST(MD5, MatchesTheVectorsOfRfc1321)
{
    struct Case
    {
        const char* text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        MD5 fromText{String(c.text)};
        EXPECT_EQ(hexOf(fromText), c.digest);
        std::istringstream stream(c.text);
        MD5 fromStream(stream);
        EXPECT_EQ(hexOf(fromStream), c.digest);
    }
}

TEST(MD5, PiecewiseUpdatesEqualOneUpdate)
{
    std::string data(1000, '\0');
    std::mt19937 random(7);
    for (char& byte : data)
        byte = static_cast<char>(random());
    MD5 whole(data.data(), data.size());
    const MD5::Digest expected = whole.digest();

    // Padding needs one byte plus eight for the length in a 64-byte block: 55 + 1 + 8 = 64 just
    // fits, while 56 spills into another block. Split 0 makes the first update empty, and 999
    // leaves a single byte for the second.
    for (std::size_t split : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 127u, 999u})
    {
        SCOPED_TRACE(split);
        MD5 pieces;
        pieces.update(data.data(), split);
        pieces.digest(); // taking a digest must not end the hash
        pieces.update(data.data() + split, data.size() - split);
        EXPECT_EQ(pieces.digest(), expected);
    }
}

TEST(MD5, AFailedStreamHashesNothing)
{
    std::istringstream stream("content");
    // The stream has failed before the hash reads it, so the text never counts and the digest is
    // that of empty input.
    stream.setstate(std::ios_base::failbit);
    MD5 md5(stream);
    EXPECT_EQ(hexOf(md5), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(MD5, AgreesWithTheSystemMd5sum)
{
    StreamTempFolder folder;
    std::mt19937 random(11);
    for (std::size_t size : {0u, 55u, 56u, 64u, 1023u, 1024u, 1025u, 300000u})
    {
        SCOPED_TRACE(size);
        std::string data(size, '\0');
        for (char& byte : data)
            byte = static_cast<char>(random());
        const std::string path = folder.write("data.bin", data);
        const std::string sums = (folder.path() / "sum.txt").string();
        ASSERT_EQ(std::system(("md5sum '" + path + "' > '" + sums + "'").c_str()), 0);
        // md5sum prints the 32 hex digits first and the file name after them.
        const std::string expected = folder.read("sum.txt").substr(0, 32);

        // Binary mode keeps the random bytes from being translated as line ends on platforms that
        // do so.
        std::ifstream file(path, std::ios_base::binary);
        MD5 md5(file);
        EXPECT_EQ(hexOf(md5), expected);
    }
}

TEST(MD5, HexTextUsesLowercaseDigits)
{
    // 0x00 and 0x0f show that a leading zero is kept, so each byte gives exactly two digits.
    const unsigned char bytes[] = {0x00, 0x0f, 0xa0, 0xff};
    const String text = toHexString(bytes, sizeof(bytes));
    EXPECT_EQ(std::string(text.data(), text.size()), "000fa0ff");
}
}
}
