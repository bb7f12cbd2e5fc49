/*
 * Builds the debug texts for shadows, tessellation batches, lights, render counts, thread timings,
 * the player and whatever the mouse ray hits. Each getter gathers its values from the Quadron
 * object and the engine singletons when it is called and returns a formatted string. A missing
 * root, scene, map or player leads to default values, zeros, -1 or a shorter or empty text. The
 * two texts about the block under the mouse start from the same getMouseOver() record and read the
 * block through sampleBlock, which looks only at chunks already in the map's cache.
 */
#include "client/world/Quadron.h"

#include "client/block/BlockConfigClient.h"
#include "client/block/BlockConfigManagerClient.h"
#include "client/blockrender/RenderWorldFrame.h"
#include "client/chunk/ChunkClient.h"
#include "client/entity/EntityClient.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/RenderWorldStatistics.h"
#include "client/world/WorldClient.h"
#include "engine/math/Math.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/tess/TessManager.h"
#include "engine/util/StringUtil.h"
#include "logic/instance/Instance.h"
#include "logic/world/ChunkHolder.h"
#include "logic/world/Entity.h"
#include "logic/world/GameSettings.h"
#include "logic/world/ObjectConfigs.h"

#include <algorithm>
#include <mutex>

namespace QUADRON
{
namespace
{
// The formatter's longest result; a longer text is cut there and ends in "...".
constexpr std::size_t FormatLimit = 4092;

// The %f conversions read a double, so float arguments are converted explicitly before they go
// into a format call.
double widened(float value) { return static_cast<double>(value); }

// The root's render settings; the defaults while there is no root.
const ZEPH::RenderSettings& renderSettings()
{
    if (const ZEPH::Root* root = ZEPH::Root::Instance())
        return root->getRenderSettings();
    // A function-local static, so the returned reference stays valid after the call and the
    // defaults are built only if they are ever needed.
    static const ZEPH::RenderSettings defaults;
    return defaults;
}

// The scene manager's light block, with the same fallback as renderSettings(): a default block
// that lives as long as the program, so callers can keep pointers into its arrays while they
// format.
const ZEPH::SceneState::LightBlock& sceneLights()
{
    if (const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance())
        return scene->lights();
    static const ZEPH::SceneState::LightBlock defaults;
    return defaults;
}

// Microseconds of the tessellation timings as float milliseconds.
double milliseconds(std::int64_t microseconds) { return widened(static_cast<float>(microseconds) * 0.001f); }

// One block read from the chunk that the map's cache holds, without loading a chunk: the chunk
// is held while it is read, as the tessellation thread may be adding chunks meanwhile.
struct BlockSample
{
    // Stays false when the chunk is not in the cache, which lets callers tell that apart from a
    // block whose id is 0.
    bool found = false;
    std::uint32_t id = 0;
    // Sky, red, green, blue.
    std::int32_t light[4] = {0, 0, 0, 0};
};

// Shifting by 4 picks the chunk and masking with 15 picks the cell inside it, and both also work
// for negative coordinates. For x = 35 the chunk is 2 and the cell 3; for x = -1 the chunk is -1
// and the cell 15. Division and remainder would round towards zero and put x = -1 in chunk 0. The
// y coordinate is passed on as it is, since chunks are looked up by x and z alone.
BlockSample sampleBlock(MapInstance& map, std::int32_t x, std::int32_t y, std::int32_t z)
{
    ChunkHolder held;
    {
        // The lock covers only the cache lookup. The holder is declared outside this scope, so it
        // still refers to the chunk once the lock is released and the reads below do not keep
        // other users of the cache waiting.
        std::lock_guard guard(map.getChunkLock());
        held = map.getChunkCache().getHolder(ChunkPos{x >> 4, z >> 4});
    }
    BlockSample sample;
    if (!held)
        return sample;
    const PackedBlockPos cell = packBlockPos(x & 15, y, z & 15);
    sample.found = true;
    sample.id = held->getBlockId(cell);
    // Light values are read through ChunkClient; for a chunk of another type the id is still
    // reported and the four lights stay 0.
    if (const auto* chunk = dynamic_cast<const ChunkClient*>(held.get()))
    {
        sample.light[0] = chunk->getSkyLight(cell);
        sample.light[1] = chunk->getLightR(cell);
        sample.light[2] = chunk->getLightG(cell);
        sample.light[3] = chunk->getLightB(cell);
    }
    return sample;
}
}

// The shadow settings come from the root and the camera width from the scene manager, so either
// part can fall back without the other.
ZEPH::String Quadron::getShadowDebugInfo() const
{
    const ZEPH::ShadowSettings& shadow = renderSettings().shadow();
    const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    // The depth-map camera may be missing even when there is a scene manager; its width is then
    // printed as 0 in the dcSize field.
    const ZEPH::Camera* depthCamera = scene != nullptr ? scene->getDepthMapCamera() : nullptr;
    return ZEPH::StringUtil::Format(
        "bias:%f actorBias:%f dcSize:%.1f/%d,texSize:%d,high:%.0f/%d,down:%.0f/%d,pcf:%u,edge:%d, BlockQuads: %d",
        widened(shadow.getEnableRealtimeShadow()), widened(shadow.getEnableActorReceiveShadow()),
        widened(shadow.getRealtimeShadowCamSizeLevel()),
        depthCamera != nullptr ? static_cast<int>(depthCamera->getWidth()) : 0, shadow.getRealtimeShadowTexSizeLevel(),
        widened(shadow.getRealtimeShadowCamUpLevel()), shadow.getRealtimeShadowCamHighestLevel(),
        widened(shadow.getRealtimeShadowCamDownLevel()), shadow.getRealtimeShadowCamLowestLevel(),
        static_cast<unsigned>(shadow.getRealtimeShadowPcfLevel()), renderSettings().switches().enableRenderEdge ? 1 : 0,
        getPrevFrameBlockQuads());
}

// Lists the batch infos of the previous pass, one bracketed entry per key, after a fixed prefix.
// Without a tessellation manager only the prefix is returned.
ZEPH::String Quadron::getTessBatchDebugInfo() const
{
    ZEPH::String text = "tessPassBatch:";
    const ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    if (tess == nullptr)
        return text;
    // Appending each entry gives what formatting "%s[...]," over the text so far gives, cut
    // once at the formatter's limit.
    for (const auto& [key, info] : tess->previousBatchInfos)
    {
        text += ZEPH::StringUtil::Format("[%d:%d,<%d,>%d,tt%d],", key, info.count, info.max, info.min, info.total);
        // The check runs after each append, so the text may overshoot by part of one entry before
        // it is cut. A text of 4100 characters is cut to 4092 and ends at 4095 with the dots; one
        // of exactly 4092 is left whole. Leaving the loop at once keeps later entries from being
        // added behind the dots.
        if (text.size() > FormatLimit)
        {
            text.resize(FormatLimit);
            text += "...";
            break;
        }
    }
    return text;
}

// Puts the map's light mode next to the render switch of the same kind, then the sky scale and the
// scene's light colours. The direction prints three components, the other light arrays four.
ZEPH::String Quadron::getLightDebugInfo() const
{
    const ZEPH::RenderSwitches& switches = renderSettings().switches();
    const ZEPH::SceneState::LightBlock& lights = sceneLights();
    // Without a map its two values read 0.
    const bool mapLightMode = curMap != nullptr && curMap->isMaxLightMode();
    // Max-light mode overrides the map's own scale: a map with a scale of 0.3 prints sky 1.0 while
    // the mode is on and 0.3 when it is off.
    const float sky = curMap == nullptr ? 0.0f : (mapLightMode ? 1.0f : curMap->getSkyLightScale());
    const float* dir = lights.mainLightDir;
    const float* main = lights.mainLightColor;
    const float* sub = lights.subLightColor;
    const float* amb = lights.ambientColor;
    const float* bri = lights.brightness;
    return ZEPH::StringUtil::Format(
        "litMode:%d/%d sky:%.1f pbr:%d dir:%.1f %.1f %.1f main:%.1f %.1f %.1f %.1f sub:%.1f %.1f %.1f %.1f amb:%.1f "
        "%.1f %.1f %.1f bri:%.1f %.1f %.1f %.1f",
        mapLightMode ? 1 : 0, switches.enableBlockMaxSkyLight ? 1 : 0, widened(sky), switches.pbrMode, widened(dir[0]),
        widened(dir[1]), widened(dir[2]), widened(main[0]), widened(main[1]), widened(main[2]), widened(main[3]),
        widened(sub[0]), widened(sub[1]), widened(sub[2]), widened(sub[3]), widened(amb[0]), widened(amb[1]),
        widened(amb[2]), widened(amb[3]), widened(bri[0]), widened(bri[1]), widened(bri[2]), widened(bri[3]));
}

// Not a pure read despite being const: it asks the render world to update its data statistics
// before it formats them.
ZEPH::String Quadron::getRenderDebugInfo() const
{
    // The cast gives null both when there is no render world and when the render world does not
    // provide statistics; the zero-argument default object below then stands in for the counters.
    auto* source = dynamic_cast<RenderWorldStatisticsSource*>(renderWorld);
    if (source != nullptr)
        source->updateDataStatistics();
    static const RenderWorldStatistics none;
    const RenderWorldStatistics& s = source != nullptr ? source->getStatistics() : none;
    std::int32_t range = 0;
    float lodRange = 0.0f;
    if (gameSettings != nullptr)
    {
        // A positive specified range wins over the table; with 0 or less the last of the three
        // table entries is shown. This does not depend on renderRangeIndex, unlike the lod range
        // below.
        range = gameSettings->specifiedRenderRange > 0 ? gameSettings->specifiedRenderRange
                                                       : gameSettings->renderRanges[2];
        // The index is clamped because it selects an array element: a stored value of 5 reads
        // entry 2 and -1 reads entry 0. With a range of 128 and a multiplier of 0.5 the lod range
        // becomes 64.
        const std::int32_t index = std::clamp(gameSettings->renderRangeIndex, 0, 2);
        lodRange = static_cast<float>(gameSettings->renderRanges[index]) *
                   renderSettings().switches().blockLodCullRenderRangeMulti;
    }
    // The format uses 32-bit conversions, so the 64-bit counters are cut to their low 32 bits
    // first. A counter that passes 4294967295 starts again from 0 in the text.
    const auto low = [](std::uint64_t counter) { return static_cast<std::uint32_t>(counter); };
    return ZEPH::StringUtil::Format(
        "render:%u/%u update:%u/%d data:c%u %.1fM/ms%u %.1fM/hs%u/r%u %.2fM cull:%.1f raster:%u curRange:%d/%d "
        "lod:%.1f",
        low(s.renders[0]), low(s.renders[1]), low(s.updates[0]), static_cast<std::int32_t>(low(s.updates[1])),
        low(s.dataCount), widened(s.dataMegabytes), low(s.meshCount), widened(s.meshMegabytes), low(s.heightCount),
        low(s.rasterCount), widened(s.rasterMegabytes),
        widened(renderSettings().switches().sectionRenderViewFrustumFreePercent), low(s.rasterised),
        s.currentRangeInChunks * 16, range, widened(lodRange));
}

// The two waits are computed here from their start and end stamps, while the stage costs are
// already stored as durations. All are kept in microseconds, so a cost of 2500 prints as 2.50. The
// map id reads -1 while there is no map.
ZEPH::String Quadron::getThreadDebugInfo() const
{
    const TessTimings& t = tessTimings;
    return ZEPH::StringUtil::Format(
        "thread[wait:%.3f extraWait:%.3f, 1Cost:%.3f 2Cost:%.2f, 3Cost:%.2f 4Cost:%.2f eCost:%.2f],interval:%lld "
        "mapId:%d",
        milliseconds(t.waitEnd - t.waitStart), milliseconds(t.extraWaitEnd - t.extraWaitStart),
        milliseconds(t.stage1Cost), milliseconds(t.stage2Cost), milliseconds(t.stage3Cost),
        milliseconds(t.stage4Cost), milliseconds(t.endStageCost),
        static_cast<long long>(renderSettings().switches().asynLoadSectionMaxInterval),
        curMap != nullptr ? curMap->getMapId() : -1);
}

// Shows the entity's own position and angles, whereas getRenderPosDebugInfo shows the viewer's.
// Without a player the result is an empty string, because the function it hands over to returns
// one in that case.
ZEPH::String Quadron::getPlayerDebugInfo() const
{
    if (player == nullptr)
        return getRenderPosDebugInfo();
    const ZEPH::Vector3& p = player->getPosition();
    return ZEPH::StringUtil::Format("Pos x:%.2f y:%.2f z:%.2f pitch:%.1f yaw:%.1f health:%.1f hunger:%.3f",
                                    widened(p.x), widened(p.y), widened(p.z), widened(player->getRotationPitch()),
                                    widened(player->getYaw()), widened(player->curHp), widened(player->curVp));
}

ZEPH::String Quadron::getRenderPosDebugInfo() const
{
    if (player == nullptr)
        return ZEPH::String();
    // The viewer's pose is asked for with a fixed partial tick of 1, not the current partialTick
    // that the entity host passes, so these numbers can differ from the pose used for the frame.
    const ZEPH::Vector3 p = viewerRenderPos(1.0f);
    // Held as local copies because LowerCase changes its argument in place and the player's action
    // names must stay untouched.
    ZEPH::String base = player->getBaseAction();
    ZEPH::String upper = player->getUpperAction();
    ZEPH::StringUtil::LowerCase(base);
    ZEPH::StringUtil::LowerCase(upper);
    return ZEPH::StringUtil::Format(
        "renderPos x:%.2f y:%.2f z:%.2f pitch:%.1f yaw:%.1f baseAction:%s upperAction:%s", widened(p.x), widened(p.y),
        widened(p.z), widened(viewerRenderPitch(1.0f)), widened(viewerRenderYaw(1.0f)), base.c_str(), upper.c_str());
}

// Names the block under the mouse with its coordinates. The result is empty unless the ray hit a
// block, block terrain is in use, and map, world and a loaded chunk are all there.
ZEPH::String Quadron::getMouseOverBlockInfo()
{
    const MouseOverInfo& record = getMouseOver();
    if (!record.hit || record.kind != MouseOverInfo::Block || useVoxelTerrain || curMap == nullptr || world == nullptr)
        return ZEPH::String();
    auto* blocks = dynamic_cast<BlockConfigManagerClient*>(world->getBlockConfigManager());
    // A reference to the array, not a pointer, so its length of three stays part of the type and
    // nothing is copied.
    const std::int32_t(&at)[3] = record.blockPos;
    const BlockSample sample = sampleBlock(*curMap, at[0], at[1], at[2]);
    if (blocks == nullptr || !sample.found)
        return ZEPH::String();
    const BlockConfigClient& config = blocks->getClientConfig(static_cast<std::int32_t>(sample.id), false);
    return ZEPH::StringUtil::Format(" %s [x = %d, y = %d, z = %d]", config.fullName.c_str(), at[0], at[1], at[2]);
}

// Describes what the mouse ray hit, or the block at the player's position when it hit nothing.
// Block data needs the client block configs, a map and block terrain; readBlocks gathers these
// conditions once, and both block paths test it before they dereference curMap or blocks.
ZEPH::String Quadron::getRayTraceDebugInfo()
{
    const MouseOverInfo& record = getMouseOver();
    auto* blocks = world != nullptr ? dynamic_cast<BlockConfigManagerClient*>(world->getBlockConfigManager()) : nullptr;
    const bool readBlocks = blocks != nullptr && curMap != nullptr && !useVoxelTerrain;
    if (!record.hit)
    {
        if (player != nullptr && readBlocks)
        {
            const ZEPH::Vector3& p = player->getPosition();
            // Flooring, not truncating, finds the block that contains the position: x = -0.5 lies
            // in block -1, while a plain cast would give 0.
            const BlockSample sample = sampleBlock(*curMap, ZEPH::Math::FloorToInt(p.x), ZEPH::Math::FloorToInt(p.y),
                                                   ZEPH::Math::FloorToInt(p.z));
            if (sample.found)
            {
                const BlockConfigClient& c = blocks->getClientConfig(static_cast<std::int32_t>(sample.id), false);
                const std::int32_t* lit = sample.light;
                return ZEPH::StringUtil::Format(
                    "PlayerPosBlock:%s id:%d ps:%d isStandard:%d isOpaqueFullCube:%d lit[%d,%d,%d,%d] "
                    "opacity[%d,%d,%d,%d]",
                    c.fullName.c_str(), static_cast<int>(sample.id), c.renderPass, c.usesFaceTextures ? 1 : 0,
                    c.isOpaqueFullCube ? 1 : 0, lit[0], lit[1], lit[2], lit[3], c.lightOpacityS, c.lightOpacityR,
                    c.lightOpacityG, c.lightOpacityB);
            }
        }
        // Reached without a player, without readable blocks, or when the player's chunk is not in
        // the cache.
        return "RayTrace (None)";
    }

    ZEPH::String text = "RayTrace ";
    switch (record.kind)
    {
    case MouseOverInfo::Block:
    {
        if (!readBlocks)
            break;
        const std::int32_t(&at)[3] = record.blockPos;
        const BlockSample hit = sampleBlock(*curMap, at[0], at[1], at[2]);
        if (hit.found)
        {
            const BlockConfigClient& c = blocks->getClientConfig(static_cast<std::int32_t>(hit.id), false);
            const std::int32_t* lit = hit.light;
            text += ZEPH::StringUtil::Format(
                "Block(%s)[%d,%d,%d] id:%d ps:%d lit[%d,%d,%d,%d] opacity[%d,%d,%d,%d]", c.fullName.c_str(), at[0],
                at[1], at[2], static_cast<int>(hit.id), c.renderPass, lit[0], lit[1], lit[2], lit[3], c.lightOpacityS,
                c.lightOpacityR, c.lightOpacityG, c.lightOpacityB);
        }
        // Sampled separately from the hit block, so either entry can appear without the other. It
        // shows the light in the cell directly above: for a hit at y = 63 it reads y = 64.
        const BlockSample upper = sampleBlock(*curMap, at[0], at[1] + 1, at[2]);
        if (upper.found)
        {
            const BlockConfigClient& c = blocks->getClientConfig(static_cast<std::int32_t>(upper.id), false);
            const std::int32_t* lit = upper.light;
            text += ZEPH::StringUtil::Format("UpperBlock(%s) id:%d lit[%d,%d,%d,%d] opacity[%d,%d,%d,%d]",
                                             c.fullName.c_str(), static_cast<int>(upper.id), lit[0], lit[1], lit[2],
                                             lit[3], c.lightOpacityS, c.lightOpacityR, c.lightOpacityG,
                                             c.lightOpacityB);
        }
        break;
    }
    case MouseOverInfo::EntityKind:
    {
        // The entity is looked up from the record when the text is built and may be gone by then;
        // a missing or removed entity leaves just the "RayTrace " prefix.
        const Entity* entity = getMouseOverEntity();
        if (entity == nullptr || entity->isRemoved())
            break;
        const ZEPH::Vector3& p = entity->getPosition();
        text += ZEPH::StringUtil::Format(
            "Entity(%s)[pos:%0.2f,%0.2f,%0.2f yaw:%0.2f pitch:%0.2f] cfg:%s id:%d view:%d",
            entity->getEntityName().c_str(), widened(p.x), widened(p.y), widened(p.z), widened(entity->getYaw()),
            widened(entity->getRotationPitch()), entity->config != nullptr ? entity->config->fullName.c_str() : "",
            entity->getObjID(), entity->getViewDistance());
        break;
    }
    case MouseOverInfo::Part:
        // The part is declared in the condition, so a missing part adds nothing. Its id is cut to
        // the low 32 bits to suit %d: 4294967301 prints as 5.
        if (const QUADRON::Instance* part = getMouseOverPart())
            text += ZEPH::StringUtil::Format("Part(id:%d)%s",
                                             static_cast<std::int32_t>(static_cast<std::uint32_t>(part->getInstanceID())),
                                             part->getName().c_str());
        break;
    default:
        // A dropped item adds nothing.
        break;
    }
    return text;
}
}
