#pragma once

#include "engine/thread/ThreadEvent.h"

namespace ZEPH
{
class GUIImageset;

// The last release of an imageset, answered in order behind the stream thread's earlier
// events: the answer hands the set to the manager's delayed release.
class ImagesetReleaseEvent : public ThreadEvent
{
public:
    explicit ImagesetReleaseEvent(GUIImageset* imageset) : m_pImageset(imageset) {}

    bool IsAutoDestroy() override { return true; }
    std::int32_t GetLevel() override { return 1; }
    bool ProcessEvent() override { return true; }
    bool RespondEvent() override;

private:
    GUIImageset* m_pImageset;
};
}
