/*
 * Switches the map being shown and keeps the per-frame view state that goes with it: tessellation
 * stages, entity render modes, cloud layers, the viewer's position and look, and light labels. A
 * map switch first waits for the tessellation thread and chunk readers, since it clears the old
 * map's chunk cache. Cloud layers and light labels work as requests: they are gathered between
 * frames, then consumed by one update or draw call. The viewer methods all blend from viewerFrom
 * to viewerTo by one share that falls from 1 to 0.
 */
#include "client/world/Quadron.h"

#include "client/blockrender/RenderGlobalInterface.h"
#include "client/blockrender/RenderWorldFrame.h"
#include "client/blockrender/VisualTessThread.h"
#include "client/entity/EntityClient.h"
#include "client/walltext/WallTextRenderer.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/WorldClient.h"
#include "engine/debug/CPUTimer.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"
#include "logic/world/ChunkEditGate.h"
#include "logic/world/GameSettings.h"
#include "logic/world/MapManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace QUADRON
{
namespace
{
// One flag for the whole process rather than one per Quadron: requestLightLabels sets it and
// drawLightLabels clears it.
bool& lightLabelRequest()
{
    static bool s_requested = false;
    return s_requested;
}

// trunc(v) >> 4, the chunk of a coordinate as the map switch loads it.
std::int32_t chunkOfTruncated(float v) { return static_cast<std::int32_t>(v) >> 4; }

// Whether chunkOfTruncated takes the coordinate: false for NaN, the infinities and a coordinate
// past the int32 range. v - 10 and v + 10 then stay inside too, floats lying 128 apart near 2^31.
bool holdsChunks(float v) { return std::fabs(v) < 2147483648.0f; }

// A virtual light whose 17 parameters are all at their defaults gets no label.
bool isDefaultLightParams(const ZEPH::SceneManager::PointLight& light)
{
    // The order must match that of values below, entry for entry. The comparison is exact and
    // includes the position, so a light that was merely moved away from the origin already counts
    // as changed.
    static constexpr float Defaults[17] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                           0.0f, 0.0f, 0.0f, 0.0f, 5.0f, 1.0f, 0.09f, 0.032f};
    const float values[17] = {light.intensity,   light.color[0],     light.color[1],     light.color[2],
                              light.color[3],    light.direction[0], light.direction[1], light.direction[2],
                              light.direction[3], light.position[0], light.position[1],  light.position[2],
                              light.position[3], light.radius,       light.constant,     light.linear,
                              light.quadratic};
    return std::equal(std::begin(values), std::end(values), std::begin(Defaults));
}

// A channel that is no number, as scripts may set one, is 0.
std::uint32_t colourByte(float v)
{
    // Taking large values first keeps infinity away from the integer cast, and the negated test
    // below also catches NaN. In between, the value is rounded: 0.5 gives 127.5 + 0.5 = 128,
    // printed as 80.
    if (v >= 1.0f)
        return 255;
    if (!(v > 0.0f))
        return 0;
    return static_cast<std::uint32_t>(v * 255.0f + 0.5f);
}

void drawLightLabel(WallTextRenderer& text, const ZEPH::SceneManager::PointLight& light, char kind, std::int32_t id)
{
    // Eight hex digits and the terminator, alpha first. An opaque red light of kind P with id 7 is
    // labelled "[C=FFFF0000]P 7".
    char digits[9];
    std::snprintf(digits, sizeof(digits), "%02X%02X%02X%02X", colourByte(light.color[3]), colourByte(light.color[0]),
                  colourByte(light.color[1]), colourByte(light.color[2]));
    char label[48];
    std::snprintf(label, sizeof(label), "[C=%s]%c %d", digits, kind, static_cast<int>(id));
    text.drawText(label, "HT24", ZEPH::Vector3(light.position[0], light.position[1] + 0.25f, light.position[2]));
}
}

std::shared_ptr<MapInstanceClient> Quadron::getCurMapInstance() const
{
    if (world == nullptr || curMap == nullptr || world->getMapManager() == nullptr)
        return nullptr;
    // Looks the map up again by its id to return a shared pointer, as curMap itself is a bare one.
    // The result is null when the map manager no longer finds the id or the instance is no
    // MapInstanceClient.
    return std::dynamic_pointer_cast<MapInstanceClient>(world->getMapManager()->findMapInstance(curMap->getMapId()));
}

