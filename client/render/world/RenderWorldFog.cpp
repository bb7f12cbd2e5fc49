/*
 * Draws a frame's sky, sets its fog and eases the fog brightness from tick to tick. renderSky
 * chooses by the scene manager's sky mode: mode 1 updates the block sky, mode 2 goes through
 * renderEngineSky, which takes its fog from the game settings unless the eye is in liquid. Fog
 * worked out here takes two steps in a fixed order: updateFogColor leaves its result in
 * m_fogColor, then setupFog sends that colour and the distances to the scene manager.
 */
#include "client/render/world/RenderWorld.h"

#include "client/block/BlockConfigManagerClient.h"
#include "client/render/global/RenderGlobal.h"
#include "client/world/MainCamera.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/math/Math.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"
#include "logic/mapstorage/BlockPos.h"
#include "logic/world/BlockConfig.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/GameSettings.h"

#include <cmath>

namespace QUADRON
{
namespace
{
// Null without a Root, and each caller has its own fallback: renderSky still shows the sky,
// updateFogColor keeps its blended colour, setupFog keeps density 1.
const ZEPH::RenderSwitches* rootSwitches()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? &root->getRenderSettings().switches() : nullptr;
}

}

std::uint32_t RenderWorld::getBlockIdAtEye(const ZEPH::Vector3& eye) const
{
    MapInstanceClient* map = m_clientWorld.curMap;
    if (map == nullptr)
        return 0;
    const ZEPH::Vector3 at = eye + m_camera.getCameraOffset();
    // Truncated, not floored, unlike the other cells of the eye; held inside the int range as
    // they are, for a lost view's position or one sent far out.
    return map->getBlockId(
        BlockPos{ZEPH::Math::TruncToInt(at.x), ZEPH::Math::TruncToInt(at.y), ZEPH::Math::TruncToInt(at.z)});
}

// A true result proves that the id is not 0 and that the world exists; eyeInLiquid relies on both.
bool RenderWorld::canSwimAt(std::uint32_t blockId) const
{
    if (blockId == 0 || m_clientWorld.world == nullptr)
        return false;
    BlockConfigManager* configs = m_clientWorld.world->getBlockConfigManager();
    const std::shared_ptr<BlockConfig> config =
        configs != nullptr ? configs->getConfig(static_cast<std::int32_t>(blockId), false) : nullptr;
    return config != nullptr && config->canSwim;
}

void RenderWorld::renderSky(float frameSeconds, float partialTick, std::uint64_t timeStamp, const ZEPH::Vector3& eye)
{
    ZEPH_PROFILE_NAMED("(GT-RW)renderSky");
    m_nSkyTimeStamp = timeStamp;
    const ZEPH::RenderSwitches* switches = rootSwitches();
    RenderGlobal* renderGlobal = findRenderGlobal();
    if (switches != nullptr && !switches->enableSkyShow)
    {
        // The sky objects stay in the scene: left as the last frame with the sky left them,
        // they would still be drawn, standing where that frame's eye was.
        if (renderGlobal != nullptr)
            renderGlobal->hideSky();
        return;
    }
    if (renderGlobal != nullptr)
    {
        note("updateSkyVisibility");
        renderGlobal->updateSkyVisibility();
    }
    const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    // Without a scene manager the block sky is still updated. A mode other than 1 or 2 sets no fog
    // here and leaves only the volumetric clouds.
    const std::int32_t skyMode = scene != nullptr ? scene->getSkyMode() : 1;
    if (skyMode == 1)
    {
        updateFogColor(partialTick);
        setupFog(1, partialTick);
        if (renderGlobal != nullptr)
        {
            note("blockSky");
            renderGlobal->updateBlockSky(partialTick);
            renderGlobal->updateSunAndMoon(partialTick);
            renderGlobal->renderSunriseGlow(partialTick);
            renderGlobal->renderPoisonCircle(partialTick, timeStamp);
        }
        if (renderGlobal != nullptr)
        {
            const GameSettings* settings = m_clientWorld.gameSettings;
            if (settings != nullptr && settings->hideCloud)
                renderGlobal->hideClouds();
            else
                renderGlobal->renderClouds(frameSeconds);
        }
    }
    else if (skyMode == 2)
        renderEngineSky(frameSeconds, partialTick, eye);
    if (renderGlobal != nullptr && switches != nullptr && switches->enableVolumetricCloud)
        renderGlobal->renderVolumetricClouds();
}

