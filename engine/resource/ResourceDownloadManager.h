#pragma once

#include "engine/memory/String.h"

namespace ZEPH
{
class ResourceDownload;

// The part of the download manager that the file resource code asks; the manager itself is
// built by the download service, and until it exists instance() is null.
class ResourceDownloadManager
{
public:
    virtual ~ResourceDownloadManager() = default;

    static ResourceDownloadManager* instance() { return s_pInstance; }

    // True while a download of the name is registered and not yet finished.
    virtual bool isDownloading(const String& name) = 0;
    // Starts (or joins) the download of the name; the listener's onDownloaded follows on the
    // main thread. False when nothing will be fetched.
    virtual bool tryDownloadResource(const String& name, ResourceDownload* listener) = 0;
    // The listener goes away: no answer may reach it any more.
    virtual void removeListener(ResourceDownload* listener) = 0;

protected:
    inline static ResourceDownloadManager* s_pInstance = nullptr;
};
}
