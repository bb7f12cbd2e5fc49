/*
 * Tests the buffered zlib streams by deflating into a byte container and inflating from it again,
 * with zlib's own one-call functions as the independent judge. A deflate stream keeps writing to
 * the target it was given, so the target is complete only after finish() or the destructor. The
 * remaining tests pin the return codes for late writes and broken input, and the exception for a
 * set-up zlib refuses.
 */
#include "engine/compress/ZlibDeflateStream.h"
#include "engine/compress/ZlibInflateStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <zlib.h>

namespace ZEPH
{
namespace
{
std::string randomText(std::size_t size, unsigned seed)
{
    // Letters from a small alphabet: compressible, yet not trivially so.
    std::mt19937 random(seed);
    std::string text(size, '\0');
    for (char& c : text)
        c = static_cast<char>('a' + random() % 6);
    return text;
}

ZlibDeflateStream::Target deflated(const std::string& body, std::size_t pieces = 1)
{
    ZlibDeflateStream::Target target;
    ZlibDeflateStream stream(target);
    // Adding 1 makes the step at least 1 and keeps the number of writes within pieces. For 1000
    // bytes in 7 pieces it is 143: six writes of 143 and a last one of 142.
    const std::size_t step = body.size() / pieces + 1;
    for (std::size_t at = 0; at < body.size(); at += step)
        EXPECT_EQ(stream.write(body.data() + at, std::min(step, body.size() - at)), 0);
    // An explicit finish exposes its status and completes the target before it is returned,
    // instead of leaving that to the destructor.
    EXPECT_EQ(stream.finish(), 0);
    return target;
}

std::string text(const String& value)
{
    return std::string(value.data(), value.size());
}

TEST(ZlibStream, RoundTripsThroughTheBufferedStreams)
{
    struct Case
    {
        std::size_t size;
        std::size_t pieces;
    };
    // 3,000,000 bytes in one write is three buffers' worth at once.
    const Case cases[] = {{1, 1}, {1000, 7}, {3000000, 1}, {2500000, 9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        const std::string body = randomText(c.size, static_cast<unsigned>(c.size));
        const ZlibDeflateStream::Target target = deflated(body, c.pieces);

        // zlib itself judges the format.
        std::string check(body.size(), '\0');
        uLongf checkLength = check.size();
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(check.data()), &checkLength, target.data(), target.size()),
                  Z_OK);
        EXPECT_EQ(checkLength, body.size());
        // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text.
        EXPECT_TRUE(check == body);
        // Saved bytes stay zlib's own, byte for byte.
        std::vector<Bytef> zlibOwn(compressBound(body.size()));
        uLongf zlibLength = zlibOwn.size();
        ASSERT_EQ(compress2(zlibOwn.data(), &zlibLength, reinterpret_cast<const Bytef*>(body.data()), body.size(),
                            Z_DEFAULT_COMPRESSION),
                  Z_OK);
        zlibOwn.resize(zlibLength);
        // Equality must hold however the writes were split; a flush between writes would put extra
        // bytes into the stream.
        EXPECT_TRUE(std::equal(target.begin(), target.end(), zlibOwn.begin(), zlibOwn.end()));

        ZlibInflateStream inflater(target.data(), target.size());
        String out;
        EXPECT_EQ(inflater.readAll(out), static_cast<std::int64_t>(body.size()));
        EXPECT_TRUE(text(out) == body);
    }
}

TEST(ZlibStream, DestructionFinishesTheTarget)
{
    ZlibDeflateStream::Target target;
    {
        // The inner block ends the stream's life before the target is read. 26 is the length of
        // the text without its terminating NUL.
        ZlibDeflateStream stream(target);
        ASSERT_EQ(stream.write("finished by the destructor", 26), 0);
    }
    ZlibInflateStream inflater(target.data(), target.size());
    String out;
    EXPECT_EQ(inflater.readAll(out), 26);
    EXPECT_EQ(out, "finished by the destructor");
}

TEST(ZlibStream, WritesAfterFinishAreRefused)
{
    ZlibDeflateStream::Target target;
    ZlibDeflateStream stream(target);
    EXPECT_EQ(stream.finish(), 0);
    const std::size_t size = target.size();
    EXPECT_EQ(stream.write("late", 4), -2);
    // A second finish succeeds but does nothing: the trailer is not written twice, as the
    // unchanged size shows.
    EXPECT_EQ(stream.finish(), 0);
    EXPECT_EQ(target.size(), size);
}

TEST(ZlibStream, ReadAllReportsBrokenInput)
{
    const std::string body = randomText(200000, 1);
    const ZlibDeflateStream::Target target = deflated(body);

    ZlibInflateStream truncated(target.data(), target.size() / 2);
    String out;
    // Input that ends early gives -2, yet the text expanded so far stays in out and is a true
    // prefix of the body.
    EXPECT_EQ(truncated.readAll(out), -2);
    EXPECT_FALSE(out.empty());
    EXPECT_LT(out.size(), body.size());
    EXPECT_TRUE(body.compare(0, out.size(), text(out)) == 0);

    const unsigned char notZlib[] = {0x12, 0x34, 0x56, 0x78};
    ZlibInflateStream garbage(notZlib, sizeof(notZlib));
    EXPECT_EQ(garbage.readAll(out), -2);
    // out still held the text of the truncated read, so being empty now shows that readAll drops
    // old content even when it fails at once.
    EXPECT_TRUE(out.empty());

    const ZlibDeflateStream::Target nothing = deflated("");
    ZlibInflateStream empty(nothing.data(), nothing.size());
    // The empty body still makes a well-formed stream. Reading it gives -1, neither 0 nor the -2
    // of broken input, so callers can tell the two apart.
    EXPECT_EQ(empty.readAll(out), -1);
}

TEST(ZlibStream, AnUnusableSetUpThrows)
{
    try
    {
        // zlib does not accept a window of 3 bits and answers Z_STREAM_ERROR, the -2 in the
        // message. The constructor must throw, so the next line is reached only if it did not.
        ZlibStream stream(false, Z_DEFAULT_COMPRESSION, 3);
        ADD_FAILURE() << "window bits 3 must be refused";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "failed to initialize zlib. code: -2");
    }
}
}
}
