// Behaviour that every kind of data stream shares, run over the memory kind, the file kind and a
// minimal kind that keeps the base class's chunked line reading.

#include "engine/memory/EngineMemory.h"
#include "engine/stream/DataStream.h"
#include "engine/stream/FileStreamDataStream.h"
#include "engine/stream/MemoryDataStream.h"
#include "tests/engine/log/MessageRecorder.h"
#include "tests/engine/stream/StreamTempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// Implements only what the base class cannot, so the base's line operations run.
class PlainStream : public DataStream
{
public:
    explicit PlainStream(const std::string& content)
        : DataStream(READ | WRITE),
          m_content(content)
    {
        m_nSize = content.size();
    }

    // The position never passes the content's size, so the subtraction cannot wrap; at the end it
    // gives 0 and nothing is copied.
    std::size_t read(void* buffer, std::size_t count) override
    {
        count = std::min(count, m_content.size() - m_nPos);
        std::memcpy(buffer, m_content.data() + m_nPos, count);
        m_nPos += count;
        return count;
    }
    // Overwrites in place and never grows the content, so a case that writes must open the stream
    // with enough bytes already in it.
    std::size_t write(const void* buffer, std::size_t count) override
    {
        count = std::min(count, m_content.size() - m_nPos);
        std::memcpy(m_content.data() + m_nPos, buffer, count);
        m_nPos += count;
        return count;
    }
    // A negative count works through unsigned wrap-around: from position 2, -2 gives 0, while -3
    // gives a huge value that seek refuses.
    bool skip(std::int32_t count) override { return seek(m_nPos + count); }
    // The position just past the last byte is valid and means the end; a refused seek leaves the
    // position alone.
    bool seek(std::uint64_t position) override
    {
        if (position > m_content.size())
            return false;
        m_nPos = position;
        return true;
    }
    std::uint64_t tell() override { return m_nPos; }
    bool eof() const override { return m_nPos >= m_content.size(); }
    void close() override {}

private:
    std::string m_content;
    std::size_t m_nPos = 0;
};

struct MemoryKind
{
    static std::unique_ptr<DataStream> open(const std::string& content, const StreamTempFolder&)
    {
        // The block comes from the engine's allocator because the stream takes it over. The extra
        // byte keeps the request above zero for empty content.
        void* block = engineMalloc(content.size() + 1, 0);
        std::memcpy(block, content.data(), content.size());
        return std::make_unique<MemoryDataStream>("memory", block, content.size(), true, false);
    }
};

struct FileKind
{
    static std::unique_ptr<DataStream> open(const std::string& content, const StreamTempFolder& folder)
    {
        // A case may open several streams in one folder, so the counter gives each its own file.
        // The file has to exist first, since opening with in and out together does not create one.
        static int files = 0;
        const std::string path = folder.write("stream" + std::to_string(files++), content);
        auto* file = new std::fstream(path, std::ios_base::in | std::ios_base::out | std::ios_base::binary);
        return std::make_unique<FileStreamDataStream>(file, true);
    }
};

struct PlainKind
{
    static std::unique_ptr<DataStream> open(const std::string& content, const StreamTempFolder&)
    {
        return std::make_unique<PlainStream>(content);
    }
};

template <typename Kind>
class DataStreamKinds : public ::testing::Test
{
protected:
    // The streams are locals of the test bodies, so they are gone before the fixture's folder is
    // removed.
    std::unique_ptr<DataStream> open(const std::string& content) { return Kind::open(content, m_folder); }

    // Reads at most 256 bytes from the current position, which is enough for the short tails that
    // the cases leave.
    static std::string rest(DataStream& stream)
    {
        std::string text(256, '\0');
        text.resize(stream.read(text.data(), text.size()));
        return text;
    }

    static std::string bytesOf(DataStream& stream, std::size_t count)
    {
        EXPECT_TRUE(stream.seek(0));
        std::string text(count, '\0');
        text.resize(stream.read(text.data(), count));
        return text;
    }

    StreamTempFolder m_folder;
};

using Kinds = ::testing::Types<MemoryKind, FileKind, PlainKind>;
// Each case below runs once per kind. The fixture is a dependent base class there, which is why
// its members are reached through this->.
TYPED_TEST_SUITE(DataStreamKinds, Kinds);

TYPED_TEST(DataStreamKinds, ReadsIntegersMostSignificantByteFirst)
{
    // The length is passed because the embedded zeros would end the text early: 2 + 4 + 8 + 1 = 15
    // bytes.
    auto stream = this->open(std::string("\x12\x34\x01\x02\x03\x04\x00\x00\x00\x00\x00\x00\x00\x01\xFE", 15));
    EXPECT_EQ(stream->readUInt16(), 0x1234u);
    EXPECT_EQ(stream->readUInt32(), 0x01020304u);
    EXPECT_EQ(stream->readUInt64(), 1u);
    EXPECT_EQ(static_cast<std::int8_t>(stream->readUInt8()), -2);
}