void Quadron::setCurMap(std::uint32_t mapId, const ZEPH::Vector3& position)
{
    ZEPH_PROFILE_NAMED("QUADRON::Quadron::setCurMap");
    // Checked before anything is changed, so a refused call leaves the current map in place.
    // Converting such a coordinate to an integer would be undefined; y is not tested because it
    // selects no chunk.
    if (!holdsChunks(position.x) || !holdsChunks(position.z))
    {
        ZEPH_LOG_ERROR("setCurMap: refused map %u at (%f, %f, %f), where no chunk lies", mapId, position.x, position.y,
                       position.z);
        return;
    }
    if (visualTessThread != nullptr && visualTessThread->isBusy())
    {
        ZEPH_LOG_DEBUG(" --------------- visualTessThread stop at setCurMap !!!! ok ---------------");
        if (const auto& report = applicationHooks().reportGameEvent)
            report("event_setcurmap_when_vstrun");
        visualTessThread->waitIdle();
    }
    // The busy test misses a frame whose stage 1 has not begun yet; the old map's chunks go below.
    ChunkEditGate::waitForReaders();
    if (renderGlobal != nullptr)
        renderGlobal->setWorld(world);
    std::shared_ptr<MapInstanceClient> map;
    if (world != nullptr && world->getMapManager() != nullptr)
        map = std::dynamic_pointer_cast<MapInstanceClient>(
            world->getMapManager()->findMapInstance(static_cast<std::int32_t>(mapId)));
    if (renderWorld != nullptr)
        renderWorld->setCurMap(map);
    // This also happens when mapId names the map already shown; its four chunks are then fetched
    // again below.
    if (curMap != nullptr)
        curMap->clearChunkCache();
    curMap = map.get();
    m_pShownMap = map;
    // An unknown id still completes the switch, to no map: curMap is null from here on, which the
    // other methods test for.
    if (map == nullptr)
        return;
    // The corners of a square reaching 10 to each side choose the chunks to fetch now. For x = 5
    // the ends are -5 and 15, giving chunks -1 and 0. Truncation goes toward zero, so an end at
    // -0.5 falls in chunk 0, not -1.
    const std::int32_t lowX = chunkOfTruncated(position.x - 10.0f);
    const std::int32_t highX = chunkOfTruncated(position.x + 10.0f);
    const std::int32_t lowZ = chunkOfTruncated(position.z - 10.0f);
    const std::int32_t highZ = chunkOfTruncated(position.z + 10.0f);
    for (const ChunkPos& pos : {ChunkPos{lowX, lowZ}, ChunkPos{highX, lowZ}, ChunkPos{lowX, highZ}, ChunkPos{highX, highZ}})
        map->getChunk(pos);
    if (renderWorld != nullptr)
        renderWorld->setCurMap(map);
}

void Quadron::beginTessVisual_stage1(RenderWorldFrame* target, float partial, float frameTime, bool rebuild)
{
    // The thread takes frameTime before partial, the reverse of this method's own order. Both are
    // floats, so the compiler would not notice a mix-up.
    if (target != nullptr && visualTessThread != nullptr)
        visualTessThread->activeStage1(target, frameTime, partial, rebuild ? 1 : 0);
}

void Quadron::beginTessVisual_stage2(RenderWorldFrame* target, bool value)
{
    // Here target only decides whether the stage runs; it is not passed on.
    if (target != nullptr && visualTessThread != nullptr)
        visualTessThread->activeStage2(value ? 1 : 0);
}

void Quadron::beginTessVisual_stage5(RenderWorldFrame* target, float, bool value)
{
    ZEPH_PROFILE_NAMED("QUADRON::Quadron::beginTessVisual_stage5");
    if (target != nullptr && visualTessThread != nullptr)
        visualTessThread->activeStage5(value ? 1 : 0);
}

void Quadron::finishAsync()
{
    ZEPH_PROFILE_NAMED("QUADRON::Quadron::finishAsync");
    // Blocks without a time limit until the activated work is finished.
    if (visualTessThread != nullptr && visualTessThread->isActivated())
        visualTessThread->waitFinished(VisualTessThread::NoTimeout);
}

void Quadron::interruptVTThread()
{
    ZEPH_PROFILE_NAMED("QUADRON::Quadron::interruptVTThread");
    if (visualTessThread != nullptr && visualTessThread->isBusy())
        visualTessThread->waitIdle();
}

void Quadron::resetEntityRenderMode(bool enable, std::int32_t nearCount, std::int32_t middleCount)
{
    autoChangeEntityRenderMode = enable;
    // A negative count keeps the present value, so a caller can switch the mode on or off alone.
    if (nearCount >= 0)
        entityRenderModeNear = nearCount;
    if (middleCount >= 0)
        entityRenderModeMiddle = middleCount;
    ZEPH_PROFILE_NAMED("QUADRON::Quadron::resetEntityRenderMode");
    if (curMap == nullptr)
        return;
    // Runs when switching off too, so that no entity keeps a mode 1 or 2 given by
    // updateEntityRenderMode.
    for (Object* object : curMap->getObjects())
        if (auto* entity = dynamic_cast<EntityClient*>(object))
            entity->setRenderMode(0);
}

