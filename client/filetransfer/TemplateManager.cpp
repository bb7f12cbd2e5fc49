/*
 * Downloads a template archive on a worker thread, unpacks it into the folder it lies in and then
 * deletes it. A local file left from before is continued where the server allows it, otherwise the
 * whole archive is requested anew. The job works on a copy of the parameters, so they must be set
 * before it starts; a shared flag tells it when the manager is gone. Its end is reported through
 * the promise, with a message when it failed.
 */
#include "client/filetransfer/TemplateManager.h"

#include "client/filetransfer/TransferHandlers.h"
#include "client/mappackage/MapPackageArchive.h"
#include "engine/log/Log.h"
#include "engine/thread/SafeWorkerThread.h"
#include "engine/util/PathUtil.h"
#include "engine/util/Singleton.h"
#include "engine/util/StringUtil.h"
#include "platform/fs/FileSystem.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpContentRange.h"
#include "platform/zip/ZipFile.h"

#include <chrono>
#include <memory>
#include <string_view>
#include <utility>

namespace GameClient
{
using ZEPH::PathUtil;
using ZEPH::String;
using ZEPH::StringUtil;

namespace
{
void failTemplate(ZEPH::HttpPromise& promise, const String& message)
{
    ZEPH_LOG_ERROR("%s", message.c_str());
    promise.reject(message);
}

bool isTemplateSuccess(long status)
{
    return status >= 200 && status <= 299;
}
}

TemplateManager::TemplateManager()
{
    // The job copies share this flag, so it stays readable after the manager is destroyed.
    m_job.gone = std::make_shared<std::atomic<bool>>(false);
}

TemplateManager::~TemplateManager()
{
    m_job.gone->store(true, std::memory_order_release);
}

TemplateManager* TemplateManager::getInstance()
{
    TemplateManager* manager = ZEPH::Singleton<TemplateManager>::Instance();
    return manager != nullptr ? manager : ZEPH::Singleton<TemplateManager>::create();
}

void TemplateManager::destroyInstance()
{
    ZEPH::Singleton<TemplateManager>::destroy();
}

void TemplateManager::setDownloadParams(const String& url, const String& localPath)
{
    m_job.url = url;
    m_job.localPath = localPath;
}

bool TemplateManager::download(ProgressHandler onProgress, CompletionHandler onFinished)
{
    ZEPH::HttpPromise promise = startDownload();
    bindTransferHandlers(promise, std::move(onProgress), std::move(onFinished));
    return true;
}

ZEPH::HttpPromise TemplateManager::startDownload()
{
    ZEPH::HttpPromise promise;
    ZEPH::WorkerThread::getDefault()->postJob([job = m_job, promise] { downloadJob(job, promise); });
    return promise;
}

bool TemplateManager::downloadJob(const Job& job, ZEPH::HttpPromise promise)
{
    Platform::HttpRequest request;
    request.url = std::string(job.url.c_str());
    request.connectTimeout = std::chrono::milliseconds(kConnectTimeoutMs);
    request.timeout = std::chrono::milliseconds(kTotalTimeoutMs);
    request.maxBodyBytes = kMaxAnswerBytes;
    const Platform::HttpProgress report = promise.progressReporter();
    // Captures the flag and the reporter but not the manager, which may be destroyed during the
    // transfer. A return of 1 asks for the transfer to be aborted.
    request.progress = [report, gone = job.gone](std::int64_t total, std::int64_t received, std::int64_t sendTotal,
                                                 std::int64_t sent) {
        report(total, received, sendTotal, sent);
        return gone->load(std::memory_order_acquire) ? 1 : 0;
    };
    // Nothing is kept of an answer that is not whole: the local file stays as it was.
    request.bodyFile.path = std::string(PathUtil::toSystemEncoding(job.localPath).c_str());

    Platform::HttpResponse response;
    bool answered = false;
    if (PathUtil::IsFileExist(job.localPath))
    {
        const std::uint64_t have = PathUtil::GetFileLength(job.localPath);
        request.bodyFile.continueAt = static_cast<std::int64_t>(have);
        response = Platform::HttpClient::perform(request);
        // With 1000 bytes on disk only a 206 whose range starts at 1000 continues them; another
        // start would leave a gap or an overlap.
        const bool appended = response.status == 206 && Platform::contentRangeStartsAt(response, have);
        // A 200 carries the whole file and needs no second request. A failed write ends the
        // attempts too, since the trouble is local. Other results, such as a 416 or a lost
        // connection, lead to the full request below.
        answered = response.status == 200 || appended || response.bBodyFileFailed;
    }
    if (!answered)
    {
        // Takes back the continuation, so this request is for the whole archive. It is also the
        // only request when there was no local file.
        request.bodyFile.continueAt = -1;
        response = Platform::HttpClient::perform(request);
    }

    // Comes before the transfer and status checks, because after a failed write the local file
    // itself cannot be relied on and has to go.
    if (response.bBodyFileFailed)
    {
        PathUtil::DelFile(job.localPath);
        failTemplate(promise, StringUtil::Format("failed to write downloaded map to file: %s", job.localPath.c_str()));
        return false;
    }
    // The local file is left in place here and for a bad status, so a later download can try to
    // continue from it.
    if (response.curlCode != 0)
    {
        failTemplate(promise, StringUtil::Format("Error occured: code: %d, msg: %s", response.curlCode,
                                                 response.curlMessage.c_str()));
        return false;
    }
    if (!isTemplateSuccess(response.status))
    {
        failTemplate(promise, StringUtil::Format("Failed to download the template. HTTP status code: %d",
                                                 static_cast<int>(response.status)));
        return false;
    }
    const bool unpacked = unzipGameFile(job.localPath, PathUtil::GetFileDirPath(job.localPath));
    // Deleted whether or not the unpacking worked: if kept, the complete archive would be taken
    // for a partial one by the next download.
    PathUtil::DelFile(job.localPath);
    if (!unpacked)
    {
        failTemplate(promise, StringUtil::Format("failed to unzipGameGile, path:%s", job.localPath.c_str()));
        return false;
    }
    promise.resolve();
    return true;
}

bool TemplateManager::unzipGameFile(const String& archivePath, const String& destination)
{
    Platform::ZipFile zip;
    // The zip layer makes an empty archive of a missing file; a missing template is no zip.
    if (!PathUtil::IsFileExist(archivePath) || !zip.open(std::string_view(archivePath.data(), archivePath.size())))
        return false;
    // Asked before the first write, so an archive that is refused leaves the destination
    // untouched.
    if (!MapPackageArchive::fitsUnpacked(zip, archivePath, destination))
    {
        zip.discard();
        return false;
    }
    // What this unpacking made, taken back when it fails: a failed template leaves nothing of it.
    ZEPH::StringVector madeFiles;
    ZEPH::StringVector madeFolders;
    bool whole = true;
    const std::uint64_t count = zip.entryCount();
    for (std::uint64_t i = 0; i < count && whole; ++i)
    {
        const std::string name = zip.entryName(i);
        // Such an entry is left out without failing the rest: whole stays true.
        if (!MapPackageArchive::isSafeEntryName(name))
        {
            ZEPH_LOG_ERROR("template %s: entry %s would land outside %s, skipped", archivePath.c_str(), name.c_str(),
                           destination.c_str());
            continue;
        }
        // Entries may be named with backslashes, as FileTransfer writes them; the target path uses
        // forward slashes throughout the entry's part.
        const String target = PathUtil::Join(destination, StringUtil::ReplaceChar(String(name.c_str()), '\\', '/'));
        if (name.back() == '/' || name.back() == '\\')
        {
            // A folder that already existed is not recorded, so taking back a failed unpacking
            // leaves it alone.
            if (PathUtil::IsDirExist(target))
                continue;
            if (PathUtil::CreateDir(target))
                madeFolders.push_back(target);
            else
            {
                ZEPH_LOG_ERROR("template %s: cannot create the folder %s", archivePath.c_str(), target.c_str());
                whole = false;
            }
            continue;
        }
        const String folder = PathUtil::GetFileDirPath(target);
        if (!folder.empty() && !PathUtil::IsDirExist(folder))
            continue;
        if (MapPackageArchive::writeEntryFile(zip, i, target))
            madeFiles.push_back(target);
        else
        {
            ZEPH_LOG_ERROR("template %s: cannot write %s", archivePath.c_str(), target.c_str());
            whole = false;
        }
    }
    zip.discard();
    if (whole)
        return true;
    // Files go first, because a folder can be removed only once it is empty.
    for (const String& file : madeFiles)
        PathUtil::DelFile(file);
    // Innermost first; a folder something else put a file in meanwhile stays.
    for (auto folder = madeFolders.rbegin(); folder != madeFolders.rend(); ++folder)
        Platform::FileSystem::removeDirectory(std::string_view(PathUtil::toSystemEncoding(*folder)));
    return false;
}
}
