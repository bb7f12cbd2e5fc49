#pragma once

#include "engine/thread/ThreadEvent.h"

#include <atomic>

namespace ZEPH
{
class AnimBlender;

// The calc-thread pass of one blender. Once detached it answers false at the next pass and the
// calc thread deletes it; the blender may be gone by then.
class BlenderEvent : public ThreadEvent
{
public:
    explicit BlenderEvent(AnimBlender* blender) : m_pBlender(blender) {}
    // Deleted while still attached (the calc thread shutting down): the blender lets go of it.
    ~BlenderEvent() override;

    bool IsRespondOnce() override { return true; }
    bool IsAutoDestroy() override { return true; }
    void OnDestroy() override {}
    std::int32_t GetLevel() override { return 1; }
    bool IsRequeueToBack() override { return false; }
    bool ProcessEvent() override;
    bool RespondEvent() override { return true; }
    bool IsRetryOnFail() override { return false; }

    virtual void setRegistered(bool registered) { m_bRegistered = registered; }
    virtual bool isRegistered() const { return m_bRegistered; }
    virtual void detach() { m_pBlender.store(nullptr, std::memory_order_release); }

private:
    std::atomic<AnimBlender*> m_pBlender;
    bool m_bRegistered = false;
};
}