void Quadron::updateEntityRenderMode()
{
    ZEPH_PROFILE_NAMED("QUADRON::Quadron::updateEntityRenderMode");
    if (!autoChangeEntityRenderMode || curMap == nullptr)
        return;
    // Read once, so that Begin and End stay paired even if the timer is switched during the pass.
    const bool timed = ZEPH::CPUTimer::IsActive();
    if (timed)
        ZEPH::CPUTimer::Begin("Quadron::updateEntityRenderMode");
    ZEPH::Vector3 camera(0.0f, 0.0f, 0.0f);
    if (const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance())
        if (const ZEPH::CameraMain* main = scene->getMainCamera())
            camera = main->getPosition();
    m_rankedPlayers.clear();
    const std::vector<Object*>& objects = curMap->getObjects();
    // The objects lie far apart in memory and each one's type is read first: asked for some
    // objects ahead, those reads overlap rather than wait one after another.
    constexpr std::size_t PrefetchAhead = 8;
    for (std::size_t i = 1; i < objects.size(); ++i)
    {
        if (i + PrefetchAhead < objects.size())
            __builtin_prefetch(objects[i + PrefetchAhead]);
        EntityClient* entity = EntityClient::fromObject(objects[i]);
        if (entity == nullptr)
            continue;
        // Everything starts at mode 0, so the nearest band needs no further write. The main player
        // is not ranked and takes no place in that band.
        entity->setRenderMode(0);
        if (!entity->isPlayer() || entity->isMainPlayer())
            continue;
        const ZEPH::Vector3& at = entity->getPosition();
        const float dx = at.x - camera.x;
        const float dy = at.y - camera.y;
        const float dz = at.z - camera.z;
        // Squared distances rank the same as true ones and spare the square root.
        entity->renderDistanceSq = dx * dx + dy * dy + dz * dz;
        m_rankedPlayers.emplace_back(entity->renderDistanceSq, entity);
    }
    // Only the bands of the ranks matter (near, the next near, the rest), so each band's edge is
    // placed by selection rather than the whole list sorted.
    const std::size_t nearCount = static_cast<std::size_t>(std::max(entityRenderModeNear, 0));
    // With a near count of 10 and 25 ranked players, the nearest 10 stay at mode 0, the next 10
    // get 1 and the last 5 get 2. With 10 or fewer nothing is left to change, and with a near
    // count of 0 everyone gets 2.
    if (m_rankedPlayers.size() > nearCount)
    {
        auto closer = [](const RankedPlayer& a, const RankedPlayer& b) { return a.first < b.first; };
        const auto nearEnd = m_rankedPlayers.begin() + static_cast<std::ptrdiff_t>(nearCount);
        std::nth_element(m_rankedPlayers.begin(), nearEnd, m_rankedPlayers.end(), closer);
        const std::size_t middleEndRank = std::min(2 * nearCount, m_rankedPlayers.size());
        const auto middleEnd = m_rankedPlayers.begin() + static_cast<std::ptrdiff_t>(middleEndRank);
        // Selecting from nearEnd onward leaves the near band untouched. When the middle band
        // reaches the end of the list there is no farther band to split off.
        if (middleEnd != m_rankedPlayers.end())
            std::nth_element(nearEnd, middleEnd, m_rankedPlayers.end(), closer);
        for (auto it = nearEnd; it != middleEnd; ++it)
            it->second->setRenderMode(1);
        for (auto it = middleEnd; it != m_rankedPlayers.end(); ++it)
            it->second->setRenderMode(2);
    }
    if (timed)
        ZEPH::CPUTimer::End();
}

void Quadron::addVolumetricCloudLayer(const VolumetricCloudLayerInfo& layer, bool asDefault)
{
    std::vector<VolumetricCloudLayerInfo>& layers = asDefault ? defaultCloudLayers : pendingCloudLayers;
    if (layers.size() >= MostCloudLayers)
    {
        ZEPH_LOG_ERROR("addVolumetricCloudLayer: %zu %s layers are held, the most; the layer is refused",
                       MostCloudLayers, asDefault ? "default" : "pending");
        return;
    }
    VolumetricCloudLayerInfo clamped = layer;
    // Only values 3 to 8 are held to 0..1; the others are stored as given.
    for (std::size_t i = 3; i < 9; ++i)
        clamped.values[i] = std::clamp(clamped.values[i], 0.0f, 1.0f);
    layers.push_back(clamped);
}

