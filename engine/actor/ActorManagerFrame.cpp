/*
 * Takes the live actors through a frame: destroyed ones are moved out, the rest are begun, updated
 * by elapsed time and drawn, and deferred entities are released at the end. Two sets are shared by
 * these steps: m_sceneActors gets scaled time and is rendered and picked here, while m_uiActors
 * gets the plain elapsed time. UpdateActors raises m_bDeferUnload, and a hook it leaves with the
 * scene's renderer lowers it again. The ray picks at the end only read the scene set.
 */
#include "engine/actor/ActorManager.h"

#include "engine/actor/MergeActorManager.h"
#include "engine/debug/CPUTimerScope.h"
#include "engine/debug/WorkQuotaTable.h"
#include "engine/log/Log.h"
#include "engine/math/Box.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ZEPH
{
void ActorManager::collectVisibleActors(std::vector<std::pair<ActorObject*, float>>& visible)
{
    for (ActorSet* live : {&m_sceneActors, &m_uiActors})
    {
        // Hide state 2 keeps only scene actors off the list; a UI actor in view is listed whatever
        // its hide state.
        const bool testHideState = live == &m_sceneActors;
        for (auto it = live->begin(); it != live->end();)
        {
            ActorObject* actor = *it;
            if (actor->m_bDestroyRequested)
            {
                // The guard ends with this pass of the loop, so the lock is held only while one
                // actor moves from the live set to the delayed-destroy set.
                std::lock_guard<std::recursive_mutex> guard(m_lock);
                m_delayDestroyActors.insert(actor);
                actor->m_pLiveManager = nullptr;
                // erase returns the next element, which is why this branch skips the increment
                // below; the old iterator is no longer valid.
                it = live->erase(it);
                continue;
            }
            if (actor->m_bInView && (!testHideState || actor->m_nHideState != 2))
                visible.emplace_back(actor, actor->updateCameraDistance());
            ++it;
        }
    }
}

void ActorManager::preUpdateActors()
{
    std::vector<std::pair<ActorObject*, float>> visible;
    collectVisibleActors(visible);
    std::sort(visible.begin(), visible.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    // One material rebuild a frame, the nearest actor that needs it.
    for (const auto& [actor, distance] : visible)
    {
        // With actors at distances 3, 8 and 12, if the first returns false and the second true,
        // the one at 12 isn't asked until a later frame.
        if (actor->CheckMaterialRefresh())
            break;
    }
    for (ActorSet* live : {&m_sceneActors, &m_uiActors})
    {
        // Visibility plays no part here: hidden and out-of-view actors begin the frame too.
        for (ActorObject* actor : *live)
            actor->BeginFrame();
    }
    if (m_pMergeActorManager)
        m_pMergeActorManager->ProcessPending();
}

void ActorManager::setTimeScale(float scale)
{
    // Written as a negated range so that NaN is refused as well: comparisons with it are false,
    // and a plain test for too low or too high would let it through.
    if (!(scale >= 0.0f && scale <= MaxTimeScale))
    {
        ZEPH_LOG_ERROR("ActorManager: time scale %f refused (0 to %g), %f kept.", static_cast<double>(scale),
                       static_cast<double>(MaxTimeScale), static_cast<double>(m_fTimeScale));
        return;
    }
    m_fTimeScale = scale;
}

// Scales whole milliseconds and carries the lost fraction to the next call, so that slow motion
// doesn't drift. At scale 0.5, 33 ms gives 16.5: 16 is returned and 0.5 kept. The next 33 ms gives
// 17.0, so 66 ms have become exactly 33.
std::uint32_t ActorManager::scaledMilliseconds(std::int32_t elapsedMs)
{
    if (m_fTimeScale == 1.0f || elapsedMs <= 0)
        return static_cast<std::uint32_t>(elapsedMs);
    const float scaled = static_cast<float>(elapsedMs) * m_fTimeScale + m_fScaledRemainderMs;
    const float whole = std::floor(scaled);
    m_fScaledRemainderMs = scaled - whole;
    return static_cast<std::uint32_t>(whole);
}

void ActorManager::UpdateActors(std::int32_t elapsedMs)
{
    CPUTimerScope timer("(GT-RW)updateActors");
    WorkQuotaTable::reset(kQuotaName);
    const auto elapsed = static_cast<std::uint32_t>(elapsedMs);
    // Each call uses up and renews the stored remainder, so it is made once here and the result
    // shared by scene actors and merge actors.
    const std::uint32_t scaled = scaledMilliseconds(elapsedMs);
    for (ActorObject* actor : m_sceneActors)
    {
        // A merge actor's host is updated by its merge actor, once.
        if (actor->m_nHideState != 2 && !actor->IsMergeHost() && WorkQuotaTable::hasRoom(kQuotaName))
            actor->Update(scaled);
    }
    // UI actors ignore both the time scale and the work quota.
    for (ActorObject* actor : m_uiActors)
        actor->Update(elapsed);
    if (m_pMergeActorManager)
        m_pMergeActorManager->UpdateAll(scaled);
    // Body parts freed from here on wait until the scene has drawn the frame's queues.
    m_bDeferUnload = true;
    if (SceneManager* scene = SceneManager::Instance())
    {
        // The hook is set only while empty, so later frames reuse it. It captures nothing and
        // looks the manager up when it runs, so it holds no pointer that could outlive the
        // manager.
        std::function<void()>& clear = scene->renderHooks().clearActorRenderingFlag;
        if (!clear)
            clear = [] {
                if (ActorManager* manager = ActorManager::Instance())
                    manager->m_bDeferUnload = false;
            };
    }
}

void ActorManager::RenderActors()
{
    CPUTimerScope timer("(GT-RW)renderActors");
    if (!m_bRenderEnabled)
    {
        // Nothing drawn, and nothing of this frame's lists left for the next.
        for (ActorObject* actor : m_sceneActors)
        {
            actor->m_renderLists.skins.clear();
            actor->m_renderLists.childMeshes.clear();
            actor->m_renderLists.staticMeshes.clear();
        }
        return;
    }
    for (ActorObject* actor : m_sceneActors)
        actor->Render();
    if (m_pMergeActorManager)
        m_pMergeActorManager->PrepareRenderAll();
}

void ActorManager::RenderEnd()
{
    if (!m_bRenderEnabled)
        return;
    for (ActorObject* actor : m_sceneActors)
        actor->ReleaseDeferredEntities();
}

ActorObject* ActorManager::RayPickActorUints(float x, float y, RayHit& hit)
{
    const SceneManager* scene = SceneManager::Instance();
    CameraMain* camera = scene != nullptr ? scene->getMainCamera() : nullptr;
    if (camera == nullptr)
        return nullptr;
    Ray ray;
    camera->getCameraRay(ray, Vector2(x, y));
    return RayPickActorUnits(ray, hit);
}

// Returns the actor owning the closest box the ray meets, or null with hit left untouched. With
// boxes met at 12, 7 and 9, hit is written for 12, replaced for 7 and kept for 9; on equal
// distances the first one met stays.
ActorObject* ActorManager::RayPickActorUnits(const Ray& ray, RayHit& hit)
{
    ActorObject* nearest = nullptr;
    float nearestDistance = 0.0f;
    std::vector<Box> boxes;
    for (ActorObject* actor : m_sceneActors)
    {
        if (actor->IsHidden())
            continue;
        actor->GetBoundingBoxes(boxes, true, true, true);
        for (const Box& box : boxes)
        {
            float distance = 0.0f;
            RayHit boxHit;
            if (!ray.intersectBox(box, distance, boxHit))
                continue;
            // The first box met is taken by the null test, so the starting distance of 0 is never
            // compared.
            if (nearest == nullptr || distance < nearestDistance)
            {
                nearest = actor;
                nearestDistance = distance;
                hit = boxHit;
            }
        }
    }
    return nearest;
}
}
