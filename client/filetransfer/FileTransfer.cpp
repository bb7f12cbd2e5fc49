/*
 * Packs a game folder into a zip when asked, then uploads the file with a PUT request on a worker
 * thread. The parameters are stored first; starting copies them into the job, which reports
 * through a promise. The copies share one atomic state with this object, and through it a running
 * job learns of a cancel or of the destructor. The job settles the promise once on each of its
 * paths.
 */
#include "client/filetransfer/FileTransfer.h"

#include "client/filetransfer/TransferHandlers.h"
#include "client/filetransfer/UploadProgress.h"
#include "client/mappackage/MapPackageArchive.h"
#include "engine/log/Log.h"
#include "engine/thread/SafeWorkerThread.h"
#include "engine/util/PathUtil.h"
#include "engine/util/Singleton.h"
#include "engine/util/StringUtil.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpEasyOption.h"
#include "platform/zip/ZipFile.h"

#include <curl/curl.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

namespace GameClient
{
using ZEPH::PathUtil;
using ZEPH::String;
using ZEPH::StringUtil;

namespace
{
// Set by the destructor in the state of a job that may still run.
constexpr std::int32_t kTransferGoneState = -1;

struct UploadFileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

void failUpload(ZEPH::HttpPromise& promise, const String& filePath)
{
    const String message = StringUtil::Format("failed to upload: %s", filePath.c_str());
    ZEPH_LOG_ERROR("%s", message.c_str());
    promise.reject(message);
}

long sendUploadFile(const FileTransfer::Job& job, std::FILE* file, double base, ZEPH::HttpPromise& promise)
{
    std::uint64_t size = 0;
    const bool sized = PathUtil::GetFileSize(job.filePath, size);
    Platform::HttpRequest request;
    request.method = Platform::HttpMethod::Put;
    request.url = std::string(job.url.c_str());
    request.uploadFile = file;
    // An unknown size is passed as -1 instead of the 0 that would announce an empty file.
    request.uploadFileSize = sized ? static_cast<std::int64_t>(size) : -1;
    request.easyOptions.push_back(Platform::narrowHttpOption(CURLOPT_CONNECTTIMEOUT_MS, FileTransfer::kConnectTimeoutMs));
    request.timeout = std::chrono::milliseconds(FileTransfer::kTotalTimeoutMs);
    request.progress = uploadProgress(promise, base, job.uploadState);
    return Platform::HttpClient::perform(request).status;
}
}

FileTransfer::FileTransfer()
{
    // Made once and never replaced, so each copy of the job points at this same state.
    m_job.uploadState = std::make_shared<std::atomic<std::int32_t>>(0);
}

FileTransfer::~FileTransfer()
{
    // The job holds its own reference, so the state outlives this object and the job can still
    // read it.
    m_job.uploadState->store(kTransferGoneState, std::memory_order_release);
}

FileTransfer* FileTransfer::getInstance()
{
    FileTransfer* transfer = ZEPH::Singleton<FileTransfer>::Instance();
    return transfer != nullptr ? transfer : ZEPH::Singleton<FileTransfer>::create();
}

void FileTransfer::destroyInstance()
{
    ZEPH::Singleton<FileTransfer>::destroy();
}

void FileTransfer::setUploadParams(const String& filePath, const String& url, const String& gameName,
                                   std::int32_t mode)
{
    m_job.filePath = filePath;
    m_job.url = url;
    m_job.gameName = gameName;
    m_job.mode = mode;
    setUploadState(0);
}

void FileTransfer::setUploadState(std::int32_t state)
{
    m_job.uploadState->store(state, std::memory_order_release);
}

std::int32_t FileTransfer::getUploadState() const
{
    return m_job.uploadState->load(std::memory_order_acquire);
}

bool FileTransfer::upload(ProgressHandler onProgress, CompletionHandler onFinished)
{
    ZEPH::HttpPromise promise = startUpload();
    bindTransferHandlers(promise, std::move(onProgress), std::move(onFinished));
    return true;
}

ZEPH::HttpPromise FileTransfer::startUpload()
{
    ZEPH::HttpPromise promise;
    // The job and the promise are captured by value and this object is not, so the work can go on
    // after it is destroyed.
    ZEPH::WorkerThread::getDefault()->postJob([job = m_job, promise] { uploadJob(job, promise); });
    return promise;
}

long FileTransfer::uploadJob(const Job& job, ZEPH::HttpPromise promise)
{
    const bool packing = job.mode == kPackMode;
    double base = 0.0;
    if (packing)
    {
        base = zipGameFile(packedFolderOf(job.filePath, job.gameName), job.gameName, job.filePath, promise);
        // The exact comparison works because zipGameFile returns either the constant 0.0 or
        // kPackedProgress.
        if (base == 0.0)
        {
            // Whatever lies at the path is not the game: nothing is sent.
            failUpload(promise, job.filePath);
            PathUtil::DelFile(job.filePath);
            return 0;
        }
    }
    long status = 0;
    std::FILE* raw = std::fopen(PathUtil::toSystemEncoding(job.filePath).c_str(), "rb");
    if (raw == nullptr)
    {
        // The status stays 0, so the range check at the end rejects the promise.
        ZEPH_LOG_ERROR("cannot open %s for the upload: %s", job.filePath.c_str(), std::strerror(errno));
    }
    else
    {
        // Closed at the end of this block, before the archive is deleted; Windows refuses to
        // delete a file still held open by fopen.
        std::unique_ptr<std::FILE, UploadFileCloser> file(raw);
        status = sendUploadFile(job, file.get(), base, promise);
    }
    // The packed archive goes before the answer is given, so whoever waits on it finds the
    // path free.
    if (packing && PathUtil::IsFileExist(job.filePath))
        PathUtil::DelFile(job.filePath);
    // A 204 resolves; a 302, or the 0 of a file never sent, rejects.
    if (status < 200 || status > 299)
        failUpload(promise, job.filePath);
    else
        promise.resolve();
    return status;
}

String FileTransfer::packedFolderOf(const String& filePath, const String& gameName)
{
    // For the file games/demo.zip and the name demo this is games/demo.
    return PathUtil::Join(PathUtil::GetFileDirPath(filePath), gameName);
}

double FileTransfer::zipGameFile(const String& folder, const String& gameName, const String& archivePath,
                                 ZEPH::HttpPromise& promise)
{
    // The archive is written new: an older file of that name would keep its entries.
    if (PathUtil::IsFileExist(archivePath) && !PathUtil::DelFile(archivePath))
        return 0.0;
    Platform::ZipFile zip;
    if (!zip.open(std::string_view(archivePath.data(), archivePath.size())))
        return 0.0;
    ZEPH::StringVector listed;
    PathUtil::EnumFilesInDir(listed, folder, true, true, true, true, false);
    const float total = static_cast<float>(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i)
    {
        const String& path = listed[i];
        // Folders are listed with a trailing separator: they count towards the progress but get no
        // entry of their own.
        if (!PathUtil::EndsWithSeparator(path))
        {
            const String relative = MapPackageArchive::relativeToFolder(path, folder);
            const String name = gameName + "\\" + relative;
            // An empty relative path would name an entry after the game alone, so it ends the
            // packing like a failed write.
            if (relative.empty() || !zip.writeFile(std::string_view(name.data(), name.size()),
                                                   std::string_view(path.data(), path.size())))
            {
                ZEPH_LOG_ERROR("failed to add %s to %s", path.c_str(), archivePath.c_str());
                zip.discard();
                return 0.0;
            }
        }
        // The second of four listed paths gives 2 / 4 * 0.2 = 0.1, and the last one ends at 0.2,
        // where the sending takes over.
        promise.setProgress(static_cast<double>(i + 1) / static_cast<double>(listed.size()) * kPackedProgress, total);
    }
    // The archive counts only once closing succeeds; a failure here makes uploadJob delete the
    // file and reject.
    if (!zip.close())
    {
        ZEPH_LOG_ERROR("failed to write %s", archivePath.c_str());
        return 0.0;
    }
    ZEPH_LOG_INFO("zip success!!!!!!!!!!!!!!!");
    return kPackedProgress;
}
}
