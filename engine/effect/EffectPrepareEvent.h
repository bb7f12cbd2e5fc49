#pragma once

#include "engine/thread/ThreadEvent.h"

#include <atomic>

namespace ZEPH
{
class EffectSystem;

// Loads a preparing effect's layer textures on the stream thread; answered on the main thread
// until the layers are ready, then the effect plays its last delayed command.
class EffectPrepareEvent : public ThreadEvent
{
public:
    explicit EffectPrepareEvent(EffectSystem* effect) : m_pEffect(effect) {}
    ~EffectPrepareEvent() override;

    bool IsRespondOnce() override { return false; }
    bool IsAutoDestroy() override { return true; }
    std::int32_t GetLevel() override { return 1; }
    bool ProcessEvent() override;
    bool RespondEvent() override;
    bool IsRetryOnFail() override { return true; }

    EffectSystem* getEffect() const { return m_pEffect.load(std::memory_order_acquire); }
    // Forgets the effect: the event then touches nothing when it is processed or deleted.
    void detach() { m_pEffect.store(nullptr, std::memory_order_release); }

private:
    // Read by the stream thread while the main thread may detach it.
    std::atomic<EffectSystem*> m_pEffect;
};
}
