/*
 * Pins the binary log format byte by byte: an eight-byte header, then records with no separator
 * between them. One sample message is encoded and compared with a hand-written record, alone, with
 * an overlong string, and read back from a file.
 */
#include "engine/log/BinLogSink.h"

#include "engine/log/LogConfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace ZEPH
{
namespace
{
// The line and time have differing bytes, so a wrong byte order shows: 258 is 0x102 and must be
// stored as 02 01 00 00.
Platform::LogMessage callSite()
{
    Platform::LogMessage message;
    message.level = LogLevels::Error;
    message.fileName = "a.cpp";
    message.function = "f";
    message.filePath = "/x/a.cpp";
    message.line = 258;
    message.timeNs = 0x0102030405060708;
    message.text = "never stored";
    return message;
}

// The explicit length, 36 in all, keeps the zero bytes that would otherwise end the string. The
// literals are split because "a" and "f" are hex digits and would be swallowed by the escape
// before them.
const std::string GoldenRecord("\x20\x03\x00\x00"                      // level 800
                               "\x05\x00" "a.cpp"                      // file name
                               "\x01\x00" "f"                          // function
                               "\x08\x00" "/x/a.cpp"                   // full path
                               "\x02\x01\x00\x00"                      // line 258
                               "\x08\x07\x06\x05\x04\x03\x02\x01",     // time
                               4 + 7 + 3 + 10 + 4 + 8);

TEST(BinLogSink, RecordBytesAreLittleEndianWithoutTheText)
{
    EXPECT_EQ(BinLogSink::encodeRecord(callSite()), GoldenRecord);
}

TEST(BinLogSink, OverlongStringsKeepTheirFirst65535Bytes)
{
    Platform::LogMessage message = callSite();
    const std::string function = std::string(65535, 'g') + "tail";
    message.function = function;
    const std::string record = BinLogSink::encodeRecord(message);
    const std::size_t at = 4 + 7; // after level and file name
    EXPECT_EQ(record.substr(at, 2), "\xFF\xFF");
    EXPECT_EQ(record.substr(at + 2, 65535), std::string(65535, 'g'));
    // The one-byte function name is replaced by 65535 bytes: 36 - 1 + 65535 = 65570. The length
    // field stays two bytes wide.
    EXPECT_EQ(record.size(), GoldenRecord.size() - 1 + 65535);
}

TEST(BinLogSink, FileIsHeaderThenRecordsBackToBack)
{
    const std::string path = ::testing::TempDir() + "BinLogSinkTest.bin";
    {
        // The inner scope destroys the sink before the file is read, so nothing is left unwritten.
        BinLogSink sink(path.c_str());
        sink.receiveLogMessage(callSite());
        sink.receiveLogMessage(callSite());
    }
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, std::string("KVTL\x01\x00\x00\x00", 8) + GoldenRecord + GoldenRecord);
    std::remove(path.c_str());
}
}
}