TYPED_TEST(DataStreamKinds, WritesTheGoldenLayout)
{
    auto stream = this->open(std::string(24, '\0'));
    EXPECT_TRUE(stream->writeUInt8(0xAB));
    EXPECT_TRUE(stream->writeUInt16(0x1234));
    EXPECT_TRUE(stream->writeUInt32(0x01020304));
    EXPECT_TRUE(stream->writeUInt64(1));
    EXPECT_TRUE(stream->writeString("abc"));
    EXPECT_TRUE(stream->writeString(""));
    // 1 + 2 + 4 + 8 bytes of integers, 2 + 3 for "abc" and 2 + 0 for the empty string make 22.
    EXPECT_EQ(stream->tell(), 22u);
    // Integers are stored most significant byte first, but a string's two-byte length goes least
    // significant byte first. The literal is split because "abc" directly after \x00 would be read
    // as further hex digits.
    const std::string golden("\xAB"
                             "\x12\x34"
                             "\x01\x02\x03\x04"
                             "\x00\x00\x00\x00\x00\x00\x00\x01"
                             "\x03\x00"
                             "abc"
                             "\x00\x00",
                             22);
    EXPECT_EQ(this->bytesOf(*stream, 22), golden);
}

TYPED_TEST(DataStreamKinds, ReadsBackWhatItWrote)
{
    auto stream = this->open(std::string(20, '\0'));
    stream->writeUInt32(0xDEADBEEF);
    stream->writeUInt64(0x0102030405060708ull);
    stream->writeString("xyz");
    ASSERT_TRUE(stream->seek(0));
    EXPECT_EQ(stream->readUInt32(), 0xDEADBEEFu);
    EXPECT_EQ(stream->readUInt64(), 0x0102030405060708ull);
    EXPECT_EQ(stream->readString(), "xyz");
}

TYPED_TEST(DataStreamKinds, AShortTypedReadLeavesTheLowBytesZeroAndIsReported)
{
    MessageRecorder recorder;
    auto stream = this->open("\xAA\xBB");
    // The two bytes present fill the high half, as if zeros followed them; the next read finds
    // nothing at all and gives 0.
    EXPECT_EQ(stream->readUInt32(), 0xAABB0000u);
    EXPECT_EQ(stream->readUInt8(), 0u);
    bool reported = false;
    for (const auto& message : recorder.messages())
        reported |= message.text.find("ran past the end") != std::string::npos;
    EXPECT_TRUE(reported);
}

TYPED_TEST(DataStreamKinds, AStringHoldsOnlyTheBytesRead)
{
    struct Case
    {
        std::string bytes;
        std::string expected;
    };
    // The fourth case has only half a length and gives an empty string. In the last one the length
    // bytes 00 01 mean 0 + 1 * 256 = 256.
    const Case cases[] = {
        {std::string("\x03\x00" "abc", 5), "abc"},
        {std::string("\x00\x00", 2), ""},
        {std::string("\x05\x00" "ab", 4), "ab"}, // the length promises more than is there
        {std::string("\x01", 1), ""},
        {std::string("\x00\x01", 2) + std::string(256, 'q'), std::string(256, 'q')}, // little-endian length
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        auto stream = this->open(c.bytes);
        const String text = stream->readString();
        EXPECT_EQ(std::string(text.data(), text.size()), c.expected);
    }
}

TYPED_TEST(DataStreamKinds, WriteStringRefusesWhatTheLengthCannotHold)
{
    // Both strings would fit here, the longer one needing 2 + 65536 = 65538 bytes, so its refusal
    // comes from the 16-bit length and not from lack of room.
    auto stream = this->open(std::string(65540, '\0'));
    EXPECT_FALSE(stream->writeString(String(65536, 'x')));
    // The refusal comes before the length is written, so no half-written string is left behind.
    EXPECT_EQ(stream->tell(), 0u);
    EXPECT_TRUE(stream->writeString(String(65535, 'x')));
    EXPECT_EQ(stream->tell(), 65537u);
}

