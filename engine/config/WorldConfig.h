#pragma once

#include "engine/memory/String.h"

#include "rapidjson/fwd.h"

#include <array>
#include <cstdint>

namespace ZEPH
{
// The engine switches that a game sets in the "setting.json" of its game folder: physics rate,
// rendering paths, batching, memory limits of low-end devices, the zip of the game's logic and
// the collision matrix of the physics layers. Process-wide values with built-in defaults; the
// physics, part, batching and rendering code reads them directly. Main thread only.
class WorldConfig
{
public:
    static constexpr std::size_t LayerCount = 32;
    // Row i, bit j set: layer i collides with layer j.
    using CollisionMatrix = std::array<std::uint32_t, LayerCount>;

    struct Values
    {
        bool useNewQuadConfig = false;
        bool useNewCollisionFiltering = false;
        bool forceWriteVHACDData = false;
        bool runSolveTouch = true;
        std::int32_t mapSyncNums = 5;
        std::int32_t maxTextureSize = 2048;
        bool screenSpaceCull = false;
        float screenSpaceCullStartDis_Low = 12.0f;
        float screenSpaceCullStartDis_High = 12.0f;
        float screenSpaceCullRatioSQ_Low = 300.0f;
        float screenSpaceCullRatioSQ_High = 300.0f;
        float partModelViewDistance = 512.0f;
        float debugDrawColliderRange = 100.0f;
        std::int32_t physicsTickRate = 0;
        bool collisionObjectInitActive = true;
        bool enableLazyUpdate = false;
        bool meshPartAsyncLoad = false;
        bool meshPartBatch = false;
        bool deferredRendering = false;
        bool imguiLighting = false;
        bool enableNewLighting = false;
        bool useNewMaterial = false;
        bool enableLightMap = false;
        bool enableBakeDirLightShadow = false;
        bool enableBakeLight = false;
        bool useNewUI = false;
        std::int32_t glesVersion = 2;
        std::int32_t glesMinorVersion = 0;
        bool meshPartMergeVerts = false;
        bool mergeCmpNormal = false;
        std::int32_t meshPartSubTexHalfSize = 512;
        std::int32_t meshPartSubTexRegionSize = 256;
        bool autoJoinAnchorParts = false;
        bool avoidCheckAllPartTouch = false;
        bool lightForLowShaderStaticSkinnedMesh = false;
        bool partModelViewRangeLoad = false;
        std::int32_t partModelViewRange = 64;
        std::int32_t partModelLowEndDeviceMemoryLimit = 1600;
        bool useHalfImageSize = false;
        std::int32_t lowEndDeviceMemoryLimit = 128;
        std::int32_t lowEndDeviceHalfImageSizeThreshold = 2048;
        String gameZip;
        bool openPartInstance = true;
        bool GMCanDownSample = false;
        bool actorMergeRender = true;
        bool meshPartStaticMergeRender = false;
        std::int32_t phyHz = 120;
        std::int32_t phyMaxSubTick = 6;
        bool partEditorStaticBatch = true;
        bool partGameStaticBatch = false;
        CollisionMatrix collisionMatrix = allLayersCollide();
    };

    static const Values& get() { return s_values; }

    // Resets every switch to its default, then overlays the game's "setting.json"; false when
    // the file is missing or not valid JSON.
    static bool ReLoad();
    // Overlays the switches that the text names; the others keep their values. With
    // holdCollisionFiltering, a text that would switch "useNewCollisionFiltering" is refused
    // whole: the groups and masks of live bodies were made under the present mode.
    static bool Load(const String& text, bool holdCollisionFiltering = false);
    // Logs "key = value" of one switch; false for a name that is not a switch.
    static bool Print(const String& name);

    static constexpr CollisionMatrix allLayersCollide()
    {
        CollisionMatrix matrix{};
        for (std::uint32_t& row : matrix)
            row = 0xFFFFFFFFu;
        return matrix;
    }

private:
    static Values s_values;
};

// Reads the member "collisionMatrix" of the document into matrix: rows are integers (their bit
// pattern) or texts of '0' and '1' (first character = layer 0); a bad row stays all ones. The
// result is made symmetric, the row with the larger index deciding. False, matrix unchanged,
// when the member is missing or not an array.
bool parseCollisionMatrix(const rapidjson::Value& document, WorldConfig::CollisionMatrix& matrix);
}
