/*
 * Checks the stream kind that wraps a standard stream: reading lines from in-memory text, and
 * sizes, write access and closing on real files. Whether it can write depends on the kind of
 * standard stream it is given, as only the read-write file stream is writable here. Bytes written
 * are looked for in the file only after close.
 */
#include "engine/stream/FileStreamDataStream.h"

#include "engine/exception/Exception.h"
#include "tests/engine/log/MessageRecorder.h"
#include "tests/engine/stream/StreamTempFolder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ZEPH
{
namespace
{
// The wrapped stream is handed over for the result to own. Returning the temporary directly builds
// it in the caller's variable, so no copy or move takes place.
FileStreamDataStream textStream(const std::string& text)
{
    return FileStreamDataStream("text", new std::istringstream(text), true);
}

TEST(FileStreamDataStream, ReadLineOfEmptyAndLastLines)
{
    auto stream = textStream("\nyz");
    // The old text would still be there if an empty line did not write its terminating null.
    char line[16] = "junk";
    EXPECT_EQ(stream.readLine(line, 15, "\n"), 0u);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(stream.readLine(line, 15, "\n"), 2u);
    EXPECT_STREQ(line, "yz");
    EXPECT_TRUE(stream.eof());
}

TEST(FileStreamDataStream, ALineLongerThanTheBufferIsReadOnByTheNextCall)
{
    auto stream = textStream("abcdefgh\nz");
    char line[5];
    EXPECT_EQ(stream.readLine(line, 4, "\n"), 4u);
    EXPECT_STREQ(line, "abcd");
    // A delimiter right after a full buffer is still consumed.
    EXPECT_EQ(stream.readLine(line, 4, "\n"), 4u);
    EXPECT_STREQ(line, "efgh");
    // Had the newline after "efgh" been left in place, this call would return an empty line
    // instead of "z".
    EXPECT_EQ(stream.readLine(line, 4, "\n"), 1u);
    EXPECT_STREQ(line, "z");
}

TEST(FileStreamDataStream, ReadLineTakesOneDelimiter)
{
    MessageRecorder recorder;
    auto stream = textStream("a;b,c");
    char line[8];
    try
    {
        // The throw comes before anything is read, so the next readLine still finds "a".
        stream.readLine(line, 7, "");
        ADD_FAILURE() << "an empty delimiter text must throw";
    }
    catch (const Exception& error)
    {
        EXPECT_EQ(error.getMessage(), "Error: No delimiter provided ------ FileStreamDataStream::readLine");
        EXPECT_EQ(error.getLine(), 0);
    }
    // The text gives "a" whether one or both delimiters count, so it is the recorded warning that
    // tells them apart.
    EXPECT_EQ(stream.readLine(line, 7, ";,"), 1u);
    EXPECT_STREQ(line, "a");
    bool warned = false;
    for (const auto& message : recorder.messages())
        warned |= message.text == "WARNING: FileStreamDataStream::readLine ------ using only first delimeter";
    EXPECT_TRUE(warned);
}

TEST(FileStreamDataStream, MeasuresItsSize)
{
    StreamTempFolder folder;
    const std::string path = folder.write("data.bin", "0123456789");
    FileStreamDataStream readOnly("data.bin", new std::ifstream(path, std::ios_base::binary), 10, true);
    EXPECT_EQ(readOnly.size(), 10u);
    FileStreamDataStream measured("data.bin", new std::ifstream(path, std::ios_base::binary), true);
    EXPECT_EQ(measured.size(), 10u);
    // Finding the size means going to the end of the file, and the position has to be back at 0
    // afterwards.
    EXPECT_EQ(measured.tell(), 0u);
}

TEST(FileStreamDataStream, OnlyAReadWriteFileStreamWrites)
{
    StreamTempFolder folder;
    const std::string path = folder.write("data.bin", "0123");
    FileStreamDataStream readOnly("data.bin", new std::ifstream(path, std::ios_base::binary), 4, true);
    EXPECT_TRUE(readOnly.isReadable());
    EXPECT_FALSE(readOnly.isWritable());
    EXPECT_EQ(readOnly.write("ab", 2), 0u);
    readOnly.close();

    FileStreamDataStream readWrite(new std::fstream(path, std::ios_base::in | std::ios_base::out | std::ios_base::binary));
    EXPECT_TRUE(readWrite.isWritable());
    EXPECT_EQ(readWrite.write("ab", 2), 2u);
    // Closing brings buffered bytes into the file before it is read back. The result "ab23" shows
    // that opening did not truncate it.
    readWrite.close();
    EXPECT_EQ(folder.read("data.bin"), "ab23");
}

TEST(FileStreamDataStream, AWriteTheFileDidNotTakeAnswersZero)
{
    StreamTempFolder folder;
    // Opening a folder as a file fails, so every write to the stream fails.
    FileStreamDataStream stream(new std::fstream(folder.path(), std::ios_base::in | std::ios_base::out));
    EXPECT_EQ(stream.write("ab", 2), 0u);
    EXPECT_FALSE(stream.writeUInt32(1));
}

TEST(FileStreamDataStream, AClosedStreamHoldsNothing)
{
    auto stream = textStream("abc");
    stream.close();
    char buffer[4];
    EXPECT_EQ(stream.read(buffer, 3), 0u);
    EXPECT_TRUE(stream.eof());
    EXPECT_FALSE(stream.seek(0));
    // Closing a second time must do nothing, as the wrapped stream is already gone.
    stream.close();
}
}
}
