#include "engine/guiwindow/GUIWindowEffectEvent.h"

#include "engine/guiwindow/GUIWindow.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/thread/StreamThread.h"

namespace ZEPH
{
namespace
{
// A synchronous stream thread answers inside AddRequest: a check queued from that answer would
// recurse while the file is missing, so none is.
bool s_bAnswering = false;
}

GUIWindowEffectEvent::GUIWindowEffectEvent(GUIWindow* window, const GUIString& fileName)
    : m_pWindow(window)
    , m_fileName(fileName.c_str())
    , m_guiFileName(fileName)
{
}

void GUIWindowEffectEvent::Queue(GUIWindow* window, const GUIString& fileName)
{
    StreamThread* stream = StreamThread::Instance();
    ResourceDownloadManager* downloads = ResourceDownloadManager::instance();
    if (s_bAnswering || stream == nullptr || !stream->IsRunning() || downloads == nullptr ||
        !downloads->isDownloading(fileName.c_str()))
        return;
    auto* event = new GUIWindowEffectEvent(window, fileName);
    window->m_pendingEffectEvent = event;
    s_bAnswering = true;
    const bool queued = stream->AddRequest(event, false) != 0;
    s_bAnswering = false;
    // Not queued and still pending: the thread is stopping and did not take it. (A synchronous
    // thread has answered and deleted it, which cleared the window's pending event.)
    if (!queued && window->m_pendingEffectEvent == event)
        delete event;
}

GUIWindowEffectEvent::~GUIWindowEffectEvent()
{
    if (m_pWindow != nullptr && m_pWindow->m_pendingEffectEvent == this)
        m_pWindow->m_pendingEffectEvent = nullptr;
}

bool GUIWindowEffectEvent::ProcessEvent()
{
    const FileResourceManager* files = FileResourceManager::Instance();
    m_bFileReady.store(files != nullptr && FileResourceManager::isFileNotEmpty(files->findLocalFile(m_fileName)),
                       std::memory_order_release);
    return true;
}

bool GUIWindowEffectEvent::RespondEvent()
{
    GUIWindow* window = m_pWindow;
    if (window == nullptr || window->IsDestroy() || window->m_pendingEffectEvent != this ||
        !window->m_effectFileName.sameUnits(m_guiFileName))
        return true;
    window->m_pendingEffectEvent = nullptr;
    m_pWindow = nullptr;
    if (m_bFileReady.load(std::memory_order_acquire))
    {
        window->PlayEffect();
        return true;
    }
    // Checked again while the download runs; a file that will not come ends the wait.
    Queue(window, m_guiFileName);
    return true;
}
}
