#pragma once

#include "engine/stream/DataStream.h"

#include <fstream>
#include <istream>

namespace ZEPH
{
// A data stream over a standard input stream, input-file stream or input-output-file stream.
// With freeOnClose the stream objects belong to this stream and are deleted on close.
class FileStreamDataStream : public DataStream
{
public:
    // freeOnClose has no default here, so that a call without a size cannot take this form.
    FileStreamDataStream(const String& name, std::ifstream* stream, std::size_t size, bool freeOnClose);
    FileStreamDataStream(const String& name, std::istream* stream, std::size_t size, bool freeOnClose);
    // Measures the size by seeking to the end; the stream then stands at its start.
    FileStreamDataStream(const String& name, std::istream* stream, bool freeOnClose = true);
    // Readable and writable; the size is measured.
    explicit FileStreamDataStream(std::fstream* stream, bool freeOnClose = true);
    ~FileStreamDataStream() override;

    std::size_t read(void* buffer, std::size_t count) override;
    // Answers count only when the file stream took every byte.
    std::size_t write(const void* buffer, std::size_t count) override;
    // One delimiter character only; throws the engine exception for an empty delimiter text and
    // for a stream error other than a line longer than the buffer.
    std::size_t readLine(char* buffer, std::size_t maxCount, const String& delimiters = "\n") override;
    bool skip(std::int32_t count) override;
    bool seek(std::uint64_t position) override;
    std::uint64_t tell() override;
    bool eof() const override;
    void close() override;

private:
    void measureSize();
    // The end of the stream, the read position left where it was; -1 when it cannot be told.
    std::streamoff endPosition();
    std::size_t readLineWithDelimiter(char* buffer, std::size_t maxCount, char delimiter);

    std::istream* m_pStream = nullptr;
    std::ifstream* m_pFStreamRO = nullptr;
    std::fstream* m_pFStream = nullptr;
    bool m_bFreeOnClose = false;
};
}