// Being in a swimmable cell is not enough: with nothing in the cell above, the eye must also be
// below the block model's top. For a model height of 0.9, an eye at y 64.7 is in the liquid and
// one at 64.95 is not.
bool RenderWorld::eyeInLiquid(const ZEPH::Vector3& eye) const
{
    const std::uint32_t id = getBlockIdAtEye(eye);
    if (!canSwimAt(id))
        return false;
    const ZEPH::Vector3 at = eye + m_camera.getCameraOffset();
    // Map and world need no check here: canSwimAt accepted the id, and getBlockIdAtEye gives one
    // other than 0 only with a map. Any block above, liquid or not, counts as covering the eye.
    if (m_clientWorld.curMap->getBlockId(BlockPos{ZEPH::Math::FloorToInt(at.x), ZEPH::Math::FloorToInt(at.y) + 1, ZEPH::Math::FloorToInt(at.z)}) != 0)
        return true;
    auto* configs = dynamic_cast<BlockConfigManagerClient*>(m_clientWorld.world->getBlockConfigManager());
    const float modelHeight =
        configs != nullptr ? RenderGlobal::getBlockModelHeight(configs->getClientConfig(static_cast<std::int32_t>(id), false))
                           : 1.0f;
    return at.y - std::floor(at.y) < modelHeight;
}

void RenderWorld::renderEngineSky(float frameSeconds, float partialTick, const ZEPH::Vector3& eye)
{
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    if (scene == nullptr)
        return;
    // The world must exist here; updateCameraAndRender returns before drawing when it does not.
    const auto worldTime = static_cast<std::int64_t>(m_clientWorld.world->getWorldTime());
    scene->onSkyUpdate(frameSeconds, worldTime);
    scene->onLightUpdate(frameSeconds, worldTime);
    scene->onActorLightUpdate(frameSeconds, worldTime);
    const GameSettings* settings = m_clientWorld.gameSettings;
    if (eyeInLiquid(eye))
    {
        updateFogColor(partialTick);
        setupFog(1, partialTick);
    }
    else if (settings != nullptr && settings->hideFog)
    {
        // Hidden fog is still written each frame, so that values from an earlier frame do not stay
        // in force.
        const ZEPH::CameraMain* camera = findMainCamera();
        if (settings->fogType == 1 && camera != nullptr)
            scene->setFogParam(camera->getNearClip(), camera->getFarClip(), 0.0f, 0.0f);
        else
            scene->setFogParam(1000.0f, 10000.0f, 1.0f, 0.0f);
    }
    else if (settings != nullptr)
    {
        scene->setFogParam(settings->fogStart, settings->fogEnd, settings->fogDensity, settings->fogMinColor);
        const float colour[4] = {settings->fogColor.x, settings->fogColor.y, settings->fogColor.z, 1.0f};
        scene->setFogColor(colour);
        scene->setFogType(settings->fogType);
    }
    else
        return;
    if (RenderGlobal* renderGlobal = findRenderGlobal())
    {
        note("updateSkybox");
        renderGlobal->updateSkybox();
    }
}

