#pragma once

#include "engine/memory/String.h"
#include "platform/log/LogSink.h"

#include <fstream>
#include <string>

namespace ZEPH
{
// The binary call-site log ("KVT_BIN_LOG"): where and when messages were logged, never their
// texts. Little-endian throughout:
//   offset 0  4 bytes   magic "KVTL"
//   offset 4  uint32    format version, 1
//   offset 8  records back to back, no count, no end marker; each record:
//     int32             level value
//     uint16 n, n bytes file name of the call site (no terminator)
//     uint16 n, n bytes function name
//     uint16 n, n bytes full source path
//     int32             line
//     int64             creation time, ns of the monotonic clock
// A string of more than 65535 bytes is stored as its first 65535 bytes. Records are not flushed
// one by one; the stream flushes when the sink is destroyed or a fatal message arrives.
class BinLogSink : public Platform::LogSink
{
public:
    explicit BinLogSink(const String& path);
    void receiveLogMessage(const Platform::LogMessage& message) override;
    void flushBuffers() override;

    // One record's bytes, as written to the file.
    static std::string encodeRecord(const Platform::LogMessage& message);

private:
    std::ofstream m_stream;
};
}
