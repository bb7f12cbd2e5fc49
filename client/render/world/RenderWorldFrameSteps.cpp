/*
 * Runs one rendered frame of the world from camera to last debug drawing. updateCameraAndRender
 * checks that a world and map exist and passes a time stamp to renderWorld, which fixes the order
 * of everything else: place and update the camera, build the section meshes from that view, then
 * sky, actors, objects, particles and selection box. The helpers share the client world state and
 * find the engine's singletons anew, skipping their step when one is absent. A lost view entity
 * ends the frame early, after the meshes are built.
 */
#include "client/render/world/RenderWorld.h"

#include "client/blockrender/EntityFxManager.h"
#include "client/blockrender/GlobalRenderers.h"
#include "client/blockrender/GlobalStudMeshRenderer.h"
#include "client/cinemachine/Brain.h"
#include "client/debug/DebugDraw.h"
#include "client/editor/BlockWidgetRender.h"
#include "client/editor/EditorRenderer.h"
#include "client/entity/EntityClient.h"
#include "client/render/global/RenderGlobal.h"
#include "client/render/block/BlockVertex.h"
#include "client/render/block/RenderBlock.h"
#include "client/render/overlay/LuaDebugDrawRender.h"
#include "client/render/section/SectionRenderer.h"
#include "client/render/sectiongrid/PrepareRenderBlocks.h"
#include "client/worldwindow/WorldWindowPlacement.h"
#include "client/render/world/ActiveRenderInfo.h"
#include "client/scene/SceneManagerClient.h"
#include "client/nodes/CameraNode.h"
#include "client/world/MainCamera.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/MouseOverInfo.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "client/voxel/VoxelRenderManager.h"
#include "engine/actor/ActorManager.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/gui/GUISystem.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/script/LuaEngine.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderable.h"
#include "logic/world/GameSettings.h"

#include <array>
#include <vector>

