/*
 * Carries an effect through loading: ProcessEvent loads its resources, RespondEvent reports
 * failure until resources and layers are ready, then marks the effect prepared and replays its
 * queue. Deleting the event earlier puts the effect back to unprepared.
 */
#include "engine/effect/EffectPrepareEvent.h"

#include "engine/effect/EffectSystem.h"
#include "engine/exception/Exception.h"

namespace ZEPH
{
EffectPrepareEvent::~EffectPrepareEvent()
{
    EffectSystem* effect = getEffect();
    if (effect == nullptr)
        return;
    // RespondEvent clears this flag on success, so a finished effect keeps its prepared state.
    if (effect->m_bIsPreparing)
    {
        effect->m_bIsPreparing = false;
        effect->m_nState = EffectSystem::ES_UNPREPARED;
    }
    if (effect->m_pPrepareEvent == this)
        effect->m_pPrepareEvent = nullptr;
}

bool EffectPrepareEvent::ProcessEvent()
{
    EffectSystem* effect = getEffect();
    // A detached event reports success, as there is nothing left to retry.
    return effect == nullptr || effect->loadRes();
}

bool EffectPrepareEvent::RespondEvent()
{
    EffectSystem* effect = getEffect();
    if (effect == nullptr)
        __ZephThrowException("Error: Effect: Null Point in EffectPrepareEvent::RespondEvent", __FILE__, __LINE__);
    if (!effect->isResReady() || !effect->prepareLayers())
        return false;
    effect->m_bIsPreparing = false;
    effect->m_nState = EffectSystem::ES_PREPARED;
    effect->replayDelayQueue();
    return true;
}
}
