/*
 * Carries out the delayed deletion of an effect: the constructor ties event and effect together,
 * and RespondEvent or, failing that, the destructor deletes the effect. Both end in deleteEffect,
 * which clears m_pEffect, so the effect is deleted only once. RespondEvent must not be called
 * again after that, as it throws on a null effect.
 */
#include "engine/effect/EffectDestroyEvent.h"

#include "engine/effect/EffectPrepareEvent.h"
#include "engine/effect/EffectSystem.h"
#include "engine/exception/Exception.h"
#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "engine/thread/Request.h"
#include "engine/util/StringUtil.h"

namespace ZEPH
{
// A prepare event without a request stays attached here; RespondEvent deletes it later.
EffectDestroyEvent::EffectDestroyEvent(EffectSystem* effect)
    : m_pEffect(effect)
{
    effect->m_pDestroyEvent = this;
    effect->m_bDestroyPending = true;
    EffectPrepareEvent* prepare = effect->m_pPrepareEvent;
    if (prepare != nullptr && prepare->GetRequest() != nullptr)
    {
        // The aborted request and its event may outlive the effect (the stream thread can have
        // requeued them behind this event), so the event forgets the effect too.
        prepare->GetRequest()->Abort();
        prepare->detach();
        effect->m_pPrepareEvent = nullptr;
    }
}

EffectDestroyEvent::~EffectDestroyEvent()
{
    if (m_pEffect == nullptr)
        return;
    if (m_pEffect->m_bIsPreparing || m_bDone)
    {
        deleteEffect();
        return;
    }
    // No longer preparing, so this takes the full path, which stops and unprepares the effect
    // where needed before deleting it.
    RespondEvent();
    ZEPH_LOG_DEBUG("Effect has not destroy in multiThread, so destroy it in main thread. ");
}

void EffectDestroyEvent::deleteEffect()
{
    // Cleared first, so the effect's destructor no longer finds this event.
    m_pEffect->m_pDestroyEvent = nullptr;
    delete m_pEffect;
    m_pEffect = nullptr;
    m_bDone = true;
}

bool EffectDestroyEvent::RespondEvent()
{
    if (m_pEffect == nullptr)
        __ZephThrowException("Error: Effect: Null Point in EffectPrepareEvent::RespondEvent", __FILE__, __LINE__);
    if (m_pEffect->m_bIsPreparing)
    {
        EffectPrepareEvent* prepare = m_pEffect->m_pPrepareEvent;
        if (prepare != nullptr && prepare->GetRequest() != nullptr)
        {
            const String text =
                StringUtil::Format("Unable state: mIsPreparing can't be true, effect_id:[%s], templateName:[%s]",
                                   m_pEffect->getName().c_str(), m_pEffect->getTemplateName().c_str());
            if (const Root* root = Root::Instance())
                root->showMessageBox(text, "Error");
            ZEPH_LOG_INFO("%s", text.c_str());
            deleteEffect();
            return true;
        }
        // Also the state the constructor leaves after detaching a queued prepare event.
        if (prepare == nullptr)
        {
            deleteEffect();
            return true;
        }
        // Its destructor ends the preparation.
        delete prepare;
    }
    // Also reached after the prepare event is deleted above, so the state is read only now.
    if (m_pEffect->getState() != EffectSystem::ES_UNPREPARED)
    {
        m_pEffect->stop(true);
        m_pEffect->unprepare();
    }
    deleteEffect();
    return true;
}
}
