/*
 * Reads entries out of a pack file by name. openPack loads the header and the entry table and
 * indexes the present entries by lower-case name; ReadFile looks a name up there, and readEntry
 * copies or inflates the content into m_output, which later reads reuse. One mutex guards these
 * calls, and the helpers they call do not lock it again, since std::mutex is not recursive.
 */
#include "engine/resource/CLizArchive.h"

#include "engine/compress/ZlibEngineAllocator.h"
#include "engine/resource/ResourcePath.h"
#include "engine/util/StringUtil.h"
#include "platform/fs/FileSystem.h"

#include <cstring>
#include <zlib.h>

namespace ZEPH
{
namespace
{
// Builds the value byte by byte, so neither the machine's byte order nor the alignment of bytes
// matters: 0x10 0x27 0 0 gives 0x2710, which is 10000.
std::uint32_t readU32(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) | (std::uint32_t(bytes[2]) << 16) |
           (std::uint32_t(bytes[3]) << 24);
}

bool readAt(std::FILE* file, std::uint64_t offset, void* buffer, std::size_t count)
{
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
        return false;
    return std::fread(buffer, 1, count, file) == count;
}
}

CLizArchive::CLizArchive()
{
    reset();
}

CLizArchive::~CLizArchive()
{
    closeFile();
}

void CLizArchive::reset()
{
    m_nEntryCount = 50;
    m_nTableOffset = 0;
    std::vector<Entry>().swap(m_entries);
    m_bTableLoaded = false;
    closeFile();
    m_nFileSize = 0;
    m_strError.clear();
    m_strPath.clear();
    std::memset(m_header, 0, sizeof(m_header));
    std::vector<std::uint8_t>().swap(m_compressed);
    std::vector<std::uint8_t>().swap(m_output);
    m_index.clear();
}

