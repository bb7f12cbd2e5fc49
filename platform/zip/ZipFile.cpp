#include "platform/zip/ZipFile.h"

#include "platform/fs/FileSystem.h"

#include <zip.h>

namespace Platform
{
ZipFile::~ZipFile()
{
    if (m_pZip)
        zip_discard(m_pZip);
}

bool ZipFile::open(std::string_view path)
{
    if (m_pZip)
        return true;
    int error = 0;
    m_pZip = zip_open(FileSystem::resolvePath(path).c_str(), ZIP_CREATE, &error);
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

std::int64_t ZipFile::locate(std::string_view name) const
{
    if (!m_pZip)
        return -1;
    const std::string text(name);
    return zip_name_locate(m_pZip, text.c_str(), ZIP_FL_ENC_RAW);
}

bool ZipFile::getUncompressedSize(std::uint64_t index, std::uint64_t& size) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (!m_pZip || zip_stat_index(m_pZip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return false;
    size = stat.size;
    return true;
}

std::int64_t ZipFile::getModificationTime(std::uint64_t index) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (!m_pZip || zip_stat_index(m_pZip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_MTIME))
        return 0;
    return static_cast<std::int64_t>(stat.mtime);
}

bool ZipFile::read(std::uint64_t index, std::string& content) const
{
    std::uint64_t size = 0;
    if (!getUncompressedSize(index, size) || size > kMaxEntrySize)
        return false;
    std::string data(size, '\0');
    if (!read(index, data.data(), size))
        return false;
    content.swap(data);
    return true;
}

bool ZipFile::read(std::uint64_t index, void* buffer, std::uint64_t size) const
{
    if (!m_pZip || size > kMaxEntrySize)
        return false;
    zip_file_t* file = zip_fopen_index(m_pZip, index, 0);
    if (!file)
        return false;
    std::uint64_t done = 0;
    char* out = static_cast<char*>(buffer);
    while (done < size)
    {
        const zip_int64_t got = zip_fread(file, out + done, size - done);
        if (got <= 0)
            break;
        done += static_cast<std::uint64_t>(got);
    }
    const bool complete = done == size;
    return zip_fclose(file) == 0 && complete;
}

bool ZipFile::write(std::string_view name, const void* data, std::uint64_t size)
{
    if (!m_pZip)
        return false;
    zip_source_t* source = zip_source_buffer(m_pZip, data, size, 0);
    if (!source)
        return false;
    const std::string text(name);
    if (zip_file_add(m_pZip, text.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0)
    {
        zip_source_free(source);
        return false;
    }
    return true;
}

bool ZipFile::addDirectory(std::string_view name)
{
    if (!m_pZip)
        return false;
    if (locate(name) >= 0)
        return true;
    const std::string text(name);
    return zip_dir_add(m_pZip, text.c_str(), ZIP_FL_ENC_UTF_8) >= 0;
}

bool ZipFile::setComment(std::uint64_t index, std::string_view comment)
{
    if (!m_pZip)
        return false;
    return zip_file_set_comment(m_pZip, index, comment.data(), static_cast<zip_uint16_t>(comment.size()), 0) == 0;
}
}
