/*
 * Draws the map's objects and the overlays that belong with them, and hands the frame's line
 * batches to the tess manager. beginFrame opens those batches and endFrame closes them, so lines
 * have to be added between the two. renderObjects sends the map's objects through renderObject,
 * then runs the images, wall texts, scene windows, follow UIs and tweens, and draws the gathered
 * block meshes last. Entities, drop items and missiles are drawn through the callbacks in
 * objectDrawers, which installEntityDrawers fills; an empty slot draws nothing.
 */
#include "client/render/global/RenderGlobal.h"

#include "client/entity/EntityClient.h"
#include "client/entity/EntityRender.h"
#include "client/gui/GUIManager.h"
#include "client/gui/RegisteredSceneUI.h"
#include "client/gui/SceneWindow.h"
#include "client/guimotion/FollowUIRenderer.h"
#include "client/guimotion/UITweenRender.h"
#include "client/item/DropItemClient.h"
#include "client/item/DropItemRender.h"
#include "client/item/MissileClient.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/render/overlay/WorldWindowRender.h"
#include "client/walltext/WallTextRenderer.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/PersonViews.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "client/worldimage/WorldImageRender.h"
#include "client/worldwindow/WorldWindowPlacement.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/root/Root.h"
#include "engine/tess/TessManager.h"
#include "engine/tess/TessObjectPoisonCircle.h"
#include "engine/tesspass/TessRenderables.h"
#include "engine/scene/CameraMain.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/DropItem.h"

#include <algorithm>
#include <vector>

