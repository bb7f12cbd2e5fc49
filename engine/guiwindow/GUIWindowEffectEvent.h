#pragma once

#include "engine/gui/GUIString.h"
#include "engine/memory/String.h"
#include "engine/thread/ThreadEvent.h"

#include <atomic>

namespace ZEPH
{
class GUIWindow;

// Waits for a window's effect file while it downloads: the stream thread checks that the file
// is there and not empty; the answer, on the main thread, shows the effect, or checks again
// while the download runs. It ends without effect once its window is destroyed, has another
// pending event or another effect file. The window's pointer is touched on the main thread only.
class GUIWindowEffectEvent : public ThreadEvent
{
public:
    GUIWindowEffectEvent(GUIWindow* window, const GUIString& fileName);
    ~GUIWindowEffectEvent() override;

    // A new check for the window's file on the running stream thread, remembered as the window's
    // pending event; nothing while the download manager does not download the file.
    static void Queue(GUIWindow* window, const GUIString& fileName);

    bool IsAutoDestroy() override { return true; }
    bool ProcessEvent() override;
    bool RespondEvent() override;

    // The window no longer waits for it: its answer does nothing.
    void Detach() { m_pWindow = nullptr; }
    GUIWindow* GetWindow() const { return m_pWindow; }

private:
    GUIWindow* m_pWindow;
    String m_fileName;
    GUIString m_guiFileName;
    std::atomic<bool> m_bFileReady{false};
};
}
