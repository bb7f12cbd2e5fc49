#pragma once

#include "client/worldimage/WorldImage.h"
#include "engine/math/DenseIdTable.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <list>
#include <map>
#include <vector>

namespace ZEPH
{
class Texture;
}

namespace QUADRON
{
// Where a sprite is drawn from: its atlas texture (not owned) and its rectangle there, v0 the top.
struct WorldImageSpriteFace
{
    ZEPH::Texture* texture = nullptr;
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
};

// What the renderer asks of the texture atlas register: a sprite by name (null when no atlas has
// it), a sprite's size in pixels and where it is drawn from.
class WorldImageSpriteSource
{
public:
    virtual ~WorldImageSpriteSource() = default;
    virtual AtlasSprite* findSprite(const ZEPH::String& name) = 0;
    virtual std::int32_t getPixelWidth(const AtlasSprite& sprite) const = 0;
    virtual std::int32_t getPixelHeight(const AtlasSprite& sprite) const = 0;
    virtual WorldImageSpriteFace getFace(const AtlasSprite& sprite) const = 0;
};

// The camera a frame's images turn to: the client world's camera angles (degrees) and the game's
// person view.
struct WorldImageView
{
    float cameraYaw = 0.0f;
    float cameraPitch = 0.0f;
    std::int32_t personView = 0;
};

// The pictures scripts place in the 3-D world: rows of atlas sprites, oldest first, drawn and
// expired by the block renderer's world-image pass. Names that resolved once are cached, so the
// register's search over every atlas runs once a name; names that did not are asked again.
// Main thread only.
class WorldImageRender
{
public:
    using Images = std::list<WorldImage*, ZEPH::SA<WorldImage*>>;

    // The first renderer made is the instance until it is destroyed.
    explicit WorldImageRender(WorldImageSpriteSource* sprites);
    // Frees every image; scripts' handles of them find nothing from then on.
    ~WorldImageRender();
    WorldImageRender(const WorldImageRender&) = delete;
    WorldImageRender& operator=(const WorldImageRender&) = delete;

    static WorldImageRender* Instance() { return s_pInstance; }

    // Null, with nothing filed, for an empty name list. Unknown names are skipped; an image of
    // none is still filed. The values are taken unchecked. A script's image comes with a charge
    // of at least mostHeldBytes of its names: the filed image keeps heldBytes of it.
    WorldImage* addWorldImage(const std::vector<ZEPH::String>& names, const ZEPH::Vector3& position, float scale,
                              std::int32_t duration, LUA_REGISTER::NativeCharge charge = {});
    // What a filed image holds: its record and its sprites' list.
    static std::size_t heldBytes(const WorldImage& image);
    // The most an image of that many names can hold, known before its sprites are looked up.
    static std::size_t mostHeldBytes(std::size_t nameCount);
    // Frees, in list order, every image whose duration is 0: the pass's first step.
    void removeExpiredImages();
    // The frame: the expired images go, the others count down by the frame's milliseconds and
    // are drawn into the object render manager's picture renderables.
    void render(std::int32_t frameMs, const WorldImageView& view);
    // One row, centred on its position and facing the camera; a sprite without room is left out.
    void renderImage(const WorldImage& image, const WorldImageView& view) const;

    const Images& getImages() const { return m_images; }
    // The instance's live image of a script handle; null once freed or without an instance.
    static WorldImage* findByScriptHandle(std::uint32_t handle);

private:
    AtlasSprite* resolveSprite(const ZEPH::String& name);

    static inline WorldImageRender* s_pInstance = nullptr;
    // Rising over every instance, so that a handle from one never finds an image of the next.
    static inline std::uint32_t s_nNextScriptHandle = 1;

    Images m_images;
    std::map<ZEPH::String, AtlasSprite*, std::less<ZEPH::String>, ZEPH::SA<std::pair<const ZEPH::String, AtlasSprite*>>>
        m_spriteCache;
    // The records, by script handle.
    ZEPH::DenseIdTable<WorldImage> m_records;
    WorldImageSpriteSource* m_pSprites;
};
}