void Quadron::updateVolumetricCloudLayers()
{
    ZEPH_PROFILE_NAMED("QUADRON::Quadron::updateVolumetricCloudLayers");
    // The defaults stand in only when nothing is pending; the two lists are never merged.
    if (pendingCloudLayers.empty())
        pendingCloudLayers = defaultCloudLayers;
    // Ascending by values[0]; the stable sort keeps layers with equal keys in the order they were
    // added.
    std::stable_sort(pendingCloudLayers.begin(), pendingCloudLayers.end(),
                     [](const VolumetricCloudLayerInfo& a, const VolumetricCloudLayerInfo& b) {
                         return a.values[0] < b.values[0];
                     });
    if (renderGlobal != nullptr)
        renderGlobal->setVolumetricCloudLayers(pendingCloudLayers);
    // Pending layers last for one update and must be added again for the next, while the defaults
    // stay. They are dropped even when there is no renderGlobal to receive them.
    pendingCloudLayers.clear();
}

float Quadron::viewerFromShare(float partial) const
{
    return world != nullptr ? viewerFromShareAt(world->getTickCount(), partial) : 0.0f;
}

float Quadron::viewerFromShareAt(std::int32_t tickCount, float partial) const
{
    // An end of zero or less means no transition is running; the negated form sends NaN the same
    // way.
    if (!(viewerTransitionEnd > 0.0))
        return 0.0f;
    // Summed in double, because a float would lose the partial tick at high tick counts.
    const double left = viewerTransitionEnd - (static_cast<double>(tickCount) + partial);
    if (!(left > 0.0))
        return 0.0f;
    // With an end of 110, a length of 20 and tick 100 at partial 0.5, 9.5 ticks are left and the
    // share is 0.475. A length of zero answers 1 before the division is reached.
    return left >= viewerTransitionTicks ? 1.0f : static_cast<float>(left / viewerTransitionTicks);
}

float Quadron::interpolateViewer(ViewerComponent component, float partial) const
{
    auto pick = [component](const ViewerState& state) {
        return component == ViewerComponent::Yaw     ? state.yaw
               : component == ViewerComponent::Pitch ? state.pitch
                                                     : state.distance;
    };
    const float share = viewerFromShare(partial);
    // A finished transition returns the target value exactly, with no rounding from the blend.
    return share == 0.0f ? pick(viewerTo) : pick(viewerFrom) * share + pick(viewerTo) * (1.0f - share);
}

ZEPH::Vector3 Quadron::viewerRenderPos(float partial) const
{
    const bool locked = gameSettings != nullptr && gameSettings->viewModeConfig.current().lockViewPos;
    // The blended position below serves only a locked view or one without an entity; otherwise the
    // eye of the view entity is followed directly.
    if (!locked && viewEntity != nullptr)
        return viewEntity->getRenderEyePos(partial);
    const float share = viewerFromShare(partial);
    const ZEPH::Vector3& from = viewerFrom.position;
    const ZEPH::Vector3& to = viewerTo.position;
    if (share == 0.0f)
        return to;
    return ZEPH::Vector3(from.x * share + to.x * (1.0f - share), from.y * share + to.y * (1.0f - share),
                         from.z * share + to.z * (1.0f - share));
}

ZEPH::Vector3 Quadron::getViewerLook(float partial) const
{
    // Angles are held in degrees and converted here. Yaw 0 with pitch 0 looks along +z, yaw 90
    // along -x, and a positive pitch looks down; the result has unit length.
    const float yaw = interpolateViewer(ViewerComponent::Yaw, partial) * 0.01745329f;
    const float pitch = interpolateViewer(ViewerComponent::Pitch, partial) * 0.01745329f;
    return ZEPH::Vector3(-std::cos(pitch) * std::sin(yaw), -std::sin(pitch), std::cos(pitch) * std::cos(yaw));
}

void Quadron::setViewerPosNow(const ZEPH::Vector3& position)
{
    // With both ends equal the blend gives this position at any share, so a running transition no
    // longer moves the viewer, though its angles and distance go on blending.
    viewerFrom.position = position;
    viewerTo.position = position;
}

void Quadron::requestLightLabels() { lightLabelRequest() = true; }

void Quadron::drawLightLabels()
{
    if (!lightLabelRequest())
        return;
    const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    WallTextRenderer* text = WallTextRenderer::Instance();
    if (scene != nullptr && text != nullptr)
    {
        for (const auto& [id, light] : scene->getVirtualPointLightList())
            if (!isDefaultLightParams(light))
                drawLightLabel(*text, light, 'P', id);
        // A spot light must also have both cone values at their defaults to be passed over, so
        // changing the cone alone earns it a label.
        for (const auto& [id, light] : scene->getVirtualSpotLightList())
            if (!(isDefaultLightParams(light) && light.cutOff == 0.218f && light.outerCutOff == 0.2617f))
                drawLightLabel(*text, light, 'S', id);
    }
    // Cleared even if the scene or the text renderer was absent, so a request is not carried over
    // to a later call.
    lightLabelRequest() = false;
}
}
