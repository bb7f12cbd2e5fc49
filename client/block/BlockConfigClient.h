#pragma once

#include "client/block/BlockRenderPass.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/resource/ResourceDownload.h"
#include "logic/world/BlockConfig.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <vector>

namespace ZEPH
{
class Texture;
}

namespace QUADRON
{
class TextureAtlas;

// What the client draws a block with, beside the logic record. Kept apart from the download
// part so that a re-registration can put fresh values in place in one assignment.
struct BlockRenderConfig : BlockConfig
{
    static constexpr float NotGiven = std::numeric_limits<float>::max();
    static constexpr std::int32_t DefaultMaxImageSide = 512;

    // The image limits come down to the texture manager's maximum size when that is smaller.
    BlockRenderConfig();

    // The default image limits, brought down to the device's when this is the main thread.
    void limitImagesToDevice();

    // One corner of a quad, in block units from the block's minimum corner.
    struct QuadVertex
    {
        ZEPH::Vector3 position;
        // (0, 0, 0): not given, derived from the corner's neighbours.
        ZEPH::Vector3 normal;
        ZEPH::Vector2 textureCoord{NotGiven, NotGiven};
        // Negative: derived from the normal.
        float diffuseFactor = -1.0f;
        // An entry of the block's corner light table (0..23), -1 for the block's own cell;
        // below -1: derived.
        std::int32_t lightSourceIndex = -2;
    };

    struct QuadConfig
    {
        std::array<QuadVertex, 4> vertices{};
        ZEPH::String texture;
        // The direction of the neighbour whose opacity hides the quad; (0, 0, 0): never.
        std::array<std::int32_t, 3> cullFace{};
        bool isTriangle = false;
        std::int32_t subRenderPass = -1;
        std::uint16_t textureLayer = 0;
    };

    std::int32_t lightOpacityS = 15;
    std::int32_t lightOpacityR = 15;
    std::int32_t lightOpacityG = 15;
    std::int32_t lightOpacityB = 15;
    std::int32_t lightEmitted = 0;
    std::int32_t lightEmittedR = 0;
    std::int32_t lightEmittedG = 0;
    std::int32_t lightEmittedB = 0;
    std::int32_t renderPass = SOLID;
    bool renderable = true;
    bool isOpaqueFullCube = true;
    bool emitLightInMaxLightMode = false;
    ZEPH::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool reflectSkyBox = false;
    bool willLodCull = true;
    float colorScale = 1.0f;
    float emissionScale = 1.0f;
    bool isCalculateAdjacentQuadCull = false;
    bool cullIfAdjacentOpaque = true;
    bool cullIfAdjacentRenderable = false;
    std::vector<ZEPH::Color> frameColors;
    ZEPH::Color colorInMinimap{NotGiven, NotGiven, NotGiven, NotGiven};
    // Face order -Y, +Y, -Z, +Z, -X, +X.
    std::array<ZEPH::String, 6> faceTextures;
    bool waitingForDownload = false;
    bool hasStud = false;
    ZEPH::Color studTopColor{1.0f, 1.0f, 1.0f, 1.0f};
    ZEPH::Color studSideColor{0.7f, 0.7f, 0.7f, 1.0f};
    float studDensity = 0.15f;
    float studYOffset = 1.0f;
    // Not owned: the registers keep atlases and arrays.
    TextureAtlas* textureAtlas = nullptr;
    ZEPH::Texture* blockTexture = nullptr;
    std::array<std::uint16_t, 6> faceTextureLayers{};
    // False once a quad model was read: the block is drawn from its quads.
    bool usesFaceTextures = true;
    std::vector<QuadConfig> quads;
    // Quads per sub render pass other than renderPass.
    std::map<std::int32_t, std::int32_t> subRenderPassCounts;
    std::vector<ZEPH::String> downloadingTextures;
    std::int32_t maxImageWidth = DefaultMaxImageSide;
    std::int32_t maxImageHeight = DefaultMaxImageSide;
};

// The client's record of one block id. The manager's table holds it through its logic part; the
// client converts back with fromConfig (a record on the client is never anything else).
class BlockConfigClient : public ZEPH::ResourceDownload, public BlockRenderConfig
{
public:
    // What a finished texture download triggers for the block besides its atlas.
    using BlockHook = std::function<void(std::int32_t id)>;

    BlockConfigClient();
    ~BlockConfigClient() override;

    static BlockConfigClient& fromConfig(BlockConfig& config) { return static_cast<BlockConfigClient&>(config); }

    // Every logic and client field back to its default; the download part stays as it is.
    void resetFields();

    // Resolves the textures into texture-array layers (OpenGL ES 3) or an atlas (OpenGL ES 2).
    // Main thread. Added images x 2 or the atlas's names; 0 for nothing to do or a wait for
    // downloads; -1 after an error.
    std::int32_t loadAtlas();
    TextureAtlas* selectAtlas(const std::vector<ZEPH::String>& names);
    void onDownloaded(bool success) override;

    // The block picture redraw and the item-model rebuild after the last download; either may
    // be empty.
    static void setDownloadHooks(BlockHook redrawPicture, BlockHook rebuildItemModel);

private:
    std::int32_t loadTextureArrays();
    std::int32_t loadTextureAtlas();
    // The texture of each quad in order, else the six face textures.
    std::vector<ZEPH::String> textureList() const;
    bool isTooBig(std::uint32_t width, std::uint32_t height) const;
};
}
