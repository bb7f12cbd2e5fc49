/*
 * Keeps the scene's sky boxes in a list sorted by start hour and, on every update, turns the world
 * time into a pair of neighbouring skies and a blend weight stored in m_sky. Textures are created
 * during that update for the pair in use and released for the rest, so a size or format has to be
 * set before a sky comes into use. The remaining code holds the fog values, the environment map,
 * the light bake switches and the eye position, which is computed for the fog and published under
 * a mutex for another thread.
 */
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/render/LightBakeManager.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace ZEPH
{
namespace
{
constexpr float kSkyDegreesToRadians = 0.01745329f;

void copySkyColor(float to[4], const float from[4]) { std::memcpy(to, from, 4 * sizeof(float)); }
}

// The folder is taken only from a path that ends in a separator: "data/maps/" gives
// "maps_bake.json", while "data/maps" and an empty path give "_bake.json".
String SceneManager::bakeFilenameOfRootPath(String path)
{
    String folder;
    if (!path.empty() && (path.back() == '/' || path.back() == '\\'))
    {
        path.pop_back();
        std::replace(path.begin(), path.end(), '\\', '/');
        const std::size_t slash = path.find_last_of('/');
        folder = slash == String::npos ? path : path.substr(slash + 1);
    }
    return folder + "_bake.json";
}

// Overwrites the pointer without releasing an earlier texture, so call it only while texture is
// null, as onSkyUpdate does. An empty name list leaves it null.
void SceneManager::SkyInfo::createTexture()
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::SceneManager::SkyInfo::createTexture");
    TextureManager* textures = TextureManager::Instance();
    if (textures == nullptr || faceNames.empty())
        return;
    if (faceNames.size() == 1)
    {
        texture = textures->createTexture(faceNames.front(), SkyTextureUsage, Texture::LT_RESOURCE, false, false);
        return;
    }
    const SceneManager* scene = SceneManager::Instance();
    const float width = scene != nullptr ? scene->m_skyBoxTexSize[0] : -1.0f;
    const float height = scene != nullptr ? scene->m_skyBoxTexSize[1] : -1.0f;
    const std::int32_t format = scene != nullptr ? scene->m_nSkyBoxTexPixelFormat : -1;
    // A list with more than one name must have at least six, one for each cube face, as positions
    // 0 to 5 are read unchecked.
    texture = textures->createCubeTexture(faceNames[0], faceNames[1], faceNames[2], faceNames[3], faceNames[4],
                                          faceNames[5], SkyTextureUsage, width, height, format);
}

void SceneManager::SkyInfo::releaseTexture()
{
    if (texture == nullptr)
        return;
    if (TextureManager* textures = TextureManager::Instance())
    {
        // Has to mirror the choice made in createTexture: a single texture goes back by pointer, a
        // cube by its names. The names must therefore not change while the texture is held.
        if (faceNames.size() == 1)
            textures->releaseResource(texture, true);
        else
            textures->releaseCubeTexture(faceNames);
    }
    texture = nullptr;
}

void SceneManager::addSky(const StringVector& faceNames, float startHour, float duration, float skyParam)
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::SceneManager::addSky");
    SkyInfo sky;
    sky.startHour = startHour;
    sky.duration = duration;
    sky.skyParam = skyParam;
    sky.faceNames = faceNames;
    m_skies.push_back(std::move(sky));
    // The list sort is stable, so skies with equal start hours keep the order they were added in.
    // A sky with an earlier hour moves the later ones up by one, so choose a fixed index once the
    // list is complete.
    m_skies.sort([](const SkyInfo& a, const SkyInfo& b) { return a.startHour < b.startHour; });
}

bool SceneManager::setSkyMode(std::int32_t mode)
{
    // Mode 2 needs at least one sky and falls back to 1 without. The comparison below uses the
    // mode after that change: asking for 2 with no skies while in mode 1 returns false.
    if (mode == 2 && m_skies.empty())
        mode = 1;
    if (mode == m_nSkyMode)
        return false;
    m_nSkyMode = mode;
    return true;
}

void SceneManager::clearSky()
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::SceneManager::clearSky");
    // The blend's pointers are dropped first, so they do not outlive the textures released below.
    m_sky.skyTextureFrom = nullptr;
    m_sky.skyTextureTo = nullptr;
    for (SkyInfo& sky : m_skies)
        sky.releaseTexture();
    m_skies.clear();
    // A fixed index of the old list would name no record of the next one.
    m_sky.fixedSkyIndex = -1;
}

