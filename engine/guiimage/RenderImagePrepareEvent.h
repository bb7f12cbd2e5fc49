#pragma once

#include "engine/thread/ThreadEvent.h"

namespace ZEPH
{
class GUIImageset;

// Reads an imageset's file on the stream thread and loads the set on the main thread; the
// answer comes back every frame until the set is loaded (its texture may load later still),
// or until its file turns out unreadable.
class RenderImagePrepareEvent : public ThreadEvent
{
public:
    explicit RenderImagePrepareEvent(GUIImageset* imageset) : m_pImageset(imageset) {}

    bool IsAutoDestroy() override { return true; }
    bool IsRequeueToBack() override { return true; }
    std::int32_t GetLevel() override { return 1; }
    bool ProcessEvent() override;
    bool RespondEvent() override;

private:
    GUIImageset* m_pImageset;
};
}
