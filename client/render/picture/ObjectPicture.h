#pragma once

#include "client/render/block/BlockVertex.h"
#include "client/blockrender/GlobalStudMeshRenderer.h"
#include "engine/math/Color.h"
#include "engine/memory/String.h"
#include "engine/tesspass/BlockVertexLayout.h"
#include "engine/thread/CommonThreadEvent.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ZEPH
{
class Camera;
class Texture;
}

namespace QUADRON
{
class BlockConfigClient;
class BlockConfigManager;

// Blocks drawn once, seen from above their (1, 1, 1) corner, into 128 x 128 textures named
// "block:" + the block's full name, which the user interface shows as images of that name. A
// block whose texture is not on the graphics card yet gets a blank texture at once and a job
// that draws it in a later frame. One per process, made with the object render manager.
// Main thread.
class ObjectPicture : public ZEPH::Singleton<ObjectPicture>
{
public:
    static constexpr std::uint32_t PictureSide = 128;
    static constexpr const char* CameraName = "ObjectPicture";
    static constexpr const char* NamePrefix = "block:";

    // What a queued picture job carries.
    struct BlockPicture
    {
        bool force = false;
        std::int32_t id = 0;
        // Only compared, never read through: the texture may go while the job waits.
        ZEPH::Texture* sourceTexture = nullptr;
    };
    using PictureJob = ZEPH::CommonThreadEvent<BlockPicture>;

    // The world's block table; installed by the client start-up, none until then.
    using ConfigSource = std::function<BlockConfigManager*()>;
    static void setBlockConfigSource(ConfigSource source);

    ObjectPicture();
    ~ObjectPicture();
    ObjectPicture(const ObjectPicture&) = delete;
    ObjectPicture& operator=(const ObjectPicture&) = delete;

    // The picture's texture name; empty for an id without a record, or when the picture could
    // not be made.
    ZEPH::String buildBlockPicture(std::int32_t id, bool force);
    void requestBlockPicture(const BlockPicture& picture);
    // Defines the texture of that name as an interface image of the same name, once; nothing
    // without the interface library.
    static void registerGUIImage(const ZEPH::String& name);

    // The block's quads at the origin, its cube faces or its kept model quads.
    static std::vector<BlockQuad> tessellateBlock(const BlockConfigClient& config);
    // The quads as 24-byte textured vertices lit by the picture light: position and uv / 2048,
    // colour (s x diffuse + ambient) x colour per channel, s = max(0, normal . light).
    void writeLitQuads(const BlockQuad* quads, std::size_t count, const ZEPH::Color& colour,
                       ZEPH::BlockVertexLayout layout, std::uint8_t* out) const;
    // The byte of one lit channel: 255 from 1 up, 0 from 0 down, else trunc(value * 255 + 0.5).
    static std::uint8_t litChannel(float value);

    // The job's answer, each frame until true: false while the block's texture is not on the
    // graphics card.
    bool onPictureJobRespond(const BlockPicture& picture);
    bool onPictureJobDestroyed(std::uint64_t serial, const BlockPicture& picture);

    std::size_t getPendingJobCount() const { return m_pendingJobs.size(); }
    ZEPH::Camera* getCamera() const { return m_pCamera; }

private:
    // The texture the block's picture samples; null when it has none.
    static ZEPH::Texture* sourceTextureOf(const BlockConfigClient& config, bool atlasLayout);
    // Draws the block into the existing texture or a new one registered under the name.
    bool drawPicture(const BlockConfigClient& config, ZEPH::Texture* source, ZEPH::Texture* existing,
                     const ZEPH::String& name, bool atlasLayout);

    // Once, on the studs' material: see the source.
    void turnStudFaces();

    std::map<std::uint64_t, PictureJob*> m_pendingJobs;
    ZEPH::Camera* m_pCamera = nullptr;
    std::uint64_t m_nJobSerial = 0;
    float m_ambientColor[4] = {0.6f, 0.6f, 0.6f, 1.0f};
    float m_diffuseColor[4] = {0.6f, 0.6f, 0.6f, 1.0f};
    float m_lightDirection[3] = {0.5f, 0.8f, 0.4f};
    // The stand-in cube, "debug.png" on every face, of a block without its texture.
    std::unique_ptr<BlockConfigClient> m_pPlaceholder;
    // The studs of a picture, in clip space of the picture camera.
    StudMeshPass m_studs{"ObjectPicture"};
    bool m_bStudFacesTurned = false;
};
}
