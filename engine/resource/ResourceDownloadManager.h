#pragma once

#include "engine/memory/String.h"

namespace ZEPH
{
// The part of the download manager that the file resource code asks; the manager itself is
// built by the download service, and until it exists instance() is null.
class ResourceDownloadManager
{
public:
    virtual ~ResourceDownloadManager() = default;

    static ResourceDownloadManager* instance() { return s_pInstance; }

    // True while a download of the name is registered and not yet finished.
    virtual bool isDownloading(const String& name) = 0;

protected:
    inline static ResourceDownloadManager* s_pInstance = nullptr;
};
}
