#include "engine/effect/EffectCalcEvent.h"

#include "engine/effect/EffectSystem.h"

namespace ZEPH
{
EffectCalcEvent::~EffectCalcEvent()
{
    if (m_pEffect != nullptr && m_pEffect->m_pCalcEvent == this)
        m_pEffect->m_pCalcEvent = nullptr;
}

bool EffectCalcEvent::ProcessEvent()
{
    if (m_pEffect == nullptr)
        return false;
    if (m_nProcessed == 0)
    {
        m_pEffect->update(m_nDelta);
        m_nProcessed = 1;
        return true;
    }
    // No frameMove since the last pass: the owner no longer drives the effect this way.
    m_bInSet = false;
    m_pEffect->m_pCalcEvent = nullptr;
    m_pEffect = nullptr;
    return false;
}
}
