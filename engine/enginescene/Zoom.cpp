/*
 * Gathers a zone's objects into the frame and draws its grass. collectGameObject filters the
 * objects by kind and state, then frustumCullObject decides whether each one is added for drawing.
 * The collected flag and frame.collected cover the culled objects too, so being collected does not
 * mean being drawn. The zone holds bare object pointers and does not delete the objects.
 */
#include "engine/enginescene/Zoom.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/enginescene/GameObject.h"
#include "engine/enginescene/GrassBatch.h"
#include "engine/enginescene/Scene.h"
#include "engine/enginescene/SceneFrame.h"
#include "engine/enginescene/StaticMeshObject_Normal.h"

#include <algorithm>
#include <vector>

namespace ZEPH
{
Zoom::Zoom(Scene* scene, std::int16_t x, std::int16_t z)
    : m_pScene(scene), m_nX(x), m_nZ(z), m_pGrass(scene != nullptr ? scene->createGrassBatch(*this) : nullptr)
{
}

Zoom::~Zoom()
{
    m_objects.clear();
    GrassBatch::destroy(m_pGrass);
}

void Zoom::collectGameObject(SceneFrame& frame, std::int32_t kindMask, bool isCameraZone)
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::Zoom::collectGameObject");
    if (!m_pendingNames.empty())
    {
        // A name the scene cannot resolve is dropped with the list and not tried again.
        for (const String& name : m_pendingNames)
            if (GameObject* object = m_pScene->getGameObject(name))
                m_objects.insert(object);
        m_pendingNames.clear();
        m_pendingNames.shrink_to_fit();
    }
    // Preparing an object moves it between zones (this one included): walk a copy.
    thread_local std::vector<GameObject*> objects;
    // The vector is shared by the calls on this thread, so prepare must not lead back into this
    // method while the loop runs.
    objects.assign(m_objects.begin(), m_objects.end());
    for (GameObject* object : objects)
    {
        const std::int32_t kind = object->getKind();
        // SkippedKinds wins over the caller's mask: kind 0x10 with kindMask 0x10 passes the first
        // test but is still skipped.
        if ((kind & kindMask) == 0 || !object->isZoneVisible() || (kind & SkippedKinds) != 0)
            continue;
        if (!object->isPrepared())
        {
            object->prepare();
            continue;
        }
        if (object->isCollected())
            continue;
        frustumCullObject(object, frame, isCameraZone);
        frame.collected->push_back(object);
        object->setCollected(true);
    }
}

void Zoom::frustumCullObject(GameObject* object, SceneFrame& frame, bool isCameraZone)
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::Zoom::frustumCullObject");
    StaticMeshObject_Normal* mesh = StaticMeshObject_Normal::ofScreenRatioKind(object);
    if (object->getKind() == GameObject::KindStaticMesh && mesh != nullptr && mesh->isDrawnByMeshBatch())
        return;
    const Box& box = object->getWorldBox();
    const bool inView =
        frame.mainFrustum.testBoxSides(box) || (frame.hasDepthFrustum && frame.depthFrustum.testBoxSides(box));
    if (!inView)
        return;
    const Vector3 size = box.getSize();
    // Only the larger horizontal side counts: a box of size (2, 30, 5) passes 5. Level 4 drops the
    // object.
    const std::int32_t level =
        m_pScene->getDistanceLevel(box.getCenter(), std::max(size.x, size.z), object->getViewDistance());
    if (level == 4)
        return;
    if (mesh != nullptr)
    {
        mesh->updateScreenRatio(frame.eyePosition);
        mesh->setInCameraZone(isCameraZone);
    }
    frame.add(object);
}

void Zoom::renderGrass(std::int32_t frameTime)
{
    (void)frameTime;
    if (m_pGrass == nullptr)
        return;
    m_pGrass->updateTime();
    m_pGrass->render();
}
}
