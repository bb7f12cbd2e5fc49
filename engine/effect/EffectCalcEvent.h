#pragma once

#include "engine/thread/ThreadEvent.h"

#include <cstdint>

namespace ZEPH
{
class EffectSystem;

// Runs an effect's update on the calc thread once a pass. frameMove re-arms it each frame; a
// pass that finds it not re-armed detaches it, and the calc thread deletes it.
class EffectCalcEvent : public ThreadEvent
{
public:
    explicit EffectCalcEvent(EffectSystem* effect) : m_pEffect(effect) {}
    ~EffectCalcEvent() override;

    bool ProcessEvent() override;
    bool RespondEvent() override { return true; }

    virtual void setInSet(bool inSet) { m_bInSet = inSet; }
    virtual bool isInSet() const { return m_bInSet; }
    virtual void setProcessed(int processed) { m_nProcessed = processed; }
    virtual void setDelta(std::int32_t delta) { m_nDelta = delta; }
    virtual void detach() { m_pEffect = nullptr; }

    EffectSystem* getEffect() const { return m_pEffect; }

private:
    EffectSystem* m_pEffect;
    bool m_bInSet = false;
    int m_nProcessed = 0;
    std::int32_t m_nDelta = 0;
};
}
