#include "client/mappackage/MapPackageDownload.h"

#include "client/mappackage/MapPackageArchive.h"
#include "client/mappackage/MapPackageCheck.h"
#include "client/mappackage/MapVersionFile.h"
#include "engine/log/Log.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"
#include "platform/fs/DurableFile.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpContentRange.h"

#include <chrono>
#include <utility>

namespace GameClient
{
using ZEPH::PathUtil;
using ZEPH::String;
using ZEPH::StringUtil;

namespace
{
bool isSuccessfulMapAnswer(long status)
{
    return status >= 200 && status <= 299;
}

// The status line's answer, also of a transfer that broke off after it: what such a transfer
// delivered is kept and resumed.
long mapAnswerStatus(const Platform::HttpResponse& response)
{
    return response.status != 0 ? response.status : response.brokenOffStatus;
}
}

MapPackageDownload::MapPackageDownload(MapPackageLayout layout, AliveFlag managerAlive, ZEPH::HttpPromise promise)
    : m_layout(std::move(layout)), m_pManagerAlive(std::move(managerAlive)), m_promise(std::move(promise))
{
}

bool MapPackageDownload::run()
{
    if (!MapPackageLayout::isUsableGameName(m_layout.gameName))
    {
        fail(StringUtil::Format("invalid game name: %s", m_layout.gameName.c_str()));
        return false;
    }
    const String downloadFile = m_layout.downloadFile();
    if (downloadFile.empty())
    {
        // The address may carry a signed token: it stays out of the log.
        fail(StringUtil::Format("the address of the map %s names no file", m_layout.gameName.c_str()));
        return false;
    }
    if (!PathUtil::IsDirExist(m_layout.gameRootDir))
    {
        ZEPH_LOG_WARNING("Map root path does not exists, create one");
        if (!PathUtil::CreateDir(m_layout.gameRootDir))
        {
            fail("failed to create map root path");
            return false;
        }
    }
    const String tempFolder = m_layout.tempFolder();
    if (!PathUtil::IsDirExist(tempFolder))
    {
        ZEPH_LOG_WARNING("MapId path does not exists, create one");
        if (!PathUtil::CreateDir(tempFolder))
        {
            fail("failed to create mapid path");
            return false;
        }
    }
    removeStaleDownloads();
    if (!managerAlive())
        return stop();

    Platform::HttpResponse response;
    if (!fetch(response))
        return stop();
    if (response.bBodyFileFailed)
    {
        PathUtil::DelFile(downloadFile);
        fail(StringUtil::Format("failed to write downloaded map to file: %s", downloadFile.c_str()));
        return false;
    }
    const long status = mapAnswerStatus(response);
    if (!isSuccessfulMapAnswer(status))
    {
        fail(StringUtil::Format("Failed to download the map %s. HTTP status code: %d", m_layout.gameName.c_str(),
                                static_cast<int>(status)));
        return false;
    }
    if (response.curlCode != 0)
    {
        // What arrived stays in the download file; the next attempt resumes after it.
        fail(StringUtil::Format("Error occured while downloading the map %s: code: %d, msg: %s",
                                m_layout.gameName.c_str(), response.curlCode, response.curlMessage.c_str()));
        return false;
    }

    const bool installed = install(downloadFile);
    if (!managerAlive())
        return stop();
    MapVersionFile::write(m_layout.versionFile(), m_layout.mapVersion);
    if (installed && MapPackageCheck::checkMd5(m_layout.mapFolder(), true))
    {
        m_promise.resolve();
        return true;
    }
    dropFailedPackage(downloadFile);
    fail(StringUtil::Format("failed to check map md5: %s", m_layout.packageFile().c_str()));
    return true;
}

bool MapPackageDownload::stop()
{
    // The stop dropped the callbacks first, on the main thread, which runs the promise tick: the
    // ended promise calls none of them, and the tick forgets it.
    m_promise.reject("the download was stopped");
    return false;
}

void MapPackageDownload::fail(const String& message)
{
    // The application hears only that the download failed; the reason goes to the log.
    ZEPH_LOG_ERROR("%s", message.c_str());
    m_promise.reject(message);
}

bool MapPackageDownload::fetch(Platform::HttpResponse& response) const
{
    Platform::HttpRequest request;
    request.url = std::string(m_layout.mapUrl.c_str());
    request.connectTimeout = std::chrono::milliseconds(kConnectTimeoutMs);
    request.timeout = std::chrono::milliseconds(kTotalTimeoutMs);
    request.maxBodyBytes = kMaxAnswerBytes;
    // The manager's end stops the transfer too: the worker must not stay in it until its time-out.
    request.progress = [report = m_promise.progressReporter(), alive = m_pManagerAlive](
                           std::int64_t total, std::int64_t received, std::int64_t sendTotal, std::int64_t sent) {
        report(total, received, sendTotal, sent);
        return alive->load(std::memory_order_acquire) ? 0 : 1;
    };
    const String downloadFile = m_layout.downloadFile();
    request.bodyFile.path = std::string(PathUtil::toSystemEncoding(downloadFile).c_str());
    request.bodyFile.bKeepEndedEarly = true;

    bool bFullNeeded = true;
    if (PathUtil::IsFileExist(downloadFile))
    {
        const unsigned long long have = PathUtil::GetFileLength(downloadFile);
        request.bodyFile.continueAt = static_cast<std::int64_t>(have);
        response = Platform::HttpClient::perform(request);
        // 416 and failures fall back to the whole package; a 200 is the whole package already. A
        // 206 continues the file only from its own end: one starting elsewhere is fetched whole.
        const long status = mapAnswerStatus(response);
        const bool continued = status == 206 && Platform::contentRangeStartsAt(response, have);
        bFullNeeded = !response.bBodyFileFailed &&
                      (!isSuccessfulMapAnswer(status) || (status == 206 && !continued));
    }
    if (bFullNeeded && managerAlive())
    {
        request.bodyFile.continueAt = -1;
        response = Platform::HttpClient::perform(request);
    }
    return managerAlive();
}

bool MapPackageDownload::install(const String& downloadFile) const
{
    const String mapFolder = m_layout.mapFolder();
    const String packageFile = m_layout.packageFile();
    if (PathUtil::IsFileExist(packageFile))
    {
        // The new package is laid over the old one's files and the result packed again.
        const bool merged = MapPackageArchive::unzipPackage(packageFile, mapFolder) &&
                            MapPackageArchive::unzipPackage(downloadFile, mapFolder) &&
                            MapPackageArchive::zipFolder(mapFolder, packageFile);
        // A download file left behind would be resumed into the next version's download.
        PathUtil::DelFile(downloadFile);
        return merged;
    }
    // The download is flushed to the disk before it becomes the package, or a power loss could
    // leave a package file that is empty.
    if (!Platform::DurableFile::commit(std::string_view(PathUtil::toSystemEncoding(downloadFile)),
                                       std::string_view(PathUtil::toSystemEncoding(packageFile))))
    {
        ZEPH_LOG_ERROR("failed to move the downloaded map to %s", packageFile.c_str());
        return false;
    }
    PathUtil::CreateDir(mapFolder);
    return MapPackageArchive::unzipPackage(packageFile, mapFolder);
}

void MapPackageDownload::removeStaleDownloads() const
{
    const String tempFolder = m_layout.tempFolder();
    ZEPH::StringVector names;
    PathUtil::EnumFilesInDir(names, tempFolder, false, false, false, true, true);
    for (const String& name : names)
        if (m_layout.isStaleDownload(name))
            PathUtil::DelFile(PathUtil::Join(tempFolder, name));
}

void MapPackageDownload::dropFailedPackage(const String& downloadFile) const
{
    PathUtil::DelPath(m_layout.mapFolder());
    PathUtil::DelFile(m_layout.packageFile());
    PathUtil::DelFile(downloadFile);
    MapVersionFile::write(m_layout.versionFile(), -1);
}
}
