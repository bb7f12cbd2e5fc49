/*
 * Polls for a resource an image waits for: each RespondEvent call either ends the wait, handing
 * the name back to the owner's SetImage, or asks to be kept.
 */
#include "engine/guiwidget/GUIStaticImageEvent.h"

#include "engine/guiwidget/GUIStaticImage.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceDownloadManager.h"

namespace ZEPH
{
GUIStaticImageEvent::GUIStaticImageEvent(GUIStaticImage* owner, const GUIString& imageName)
    : m_pOwner(owner)
    , m_imageName(imageName)
    , m_fileName(imageName.c_str())
{
}

GUIStaticImageEvent::~GUIStaticImageEvent()
{
    if (m_pOwner != nullptr)
        m_pOwner->ForgetDownloadWait(this);
}

bool GUIStaticImageEvent::RespondEvent()
{
    if (m_pOwner == nullptr)
        return true;
    const FileResourceManager* files = FileResourceManager::Instance();
    ResourceDownloadManager* downloads = ResourceDownloadManager::instance();
    if (files == nullptr || (downloads != nullptr && downloads->isDownloading(m_fileName)) ||
        !files->isResourceExist(m_fileName, true))
        return false;
    GUIStaticImage* owner = m_pOwner;
    // Both links are cut before SetImage, which may start a new wait for the same owner; the
    // destructor then finds no owner.
    m_pOwner = nullptr;
    owner->ForgetDownloadWait(this);
    owner->SetImage(m_imageName);
    return true;
}
}
