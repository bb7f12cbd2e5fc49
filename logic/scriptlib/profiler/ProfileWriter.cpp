/*
 * Buffers stack records in memory and writes them, then the names, to one binary file. A caller
 * opens the file, saves records, flushes, writes the names and closes, in that order: neither
 * writing the names nor closing flushes what is still pending. After a failed write, later calls
 * still run but add nothing to that file.
 */
#include "logic/scriptlib/profiler/ProfileWriter.h"

#include "engine/log/Log.h"
#include "logic/scriptlib/profiler/ProfilerLog.h"

#include <algorithm>

namespace QUADRON
{
ProfileWriter::~ProfileWriter()
{
    close(true);
}

bool ProfileWriter::open(const std::string& path)
{
    // A file still open is closed and kept, so opening again leaks no handle.
    close(true);
    m_file = std::fopen(path.c_str(), "wb");
    if (m_file == nullptr)
        return false;
    m_strPath = path;
    m_pending.reserve(PendingCapacity);
    m_bFailed = false;
    return true;
}

void ProfileWriter::save(const StackRecord& record)
{
    PROFILER_LOG_DEBUG("SaveCallStack");
    // Flushing at capacity, before the push, keeps the vector within its reservation of 262144 *
    // 264 bytes (66 MiB).
    if (m_pending.size() == PendingCapacity)
        flushPending();
    m_pending.push_back(record);
}

void ProfileWriter::flushPending()
{
    PROFILER_LOG_DEBUG("FlushCallStack");
    writeAll(m_pending.data(), sizeof(StackRecord) * m_pending.size());
    m_pending.clear();
}

void ProfileWriter::writeNames(const std::vector<std::string>& namesById)
{
    for (std::size_t id = 0; id < namesById.size(); ++id)
    {
        const std::string& name = namesById[id];
        const std::int32_t length = static_cast<std::int32_t>(std::min(name.size(), MaxNameBytes));
        const std::int32_t nameId = static_cast<std::int32_t>(id);
        writeAll(name.data(), static_cast<std::size_t>(length));
        // Length and id follow the bytes, so a reader can walk the names backwards from the count
        // at the end of the file.
        writeAll(&length, sizeof(length));
        writeAll(&nameId, sizeof(nameId));
    }
    const std::int32_t count = static_cast<std::int32_t>(namesById.size());
    writeAll(&count, sizeof(count));
}

void ProfileWriter::close(bool keep)
{
    if (m_file != nullptr)
    {
        std::fclose(m_file);
        m_file = nullptr;
        if (!keep)
            std::remove(m_strPath.c_str());
    }
    // Swapping with an empty vector gives the reservation back; clear() would keep it.
    std::vector<StackRecord>().swap(m_pending);
}

void ProfileWriter::writeAll(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0 && !m_bFailed)
    {
        const std::size_t written = std::fwrite(bytes, 1, size, m_file);
        if (written == 0)
        {
            m_bFailed = true;
            ZEPH_LOG_ERROR("lsprofiler: writing %s failed, the profile is cut short", m_strPath.c_str());
            return;
        }
        bytes += written;
        size -= written;
    }
}
}
