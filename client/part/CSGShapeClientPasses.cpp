/*
 * Carries a shape through its client scene: joining and leaving it, having its surfaces built on
 * the scene's worker, and the draw, shadow and bake passes. The scene is looked up afresh through
 * clientScene, so outside a client scene the scene steps do nothing. A draw goes through beginDraw
 * first, whose tests establish the model that markBaked and drawModel use unchecked. Physics and
 * network moves only start a smoothing, and the passes then read the interpolated transform. The
 * worker and the main thread share the build guard, which keeps a build from touching a shape that
 * has gone.
 */
#include "client/objectrender/PartModel.h"
#include "client/part/CSGShapeClient.h"
#include "client/scene/SceneClient.h"
#include "engine/model/ModelEntity.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/thread/VisualObjectEventMgr.h"
#include "logic/csg/CSGShape.h"
#include "logic/csg/Decal.h"

#include <limits>

namespace QUADRON
{
namespace
{
constexpr std::uint32_t OpaqueWhite = 0xFFFFFFFFu;

// Nearer shapes first: the integer part of the squared distance, plus 1, held below the
// largest priority for shapes farther than it counts.
std::uint32_t buildPriority(float squaredDistance)
{
    // The float just below 2^32, 4294967040, so the conversion back to an unsigned integer stays
    // in range; the plain maximum would round up to 2^32 and not fit.
    constexpr float Largest = float(std::numeric_limits<std::uint32_t>::max() - 256u);
    // Written as a negated less-than so that a NaN distance also lands here, with the farthest
    // shapes. Otherwise 0 gives 1 and 12.7 gives 13.
    if (!(squaredDistance < Largest))
        return std::uint32_t(Largest);
    return std::uint32_t(squaredDistance) + 1u;
}
}

SceneClient* CSGShapeClient::clientScene(CSGShape& shape)
{
    return shape.isInScene() ? dynamic_cast<SceneClient*>(shape.getScene()) : nullptr;
}

void CSGShapeClient::addToScene(CSGShape& shape)
{
    SceneClient* scene = clientScene(shape);
    if (m_bAddedToScene || scene == nullptr)
        return;
    // Outside the editor a static batch draws the shape.
    if (!scene->isEditor() && shape.canStaticBatch())
        return;
    scene->addRenderable(this, shape.getWorldAABB(false));
    m_bAddedToScene = true;
}

void CSGShapeClient::removeFromScene(CSGShape& shape)
{
    SceneClient* scene = clientScene(shape);
    if (!m_bAddedToScene || scene == nullptr)
        return;
    scene->removeRenderable(this);
    m_bAddedToScene = false;
}

void CSGShapeClient::logFailedTwin(const ZEPH::StringName& className)
{
    ZEPH_LOG_ERROR("%s: no model could be made, the instance is not created", className.c_str());
}

// Call it while the shape is still in its scene: clientScene answers null afterwards, and neither
// the cancel nor the removal would happen. Unlike cancelSurfaceBuilds it asks for no camera.
void CSGShapeClient::leaveBeforeDestruction(CSGShape& shape)
{
    SceneClient* scene = clientScene(shape);
    if (ZEPH::VisualObjectEventMgr<CSGShape>* jobs = scene != nullptr ? scene->getShapeEventMgr() : nullptr)
        jobs->cancel(&shape);
    removeFromScene(shape);
}

void CSGShapeClient::markStaticBatchNode(CSGShape& shape)
{
    PartModel* model = getPartModel();
    ZEPH::ModelEntity* entity = model != nullptr ? model->getEntity() : nullptr;
    if (entity != nullptr && entity->getSceneNode() != nullptr)
        entity->getSceneNode()->setIsCSGShape(shape.isStaticBatch());
}

void CSGShapeClient::decalChanged(CSGShape& shape, Instance* decal)
{
    if (Decal* changed = Decal::castToDecal(decal))
        updateDecal(shape, *changed);
    SceneClient* scene = clientScene(shape);
    if (scene != nullptr && !scene->hasRenderable(this))
        addToScene(shape);
}

void CSGShapeClient::updateBox(CSGShape& shape)
{
    if (SceneClient* scene = clientScene(shape))
        scene->updateRenderable(this, shape.getWorldAABB(false));
}

void CSGShapeClient::queueSurfaceBuild(CSGShape& shape)
{
    SceneClient* scene = clientScene(shape);
    ZEPH::Camera* camera = scene != nullptr ? scene->getCamera() : nullptr;
    ZEPH::VisualObjectEventMgr<CSGShape>* jobs = scene != nullptr ? scene->getShapeEventMgr() : nullptr;
    if (camera == nullptr || jobs == nullptr)
        return;
    // Measured once, when the build is posted; a camera that moves later does not change the
    // priority of a waiting build.
    const float squaredDistance = (shape.getPosition() - camera->getPosition()).squaredLength();
    // The build holds the guard, so that a shape going away waits for a running build and
    // stops a later one; its completion, on this thread, checks it too.
    std::shared_ptr<BuildGuard> guard = m_pBuildGuard;
    jobs->postEvent(
        buildPriority(squaredDistance), &shape,
        [guard](CSGShape* built) {
            // Held for the whole build, so the destructor, which takes the same lock to clear
            // alive, blocks until buildSurfaces returns.
            const std::lock_guard<std::mutex> lock(guard->lock);
            if (guard->alive)
                built->buildSurfaces();
        },
        [guard](CSGShape* built) {
            // Needs no lock: alive is cleared on the main thread, where this completion runs as
            // well.
            if (guard->alive)
                built->finishShapeBuild();
        });
}

void CSGShapeClient::cancelSurfaceBuilds(CSGShape& shape)
{
    SceneClient* scene = clientScene(shape);
    ZEPH::VisualObjectEventMgr<CSGShape>* jobs = scene != nullptr ? scene->getShapeEventMgr() : nullptr;
    // A job manager that is not null implies a scene, so the scene can be asked for its camera
    // here.
    if (jobs != nullptr && scene->getCamera() != nullptr)
        jobs->cancel(&shape);
}

ZEPH::Transform CSGShapeClient::withScale(const ZEPH::Transform& transform, const ZEPH::Vector3& scale)
{
    ZEPH::Transform scaled = transform;
    // Going through the quaternion drops the scale the basis had, leaving columns of length 1. A
    // basis scaled by 2 and given the scale (1, 3, 1) ends with columns of length 1, 3 and 1, not
    // 2, 6 and 2.
    const ZEPH::Matrix3 rotation(transform.basis.getRotationQuaternion());
    for (int j = 0; j < 3; ++j)
        scaled.basis.setColumn(j, rotation.getColumn(j) * scale[j]);
    return scaled;
}

void CSGShapeClient::smoothTo(CSGShape& shape, const ZEPH::Transform& transform, std::int32_t duration)
{
    // At a partial tick of 0.25 a locally simulated part starts at offset -0.75, any other at
    // 0.25.
    const bool local = shape.isSimulatedLocally();
    startSmoothing(withScale(transform, shape.getScale()), duration, local ? localStartOffset() : partialTick());
    shape.setWorldTransform(getTargetTransform(), local, true, false);
}

void CSGShapeClient::smoothPhysicsMove(CSGShape& shape)
{
    if (!shape.isSimulatedLocally())
        return;
    // The shape's world transform is the move's end already, so unlike smoothTo nothing is written
    // back to the shape.
    startSmoothing(withScale(shape.getWorldTransform(), shape.getScale()), 1, localStartOffset());
}

bool CSGShapeClient::cannotDraw(CSGShape& shape) const
{
    return shape.isMeshEmpty() || m_pModel == nullptr || shape.isBuildInFlight();
}

bool CSGShapeClient::beginDraw(CSGShape& shape, ZEPH::Camera* camera)
{
    if (cannotDraw(shape) || shape.canStaticBatch() || camera == nullptr)
        return false;
    // With a cull size of 50 and a smallest side of 2 the limit is 50 * 50 * 2 * 2 = 10000, so the
    // shape is dropped beyond 100 units. The default cull size of -1 culls nothing.
    if (isScreenCulled(shape.getSize(), (shape.getPosition() - camera->getPosition()).squaredLength()))
        return false;
    markBaked(shape);
    return true;
}

// buildMesh skips children marked removed, so the decal must be marked or out of the child list
// before this call, or it is drawn again.
void CSGShapeClient::decalRemoved(CSGShape& shape)
{
    if (m_pModel != nullptr)
        rebuildMesh(shape);
}

void CSGShapeClient::markBaked(CSGShape& shape)
{
    if (!m_bLightBake)
        return;
    m_pModel->setBakedLightOverride(true);
    m_pModel->refreshLightBake(std::uint64_t(shape.getTemplateInstanceId()));
}

// Needs a model, which beginDraw has checked. Passing true for finish lets the draw end a
// smoothing that has run out; bake passes false and leaves it as it is.
void CSGShapeClient::drawModel(CSGShape& shape, ZEPH::Camera* camera, bool applyScale, bool flagC)
{
    ZEPH::Transform transform;
    getInterpolatedTransform(transform, shape.getWorldTransform(), true);
    if (PartModel* model = getPartModel())
    {
        model->setSize(shape.getScale());
        if (applyScale)
            model->setScale(transform.getScale());
    }
    m_pModel->render(OpaqueWhite, transform.toMatrix4(), camera, false, false, flagC);
}

void CSGShapeClient::castShadow(CSGShape& shape)
{
    PartModel* model = getPartModel();
    ZEPH::ModelEntity* entity = model != nullptr ? model->getEntity() : nullptr;
    const ZEPH::SceneManager* scenes = ZEPH::SceneManager::Instance();
    const ZEPH::Camera* camera = scenes != nullptr ? scenes->getMainCamera() : nullptr;
    if (entity == nullptr || camera == nullptr)
        return;
    const ZEPH::Box box = shape.getWorldAABB(false);
    const float reach = scenes->getEntityShadowDistance();
    // Both sides are squared, which spares a root: a reach of 30 admits centres up to a squared
    // distance of 900 from the main camera.
    if ((box.getCenter() - camera->getPosition()).squaredLength() <= reach * reach)
        entity->addToRealShadowQueue();
}

void CSGShapeClient::bake(CSGShape& shape, bool applyScale)
{
    if (shape.isMeshEmpty() || m_pModel == nullptr || !m_bLightBake)
        return;
    ZEPH::Transform transform;
    getInterpolatedTransform(transform, shape.getWorldTransform(), false);
    PartModel* model = getPartModel();
    if (ZEPH::ModelEntity* entity = model != nullptr ? model->getEntity() : nullptr)
    {
        if (applyScale && entity->getSceneNode() != nullptr)
            entity->getSceneNode()->setLocalScaling(transform.getScale());
        // No render call hands over a matrix in this pass, so the scene node is given it directly,
        // before the light map is applied.
        if (entity->getSceneNode() != nullptr)
            entity->getSceneNode()->setWorldMatrix(transform.toMatrix4());
    }
    m_pModel->applyBakedLightmap(std::uint64_t(shape.getTemplateInstanceId()));
}
}
