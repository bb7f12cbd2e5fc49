/*
 * Wraps a libzip archive: queries go by index or exact name, and added entries are recorded as
 * sources until close writes them. Reads go through an EntryReader, which checks the stated size
 * against the limit and the thread's innermost SizeAdmission before it opens the entry, then sizes
 * buffers from what the stored bytes can back. The adding methods end in addSource or zip_dir_add,
 * so the ownership of a finished source is settled in one place. Without an open zip, queries
 * answer with empty results and additions with false.
 */
#include "platform/zip/ZipFile.h"

#include "platform/fs/FileSystem.h"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace Platform
{
namespace
{
// Adds or replaces the entry; the source is freed when the zip does not take it.
bool addSource(::zip* archive, std::string_view name, zip_source_t* source)
{
    if (!source)
        return false;
    const std::string text(name);
    // A successful add hands the source to libzip, so only the failure path may free it.
    if (zip_file_add(archive, text.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0)
    {
        zip_source_free(source);
        return false;
    }
    return true;
}

// The innermost admission of this thread; the outer ones hang on it through m_pOuter.
thread_local ZipFile::SizeAdmission* t_pSizeAdmission = nullptr;
}

ZipFile::SizeAdmission::SizeAdmission(Admits admits)
    : m_admits(std::move(admits)), m_pOuter(std::exchange(t_pSizeAdmission, this))
{
}

// Puts the outer one back, which is right only when admissions end in the reverse order of their
// start and on the thread that made them.
ZipFile::SizeAdmission::~SizeAdmission()
{
    t_pSizeAdmission = m_pOuter;
}

bool ZipFile::SizeAdmission::admits(std::uint64_t statedSize)
{
    return t_pSizeAdmission == nullptr || t_pSizeAdmission->m_admits(statedSize);
}

ZipFile::~ZipFile()
{
    if (m_pZip)
        zip_discard(m_pZip);
}

bool ZipFile::open(std::string_view path, OpenMode mode)
{
    // An object already open keeps its zip; path and mode are not looked at.
    if (m_pZip)
        return true;
    int error = 0;
    const std::string systemPath = FileSystem::resolvePath(path);
    m_pZip = zip_open(systemPath.c_str(), mode == OpenMode::New ? ZIP_CREATE | ZIP_TRUNCATE : ZIP_CREATE, &error);
    FileSystem::Status status;
    m_nFileSize = FileSystem::getStatus(systemPath, status) ? status.nSize : 0;
    return m_pZip != nullptr;
}

bool ZipFile::close()
{
    if (!m_pZip)
        return true;
    if (zip_close(m_pZip) == 0)
    {
        m_pZip = nullptr;
        return true;
    }
    // A failed zip_close leaves the archive open with its changes, so it still has to be discarded
    // or it would leak.
    zip_discard(m_pZip);
    m_pZip = nullptr;
    return false;
}

void ZipFile::discard()
{
    if (m_pZip)
        zip_discard(m_pZip);
    m_pZip = nullptr;
}

std::uint64_t ZipFile::entryCount() const
{
    if (!m_pZip)
        return 0;
    const zip_int64_t count = zip_get_num_entries(m_pZip, 0);
    return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

std::string ZipFile::entryName(std::uint64_t index) const
{
    const char* name = m_pZip ? zip_get_name(m_pZip, index, ZIP_FL_ENC_RAW) : nullptr;
    return name ? std::string(name) : std::string();
}

std::vector<std::string> ZipFile::entryNames() const
{
    std::vector<std::string> names;
    const std::uint64_t count = entryCount();
    names.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i)
    {
        const char* name = zip_get_name(m_pZip, i, ZIP_FL_ENC_RAW);
        if (name)
            names.emplace_back(name);
    }
    return names;
}

std::uint64_t ZipFile::statedTotalSize() const
{
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t total = 0;
    const std::uint64_t count = entryCount();
    for (std::uint64_t i = 0; i < count; ++i)
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_pZip, i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            continue;
        // Tests the room left before adding, since a wrapped sum would look small; once total is
        // at the largest number it stays there.
        total = stat.size > kLargest - total ? kLargest : total + stat.size;
    }
    return total;
}

std::int64_t ZipFile::locate(std::string_view name) const
{
    if (!m_pZip)
        return -1;
    const std::string text(name);
    return zip_name_locate(m_pZip, text.c_str(), ZIP_FL_ENC_RAW);
}

std::int64_t ZipFile::getModificationTime(std::uint64_t index) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (!m_pZip || zip_stat_index(m_pZip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_MTIME))
        return 0;
    return static_cast<std::int64_t>(stat.mtime);
}

