#pragma once

#include "client/mappackage/MapPackageLayout.h"
#include "engine/http/HttpPromise.h"
#include "platform/http/HttpRequest.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace GameClient
{
// One download of a map package, as the worker thread runs it: resumes or fetches the package,
// unpacks or merges it into the map folder, writes the version and checks the result, and
// reports through the promise. It works on a copy of the manager's fields; the manager clears
// the shared flag when it goes or stops the job: a transfer then ends at its next progress call
// and the job stops at its next look, ending the promise without a word.
class MapPackageDownload
{
public:
    using AliveFlag = std::shared_ptr<const std::atomic<bool>>;

    // Time-outs of each request.
    static constexpr long kConnectTimeoutMs = 10000;
    static constexpr long kTotalTimeoutMs = 180000;
    // The most a package answer may bring; it is written to the download file as it arrives,
    // within the room of that file's disk.
    static constexpr std::uint64_t kMaxAnswerBytes = std::uint64_t(2) << 30;

    MapPackageDownload(MapPackageLayout layout, AliveFlag managerAlive, ZEPH::HttpPromise promise);

    // True when the job ran to its end, whether or not the package passed its check.
    bool run();

private:
    // Logs the message and fails the promise with it.
    void fail(const ZEPH::String& message);
    // The manager went or stopped the job: fails the promise, whose callbacks the stop dropped,
    // so that the promise tick forgets it. False.
    bool stop();
    bool managerAlive() const { return m_pManagerAlive->load(std::memory_order_acquire); }
    // Resumes the download file when there is one, else (or when the server will not resume)
    // fetches it whole, the body written to the download file as it arrives; what a transfer
    // that breaks off delivered stays there for the next attempt. False when the manager went
    // meanwhile.
    bool fetch(Platform::HttpResponse& response) const;
    // Puts the downloaded package in place and unpacks it; false when a package failed.
    bool install(const ZEPH::String& downloadFile) const;
    // Downloads of the package for other versions would only take room: none is resumed.
    void removeStaleDownloads() const;
    // A package that failed leaves no map folder, package or download file, and version -1.
    void dropFailedPackage(const ZEPH::String& downloadFile) const;

    MapPackageLayout m_layout;
    AliveFlag m_pManagerAlive;
    ZEPH::HttpPromise m_promise;
};
}
