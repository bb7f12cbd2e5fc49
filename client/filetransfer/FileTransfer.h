#pragma once

#include "engine/http/HttpPromise.h"
#include "engine/memory/String.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace GameClient
{
// The upload of a game's data: optionally packs the game folder beside the file into that file
// (a zip whose entries are named game name, "\", path relative to the folder), then PUTs the
// file to the address the scripts obtained from the platform. One job at a time on the default
// worker, reporting through a promise; the scripts may cancel it through the upload state.
//
// Promise progress: packing (mode 3) runs from 0 to 0.2 by listed entries; sending runs from the
// base (0.2 after packing, else 0) towards 1 by bytes sent, total = bytes to send.
class FileTransfer
{
public:
    using ProgressHandler = std::function<void(double progress, float total)>;
    using CompletionHandler = std::function<void(bool success)>;

    // Mode 3 packs the game folder into the file first and deletes the file afterwards.
    static constexpr std::int32_t kPackMode = 3;
    static constexpr long kConnectTimeoutMs = 10000;
    static constexpr long kTotalTimeoutMs = 180000;
    // The progress reached when packing is done.
    static constexpr double kPackedProgress = 0.2;

    // What one job works on, copied when it starts so later calls leave it alone. The upload
    // state is shared: any value other than 0 aborts the transfer at its next progress call.
    struct Job
    {
        ZEPH::String filePath;
        ZEPH::String url;
        ZEPH::String gameName;
        std::int32_t mode = 0;
        std::shared_ptr<std::atomic<std::int32_t>> uploadState;
    };

    FileTransfer();
    // A job still running is aborted at its next progress call.
    ~FileTransfer();
    FileTransfer(const FileTransfer&) = delete;
    FileTransfer& operator=(const FileTransfer&) = delete;

    // The game's instance, made on first use.
    static FileTransfer* getInstance();
    static void destroyInstance();

    // Stores the four values and clears the upload state.
    void setUploadParams(const ZEPH::String& filePath, const ZEPH::String& url, const ZEPH::String& gameName,
                         std::int32_t mode);
    void setUploadState(std::int32_t state);
    std::int32_t getUploadState() const;

    // Starts the job and hands the promise's progress to the progress handler and its end to the
    // completion handler, both on the main thread's promise tick. True.
    bool upload(ProgressHandler onProgress, CompletionHandler onFinished);
    // Posts the job with the current parameters to the default worker; its promise.
    ZEPH::HttpPromise startUpload();

    // On the worker: the HTTP status of the upload, 0 when nothing was sent or no answer came.
    static long uploadJob(const Job& job, ZEPH::HttpPromise promise);
    // The folder that mode 3 packs: the file's folder joined with the game name.
    static ZEPH::String packedFolderOf(const ZEPH::String& filePath, const ZEPH::String& gameName);
    // Writes the folder's files (names beginning with "." left out) into a new archive at the
    // path; kPackedProgress when the archive was written, 0 when it was not.
    static double zipGameFile(const ZEPH::String& folder, const ZEPH::String& gameName,
                              const ZEPH::String& archivePath, ZEPH::HttpPromise& promise);

private:
    Job m_job;
};
}