namespace QUADRON
{
namespace
{
constexpr float NoPosition = ZEPH::Vector3::INVALID.x;

// The period of the frame limit, added to a millisecond count: only a running stamp.
std::uint64_t frameLimitPeriod(std::int32_t frameLimit)
{
    // A limit of 0 does not reach this point, as updateCameraAndRender handles it first; values
    // other than 1 and 2 get 200.
    const std::uint64_t fps = frameLimit == 1 ? 120 : frameLimit == 2 ? 35 : 200;
    return 1000000000ull / fps;
}

// Reads the camera's matrix as it is at the call, so the camera has to be updated for the frame
// beforehand.
ZEPH::Frustum frustumOfCamera(const ZEPH::Camera& camera)
{
    ZEPH::Frustum frustum;
    frustum.setFromViewProjection(camera.getViewProjectionMatrix());
    return frustum;
}

// The editor's block widgets are drawn by the block renderer, as a section build draws them.
ZEPH::Texture* blockWidgetTexture(BlockConfigClient& config)
{
    if (SectionTextureAccess::textureOf(config) == nullptr)
        SectionTextureAccess::load(config);
    return SectionTextureAccess::textureOf(config);
}

void drawBlockWidgetBlock(ZEPH::TessRenderable& renderable, BlockConfigClient& config, const BlockPos& pos,
                          MapInstance& map, BlockConfigManager& configs)
{
    RenderBlock context(config);
    RenderBlock::prepareSectionBlock(context, pos, map, configs, false);
    std::array<BlockQuad, 64> fixed;
    std::vector<BlockQuad> large;
    // The buffer is sized before the block is written: up to 64 quads fit on the stack, and a
    // block with 100 goes to the vector, which must outlive the use of the pointer.
    const std::size_t needed = config.usesFaceTextures ? 6 : config.quads.size();
    BlockQuad* quads = needed <= fixed.size() ? fixed.data() : (large.resize(needed), large.data());
    const std::size_t written = RenderBlock::renderBlockTo(quads, config, context);
    // All or nothing: with 90 of 100 places taken, a block of 12 quads is left out whole rather
    // than cut off partway.
    if (written != 0 && std::size_t(renderable.getCount()) + written <= renderable.getCapacity())
        renderable.addQuads(std::uint32_t(written), quads, false);
}

// A frustum that holds nothing: no section casts a shadow without a light camera.
ZEPH::Frustum emptyFrustum()
{
    ZEPH::Frustum frustum;
    // With a zero normal, a plane's distance comes out the same for every point, so where a
    // section stands makes no difference to the test.
    for (ZEPH::Plane& plane : frustum.planes)
        plane = ZEPH::Plane(ZEPH::Vector3{0.0f, 0.0f, 0.0f}, 1.0f);
    return frustum;
}
}

void RenderWorld::renderGUIWindow(float partialTick, const ZEPH::Camera& camera)
{
    ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance();
    if (gui == nullptr)
        return;
    WorldClient* world = m_clientWorld.world;
    // Returns false and leaves the pose untouched when the id names no client entity. The position
    // is interpolated for the frame, while the angles are read without partialTick.
    const auto poseOf = [world, partialTick](std::int32_t id, WorldWindowPlacement::EntityPose& pose) {
        auto* entity = world != nullptr ? dynamic_cast<EntityClient*>(world->getEntity(id)) : nullptr;
        if (entity == nullptr)
            return false;
        pose.position = entity->getInterpolatedPosition(partialTick);
        pose.degrees =
            ZEPH::Vector3(entity->getRotationPitch(), entity->getRotationYaw(), entity->getRotationRoll());
        return true;
    };
    WorldWindowPlacement::placeWorldWindows(gui->GetWorldWindows(), frustumOfCamera(camera), poseOf);
}

void RenderWorld::updateCameraAndRender(float frameSeconds, float partialTick)
{
    {
        ZEPH_PROFILE_NAMED("(GT)updateCamera");
        m_camera.updateMouseLook();
    }
    ZEPH_PROFILE_NAMED("(GT)renderWorld");
    // renderWorld and the steps below it use the world unchecked and depend on this test. Mouse
    // look has already run by now, so it works without a world too.
    if (m_clientWorld.world == nullptr || m_clientWorld.curMap == nullptr)
        return;
    const std::int32_t frameLimit = m_clientWorld.gameSettings != nullptr ? m_clientWorld.gameSettings->frameLimit : 0;
    if (frameLimit == 0)
    {
        renderWorld(frameSeconds, partialTick, 0);
        return;
    }
    // The stamp builds on the end of the previous limited frame, so m_nLastRenderEnd is written
    // only after renderWorld returns. The unlimited path passes 0 and leaves it alone.
    renderWorld(frameSeconds, partialTick, m_nLastRenderEnd + frameLimitPeriod(frameLimit));
    m_nLastRenderEnd = Quadron::getTimerMilliseconds();
}

void RenderWorld::renderWorld(float frameSeconds, float partialTick, std::uint64_t timeStamp)
{
    // The root's per-frame profile counters are zeroed here once the root keeps them.
    // A virtual camera with something to show drives the main camera instead of the viewer.
    Cinemachine::Brain* brain = Cinemachine::Brain::Instance();
    if (brain != nullptr && brain->isEnabled() && brain->getCurrentState() != nullptr)
        brain->update(frameSeconds);
    else
    {
        note("(GT)setupCameraTransform");
        setupCameraTransform(frameSeconds, partialTick);
    }
    {
        ZEPH_PROFILE_NAMED("(GT)handle_render_tick");
        note("(GT)handle_render_tick");
        // Scripts run between the placing of the camera and its update, so what they change on it
        // is in place before the update and before the meshes are built from its view.
        if (LUA_REGISTER::LuaEngine* scripts = m_clientWorld.world->getScriptEngine())
            scripts->callFunction("handle_render_tick", frameSeconds, partialTick);
    }
    {
        ZEPH_PROFILE_NAMED("(GT)ActiveCameraUpdate");
        note("(GT)ActiveCameraUpdate");
        if (ZEPH::CameraMain* camera = findMainCamera())
            camera->update();
    }
    buildTessMeshes(frameSeconds, partialTick);
    // Leaves before beginFrame, so beginFrame and endFrame stay paired. Stages 1 and 2 have
    // already run inside buildTessMeshes; stage 5 is still called, with false.
    if (viewEntityLost())
    {
        note("stage5 off");
        m_clientWorld.beginTessVisual_stage5(this, frameSeconds, false);
        return;
    }

    const ZEPH::Vector3 eye = m_clientWorld.viewerRenderPos(partialTick);
    ZEPH::Vector3 origin{0.0f, 0.0f, 0.0f};
    // The offset from camera to player: a player at (10, 64, 5) and a camera at (10, 66, 1) give
    // (0, -2, 4). Without a player or camera it is zero, which also replaces the value of the
    // frame before.
    if (m_clientWorld.player != nullptr)
        if (ZEPH::CameraMain* camera = findMainCamera())
            origin = m_clientWorld.player->getPosition() - camera->getPosition();
    if (ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance())
        scene->setDeltaPosition(origin);

    updateEnchantTexMats(partialTick);
    if (ZEPH::TessManager* tess = ZEPH::TessManager::Instance())
        tess->tick(frameSeconds);
    RenderGlobal* renderGlobal = findRenderGlobal();
    if (renderGlobal != nullptr)
    {
        note("beginFrame");
        renderGlobal->beginFrame();
    }
    // Has to come before renderParticles, which takes its camera axes from ActiveRenderInfo's
    // static values.
    ActiveRenderInfo::updateRenderInfo(m_clientWorld, m_clientWorld.getPersonView() == 2);

    note("(GT-RW)renderSky");
    renderSky(frameSeconds, partialTick, timeStamp, eye);
    // The drawing functions are handed over before the editor renders, so its block widgets have
    // them from the first frame on.
    BlockWidgetRender::setDrawing({&blockWidgetTexture, &drawBlockWidgetBlock});
    EditorRenderer::instance().Render(m_clientWorld.world, frameSeconds, partialTick);
    if (renderGlobal != nullptr)
    {
        ZEPH_PROFILE_NAMED("(GT-RW)changeActorPosition");
        note("(GT-RW)changeActorPosition");
        // Actor positions are changed before the two actor updates below, so these work with this
        // frame's places.
        renderGlobal->changeActorPositions(partialTick);
    }

    ZEPH::ActorManager* actors = ZEPH::ActorManager::Instance();
    {
        ZEPH_PROFILE_NAMED("(GT-RW)preUpdateActors");
        note("(GT-RW)preUpdateActors");
        if (actors != nullptr)
            actors->preUpdateActors();
    }
    // The camera nodes' frame and the actor nodes' render tick run here with the frame's
    // milliseconds.
    CameraNode::updateAll(frameSeconds);
    note("UpdateActors");
    if (actors != nullptr)
        actors->UpdateActors(static_cast<std::int32_t>(frameSeconds * 1000.0f));
    // The world effects' frame ("(GT-RW)worldEffects") runs here once effects are placed.
    note("renderScenes");
    if (auto* scenes = dynamic_cast<SceneManagerClient*>(m_clientWorld.world->getSceneManager()))
        scenes->renderScenes(frameSeconds, partialTick);
    VoxelRenderManager::instance()->render();
    if (renderGlobal != nullptr)
    {
        note("renderObjects");
        renderGlobal->renderObjects(eye, findMainCamera(), frameSeconds, partialTick);
    }
    if (ZEPH::CameraMain* camera = findMainCamera())
    {
        ZEPH_PROFILE_NAMED("(GT-RW)renderGUIWindow");
        renderGUIWindow(partialTick, *camera);
    }

    note("stage5");
    m_clientWorld.beginTessVisual_stage5(this, frameSeconds, true);
    note("RenderActors");
    if (actors != nullptr)
        actors->RenderActors();
    renderParticles(partialTick);
    if (renderGlobal != nullptr)
        drawSelectionBox(*renderGlobal, partialTick, eye);
    // Debug, stud and script debug drawing ("(GT-RW)debugDraw_Stud_DrawRender") follow.
    if (DebugDraw* debugDraw = DebugDraw::Instance())
        debugDraw->render();
    if (DrawRender* draw = DrawRender::Instance())
        LuaDebugDrawRender::renderDrawPass(*draw);
    if (GridRender* grid = GridRender::Instance())
        LuaDebugDrawRender::renderGridPass(*grid);
    // The frame's item block studs are drawn and their lists emptied.
    if (GlobalStudMeshRenderer* studs = GlobalStudMeshRenderer::Instance())
        studs->render();
    if (renderGlobal != nullptr)
    {
        note("endFrame");
        renderGlobal->endFrame();
    }
    // The current map's objects ("(GT-RW)renderMapObjects") draw here.
    switchOffShadowsInDarkMaps();
}

void RenderWorld::renderParticles(float partialTick)
{
    EntityFxManager* effects = EntityFxManager::Instance();
    if (effects == nullptr)
        return;
    ZEPH_PROFILE_NAMED("(GT-RW)renderParticles");
    note("(GT-RW)renderParticles");
    FxCamera camera;
    // Without a main camera the position keeps FxCamera's default, and the particles are still
    // drawn.
    if (const ZEPH::CameraMain* main = findMainCamera())
        camera.position = main->getPosition();
    camera.horizontal = ZEPH::Vector3(ActiveRenderInfo::horizontalX, 0.0f, ActiveRenderInfo::horizontalZ);
    camera.vertical =
        ZEPH::Vector3(ActiveRenderInfo::verticalX, ActiveRenderInfo::verticalY, ActiveRenderInfo::verticalZ);
    effects->beginRender();
    effects->renderParticles(m_clientWorld.viewEntity, partialTick, camera);
    effects->endRender();
}

void RenderWorld::drawSelectionBox(RenderGlobal& renderGlobal, float partialTick, const ZEPH::Vector3& eye)
{
    ZEPH_PROFILE_NAMED("(GT-RW)drawSelectionBox");
    note("drawSelectionBox");
    const GameSettings* settings = m_clientWorld.gameSettings;
    const bool hidden = (settings != nullptr && settings->hideSelectionBox) ||
                        (m_clientWorld.world != nullptr && m_clientWorld.world->disableDrawSelectionBox);
    MouseOverInfo* mouseOver = hidden ? nullptr : &m_clientWorld.getMouseOver();
    // Every way of having no box ends in clearSelectionBox: hidden, nothing hit, or an update that
    // returns false. Otherwise the box of an earlier frame could stay. Block damage is drawn even
    // when the box is hidden.
    if (mouseOver == nullptr || !mouseOver->hit || !renderGlobal.updateSelectionBox(*mouseOver, partialTick))
        renderGlobal.clearSelectionBox();
    renderGlobal.renderBlockDamage(eye);
}

RenderGlobal* RenderWorld::findRenderGlobal() const
{
    // Null both when no render global is set and when it is of another type, so callers test the
    // result before use.
    return dynamic_cast<RenderGlobal*>(m_clientWorld.renderGlobal);
}

void RenderWorld::buildTessMeshes(float frameSeconds, float partialTick)
{
    ZEPH_PROFILE_NAMED("(GT-RW)BuildMeshes");
    note("(GT-RW)BuildMeshes");
    if (m_pPrepare && m_clientWorld.gameSettings != nullptr)
    {
        const GameSettings& settings = *m_clientWorld.gameSettings;
        // A specified range above 0 wins over the indexed one. The division drops the remainder
        // and one is added: 160 and 170 both give 11, 176 gives 12.
        const std::int32_t range = settings.specifiedRenderRange > 0 ? settings.specifiedRenderRange
                                                                     : settings.renderRanges[settings.renderRangeIndex];
        m_pPrepare->setCurRenderChunkRange(range / 16 + 1);
        // The view is captured after the camera's update and before prepareFrame, so the sections
        // are prepared with this frame's view; the GPU buffers follow once that is done.
        captureFrameView(partialTick);
        m_pPrepare->prepareFrame(partialTick);
        m_pPrepare->updateGpuBuffers(partialTick);
    }
    note("stage1");
    m_clientWorld.beginTessVisual_stage1(this, partialTick, frameSeconds, true);
    note("stage2");
    m_clientWorld.beginTessVisual_stage2(this, true);
}

void RenderWorld::captureFrameView(float partialTick)
{
    m_frameView.viewer = m_clientWorld.viewerRenderPos(partialTick);
    // With no main camera the previous frame's camera view is kept; the viewer and shadow parts
    // are still renewed.
    if (const ZEPH::CameraMain* camera = findMainCamera())
        m_frameView.camera = {frustumOfCamera(*camera), camera->getViewProjectionMatrix(), camera->getNearClip(),
                              camera->getFarClip()};
    // Must come before the light camera is looked up below, or the shadow frustum would be taken
    // from its matrix of the frame before.
    if (ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance())
        scene->updateShadowCamera();
    const ZEPH::CameraManager* cameras = ZEPH::CameraManager::Instance();
    const ZEPH::Camera* light = cameras != nullptr ? cameras->findCamera("LightCamera") : nullptr;
    m_frameView.shadow = light != nullptr ? frustumOfCamera(*light) : emptyFrustum();
}

bool RenderWorld::viewEntityLost() const
{
    const EntityClient* entity = m_clientWorld.viewEntity;
    // Having no view entity does not count as lost, so the frame goes on. For an existing entity,
    // a single component equal to the invalid value is enough.
    if (entity == nullptr)
        return false;
    const ZEPH::Vector3& position = entity->getPosition();
    return entity->isRemoved() || entity->getMap() == nullptr || position.x == NoPosition ||
           position.y == NoPosition || position.z == NoPosition;
}

void RenderWorld::switchOffShadowsInDarkMaps() const
{
    const MapInstanceClient* map = m_clientWorld.curMap;
    ZEPH::Root* root = ZEPH::Root::Instance();
    // A map without its own light data and with almost no sky light casts no sun shadows.
    if (map != nullptr && root != nullptr && !map->isMaxLightMode() && map->getSkyLightScale() <= 0.1f)
        root->getRenderSettings().shadow().setEnableRealtimeShadow(0.0f);
}

void RenderWorld::updateEnchantTexMats(float)
{
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    if (tess == nullptr)
        return;
    const auto now = static_cast<std::int32_t>(Quadron::getTimerMilliseconds());
    ZEPH::Matrix4 scaled = ZEPH::Matrix4::IDENTITY;
    // The last four of the sixteen elements keep their identity values, so only the other part of
    // the matrix shrinks to an eighth.
    for (int i = 0; i < 12; ++i)
        scaled[i] *= 0.125f;
    constexpr float degreesToRadians = 0.017453292f;
    ZEPH::Matrix4 shift;
    ZEPH::Matrix4 first = scaled;
    // The shift grows to 5.998 over 3000 ms and then starts again at 0. The jump is 6, a whole
    // number, so a repeating pattern shows no seam.
    shift.makeTranslation(ZEPH::Vector3(static_cast<float>(now % 3000) * 0.002f, 0.0f, 0.0f));
    first.preMultiply(shift);
    first.rotateZ(-50.0f * degreesToRadians);
    ZEPH::Matrix4 second = scaled;
    // Moves the opposite way at a slower pace, yet 4873 * 0.0012312743 is also 6, so this layer
    // wraps by whole units too. The differing periods keep the two layers from restarting together
    // each time.
    shift.makeTranslation(ZEPH::Vector3(-static_cast<float>(now % 4873) * 0.0012312743f, 0.0f, 0.0f));
    second.preMultiply(shift);
    second.rotateZ(10.0f * degreesToRadians);
    // Both matrices are finished before they are stored; slot 0 is not touched here.
    tess->storedMatrices[1] = first;
    tess->storedMatrices[2] = second;
}
}
