/*
 * Holds one object's side of a download: download stores the name and hands the object to the
 * manager, which reports back through addDownloadCount and onDownloaded, and the destructor
 * withdraws it.
 */
#include "engine/resource/ResourceDownload.h"

#include "engine/log/Log.h"
#include "engine/resource/ResourceDownloadManager.h"

namespace ZEPH
{
ResourceDownload::~ResourceDownload()
{
    // The name is stored only by download, so an object that never asked has nothing to withdraw.
    if (m_strDownloadName.empty())
        return;
    if (ResourceDownloadManager* downloads = ResourceDownloadManager::instance())
        downloads->removeListener(this);
}

void ResourceDownload::onDownloaded(bool)
{
}

bool ResourceDownload::download(const String& name)
{
    if (name.empty())
    {
        ZEPH_LOG_ERROR("Resource with empty name is not support to download");
        return false;
    }
    m_strDownloadName = name;
    if (askDownloadManager(name))
        return true;
    // Once the mark is set, canDownload answers false, which keeps the error from being logged
    // again. An object with 3 failed attempts is also turned down, but without the mark.
    if (canDownload(MaxDownloadAttempts))
    {
        m_bRefused = 1;
        ZEPH_LOG_ERROR("Can not find resource and can not download '%s'", name.c_str());
    }
    return false;
}

bool ResourceDownload::canDownload(std::int32_t maxAttempts)
{
    return m_bRefused == 0 && m_nDownloadAttempts < maxAttempts;
}

void ResourceDownload::addDownloadCount()
{
    ++m_nDownloadAttempts;
}

bool ResourceDownload::askDownloadManager(const String& name)
{
    ResourceDownloadManager* downloads = ResourceDownloadManager::instance();
    return downloads != nullptr && downloads->tryDownloadResource(name, this);
}
}
