#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace ZEPH
{
// Reader of pack files: many resource files in one file with a table of named entries.
//
// Pack file, little-endian:
//   offset 0          u32  table offset from the start of the file
//   offset 4          i32  entry count
//   offset 8          64   header block (kept, not interpreted)
//   table offset      80 x entry count: the entry table
// Entry (80 bytes):
//   0   64  name, zero-terminated, at most 63 characters, '/'-separated
//   64  u32 data offset from the start of the file
//   68  u32 size of the content
//   72  u32 stored size at the data offset
//   76  u8  compression: 0 stored, 1 zlib stream (with header); an entry under 8 bytes is
//           stored as is whatever this says; other values cannot be read
//   77  u8  kind: 1 present; 0 ends the listing, 2 is a deleted entry
//   78  2   padding
// Offsets and sizes are checked against the file's length, and a compressed entry's size
// against what its stored bytes can inflate to, before any buffer is sized from them.
class CLizArchive
{
public:
    static constexpr std::uint32_t kHeaderSize = 72;
    static constexpr std::uint32_t kEntrySize = 80;
    static constexpr std::uint32_t kNameSize = 64;
    static constexpr std::uint32_t kKeptBufferLimit = 1048576;
    // Deflate cannot expand beyond about 1032:1; a larger claimed size is damage.
    static constexpr std::uint32_t kMaxInflateRatio = 1032;

    struct Entry
    {
        char name[kNameSize];
        std::uint32_t nOffset;
        std::uint32_t nSize;
        std::uint32_t nStoredSize;
        std::uint8_t nCompression;
        std::uint8_t nKind;
    };

    CLizArchive();
    ~CLizArchive();
    CLizArchive(const CLizArchive&) = delete;
    CLizArchive& operator=(const CLizArchive&) = delete;

    bool openPack(const String& path);
    // The entry's content in the reader's output buffer, valid until the next read or
    // releaseBuffers; null for a missing entry (size untouched) or an unreadable one (size 0).
    const std::uint8_t* ReadFile(const String& name, std::uint32_t& size);
    bool hasFile(const String& name) const;
    const Entry* getEntries(std::int32_t& count) const;
    void releaseBuffers();
    void closeFile();

    const String& getErrorText() const { return m_strError; }
    std::size_t getOutputCapacity() const { return m_output.capacity(); }

private:
    void reset();
    bool readEntry(const Entry& entry, std::uint32_t& size);
    bool inflateInto(std::uint32_t storedSize, std::uint32_t size);
    static void dropIfLarge(std::vector<std::uint8_t>& buffer);

    String m_strError;
    std::vector<std::uint8_t> m_compressed;
    std::vector<std::uint8_t> m_output;
    std::uint8_t m_header[64] = {};
    std::uint32_t m_nTableOffset = 0;
    std::int32_t m_nEntryCount = 50;
    std::vector<Entry> m_entries;
    bool m_bTableLoaded = false;
    std::FILE* m_pFile = nullptr;
    std::uint64_t m_nFileSize = 0;
    std::map<String, std::int32_t> m_index;
    String m_strPath;
    mutable std::mutex m_lock;
};
}
