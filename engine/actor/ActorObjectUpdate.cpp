#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorFrameStatistics.h"
#include "engine/animation/Skeleton.h"
#include "engine/debug/CPUTimerScope.h"
#include "engine/math/Math.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
const RenderSwitches* engineSwitches()
{
    const Root* root = Root::Instance();
    return root != nullptr ? &root->getRenderSettings().switches() : nullptr;
}

// Milliseconds times a time scale, held inside the int range that the skill system and the
// blender count in: the editor's seek and the scales scripts and files give can be anything (a
// NaN or negative scale counts no time).
std::uint32_t scaledElapsed(std::uint32_t ms, float scale)
{
    return static_cast<std::uint32_t>(std::max(0, Math::TruncToInt(static_cast<float>(ms) * scale)));
}

// The carried milliseconds at a time scale. Below one scaled millisecond the time waits for the
// next frame instead of being lost; a scale that counts no time (a hit-stop, a frozen actor)
// keeps none, or all of the stopped time would come at once when it ends.
std::uint32_t takeScaled(std::uint32_t& carriedMs, float scale)
{
    const std::uint32_t scaled = scaledElapsed(carriedMs, scale);
    if (scaled > 0 || !(scale > 0.0f))
        carriedMs = 0;
    return scaled;
}
}

void ActorObject::BeginFrame()
{
    m_bUpdatedThisFrame = false;
    m_bInView = false;
    m_bShadowInView = false;
}

// The steps the full update and a merged member's share: false when the frame ends there.
bool ActorObject::beginFrameUpdate(std::uint32_t elapsedMs, std::uint32_t& frameMs)
{
    m_bUpdatedThisFrame = true;
    if (m_bHidden2 || m_nHideState > 1)
        return false;
    // A child stands at its parent's socket: the parent moves first, whichever the manager met first.
    if (m_pParentActor != nullptr)
        m_pParentActor->Update(elapsedMs);
    if (!IsPrepared() || (m_bUpdateOnDemand && !m_bUpdateRequested))
        return false;

    FreeDeferredBodyParts();
    frameMs = m_bTimePaused ? 0 : elapsedMs;
    if (m_bUIActor)
    {
        m_bUpdateRequested = false;
        return false;
    }
    if (ActorFrameStatistics::enabled && m_pSkeleton != nullptr)
        ActorFrameStatistics::bones += m_pSkeleton->getNumBones();
    UpdateTransform();
    if ((m_bHidden || m_nHideState > 0) && !m_bUpdateWhenHidden)
    {
        refreshInViewFlags();
        m_bVisibleThisFrame = false;
        return false;
    }
    if (ActorFrameStatistics::enabled)
        ++ActorFrameStatistics::updatedActors;
    if (m_bFrozen)
    {
        m_bUpdateRequested = false;
        return false;
    }
    m_bUpdateRequested = false;
    return true;
}

void ActorObject::Update(std::uint32_t elapsedMs)
{
    CPUTimerScope timer("ActorObject::Update");
    const RenderSwitches* switches = engineSwitches();
    if ((switches != nullptr && !switches->enableActorUpdate) || m_nMergeIndex != -1 || m_bUpdatedThisFrame)
        return;
    std::uint32_t frameMs = 0;
    if (!beginFrameUpdate(elapsedMs, frameMs))
        return;

    // The skills and the animations carry apart: a slowed skill clock holds its time longer.
    m_nElapsedMs += frameMs;
    m_nAnimElapsedMs += frameMs;
    const std::uint32_t animMs = takeScaled(m_nAnimElapsedMs, m_fTimeScale);
    if (!m_bPaused)
        m_skillSystem.Update(static_cast<std::int32_t>(takeScaled(m_nElapsedMs, m_fSkillTimeScale)));
    else
        m_nElapsedMs = 0;

    updateTimedEffects(animMs);
    UpdateSkillAttacks(frameMs);
    if (m_pParentActor != nullptr && m_pParentActor->m_pSceneNode != nullptr)
        m_pSceneNode->setWorldPosition(m_pParentActor->m_pSceneNode->getWorldPosition());

    refreshInViewFlags();
    if (countsAsOutOfView() && !m_bForceAnimate)
    {
        // Not left over from the last frame in view.
        m_bVisibleThisFrame = false;
        updateOutOfView(animMs);
        return;
    }
    m_bVisibleThisFrame = true;
    if (m_bNeedMergeArmed && m_bNeedMerge)
        MergeAllBody();

    if (!m_bHiddenBySkill)
        updatePoseAndSkins(animMs);
    updateStaticMeshes(Camera::getActiveCamera());
    updateEquipEffects(animMs);
    updatePluginEffects(animMs);
    updateFollowingEffects(animMs);
    m_face.Update(frameMs);

    UpdateColorChange(animMs);
    if (m_updateCallback)
        m_updateCallback(frameMs);
    updateRenderLevel();
    addTriangleStatistics();
}

// The leader's blender poses the member's bone nodes and effects; the member's own animates
// nothing while it is lent out, and comes back before the call returns.
void ActorObject::MergeUpdate(std::uint32_t elapsedMs, AnimBlender* leaderBlender)
{
    CPUTimerScope timer("ActorObject::MergeUpdate");
    const RenderSwitches* switches = engineSwitches();
    if ((switches != nullptr && !switches->enableActorUpdate) || m_bUpdatedThisFrame)
        return;
    // A member hidden from here on takes no slot, not even last frame's.
    m_bVisibleThisFrame = false;
    std::uint32_t frameMs = 0;
    if (!beginFrameUpdate(elapsedMs, frameMs))
        return;
    m_nElapsedMs += frameMs;
    if (m_bPaused)
        m_nElapsedMs = 0;
    else
        m_skillSystem.Update(static_cast<std::int32_t>(takeScaled(m_nElapsedMs, m_fSkillTimeScale)));
    refreshInViewFlags();
    // What the merge actor reads to give the member an instance slot this frame.
    m_bVisibleThisFrame = !countsAsOutOfView();
    UpdateSkillAttacks(frameMs);

    AnimBlender* own = m_pAnimBlender;
    m_pAnimBlender = leaderBlender;
    updateBoneNodes();
    updateEquipEffects(frameMs);
    updatePluginEffects(frameMs);
    updateFollowingEffects(frameMs);
    m_pAnimBlender = own;
}

void ActorObject::SetAttackEvents(const Attack_Event_Info* events, std::int32_t count)
{
    m_attackEvents.clear();
    if (events == nullptr)
        return;
    for (std::int32_t i = 0; i < count; ++i)
        m_attackEvents.push_back(events[i]);
}

// The actor editor's LOD choice: the medium meshes from a fifth of the engine's actor LOD distance.
void ActorObject::UpdateLodLevel()
{
    const RenderSwitches* switches = engineSwitches();
    if (switches == nullptr || !switches->enableActorUpdate)
        return;
    GetLocalBox();
    GetBoundingBox(true, true, true);
    const float distance = updateCameraDistance();
    const float lodDistance = switches->enableUseActorLodCull;
    m_nLodLevel = lodDistance > 0.0f && distance >= 0.2f * lodDistance ? 1 : 0;
}
}