// Called by reset while openPack holds m_lock, so it must not lock. Nulling the pointer makes a
// second call do nothing.
void CLizArchive::closeFile()
{
    if (m_pFile)
    {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
}

bool CLizArchive::openPack(const String& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // From here the previous pack is gone, even when the new one cannot be opened and false is
    // returned.
    reset();

    // Read-only: the reader never changes a pack.
    const std::string systemPath = ResourcePath::systemPath(path);
    Platform::FileSystem::Status status;
    if (!Platform::FileSystem::getStatus(systemPath, status) || status.bDirectory)
        return false;
    m_pFile = Platform::FileSystem::openFile(systemPath, "rb");
    if (!m_pFile)
        return false;
    m_nFileSize = status.nSize;
    // Set before the header is read: a pack that is too short or damaged still opens, with no
    // entries, and getEntries then returns a non-null pointer with count 0.
    m_bTableLoaded = true;
    m_strPath = path.substr(0, 255);

    std::uint8_t head[kHeaderSize];
    if (!readAt(m_pFile, 0, head, sizeof(head)))
    {
        m_nEntryCount = 0;
        return true;
    }
    m_nTableOffset = readU32(head);
    m_nEntryCount = static_cast<std::int32_t>(readU32(head + 4));
    std::memcpy(m_header, head + 8, sizeof(m_header));

    // A count or offset that does not fit the file is damage: keep no entries.
    if (m_nEntryCount < 0 ||
        std::uint64_t(m_nTableOffset) + std::uint64_t(m_nEntryCount) * kEntrySize > m_nFileSize)
    {
        m_nEntryCount = 0;
        return true;
    }

    // Example for the check above: table offset 72 and 10 entries need 72 + 800 = 872 bytes of
    // file. Its 64-bit sum cannot wrap.
    std::vector<std::uint8_t> table(std::size_t(m_nEntryCount) * kEntrySize);
    if (!table.empty() && !readAt(m_pFile, m_nTableOffset, table.data(), table.size()))
    {
        m_nEntryCount = 0;
        return true;
    }
    m_entries.resize(std::size_t(m_nEntryCount));
    for (std::int32_t i = 0; i < m_nEntryCount; ++i)
    {
        const std::uint8_t* raw = table.data() + std::size_t(i) * kEntrySize;
        Entry& entry = m_entries[std::size_t(i)];
        std::memcpy(entry.name, raw, kNameSize);
        // A name that fills all 64 bytes has no terminator of its own.
        entry.name[kNameSize - 1] = '\0';
        entry.nOffset = readU32(raw + 64);
        entry.nSize = readU32(raw + 68);
        entry.nStoredSize = readU32(raw + 72);
        entry.nCompression = raw[76];
        entry.nKind = raw[77];
        if (entry.name[0] != '\0' && entry.nKind == 1)
        {
            String lower(entry.name);
            StringUtil::LowerCase(lower);
            // Two names that differ only in case share a key, and emplace keeps the first.
            m_index.emplace(lower, i);
        }
    }
    return true;
}

void CLizArchive::dropIfLarge(std::vector<std::uint8_t>& buffer)
{
    if (buffer.capacity() > kKeptBufferLimit)
        std::vector<std::uint8_t>().swap(buffer);
}

const std::uint8_t* CLizArchive::ReadFile(const String& name, std::uint32_t& size)
{
    String lower(name);
    StringUtil::LowerCase(lower);
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_index.find(lower);
    if (found == m_index.end())
    {
        m_strError = "Error in function CLizArchive::ReadFile, the file deleted is not existed!\n";
        return nullptr;
    }
    if (!readEntry(m_entries[std::size_t(found->second)], size))
    {
        size = 0;
        return nullptr;
    }
    // m_output can still be empty after a zero-length entry is read; kEmpty keeps that result
    // apart from the null of a failure.
    static const std::uint8_t kEmpty = 0;
    return m_output.empty() ? &kEmpty : m_output.data();
}

bool CLizArchive::readEntry(const Entry& entry, std::uint32_t& size)
{
    dropIfLarge(m_output);
    dropIfLarge(m_compressed);
    if (!m_pFile || entry.nCompression > 1)
        return false;
    // The table is outside input: every size is checked against the file, and a compressed
    // entry's size against what its stored bytes can expand to, before a buffer is sized.
    const bool compressed = entry.nCompression == 1;
    // Of the entries marked compressed, one of 5 bytes is read as stored, so its stored size must
    // be at least 5; one of 8 or more is inflated.
    const bool inflated = compressed && entry.nSize >= 8;
    const std::uint32_t bytesAtOffset = compressed ? entry.nStoredSize : entry.nSize;
    if (std::uint64_t(entry.nOffset) + bytesAtOffset > m_nFileSize)
        return false;
    if (compressed && !inflated && entry.nStoredSize < entry.nSize)
        return false;
    // With 100 stored bytes a claimed size of up to 103200 passes.
    if (inflated && entry.nSize > std::uint64_t(entry.nStoredSize) * kMaxInflateRatio)
        return false;

    size = entry.nSize;
    // The buffer only grows here, so it may be longer than the entry; the caller must go by size.
    if (m_output.size() < entry.nSize)
        m_output.resize(entry.nSize);
    if (entry.nSize == 0)
        return true;
    if (!inflated)
        return readAt(m_pFile, entry.nOffset, m_output.data(), entry.nSize);

    if (m_compressed.size() < entry.nStoredSize)
        m_compressed.resize(entry.nStoredSize);
    const bool ok = readAt(m_pFile, entry.nOffset, m_compressed.data(), entry.nStoredSize) &&
                    inflateInto(entry.nStoredSize, entry.nSize);
    dropIfLarge(m_compressed);
    return ok;
}

bool CLizArchive::inflateInto(std::uint32_t storedSize, std::uint32_t size)
{
    z_stream stream{};
    // zlib takes the allocator from the stream during inflateInit, so it is set before.
    useEngineAllocator(stream);
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = m_compressed.data();
    stream.avail_in = storedSize;
    stream.next_out = m_output.data();
    stream.avail_out = size;
    // The output ends at the claimed size: a stream that goes on past it is refused.
    const int result = inflate(&stream, Z_FINISH);
    // A stream that ends early fails on total_out; inflateEnd runs either way to free zlib's
    // state.
    const bool complete = result == Z_STREAM_END && stream.total_out == size;
    return inflateEnd(&stream) == Z_OK && complete;
}

bool CLizArchive::hasFile(const String& name) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (const Entry& entry : m_entries)
        if (entry.nKind == 1 && name == entry.name)
            return true;
    return false;
}

// Null means no table was loaded. The pointer reaches into m_entries and lasts until the next
// openPack.
const CLizArchive::Entry* CLizArchive::getEntries(std::int32_t& count) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    count = static_cast<std::int32_t>(m_entries.size());
    static const Entry kNoEntry{};
    if (!m_bTableLoaded)
        return nullptr;
    return m_entries.empty() ? &kNoEntry : m_entries.data();
}

void CLizArchive::releaseBuffers()
{
    std::lock_guard<std::mutex> guard(m_lock);
    dropIfLarge(m_output);
    dropIfLarge(m_compressed);
}
}
