#pragma once

#include "engine/thread/ThreadEvent.h"

namespace ZEPH
{
class EffectSystem;

// Deletes an effect that was still preparing when it was destroyed, once the stream thread has
// passed every request queued before it.
class EffectDestroyEvent : public ThreadEvent
{
public:
    // Marks the effect destroy-pending and cuts it off from a queued prepare event.
    explicit EffectDestroyEvent(EffectSystem* effect);
    ~EffectDestroyEvent() override;

    bool IsRespondOnce() override { return true; }
    bool IsAutoDestroy() override { return true; }
    std::int32_t GetLevel() override { return 1; }
    bool ProcessEvent() override { return true; }
    bool RespondEvent() override;
    bool IsRetryOnFail() override { return false; }

    EffectSystem* getEffect() const { return m_pEffect; }
    bool isDone() const { return m_bDone; }

private:
    void deleteEffect();

    EffectSystem* m_pEffect;
    bool m_bDone = false;
};
}
