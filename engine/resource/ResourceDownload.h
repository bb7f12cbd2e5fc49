#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
// Lets an object ask the download manager for a missing file by name and be told the outcome.
// A refused request is logged once; the object then asks no more.
class ResourceDownload
{
public:
    static constexpr std::int32_t MaxDownloadAttempts = 3;

    ResourceDownload() = default;
    ResourceDownload(const ResourceDownload&) = delete;
    ResourceDownload& operator=(const ResourceDownload&) = delete;
    // A pending request must be withdrawn here, so that a late completion never reaches a
    // destroyed object; without the download service no request is ever pending.
    virtual ~ResourceDownload();

    // The download of the name finished (main thread).
    virtual void onDownloaded(bool ok);
    // True when the download manager started or joined a download of the name.
    virtual bool download(const String& name);
    virtual bool canDownload(std::int32_t maxAttempts);
    // The download manager counts a failed download.
    virtual void addDownloadCount();

    std::int32_t getDownloadAttempts() const { return m_nDownloadAttempts; }
    bool isDownloadRefused() const { return m_bRefused != 0; }
    const String& getDownloadName() const { return m_strDownloadName; }

private:
    // The download manager answers here; while it does not exist every request is refused.
    bool askDownloadManager(const String& name);

    std::int32_t m_nDownloadAttempts = 0;
    std::uint8_t m_bRefused = 0;
    String m_strDownloadName;
};
}
