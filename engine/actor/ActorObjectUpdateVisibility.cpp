/*
 * Decides whether an actor is seen this frame and how much detail it gets. refreshInViewFlags
 * tests the bounding box against the active camera and the shadow camera, and countsAsOutOfView
 * reads those flags, so the refresh has to come first. An actor out of view only has its animation
 * time moved on, by updateOutOfView. The render level follows from the share of the viewport that
 * the box covers.
 */
#include "engine/actor/ActorBodyPart.h"
#include "engine/animation/AnimBlender.h"
#include "engine/math/Frustum.h"
#include "engine/math/Matrix4.h"
#include "engine/model/SkinedEntity.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "engine/thread/CalcThread.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
// The shadow pass's camera, named so by the shadow map.
constexpr const char* kShadowCameraName = "LightCamera";

// Every actor of a frame asks the same one or two cameras: their frustums are kept while their
// matrices stay.
bool cameraSees(const Camera* camera, const Box& box)
{
    struct KeptFrustum
    {
        Matrix4 viewProjection;
        Frustum frustum;
        bool made = false;
    };
    // The slots are shared by all actors and have no lock, so calls must stay on one thread. A
    // third matrix replaces the slots in turn; with three cameras asked in rotation, each call
    // would build its frustum anew.
    static KeptFrustum kept[2];
    static std::size_t nextSlot = 0;
    if (camera == nullptr)
        return false;
    const Matrix4& viewProjection = camera->getViewProjectionMatrix();
    KeptFrustum* found = nullptr;
    for (KeptFrustum& slot : kept)
        if (slot.made && slot.viewProjection == viewProjection)
            found = &slot;
    if (found == nullptr)
    {
        found = &kept[nextSlot];
        nextSlot = (nextSlot + 1) % 2;
        found->viewProjection = viewProjection;
        found->frustum.setFromViewProjection(viewProjection);
        found->made = true;
    }
    return box.isVisible(found->frustum);
}

// Without a Root shadows count as off, which also spares the search for the shadow camera in
// refreshInViewFlags.
bool realtimeShadowsOn()
{
    const Root* root = Root::Instance();
    return root != nullptr && root->getRenderSettings().shadow().isRealtimeShadowOpen(2);
}

const Camera* shadowCamera()
{
    const CameraManager* cameras = CameraManager::Instance();
    return cameras != nullptr ? cameras->findCamera(kShadowCameraName) : nullptr;
}
}

CalcThread* ActorObject::runningCalcThread()
{
    const Root* root = Root::Instance();
    // The static thread takes precedence over the Root's. If it is set but not running the result
    // is null: the Root's thread is not tried in its place.
    CalcThread* calc = s_pCalcThread != nullptr ? s_pCalcThread : root != nullptr ? root->getCalcThread() : nullptr;
    return calc != nullptr && calc->IsRunning() ? calc : nullptr;
}

void ActorObject::refreshInViewFlags()
{
    const Box& box = GetBoundingBox(true, true, true);
    m_bInView = cameraSees(Camera::getActiveCamera(), box);
    m_bShadowInView = realtimeShadowsOn() && cameraSees(shadowCamera(), box);
}

// Running skill effects keep an actor in view while the camera sees them; a negative alpha hides it.
bool ActorObject::countsAsOutOfView()
{
    if (m_fAlpha < 0.0f)
        return true;
    if (m_bInView || m_bShadowInView)
        return false;
    // Asked last because it needs a box around the effects; an actor already in view or casting a
    // visible shadow returns before that.
    Box effects;
    return !(m_skillSystem.GetEffectsBoundingBox(effects) && cameraSees(Camera::getActiveCamera(), effects));
}

// Only time moves: the pose is left to the calc thread and no skin is posed.
void ActorObject::updateOutOfView(std::uint32_t animMs)
{
    if (CalcThread* calc = runningCalcThread())
    {
        // Skinning is stopped before the blender starts its next move, so no skin still works on
        // the pose that the calc thread is about to change.
        for (SkinedEntity* skin : m_skinnedEntities)
            skin->stopAsyncSkinning();
        if (m_pAnimBlender != nullptr && !m_bPaused)
        {
            m_pAnimBlender->setCalcThread(calc);
            m_pAnimBlender->frameMoveAsync(static_cast<std::int32_t>(animMs));
        }
        return;
    }
    if (m_pAnimBlender != nullptr && !m_bPaused)
        m_pAnimBlender->frameMove(static_cast<std::int32_t>(animMs));
}

void ActorObject::updateRenderLevel()
{
    std::int32_t level = 0;
    const Root* root = Root::Instance();
    const Renderer* renderer = Renderer::current();
    const Viewport* target = renderer != nullptr ? renderer->getDefaultViewport() : nullptr;
    const Camera* camera = Camera::getActiveCamera();
    if (root != nullptr && root->getRenderSettings().getEnableLod() && target != nullptr && target->getWidth() != 0 &&
        target->getHeight() != 0 && camera != nullptr)
    {
        // The limits start inverted, so the first projected corner replaces all four.
        float minX = 99999.9f;
        float minY = 99999.9f;
        float maxX = -99999.9f;
        float maxY = -99999.9f;
        for (const Vector3& corner : GetBoundingBox(true, true, false).getCorners())
        {
            Vector3 screen;
            renderer->projectToScreen(screen, corner, camera->getViewProjectionMatrix(), target);
            minX = std::min(minX, screen.x);
            minY = std::min(minY, screen.y);
            maxX = std::max(maxX, screen.x);
            maxY = std::max(maxY, screen.y);
        }
        const float ratio = std::max((maxX - minX) / static_cast<float>(target->getWidth()),
                                     (maxY - minY) / static_cast<float>(target->getHeight()));
        level = root->getRenderSettings().getRenderLevel(ratio);
    }
    // Entities are touched only when the level changes, which keeps the usual frame down to the
    // projection.
    if (level == m_nRenderLevel)
        return;
    m_nRenderLevel = level;
    for (SkinedEntity* skin : m_skinnedEntities)
        skin->setLodLevel(level);
    for (const auto& [master, part] : m_bodyParts)
        for (Static_Mesh& mesh : part->staticMeshes)
            if (mesh.entity != nullptr)
                mesh.entity->setLodLevel(level);
}
}
