/*
 * Swaps the actor an entity shows, either for a new actor name or for a change between first and
 * third person. A new first-person name goes through doChangeActor, which destroys and rebuilds
 * the actor and then lets viewChange pick the one for the main player's current view. EntityRender
 * destroys the actors, so m_actor is a borrowed pointer that must be cleared or replaced whenever
 * one goes.
 */
#include "client/entity/EntityClient.h"

#include "client/entity/EntityClientHost.h"
#include "client/entity/EntityRender.h"
#include "engine/actor/ActorObject.h"
#include "engine/log/Log.h"
#include "logic/world/ObjectConfigs.h"

#include <vector>

namespace QUADRON
{
bool EntityClient::doChangeActor(const ZEPH::String& name, bool clearAppearance)
{
    // False means nothing was done; true means the name changed, even if no actor could be built.
    if (name == m_actorName)
        return false;
    if (clearAppearance)
    {
        m_wantedSkins.clear();
        m_attachModels.clear();
        m_bodyPartColors.clear();
        m_bodyPartBloom.clear();
        m_bodyPartScales.clear();
        m_bodyPartOffsets.clear();
    }
    // Read before destroyActor, because the flag lives in the actor that is about to go.
    const bool mainActor = m_actor != nullptr && m_actor->m_bMainActor;
    if (EntityRender* render = EntityRender::current())
        render->destroyActor(*this);
    m_actor = nullptr;
    m_actorName = name;
    rebuildActor(mainActor);
    const EntityClientHost& host = EntityClientHost::current();
    // Mode 0 asks viewChange for the first-person actor. Any other mode, say 2, passes (2, 1),
    // which viewChange turns away at once.
    if (isMainPlayer() && host.isFirstPersonViewEnabled())
        viewChange(host.viewMode(), host.viewMode() != 0);

    m_upperActionTicks = 1;
    m_baseActionDirty = true;
    if (m_baseAction == m_prevUpperAction)
        m_upperActionDirty = true;
    m_upperAction = m_baseAction;
    if (m_actor == nullptr)
        return true;
    const std::int32_t ticks = actionTicks(m_baseAction, actionLengthMs(m_baseAction));
    m_upperActionLoop = false;
    m_upperActionEndTick = static_cast<std::int32_t>(getTickCount()) + 1;
    m_upperActionElapsedMs = 0;
    // Same rule as updateUpperAction1 with a count of 1: a base action 20 ticks long gets speed 20
    // / 1 = 20 and ends one tick from now.
    m_upperActionSpeed = static_cast<float>(ticks);
    return true;
}

bool EntityClient::doChangeFirstPRVActor(const ZEPH::String& name, bool clearAppearance)
{
    if (name == m_firstPersonActorName)
        return false;
    m_firstPersonActorName = name;
    // A name that is never the current one, so the third-person actor is made again too.
    return doChangeActor(m_actorName + "_temp", clearAppearance);
}

void EntityClient::viewChange(std::int32_t mode, std::int32_t toThirdPerson)
{
    EntityRender* render = EntityRender::current();
    if (render == nullptr || !EntityClientHost::current().isFirstPersonViewEnabled() || (toThirdPerson != 0 && mode != 0))
        return;
    ZEPH::ActorObject* next = nullptr;
    if (toThirdPerson != 0)
        next = render->getActor(*this);
    else
    {
        next = render->getFirstPersonActor(*this, isMainPlayer());
        // On failure the entity keeps its present actor, and the action flags below stay
        // untouched.
        if (next == nullptr)
        {
            const ZEPH::String& name = m_firstPersonActorName.empty() ? config->firstPRVActorName : m_firstPersonActorName;
            ZEPH_LOG_ERROR("Entity::viewChange error! first prv name = %s .", name.c_str());
            return;
        }
    }
    ZEPH::ActorObject* previous = m_actor;
    if (next != nullptr && next != previous)
    {
        if (previous != nullptr)
        {
            if (previous->IsActorPrepared() && next->IsActorPrepared())
                takeOverActorState(*previous, *next);
            // Copied before the previous actor is hidden; the other way round both would end up
            // hidden.
            next->m_bHidden = previous->m_bHidden;
            previous->m_bHidden = true;
        }
        m_actor = next;
    }
    m_upperActionDirty = true;
    m_baseActionDirty = true;
    // With the names cleared, an earlier "jump2" no longer makes chooseGroundedAction answer
    // "jump3".
    m_prevBaseAction.clear();
    m_prevUpperAction.clear();
    onGround = true;
    if (previous != nullptr)
        previous->m_bPositionDirty = true;
}

void EntityClient::takeOverActorState(const ZEPH::ActorObject& from, ZEPH::ActorObject& to)
{
    to.m_bHidden2 = from.m_bHidden2;
    to.m_bHidden3 = from.m_bHidden3;
    to.m_bMirrorX = from.m_bMirrorX;
    // A negative pending alpha means none is waiting. With 0.3 pending and 0.8 current,
    // SetActorAlpha gets 0.3 and SetAlpha 0.8.
    const float actorAlpha = from.m_fPendingAlpha >= 0.0f ? from.m_fPendingAlpha : from.m_fAlpha;
    if (actorAlpha > 0.0f)
        to.SetActorAlpha(actorAlpha, {});
    if (from.m_fAlpha > 0.0f)
        to.SetAlpha(from.m_fAlpha, {});
    to.m_bPaused = from.m_bPaused;
    to.m_bAnimRewind = from.m_bAnimRewind;
    to.m_bEffectRewind = from.m_bEffectRewind;
    to.m_nHideState = from.m_nHideState;
    to.SetScale(from.getScale());
    to.SetTimeScale(from.m_fTimeScale, false);
    // The rest of what scripts set on the look of the actor.
    to.m_abKeyFrameRepeats = from.m_abKeyFrameRepeats;
    to.SetNaturalColor(from.m_naturalColor, false);
    to.SetActorCustomColor(from.m_customColor);
    to.SetBrightness(from.m_fBrightness);
    to.SetLightFactor(from.m_lightFactor);
}

void EntityClient::onActorReleased(EntityRender& render)
{
    // Only a pointer that is no longer live is dropped, so releasing the other view's actor leaves
    // the shown one.
    if (m_actor != nullptr && !render.isLive(m_actor))
        m_actor = nullptr;
    render.checkActor(*this);
}

// Needs a non-null m_actor. The children are gathered first, so detaching does not disturb the
// walk.
void EntityClient::dropChildActors(const ZEPH::String& socket)
{
    std::vector<ZEPH::ActorObject*> children;
    m_actor->GetChildActorsAtSocket(socket, children);
    EntityRender* render = EntityRender::current();
    for (ZEPH::ActorObject* child : children)
    {
        // Detached before it is destroyed, so the parent keeps no pointer to a dead child.
        m_actor->DetachChild(child);
        if (render != nullptr)
            render->destroyChildActor(child);
    }
}
}