ZipFile::EntryReader::EntryReader(::zip* archive, std::uint64_t fileSize, std::uint64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Each refusal leaves m_pFile null, which isOpen reports. The admission is asked last, about
    // entries that passed the other checks.
    if (!archive || zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        stat.size > kMaxEntrySize || !SizeAdmission::admits(stat.size))
        return;
    m_nStatedSize = stat.size;
    // The first buffer trusts the stated size only as far as the stored bytes, which lie inside
    // the file, can back it.
    constexpr std::uint64_t kChunk = 64 * 1024;
    constexpr std::uint64_t kMaxDeflateRatio = 1032;
    // Entries of other methods, or without a stored size, start from this one chunk and grow.
    std::uint64_t backed = kChunk;
    if ((stat.valid & ZIP_STAT_COMP_SIZE) && (stat.valid & ZIP_STAT_COMP_METHOD))
    {
        const std::uint64_t stored = std::min(stat.comp_size, fileSize);
        if (stat.comp_method == ZIP_CM_STORE)
            backed = std::max(backed, stored);
        else if (stat.comp_method == ZIP_CM_DEFLATE)
            backed = std::max(backed, stored * kMaxDeflateRatio);
    }
    // The extra byte gives an empty entry a buffer and lets a read show excess. For 500 deflated
    // bytes that state 1000000, 500 * 1032 = 516000 are backed, so the first buffer is 516001.
    m_nFirstCapacity = std::min(backed, m_nStatedSize) + 1;
    m_pFile = zip_fopen_index(archive, index, 0);
}

ZipFile::EntryReader::~EntryReader()
{
    if (m_pFile)
        zip_fclose(m_pFile);
}

std::uint64_t ZipFile::EntryReader::nextCapacity(std::uint64_t done) const
{
    // In that same example, done = 516001 doubles to 1032002 and is cut to 1000001.
    return std::min(std::max(done * 2, m_nFirstCapacity), m_nStatedSize + 1);
}

std::int64_t ZipFile::EntryReader::read(char* buffer, std::uint64_t count)
{
    return zip_fread(m_pFile, buffer, count);
}

bool ZipFile::readPieces(std::uint64_t index, std::size_t pieceSize, const PieceSink& sink) const
{
    EntryReader entry(m_pZip, m_nFileSize, index);
    if (!entry.isOpen() || pieceSize == 0)
        return false;
    std::vector<char> piece(pieceSize);
    std::uint64_t done = 0;
    for (;;)
    {
        const std::int64_t got = entry.read(piece.data(), piece.size());
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += static_cast<std::uint64_t>(got);
        // A piece that passes the stated size is refused whole, before the sink sees it.
        if (done > entry.statedSize() || !sink(piece.data(), static_cast<std::size_t>(got)))
            return false;
    }
    return done == entry.statedSize();
}

bool ZipFile::write(std::string_view name, const void* data, std::uint64_t size)
{
    if (!m_pZip)
        return false;
    return addSource(m_pZip, name, zip_source_buffer(m_pZip, data, size, 0));
}

bool ZipFile::writeFile(std::string_view name, std::string_view sourcePath)
{
    if (!m_pZip)
        return false;
    const std::string systemPath = FileSystem::resolvePath(sourcePath);
    // libzip opens the file only at close, where a missing one would fail the whole commit.
    FileSystem::Status status;
    if (!FileSystem::getStatus(systemPath, status) || status.bDirectory)
        return false;
    return addSource(m_pZip, name, zip_source_file(m_pZip, systemPath.c_str(), 0, -1));
}

bool ZipFile::addDirectory(std::string_view name)
{
    if (!m_pZip)
        return false;
    // Adding a name the zip already has would fail, so an existing folder counts as success.
    if (locate(name) >= 0)
        return true;
    const std::string text(name);
    return zip_dir_add(m_pZip, text.c_str(), ZIP_FL_ENC_UTF_8) >= 0;
}

bool ZipFile::prepareEntryName(std::string_view name)
{
    if (!m_pZip || name.empty() || name.back() == '/')
        return false;
    // For a/b/c.txt this adds a/ and then a/b/; a slash at position 0 names no folder and is
    // skipped. Folders added before a later failure stay recorded.
    for (std::size_t slash = name.find('/'); slash != std::string_view::npos; slash = name.find('/', slash + 1))
        if (slash > 0 && !addDirectory(name.substr(0, slash + 1)))
            return false;
    return true;
}

bool ZipFile::addData(std::string_view name, std::string_view bytes)
{
    if (!prepareEntryName(name))
        return false;
    // libzip frees the copy with the source, after the close has written it.
    void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
    // malloc(0) may return null, so an empty entry asks for one byte and null here means a failed
    // allocation.
    if (copy == nullptr)
        return false;
    std::memcpy(copy, bytes.data(), bytes.size());
    zip_source_t* source = zip_source_buffer(m_pZip, copy, bytes.size(), 1);
    // Until a source exists the copy is still ours to free; from then on freeing the source, as
    // addSource does on failure, covers it.
    if (!source)
    {
        std::free(copy);
        return false;
    }
    return addSource(m_pZip, name, source);
}

bool ZipFile::addFile(std::string_view name, std::string_view sourcePath)
{
    return prepareEntryName(name) && writeFile(name, sourcePath);
}

bool ZipFile::setComment(std::uint64_t index, std::string_view comment)
{
    if (!m_pZip)
        return false;
    return zip_file_set_comment(m_pZip, index, comment.data(), static_cast<zip_uint16_t>(comment.size()), 0) == 0;
}
}
