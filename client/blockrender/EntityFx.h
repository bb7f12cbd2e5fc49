#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "logic/scriptlib/misc/Random.h"

#include <cstdint>

namespace QUADRON
{
class AtlasSprite;
class World;

// One corner of a particle quad as the effect pass reads it; four make a quad.
//
//   offset  type     content
//   0       float    x, relative to the camera position
//   4       float    y
//   8       float    z
//   12      uint32   colour, alpha in bits 24-31, red 16-23, green 8-15, blue 0-7
//   16      float    u
//   20      float    v
//   24      uint32   second colour word, all bits set (full main light)
//
// Native byte order (little-endian on every target).
struct FxQuadVertex
{
    float x;
    float y;
    float z;
    std::uint32_t colour;
    float u;
    float v;
    std::uint32_t secondColour;
};
static_assert(sizeof(FxQuadVertex) == 28, "the effect pass reads 28-byte vertices");

// What a particle quad faces this frame: the camera position and its horizontal and vertical
// axes, as the render world keeps them for camera-facing quads.
struct FxCamera
{
    ZEPH::Vector3 position{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 horizontal{1.0f, 0.0f, 0.0f};
    ZEPH::Vector3 vertical{0.0f, 1.0f, 0.0f};
};

// A texture rectangle, in the order the corner table reads it.
struct FxUvRect
{
    float uMin;
    float vMin;
    float uMax;
    float vMax;
};

// A small camera-facing particle that falls and slows without touching blocks. Layer 0 draws
// from a cell of "particles.png"; the kinds below take a quarter of a sprite.
class EntityFx
{
public:
    static constexpr float Size = 0.2f;
    static constexpr float GravityStep = 0.04f;
    static constexpr float Drag = 0.98f;
    static constexpr std::uint32_t AllOnes = 0xFFFFFFFFu;

    // The generator is the particle's own; a default one is seeded afresh.
    EntityFx(World* world, const ZEPH::Vector3& position, const ZEPH::Vector3& velocity,
             const Random& generator = Random());
    virtual ~EntityFx() = default;
    EntityFx(const EntityFx&) = delete;
    EntityFx& operator=(const EntityFx&) = delete;

    // One logic tick: age, gravity, the move, drag. Dead once its age had reached its maximum.
    virtual void onUpdate();
    virtual std::int32_t getFXLayer() const { return 0; }
    // Writes the four corners of the particle's quad at the partial tick.
    virtual void renderParticle(FxQuadVertex* quad, float partialTick, const FxCamera& camera) const;

    // Kept for layers 1 and 2 only; the frame sets it before every draw.
    void setSprite(AtlasSprite* sprite);

    const ZEPH::Vector3& getPrevPosition() const { return m_prevPosition; }
    const ZEPH::Vector3& getPosition() const { return m_position; }
    const ZEPH::Vector3& getMotion() const { return m_motion; }
    const ZEPH::Box& getBox() const { return m_box; }
    bool isDead() const { return m_bDead; }
    std::int32_t getAge() const { return m_nAge; }
    std::int32_t getMaxAge() const { return m_nMaxAge; }
    float getJitterX() const { return m_fJitterX; }
    float getJitterY() const { return m_fJitterY; }
    float getScale() const { return m_fScale; }
    float getGravity() const { return m_fGravity; }
    const AtlasSprite* getSprite() const { return m_pSprite; }
    std::uint32_t getColourWord() const { return m_nColourWord; }

protected:
    // The four corners with the particle's colour; mirrored swaps uMin and uMax.
    // Inline into each kind's renderParticle, thousands a frame; defined with the kinds.
    [[gnu::always_inline]] inline void writeQuad(FxQuadVertex* quad, float partialTick, const FxCamera& camera,
                                                 FxUvRect uv, bool mirrored) const;
    // A quarter of the sprite picked by the jitter, or of the texture cell without a sprite.
    [[gnu::always_inline]] inline FxUvRect quarterUv() const;
    void setColour(float red, float green, float blue, float alpha);

    ZEPH::Vector3 m_prevPosition;
    ZEPH::Vector3 m_position;
    ZEPH::Vector3 m_motion;
    // The colour packed as every corner takes it, beside the positions the frame reads with it.
    std::uint32_t m_nColourWord = 0;
    ZEPH::Box m_box;
    Random m_random;
    // Not owned: the client world object replaces its particle manager with every world.
    World* m_pWorld;
    bool m_bDead = false;
    bool m_bOnGround = false;
    bool m_bNoClip = true;
    float m_fYOffset = Size / 2.0f;
    float m_fWidth = Size;
    float m_fDepth = Size;
    float m_fHeight = Size;
    std::int32_t m_nTextureCellX = 0;
    std::int32_t m_nTextureCellY = 0;
    std::int32_t m_nAge = 0;
    std::int32_t m_nMaxAge = 0;
    float m_fJitterX = 0.0f;
    float m_fJitterY = 0.0f;
    float m_fScale = 1.0f;
    float m_fGravity = 0.0f;
    // Not owned: the atlas register's; looked up again in every frame that draws it.
    AtlasSprite* m_pSprite = nullptr;
    float m_fRed = 1.0f;
    float m_fGreen = 1.0f;
    float m_fBlue = 1.0f;
    float m_fAlpha = 0.0f;
};

// A piece of a destroyed block, showing a quarter of the block's texture.
class EntityDiggingFX : public EntityFx
{
public:
    EntityDiggingFX(World* world, const ZEPH::Vector3& position, const ZEPH::Vector3& velocity, std::int32_t blockId,
                    std::int32_t face, const Random& generator = Random());

    std::int32_t getFXLayer() const override { return 1; }
    void renderParticle(FxQuadVertex* quad, float partialTick, const FxCamera& camera) const override;

    std::int32_t getBlockId() const { return m_nBlockId; }
    // A block face in the tessellation's order, 0..5.
    std::int32_t getFace() const { return m_nFace; }

private:
    std::int32_t m_nBlockId;
    std::int32_t m_nFace;
};

// A piece of something breaking apart, showing a quarter of a named sprite mirrored left to
// right against digging particles.
class EntityBreakingFX : public EntityFx
{
public:
    EntityBreakingFX(World* world, const ZEPH::Vector3& position, const ZEPH::Vector3& velocity,
                     const ZEPH::String& textureName, const Random& generator = Random());

    std::int32_t getFXLayer() const override { return 2; }
    void renderParticle(FxQuadVertex* quad, float partialTick, const FxCamera& camera) const override;

    const ZEPH::String& getTextureName() const { return m_strTextureName; }

private:
    ZEPH::String m_strTextureName;
};
}