void SceneManager::onSkyUpdate(float frameStep, std::int64_t worldTime)
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::SceneManager::onSkyUpdate");
    if (m_skies.empty())
        return;
    // A frameStep of 60 turns the sky by the full angles; with 30 degrees and a frameStep of 2 the
    // turn is 1 degree.
    const float step = frameStep / 60.0f;
    Matrix4 delta;
    delta.makeRotationYawPitchRoll(m_skyRotateAngles.y * kSkyDegreesToRadians * step,
                                   m_skyRotateAngles.x * kSkyDegreesToRadians * step,
                                   m_skyRotateAngles.z * kSkyDegreesToRadians * step);
    // The small turn is added to the rotation so far, so a change of speed carries on from the
    // current position.
    m_sky.skyRotation.concatenate(delta);
    for (int i = 0; i < 4; ++i)
        m_sky.finalSkyColor[i] = m_fSkyBrightness * m_skyColor[i];

    // A lone sky has no neighbour to fade to, so the weight stays at 0, which is all "from", and
    // its texture is kept whatever the hour.
    if (m_skies.size() == 1)
    {
        SkyInfo& sky = m_skies.front();
        if (sky.texture == nullptr)
            sky.createTexture();
        m_sky.skyParamBlended = sky.skyParam;
        m_sky.skyBlend = 0.0f;
        m_sky.skyTextureFrom = sky.texture;
        m_sky.skyTextureTo = nullptr;
        m_sky.currentSkyIndex = 0;
        return;
    }

    // A day is 24000 units: a worldTime of 30500 leaves 6500, which is hour 6.5.
    const float hour = static_cast<float>(worldTime % 24000) * 0.001f;
    const std::int32_t last = static_cast<std::int32_t>(m_skies.size()) - 1;
    // Before the first start hour of the day, the last sky of the day before still applies. With
    // starts at 6, 12 and 18, hour 3 gives index 2 and hour 13 gives index 1, the last start
    // already passed.
    std::int32_t byTime = last;
    std::int32_t index = 0;
    for (const SkyInfo& sky : m_skies)
    {
        if (sky.startHour <= hour)
            byTime = index;
        ++index;
    }
    // A fixed index counts only while it names a record.
    const std::int32_t fixed = m_sky.fixedSkyIndex <= last ? m_sky.fixedSkyIndex : -1;
    // The larger index wins. No fixed choice is -1 and always loses; a fixed 1 holds against a
    // time index of 0 but gives way to 2.
    const std::int32_t current = std::max(fixed, byTime);
    // The sky before the first one is the last. There are at least two skies here, so from and
    // current differ.
    const std::int32_t from = current == 0 ? last : current - 1;

    SkyInfo* fromSky = nullptr;
    SkyInfo* currentSky = nullptr;
    index = 0;
    for (SkyInfo& sky : m_skies)
    {
        if (index == from || index == current)
        {
            // Also tries again on the next update if the texture could not be created.
            if (sky.texture == nullptr)
                sky.createTexture();
            if (index == from)
                fromSky = &sky;
            if (index == current)
                currentSky = &sky;
        }
        else
        {
            sky.releaseTexture();
        }
        ++index;
    }
    // Both pointers are set: from and current lie between 0 and last, and the loop passes every
    // index in that range.
    m_sky.skyTextureFrom = fromSky->texture;
    m_sky.skyTextureTo = currentSky->texture;
    m_sky.currentSkyIndex = current;

    float t = currentSky->startHour + currentSky->duration >= 24.0f
                  ? (hour + 24.0f - currentSky->startHour) / currentSky->duration
                  : (hour - currentSky->startHour) / currentSky->duration;
    // For a start of 6 and a duration of 2, hour 7 gives 0.5; hour 10 gives 2, cut to 1, so the
    // finished blend holds until the next sky starts.
    t = std::clamp(t, 0.0f, 1.0f);
    // A fixed sky in use is shown in full, without fading in.
    if (fixed >= byTime)
        t = 1.0f;
    m_sky.skyBlend = t;
    // With t at 0.25 and parameters 2 and 6 the result is 0.75 * 2 + 0.25 * 6 = 3.
    m_sky.skyParamBlended = (1.0f - t) * fromSky->skyParam + t * currentSky->skyParam;
}

void SceneManager::setSkyRotate(const Vector3& anglesPerStep, std::int32_t value)
{
    m_nSkyRotateValue = value;
    m_skyRotateAngles = anglesPerStep;
    // Replaces the rotation built up so far; onSkyUpdate goes on turning from this one.
    m_sky.skyRotation.makeRotationYawPitchRoll(anglesPerStep.y, anglesPerStep.x, anglesPerStep.z);
}

void SceneManager::setSkyBoxTexSize(std::int32_t size)
{
    // Takes effect when a cube texture is next created; cubes already made keep their size.
    m_skyBoxTexSize[0] = static_cast<float>(size);
    m_skyBoxTexSize[1] = static_cast<float>(size);
}

// With two or more skies it returns the last valid index, also after a refused request: 3 skies
// give 2. With fewer, the request is ignored and the count, 0 or 1, is returned.
std::int32_t SceneManager::setSkyBoxArrayCurIndex(std::int32_t index)
{
    const std::int32_t count = static_cast<std::int32_t>(m_skies.size());
    if (count < 2)
        return count;
    // A negative request would otherwise clear the fixed choice without a word.
    if (index < 0 || index > count - 1)
    {
        ZEPH_LOG_ERROR("SceneManager::setSkyBoxArrayCurIndex: index %d names no sky box", index);
        return count - 1;
    }
    // Takes effect at the next onSkyUpdate; until then getSkyBoxArrayCurIndex reports the old sky.
    m_sky.fixedSkyIndex = index;
    return count - 1;
}