void RenderWorld::updateFogColor(float partialTick)
{
    WorldClient* world = m_clientWorld.world;
    const GameSettings* settings = m_clientWorld.gameSettings;
    if (world == nullptr || settings == nullptr)
        return;
    const ZEPH::Vector3 eye = m_clientWorld.viewerRenderPos(partialTick);
    // The sky's share of the fog shrinks as the index rises: index 0 gives 1 - 0.25^0.25, about
    // 0.29, and index 3 gives 0. The index has to stay below 4, where the divisor becomes 0.
    const float skyWeight = 1.0f - std::pow(1.0f / static_cast<float>(4 - settings->renderRangeIndex), 0.25f);
    const ZEPH::Color sky = world->getSkyColor(eye, partialTick);
    const ZEPH::Color base = world->getFogColor(partialTick);
    float fog[4] = {base.r, base.g, base.b, base.a};

    const ZEPH::Vector3 look = m_clientWorld.getViewerLook(partialTick);
    const float sunSide = ZEPH::Math::FastSin(world->getSunAngleRadians(partialTick)) > 0.0f ? -1.0f : 1.0f;
    const float towardSun = std::max(0.0f, look.x * sunSide);
    float sunShare = towardSun;
    if (towardSun > 0.0f)
        if (const float* sunrise = world->getProvider().getSunriseColor(world->getSunAngle(partialTick), partialTick))
        {
            // Looking straight at the sun's side (towardSun 1) with a sunrise alpha of 0.5 gives a
            // share of 0.5: half the fog turns sunrise-coloured, and the later darkening
            // multiplies by 0.75.
            sunShare = towardSun * sunrise[3];
            for (int i = 0; i < 3; ++i)
                fog[i] = fog[i] * (1.0f - sunShare) + sunrise[i] * sunShare;
        }
    const float skyColour[4] = {sky.r, sky.g, sky.b, sky.a};
    for (int i = 0; i < 4; ++i)
        fog[i] += (skyColour[i] - fog[i]) * skyWeight;
    if (towardSun > 0.0f)
        for (float& channel : fog)
            channel *= 1.0f - sunShare * 0.5f;

    // Cloud or liquid colour replaces the blend above, with cloud tested first as in setupFog.
    // Liquid sets three channels and keeps the blended alpha.
    if (m_bCloudFog)
    {
        const ZEPH::Color cloud = world->getCloudColor(partialTick);
        fog[0] = cloud.r;
        fog[1] = cloud.g;
        fog[2] = cloud.b;
        fog[3] = cloud.a;
    }
    else if (canSwimAt(getBlockIdAtEye(eye)))
        if (const ZEPH::RenderSwitches* switches = rootSwitches())
            for (int i = 0; i < 3; ++i)
                fog[i] = switches->fogColorInLiquid[i];

    // Interpolated between the last two ticks, so the fog does not step at tick rate; cloud and
    // liquid fog are scaled as well.
    const float brightness = m_fPrevFogBrightness + (m_fFogBrightness - m_fPrevFogBrightness) * partialTick;
    for (int i = 0; i < 4; ++i)
        m_fogColor[i] = fog[i] * brightness;
}

void RenderWorld::setupFog(std::int32_t mode, float partialTick)
{
    const GameSettings* settings = m_clientWorld.gameSettings;
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    if (settings == nullptr || scene == nullptr)
        return;
    // A range of 160 gives far 80 and open-air fog from 64 to 80. Entry 2 is used whatever range
    // index is chosen.
    const float far = static_cast<float>(settings->renderRanges[2]) * 0.5f;
    float start = far * 0.8f;
    float end = far;
    float density = 1.0f;
    if (m_bCloudFog)
    {
        start = 0.0f;
        density = 0.0f;
    }
    else if (canSwimAt(getBlockIdAtEye(m_clientWorld.viewerRenderPos(partialTick))))
    {
        start = 0.0f;
        const ZEPH::RenderSwitches* switches = rootSwitches();
        density = switches != nullptr ? switches->fogDensityInLiquid : density;
    }
    else if (mode < 0)
    {
        start = 0.0f;
        end = far * 0.8f;
    }
    scene->setFogParam(start, end, density, 0.0f);
    scene->setFogColor(m_fogColor.data());
}

void RenderWorld::updateRenderer()
{
    ZEPH_PROFILE_NAMED("updateRenderer");
    m_camera.updatePerTick();
    // Stored before the step below, since updateFogColor blends from this value to the new one.
    m_fPrevFogBrightness = m_fFogBrightness;
    const std::int32_t option = m_clientWorld.gameSettings != nullptr ? m_clientWorld.gameSettings->renderRangeIndex : 0;
    // Index 0 gives a share of 1, so the target is full brightness whatever the light; index 3
    // gives 0, so the target is the light itself. Each tick covers a tenth of the gap: from 1
    // towards 0.5 the value goes 0.95, then 0.905.
    const float rangeShare = static_cast<float>(3 - option) * 0.33333334f;
    const float light = m_clientWorld.world != nullptr ? m_clientWorld.world->getBrightness() : 1.0f;
    m_fFogBrightness += ((1.0f - rangeShare) * light + rangeShare - m_fFogBrightness) * 0.1f;
}
}
