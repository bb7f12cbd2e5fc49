/*
 * Tests one-call gzip compression and expansion against zlib and the system gzip, and pins their
 * status codes. In both calls the length argument goes in as the capacity of the destination and
 * comes back as the bytes written; on the failures checked here it keeps its old value. The
 * helpers wrap these calls in strings, so most tests compare whole bodies, and tests of refusals
 * call the functions directly to see the length as well.
 */
#include "engine/compress/Gzip.h"

#include "tests/engine/stream/StreamTempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

namespace ZEPH
{
namespace
{
std::string randomBody(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

std::string compressed(const std::string& body)
{
    // Random bytes do not shrink, and gzip adds a header and trailer, so the output can be longer
    // than the body; the extra 1024 bytes leave room for that.
    std::string packed(body.size() + 1024, '\0');
    std::uint32_t length = static_cast<std::uint32_t>(packed.size());
    // An EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_EQ(gzipCompress(body.data(), static_cast<std::uint32_t>(body.size()), packed.data(), length), 0);
    packed.resize(length);
    return packed;
}

// Expands into exactly capacity bytes; the status and what came out.
std::pair<std::int32_t, std::string> expanded(const std::string& packed, std::size_t capacity)
{
    std::string body(capacity, '#');
    std::uint32_t length = static_cast<std::uint32_t>(capacity);
    const std::int32_t status =
        gzipDecompress(packed.data(), static_cast<std::uint32_t>(packed.size()), body.data(), length);
    // After a failure the length does not tell how much was written, so the body is returned
    // empty.
    body.resize(status == 0 ? length : 0);
    return {status, body};
}

// zlib's own bytes for the body, from a deflater made for it alone.
std::string freshlyDeflated(const std::string& body)
{
    z_stream stream{};
    // 31 is the largest window, 15 bits, plus 16, which tells zlib to write a gzip wrapper instead
    // of its own.
    EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound depends on the settings, so it is asked for after the set-up. It is large enough
    // for a single deflate call with Z_FINISH to complete the stream.
    std::string packed(deflateBound(&stream, body.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

TEST(Gzip, EveryBodyComesOutAsAFreshDeflaterWritesIt)
{
    // Bodies one after another on one thread, one of them refused for want of room between.
    const std::string bodies[] = {randomBody(300000, 5), std::string(70000, 'q'), "short", randomBody(5000, 9)};
    for (const std::string& body : bodies)
    {
        SCOPED_TRACE(body.size());
        EXPECT_EQ(compressed(body), freshlyDeflated(body));
        // Four bytes cannot hold even the 10-byte gzip header, so this call fails partway. Nothing
        // it leaves behind may show in the next body, which must again match a fresh deflater byte
        // for byte.
        char tiny[4];
        std::uint32_t length = sizeof(tiny);
        EXPECT_NE(gzipCompress(body.data(), static_cast<std::uint32_t>(body.size()), tiny, length), 0);
    }
}

TEST(Gzip, RoundTripsBodies)
{
    const std::string bodies[] = {"x", "hello gzip body", std::string(100000, 'a'), randomBody(300000, 3)};
    for (const std::string& body : bodies)
    {
        SCOPED_TRACE(body.size());
        const std::string packed = compressed(body);
        // A gzip member has at least a 10-byte header and an 8-byte trailer. The ASSERT also
        // guards the two index accesses below.
        ASSERT_GE(packed.size(), 18u);
        EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x1f);
        EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x8b);
        EXPECT_EQ(expanded(packed, body.size()), std::make_pair(0, body));
        // With 10 bytes to spare the reported length must be that of the body; returning the
        // capacity would leave '#' filler at the end and break the comparison.
        EXPECT_EQ(expanded(packed, body.size() + 10), std::make_pair(0, body));
    }
}

TEST(Gzip, CompressRefusesAnEmptySource)
{
    char destination[64];
    std::uint32_t length = 64;
    EXPECT_EQ(gzipCompress("", 0, destination, length), Z_DATA_ERROR);
    EXPECT_EQ(gzipCompress(nullptr, 5, destination, length), Z_DATA_ERROR);
    EXPECT_EQ(length, 64u);
}

TEST(Gzip, CompressIntoTooSmallADestinationFails)
{
    // Input left when the destination fills: the count of unconsumed bytes.
    const std::string big = randomBody(200000, 5);
    std::string destination(64, '\0');
    std::uint32_t length = 64;
    // This failure is positive, while zlib's error codes are negative, so a caller has to compare
    // with zero and not just look for negative values.
    EXPECT_GT(gzipCompress(big.data(), static_cast<std::uint32_t>(big.size()), destination.data(), length), 0);
    EXPECT_EQ(length, 64u);

    // All input taken, but the finished stream does not fit: a zlib status, never success.
    const std::string small = randomBody(100, 6);
    // 100 random bytes do not fit into 40, though the deflater can take them all in. The buffer
    // has 64 bytes, but the length passed is the limit that counts.
    length = 40;
    EXPECT_EQ(gzipCompress(small.data(), 100, destination.data(), length), Z_BUF_ERROR);
    EXPECT_EQ(length, 40u);
}

TEST(Gzip, ExpansionThatRunsOutOfRoomFails)
{
    const std::string body = randomBody(5000, 7);
    const std::string packed = compressed(body);
    // 4999 is one byte short of the body, the narrowest way to run out of room.
    for (std::size_t capacity : {std::size_t(0), std::size_t(1), std::size_t(4999)})
    {
        SCOPED_TRACE(capacity);
        std::string destination(capacity + 1, '\0');
        std::uint32_t length = static_cast<std::uint32_t>(capacity);
        EXPECT_EQ(gzipDecompress(packed.data(), static_cast<std::uint32_t>(packed.size()), destination.data(),
                                 length),
                  Z_BUF_ERROR);
        EXPECT_EQ(length, capacity);
    }
}

TEST(Gzip, ExpansionRefusesDataThatIsNotWholeGzip)
{
    const std::string body = "some body that is long enough to compress into a few bytes";
    std::string zlibData(compressBound(body.size()), '\0');
    uLongf zlibLength = zlibData.size();
    // compress() writes the zlib wrapper around its deflate data, so this input is valid but of
    // the wrong format.
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(zlibData.data()), &zlibLength,
                       reinterpret_cast<const Bytef*>(body.data()), body.size()),
              Z_OK);
    zlibData.resize(zlibLength);

    std::string corrupt = compressed(body);
    // The trailer is four bytes of CRC-32 and four of length. The deflate data stays intact, so
    // only the checksum comparison can notice the change.
    corrupt[corrupt.size() - 6] ^= 0x55; // inside the CRC-32
    const std::string packed = compressed(body);

    struct Case
    {
        const char* what;
        std::string data;
    };
    // The truncated case loses just the length field at the very end; the whole body could be
    // expanded, and yet the data must be refused.
    const Case cases[] = {
        {"zlib format", zlibData},
        {"truncated", packed.substr(0, packed.size() - 4)},
        {"header only", packed.substr(0, 10)},
        {"empty", ""},
        {"corrupt", corrupt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The 100 spare bytes rule out lack of room, which would be reported as Z_BUF_ERROR.
        EXPECT_EQ(expanded(c.data, body.size() + 100).first, Z_DATA_ERROR);
    }
}

TEST(Gzip, ReadsWhatTheSystemGzipWroteAndTheOtherWayRound)
{
    StreamTempFolder folder;
    const std::string body = randomBody(2000, 9) + std::string(50000, 'z');
    folder.write("body.bin", body);
    const std::string quoted = "'" + folder.path().string() + "'";
    ASSERT_EQ(std::system(("gzip -c " + quoted + "/body.bin > " + quoted + "/system.gz").c_str()), 0);
    // Given a file, gzip normally stores its name in the header, so the reader has to cope with
    // that optional field.
    EXPECT_EQ(expanded(folder.read("system.gz"), body.size()), std::make_pair(0, body));

    folder.write("ours.gz", compressed(body));
    ASSERT_EQ(std::system(("gzip -dc " + quoted + "/ours.gz > " + quoted + "/ours.bin").c_str()), 0);
    EXPECT_EQ(folder.read("ours.bin"), body);
}
}
}