TYPED_TEST(DataStreamKinds, ReadLineStopsAtDelimitersAndTheLimit)
{
    struct Case
    {
        std::string content;
        std::size_t maxCount;
        const char* delimiters;
        std::string line;
        std::string rest;
    };
    // A line cut by the limit leaves its remainder for the next read, while a delimiter that ends
    // a line is consumed but neither stored nor counted. In the second case "ab\r\ncd" therefore
    // gives a count of 2 and leaves "cd".
    const Case cases[] = {
        {"abcdef\n", 4, "\n", "abcd", "ef\n"},
        {"ab\r\ncd", 64, "\n", "ab", "cd"},
        {"\nnext", 64, "\n", "", "next"},
        {"xy", 64, "\n", "xy", ""},
        {"a;b", 64, ";", "a", "b"},
        {"a\r;b", 64, ";", "a\r", "b"}, // a carriage return is dropped only before a newline
        {std::string(200, 'x') + "\nz", 250, "\n", std::string(200, 'x'), "z"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.content);
        auto stream = this->open(c.content);
        // The extra char holds the terminating null, which readLine writes beyond maxCount; the
        // '#' filling would show up in the comparison if it were missing.
        std::vector<char> buffer(c.maxCount + 1, '#');
        const std::size_t count = stream->readLine(buffer.data(), c.maxCount, c.delimiters);
        EXPECT_EQ(count, c.line.size());
        EXPECT_EQ(std::string(buffer.data()), c.line);
        EXPECT_EQ(this->rest(*stream), c.rest);
    }
}

TYPED_TEST(DataStreamKinds, ReadLineStringTrimsAndLeavesTheNextLine)
{
    auto stream = this->open("  hello \r\nnext");
    EXPECT_EQ(stream->readLineString(true), "hello");
    EXPECT_EQ(stream->readLineString(false), "next");

    // Unlike readLine this call takes no limit, so 300 chars come back whole. Without trimming the
    // outer spaces stay, and only the line ending goes.
    const std::string longLine(300, 'w');
    auto longStream = this->open(" " + longLine + " \r\n");
    const String line = longStream->readLineString(false);
    EXPECT_EQ(std::string(line.data(), line.size()), " " + longLine + " ");
}

TYPED_TEST(DataStreamKinds, SkipLinePassesTheDelimiter)
{
    auto stream = this->open("abc\ndef");
    // The count includes the delimiter: three letters and the newline.
    EXPECT_EQ(stream->skipLine("\n"), 4u);
    EXPECT_EQ(this->rest(*stream), "def");
    EXPECT_EQ(stream->skipLine("\n"), 0u);
}

TYPED_TEST(DataStreamKinds, PositionsOutsideTheStreamAreRefused)
{
    auto stream = this->open("abcdef");
    EXPECT_FALSE(stream->seek(7));
    EXPECT_EQ(stream->tell(), 0u);
    EXPECT_TRUE(stream->seek(6));
    EXPECT_TRUE(stream->seek(2));
    // From position 2 of 6, -3 would land before the start and 5 at position 7; both are refused
    // and the position stays at 2.
    EXPECT_FALSE(stream->skip(-3));
    EXPECT_FALSE(stream->skip(5));
    EXPECT_EQ(stream->tell(), 2u);
    EXPECT_TRUE(stream->skip(-2));
    EXPECT_TRUE(stream->skip(6));
    EXPECT_EQ(stream->tell(), 6u);
}

TYPED_TEST(DataStreamKinds, ReadAllAsStringStartsFromTheBeginning)
{
    auto stream = this->open("whole content");
    // Moves to the end first, so the full text below can only come from a rewind.
    this->rest(*stream);
    EXPECT_EQ(stream->readAllAsString(), "whole content");
}

TYPED_TEST(DataStreamKinds, NegativeCountsAreRefused)
{
    auto stream = this->open("abc");
    char buffer[4] = {};
    // Taken as an unsigned size, -1 would be a huge count; it has to be turned away before that,
    // without moving the position.
    EXPECT_EQ(stream->readBytes(buffer, -1), 0u);
    EXPECT_EQ(stream->writeBytes("x", -1), 0u);
    EXPECT_EQ(stream->tell(), 0u);
    EXPECT_EQ(stream->readBytes(buffer, 2), 2u);
}

TYPED_TEST(DataStreamKinds, LinesOfMixedEndingsReadTheSame)
{
    const std::string content = "first\n\ncrlf\r\n" + std::string(150, 'x') + "\n\r\nlast";
    const std::vector<std::string> expected = {"first", "", "crlf", std::string(150, 'x'), "", "last"};

    auto stream = this->open(content);
    std::vector<std::string> lines;
    // An empty line still consumes its delimiter, so every pass moves forward and the loop reaches
    // the end.
    while (!stream->eof())
    {
        const String line = stream->readLineString(false);
        lines.emplace_back(line.data(), line.size());
    }
    EXPECT_EQ(lines, expected);

    auto again = this->open(content);
    lines.clear();
    // 200 chars and the terminating null; the longest line has 150, so the limit splits none.
    char buffer[201];
    while (!again->eof())
        lines.emplace_back(buffer, again->readLine(buffer, 200, "\n"));
    EXPECT_EQ(lines, expected);
}
}
}