namespace QUADRON
{
namespace
{
// The GUI library's windows in the scene: every scene window, then the visible scene UIs in
// their drawing order.
void renderLibrarySceneWindows(Quadron* owner, ZEPH::CameraMain& camera, float partialTick)
{
    GUI::GUIManager* gui = GUI::GUIManager::Instance();
    if (gui == nullptr || !gui->hasLibrarySystem())
        return;
    GUI::SceneWindowView view;
    view.cameraPosition = camera.getPosition();
    // With no owner, yaw and pitch keep the view's defaults and the poses are requested for a null
    // world.
    WorldClient* world = nullptr;
    if (owner != nullptr)
    {
        view.viewYaw = owner->viewerRenderYaw(partialTick);
        view.viewPitch = owner->viewerRenderPitch(partialTick);
        world = owner->world;
    }
    view.poseOf = WorldWindowRender::entityPosesAt(world, partialTick);
    gui->renderSceneWindows(view);
    std::vector<GUI::RegisteredSceneUI*> sceneUIs;
    gui->collectVisibleSceneUIs(sceneUIs, &camera);
    for (GUI::RegisteredSceneUI* sceneUI : sceneUIs)
        sceneUI->render();
}
}

void RenderGlobal::beginFrame()
{
    for (ZEPH::LineRenderable* renderable : m_lineRenderables)
        renderable->beginPolygon();
}

void RenderGlobal::endFrame()
{
    ZEPH_PROFILE_NAMED("(GT)endFrame");
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    if (tess == nullptr)
        return;
    // This batch is not among those beginFrame opens, so it is queued as it stands, and only when
    // it holds vertices.
    if (m_pLineRenderable != nullptr && m_pLineRenderable->vertexCount > 0)
        tess->addLineRenderable(m_pLineRenderable);
    for (ZEPH::LineRenderable* renderable : m_lineRenderables)
    {
        // Closed even when empty, to pair with the beginPolygon in beginFrame; only the queueing
        // depends on the vertex count.
        renderable->endPolygon();
        if (renderable->vertexCount > 0)
            tess->addLineRenderable(renderable);
    }
    queueSelectionBox();
}

// True only for the entity the owner views from, and only while the owner is in first person. A
// missing owner gives false.
bool RenderGlobal::isFirstPersonView(const EntityClient& entity) const
{
    return m_pOwner != nullptr && &entity == m_pOwner->viewEntity &&
           m_pOwner->getPersonView() == PersonViews::FirstPerson;
}

void RenderGlobal::changeActorPositions(float partialTick)
{
    if (m_pOwner == nullptr || m_pOwner->curMap == nullptr || !objectDrawers.placeActor)
        return;
    // dynamic_cast gives null for a null entry as well as for an object that is not an
    // EntityClient, so one test skips both.
    for (Object* object : m_pOwner->curMap->getObjects())
    {
        auto* entity = dynamic_cast<EntityClient*>(object);
        // Mode 2 is left out here as in renderObject, so an entity that is not drawn is not placed
        // either.
        if (entity != nullptr && entity->getRenderMode() != 2)
            objectDrawers.placeActor(*entity, partialTick, isFirstPersonView(*entity));
    }
}

void RenderGlobal::renderObjects(const ZEPH::Vector3& eye, ZEPH::CameraMain* camera, float frameSeconds,
                                 float partialTick)
{
    // Set before the objects are drawn: renderObject draws the guide lines, and rows that face the
    // camera turn toward this eye.
    guideLines.setEye(eye);
    ZEPH_PROFILE_NAMED("(GT-RW)renderGlobalObjs");
    ObjectRenderManager* objects = ObjectRenderManager::Instance();
    // Opened before the walk, because entities add their carried blocks to the manager during it.
    if (objects != nullptr)
        objects->beginRender();
    const ZEPH::Root* root = ZEPH::Root::Instance();
    // Without a Root there is no switch to read and the objects are drawn. Turning the switch off
    // skips the object walk alone; the overlays below still run.
    const bool objectsUpdate = root == nullptr || root->getRenderSettings().switches().enableObjectUpdate;
    if (objectsUpdate && m_pOwner != nullptr && m_pOwner->curMap != nullptr)
    {
        ZEPH_PROFILE_NAMED("(GT-RW)renderObj");
        // A copy: an entity's draw raises script events, whose handlers may bring objects into
        // the map (growing its list) or take them out. Those taken out are not drawn; objects
        // are deleted only after the world's tick, so each pointer still reads.
        const MapInstance* map = m_pOwner->curMap;
        // Inside this block the name objects means this list and hides the manager pointer
        // declared above, which the end of the method uses again.
        const std::vector<Object*> objects = map->getObjects();
        // The map's first entry is always empty.
        for (Object* object : objects)
            if (object != nullptr && object->getMap() == map)
                renderObject(*object, camera, frameSeconds, partialTick);
    }
    // The head texts close their frame here.
    const auto frameMs = static_cast<std::int32_t>(std::max(frameSeconds, 0.0f) * 1000.0f);
    // frameMs drops the fraction: 0.0167 seconds becomes 16, and a negative frame time becomes 0.
    if (WorldImageRender* images = WorldImageRender::Instance())
    {
        ZEPH_PROFILE_NAMED("(GT-RW-Ojs)WorldImageRender");
        WorldImageView view;
        if (m_pOwner != nullptr)
        {
            view.cameraYaw = m_pOwner->viewerRenderYaw(1.0f);
            view.cameraPitch = m_pOwner->viewerRenderPitch(1.0f);
            view.personView = m_pOwner->getPersonView();
        }
        images->render(frameMs, view);
    }
    if (WallTextRenderer* texts = WallTextRenderer::Instance())
    {
        ZEPH_PROFILE_NAMED("(GT-RW-Ojs)WallTextRenderer");
        // The lighting window's labels last one frame: filed just before the texts are drawn.
        Quadron::drawLightLabels();
        texts->render(frameMs);
    }
    if (camera != nullptr)
    {
        ZEPH_PROFILE_NAMED("(GT-RW-Ojs)SceneUIRender");
        WorldWindowRender::renderSceneWindows(partialTick, *camera);
        renderLibrarySceneWindows(m_pOwner, *camera, partialTick);
    }
    {
        ZEPH_PROFILE_NAMED("(GT-RW-Ojs)FollowUIRenderer");
        FollowUIRenderer::Instance()->render(m_pWorld, partialTick);
    }
    if (m_pWorld != nullptr)
    {
        ZEPH_PROFILE_NAMED("(GT-RW-Ojs)UITweenRender");
        UITweenRender::Instance()->render(m_pWorld->getTickCount(), partialTick);
    }
    // The blocks gathered during the walk are drawn before endRender closes what beginRender
    // opened.
    if (objects != nullptr)
    {
        ZEPH_PROFILE_NAMED("(GT-RW-Ojs)ObjectRenderManager");
        objects->renderBlockMeshes();
        objects->endRender();
    }
}

// Draws up to two lines for the entity: a path line to its guide target or, without one, to
// m_guideTargetPos, and an arrow line to its second target. Both use the same ArrowLine, so the
// start, spacing, count and length limit set first hold for both, while end, texture and speed are
// set anew for each.
void RenderGlobal::renderGuideLines(EntityClient& entity, float partialTick)
{
    const EntityConfig& config = *entity.config;
    const ZEPH::Vector3 raise(0.0f, config.guideLineHeight, 0.0f);
    const ZEPH::Vector3 position = entity.getInterpolatedPosition(partialTick);
    const auto isSet = [](const ZEPH::Vector3& point) { return point != ZEPH::Vector3::INVALID; };
    GuideLineRender::ArrowLine line;
    line.start = position + raise;
    line.partialTick = partialTick;
    line.faceCamera = config.guideLineFaceCamera;
    line.maxCount = config.visibleGuideLineNumber;
    line.spacing = config.guideLineSize;
    line.maxLength = config.guideLineMaxDistance;
    const EntityClient* target = entity.getGuideTarget();
    const ZEPH::Vector3 pathEnd = target != nullptr ? target->getInterpolatedPosition(partialTick) : entity.m_guideTargetPos;
    // INVALID stands for no point. The test takes the points before the raise is added, since a
    // raised one might no longer equal INVALID.
    if (isSet(position) && isSet(pathEnd))
    {
        line.end = pathEnd + raise;
        line.texture = entity.getGuideTexture();
        line.speed = entity.m_guideSpeed;
        guideLines.renderPathLine(entity.getObjID(), line);
    }
    const EntityClient* second = entity.getGuide2Target();
    // Only this second line depends on m_drawGuide. It may also lack a texture: renderArrowLine
    // then takes the default one, where renderPathLine would draw nothing.
    if (entity.m_drawGuide && second != nullptr)
    {
        line.end = second->getInterpolatedPosition(partialTick) + raise;
        line.texture = entity.m_guideTexture;
        line.speed = entity.m_guide2LineSpeed;
        line.animate = true;
        guideLines.renderArrowLine(line);
    }
}

void RenderGlobal::clearObjectRenders()
{
    if (ObjectRenderManager* objects = ObjectRenderManager::Instance())
        objects->clear();
}

// Fills the callbacks that changeActorPositions and renderObject call. Each looks up the current
// renderer when it is called, not when it is installed, so a renderer may appear or change later;
// while there is none, the call does nothing.
void RenderGlobal::installEntityDrawers()
{
    objectDrawers.placeActor = [](EntityClient& entity, float partialTick, bool firstPerson) {
        if (EntityRender* render = EntityRender::current())
            render->changeActorPosition(entity, partialTick, firstPerson);
    };
    objectDrawers.drawEntity = [](EntityClient& entity, float frameSeconds, float partialTick, bool firstPerson) {
        if (EntityRender* render = EntityRender::current())
            render->renderEntity(entity, frameSeconds, partialTick, firstPerson);
    };
    // Only the items their own tick found in view.
    objectDrawers.drawDropItem = [](DropItem& item, ZEPH::CameraMain* camera, float partialTick) {
        auto* client = dynamic_cast<DropItemClient*>(&item);
        DropItemRender* render = DropItemRender::current();
        if (client != nullptr && render != nullptr && client->isInView())
            render->render(client, camera, partialTick);
    };
    objectDrawers.drawMissile = [](Missile& missile, ZEPH::CameraMain* camera, float partialTick) {
        auto* client = dynamic_cast<MissileClient*>(&missile);
        MissileRender* render = MissileRender::current();
        if (client != nullptr && render != nullptr)
            render->render(client, camera, partialTick);
    };
}

void RenderGlobal::addCarriedBlocks(EntityClient& entity, MapInstance* map, float partialTick)
{
    ObjectRenderManager* objects = ObjectRenderManager::Instance();
    if (objects == nullptr || entity.m_blocks.empty())
        return;
    // Interpolated once, so all of the entity's blocks are added with the same position for this
    // frame.
    const ZEPH::Vector3 position = entity.getInterpolatedPosition(partialTick);
    for (const auto& [offset, blockId] : entity.m_blocks)
        objects->addEntityBlock(map, entity.getObjID(), offset, blockId, position);
}

void RenderGlobal::renderObject(Object& object, ZEPH::CameraMain* camera, float frameSeconds, float partialTick)
{
    if (auto* entity = dynamic_cast<EntityClient*>(&object))
    {
        // Guide lines come before the mode test, so an entity in mode 2 still shows them while its
        // body and carried blocks are left out.
        renderGuideLines(*entity, partialTick);
        // An entity has no actor yet, so no frustum test can leave it out: only mode 2 does.
        if (entity->getRenderMode() == 2 || !objectDrawers.drawEntity)
            return;
        // The editor's first view counts as first person for drawing only; changeActorPositions
        // goes by isFirstPersonView alone.
        const bool firstPerson =
            isFirstPersonView(*entity) || (entity == m_pOwner->viewEntity && m_pOwner->isEditorFirstView);
        objectDrawers.drawEntity(*entity, frameSeconds, partialTick, firstPerson);
        addCarriedBlocks(*entity, m_pOwner != nullptr ? m_pOwner->curMap : nullptr, partialTick);
    }
    else if (DropItem* item = object.asDropItem())
    {
        if (objectDrawers.drawDropItem)
            objectDrawers.drawDropItem(*item, camera, partialTick);
    }
    else if (Missile* missile = object.asMissile())
    {
        if (objectDrawers.drawMissile)
            objectDrawers.drawMissile(*missile, camera, partialTick);
    }
}

void RenderGlobal::renderPoisonCircle(float, std::uint64_t timeStamp)
{
    if (m_pPoisonCircle == nullptr)
        return;
    // A stored stamp of 0 means no earlier call, so the first update gets 0 seconds. Stamps of
    // 5000 and then 5016 give 0.016. A stamp that is not later also gives 0, because the unsigned
    // subtraction would otherwise wrap to a huge step.
    const float seconds =
        m_nPoisonCircleStamp != 0 && timeStamp > m_nPoisonCircleStamp
            ? static_cast<float>(timeStamp - m_nPoisonCircleStamp) * 0.001f
            : 0.0f;
    // Stored even when the time went back, so the next step is measured from the new stamp.
    m_nPoisonCircleStamp = timeStamp;
    m_pPoisonCircle->update(seconds, static_cast<std::int64_t>(timeStamp));
}
}
