/*
 * Takes the meshes and effects gathered for an actor's frame and hands them to the render queues,
 * or drops them when the actor should not draw. Render picks the path: a hidden or foreign-view
 * actor and a merge host submit nothing, a merged member submits its effects at most, and the rest
 * go through submitRenderLists, which ends in submitEffects. Whichever path is taken, the three
 * mesh lists are empty when Render returns, so no mesh is submitted twice.
 */
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/debug/CPUTimerScope.h"
#include "engine/effect/EffectSystem.h"
#include "engine/model/ModelEntity.h"
#include "engine/root/Root.h"

namespace ZEPH
{
namespace
{
// With no Root there is no switch to ask, and drawing stays on.
bool rootDrawsActors()
{
    const Root* root = Root::Instance();
    return root == nullptr || root->getRenderSettings().switches().enableActorRender;
}
}

bool ActorObject::IsBoundToOtherView() const
{
    const ActorManager* manager = ActorManager::Instance();
    // An id of -1 binds the actor to no view. With current view 1, an actor of view 2 is skipped
    // here; without a manager a bound actor counts as being elsewhere.
    return m_nViewId != -1 && (manager == nullptr || m_nViewId != manager->m_nCurrentViewId);
}

void ActorObject::Render()
{
    CPUTimerScope timer("ActorObject::Render");
    ActorFrameRenderLists& lists = m_renderLists;
    const auto emptyMeshLists = [&lists] {
        lists.skins.clear();
        lists.childMeshes.clear();
        lists.staticMeshes.clear();
    };
    if (!rootDrawsActors() || m_bHidden2 || m_nHideState > 0 || m_bHidden || !m_bVisibleThisFrame ||
        IsBoundToOtherView())
    {
        emptyMeshLists();
        return;
    }
    m_skillSystem.RefreshEffects();
    // A merge actor's host is never drawn itself.
    if (m_bMergeHost)
    {
        emptyMeshLists();
        return;
    }
    // A member of a merged actor: the merged actor draws the meshes.
    if (m_nMergeIndex != -1)
    {
        if (m_bInView)
            submitEffects();
        emptyMeshLists();
        return;
    }
    submitRenderLists();
}

void ActorObject::submitEffects()
{
    ActorFrameRenderLists& lists = m_renderLists;
    const float effectiveAlpha = m_alphaColor.a;
    if (effectiveAlpha >= 0.0f)
    {
        // A pending alpha of 0.5 and a colour alpha of 0.5 tint with 0.25, while the effect also
        // gets the plain 0.5. A negative colour alpha skips the queueing but the list is still
        // emptied.
        const Vector4 tint(m_alphaColor.r, m_alphaColor.g, m_alphaColor.b, m_fPendingAlpha * effectiveAlpha);
        for (EffectSystem* effect : lists.equipEffects)
        {
            effect->setAlphaColor(m_fPendingAlpha, tint);
            effect->updateRenderQueue();
        }
    }
    lists.equipEffects.clear();
    for (EffectSystem* effect : lists.pluginEffects)
        effect->updateRenderQueue();
    lists.pluginEffects.clear();
    if (m_pShadowEffect != nullptr && !m_bHiddenBySkill && !m_bHidden)
        m_pShadowEffect->updateRenderQueue();
    if (m_pFollowEffect != nullptr && effectiveAlpha >= 0.0f && !m_bHidden)
        m_pFollowEffect->updateRenderQueue();
}

void ActorObject::submitRenderLists()
{
    ActorFrameRenderLists& lists = m_renderLists;
    SubmitXRay();
    if (m_bEdgeWithDepth)
    {
        for (std::int32_t pass = 0; pass < 3; ++pass)
        {
            for (const ActorFrameRenderLists::Entry& entry : lists.skins)
                SubmitStaticEntity(entry.entity, pass);
            for (const ActorFrameRenderLists::Entry& entry : lists.staticMeshes)
                SubmitStaticEntity(entry.entity, pass);
        }
        // Emptied here because the loop after the child meshes would submit the static meshes a
        // second time.
        lists.staticMeshes.clear();
    }
    else
    {
        for (const ActorFrameRenderLists::Entry& entry : lists.skins)
            SubmitEntity(entry.entity, entry.transparent);
    }
    lists.skins.clear();
    for (ModelEntity* entity : lists.childMeshes)
        SubmitEntity(entity, false);
    for (const ActorFrameRenderLists::Entry& entry : lists.staticMeshes)
        SubmitEntity(entry.entity, entry.transparent);
    lists.childMeshes.clear();
    lists.staticMeshes.clear();
    submitEffects();
}

void ActorObject::ReleaseDeferredEntities()
{
    std::vector<ModelEntity*> entities;
    // The swap leaves m_entities empty before the first destructor runs. The actor owns these
    // entities.
    entities.swap(m_entities);
    for (ModelEntity* entity : entities)
        delete entity;
}
}
