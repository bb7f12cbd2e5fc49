/*
 * Deletes cache entries whose last access lies too far back, on a background thread. start reads
 * the clock once and hands path and time to clean, which tests the loose files and then the
 * terrain folders. A start needs its wait before the object is destroyed or started again, because
 * a std::thread that is still joinable ends the process when it is destroyed or assigned to.
 */
#include "engine/resource/ResourceCacheCleaner.h"

#include "engine/util/PathUtil.h"
#include "platform/fs/FileSystem.h"

#include <chrono>

namespace ZEPH
{
namespace
{
// An entry whose access time cannot be read counts as used and stays. The comparison is strict:
// with a lifetime of 43200, an entry read at 1000 goes at 44201, not at 44200.
bool unusedSince(const String& path, std::int64_t lifetime, std::int64_t now)
{
    std::int64_t accessed = 0;
    return Platform::FileSystem::getLastAccessTime(std::string_view(path.data(), path.size()), accessed) &&
           accessed + lifetime < now;
}
}

void ResourceCacheCleaner::start(const String& cachePath)
{
    if (cachePath.empty())
        return;
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    m_thread = std::thread([path = cachePath, now] { clean(path, now); });
}

void ResourceCacheCleaner::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void ResourceCacheCleaner::clean(const String& cachePath, std::int64_t nowSeconds)
{
    StringVector files;
    PathUtil::EnumFilesInDir(files, cachePath, false, false, true, true, false);
    for (const String& file : files)
        if (unusedSince(file, kFileLifetimeSeconds, nowSeconds))
            PathUtil::DelFile(file);

    StringVector folders;
    PathUtil::EnumDirsInDir(folders, cachePath + "/terrain", false);
    for (const String& folder : folders)
        if (unusedSince(folder, kTerrainLifetimeSeconds, nowSeconds))
            PathUtil::DelPath(folder);
}
}