// The list is tested because clearSky leaves currentSkyIndex at its old value.
std::int32_t SceneManager::getSkyBoxArrayCurIndex() const { return m_skies.empty() ? -1 : m_sky.currentSkyIndex; }

void SceneManager::setSkyColor(const float color[4]) { copySkyColor(m_skyColor, color); }

Texture* SceneManager::getDefaultSkyboxTexture()
{
    // Created at the first request and kept until shutdown; if creation gives null, the next call
    // tries again.
    if (m_pDefaultSkyboxTexture == nullptr)
    {
        if (TextureManager* textures = TextureManager::Instance())
            m_pDefaultSkyboxTexture =
                textures->createTexture("default_skybox", SkyTextureUsage, Texture::LT_RESOURCE, false, false);
    }
    return m_pDefaultSkyboxTexture;
}

void SceneManager::setEnvironmentMap(Texture* texture)
{
    TextureManager* textures = TextureManager::Instance();
    if (m_pEnvironmentMap != nullptr && textures != nullptr)
        textures->releaseResource(m_pEnvironmentMap, true);
    m_pEnvironmentMap = texture;
    // The scene's own hold on the texture, given back through releaseResource on the next
    // replacement or in shutdown.
    if (texture != nullptr)
        texture->addRef();
}

void SceneManager::setFogParam(float start, float end, float density, float minColor)
{
    m_fog.param[0] = start;
    m_fog.param[1] = end;
    m_fog.param[2] = density;
    m_fog.param[3] = minColor;
}

void SceneManager::setFogColor(const float color[4]) { copySkyColor(m_fog.color, color); }

void SceneManager::setFogType(std::int32_t type)
{
    // Without a hook the type is not stored either, so the same call made once the hook is set
    // still reaches it.
    if (type == m_fog.fogType || !programMacroHook)
        return;
    m_fog.fogType = type;
    programMacroHook("NEW_FOG", type == 1);
}

void SceneManager::setDeltaPosition(const Vector3& delta)
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::SceneManager::setDeltaPosition");
    m_deltaPosition = delta;
    updateEyePosition();
}

void SceneManager::updateEyePosition()
{
    // Without a main camera the eye is the delta alone. Otherwise a camera at (10, 5, 0) and a
    // delta of (1000, 0, 0) give (1010, 5, 0).
    const Vector3 camera = m_pMainCamera != nullptr ? m_pMainCamera->getPosition() : Vector3(0.0f, 0.0f, 0.0f);
    m_fog.eyeWorldPosition[0] = camera.x + m_deltaPosition.x;
    m_fog.eyeWorldPosition[1] = camera.y + m_deltaPosition.y;
    m_fog.eyeWorldPosition[2] = camera.z + m_deltaPosition.z;
    m_fog.eyeWorldPosition[3] = 1.0f;
    // The terrain's loader thread reads it between frames.
    std::lock_guard<std::mutex> lock(m_publishedEyeMutex);
    // The mutex covers just this copy. Other threads must read it through getPublishedEyePosition,
    // not the fog values, which are written without the lock.
    m_publishedEye = Vector3(m_fog.eyeWorldPosition[0], m_fog.eyeWorldPosition[1], m_fog.eyeWorldPosition[2]);
}

Vector3 SceneManager::getPublishedEyePosition() const
{
    std::lock_guard<std::mutex> lock(m_publishedEyeMutex);
    // Returned by value, with the copy made while the lock is still held.
    return m_publishedEye;
}

void SceneManager::setEnableLightBake(bool on)
{
    // The setting is stored even when no hook is there to receive it.
    m_sceneSettings.enableLightBake = on;
    if (m_renderHooks.setRenderStageEnable)
        m_renderHooks.setRenderStageEnable(1, on);
}

void SceneManager::setEnableBakeLight(bool on)
{
    m_sceneSettings.enableBakeLight = on;
    if (actorMacroHook)
        actorMacroHook("BAKE_LIGHT", on);
}

String SceneManager::getBakeFilename() const
{
    if (!m_strBakeFilename.empty())
        return m_strBakeFilename;
    // Worked out on the first call that finds no name set, then kept for the run, so the root path
    // has to be in place before that.
    static const String name = [] {
        const ResourceRootPaths* paths = ResourceRootPaths::current();
        return bakeFilenameOfRootPath(paths != nullptr ? paths->getRootPath() : String());
    }();
    return name;
}

void SceneManager::loadBakeFile(const String& file, bool append)
{
    if (LightBakeManager* bake = LightBakeManager::Instance())
        bake->loadBakeFile(file, append);
}
}
