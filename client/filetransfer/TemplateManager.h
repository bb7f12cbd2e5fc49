#pragma once

#include "engine/http/HttpPromise.h"
#include "engine/memory/String.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace GameClient
{
// The download of a template: a zip fetched from an address into a local file, resuming a
// partial copy with a "Range" request, then unpacked into the file's folder and deleted. One job
// on the default worker, reporting through a promise.
//
// The archive's entry names are paths relative to that folder, '/' or '\' between their parts; a
// name ending with one is a folder. Entries that are absolute or climb out with ".." are skipped;
// a file whose folder does not exist (yet) is not written.
class TemplateManager
{
public:
    using ProgressHandler = std::function<void(double progress, float total)>;
    using CompletionHandler = std::function<void(bool success)>;

    static constexpr long kConnectTimeoutMs = 10000;
    static constexpr long kTotalTimeoutMs = 180000;
    // The most a template answer may bring; it is written to the local file as it arrives,
    // within the room of that file's disk.
    static constexpr std::uint64_t kMaxAnswerBytes = std::uint64_t(2) << 30;

    // What one job works on, copied when it starts.
    struct Job
    {
        ZEPH::String url;
        ZEPH::String localPath;
        // Set when the manager goes: the transfer then stops.
        std::shared_ptr<std::atomic<bool>> gone;
    };

    TemplateManager();
    ~TemplateManager();
    TemplateManager(const TemplateManager&) = delete;
    TemplateManager& operator=(const TemplateManager&) = delete;

    // The game's instance, made on first use.
    static TemplateManager* getInstance();
    static void destroyInstance();

    void setDownloadParams(const ZEPH::String& url, const ZEPH::String& localPath);

    // Starts the job and hands the promise's progress to the progress handler and its end to the
    // completion handler, both on the main thread's promise tick. True.
    bool download(ProgressHandler onProgress, CompletionHandler onFinished);
    ZEPH::HttpPromise startDownload();

    // On the worker; true when the template was stored and unpacked.
    static bool downloadJob(const Job& job, ZEPH::HttpPromise promise);
    // True when the archive opened, its stated sizes fit (MapPackageArchive::fitsUnpacked) and
    // every entry it may write was written whole (skipped entries count for nothing). An entry
    // that could not be is logged and ends the walk, and the files and folders the walk made are
    // removed again.
    static bool unzipGameFile(const ZEPH::String& archivePath, const ZEPH::String& destination);

private:
    Job m_job;
};
}
