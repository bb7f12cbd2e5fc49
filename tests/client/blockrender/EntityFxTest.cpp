// Block particles without a renderer: how they are made, how they live and die, the layers'
// cap, and the bytes of the quad a particle writes.
#include "client/blockrender/EntityFx.h"
#include "client/blockrender/EntityFxManager.h"
#include "engine/math/Math.h"

#include "ParticleModelCases.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using QUADRON::EntityBreakingFX;
using QUADRON::EntityDiggingFX;
using QUADRON::EntityFx;
using QUADRON::EntityFxManager;
using QUADRON::FxQuadVertex;
using ZEPH::Vector3;

constexpr std::int32_t Stone = 6;

// Compares each component within 1e-5, since the model's figures and the ticked floats may differ
// in their last digits; the label tells which vector failed.
void expectVector(const Vector3& actual, const float (&expected)[3], const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.x, expected[0], 1e-5f);
    EXPECT_NEAR(actual.y, expected[1], 1e-5f);
    EXPECT_NEAR(actual.z, expected[2], 1e-5f);
}

// The manager keeps ownership, and the reference holds only until the particle leaves its layer.
// The particle can be changed through a const manager, because the layer's constness does not
// reach what its pointers point to. An index past the end throws.
EntityFx& particleAt(const EntityFxManager& manager, std::size_t layer, std::size_t index)
{
    return *manager.getLayer(layer).at(index);
}

// A digging particle whose life is four ticks whatever its generator says.
class FourTickPiece : public EntityDiggingFX
{
public:
    explicit FourTickPiece(const Vector3& at) : EntityDiggingFX(nullptr, at, Vector3(0.0f, 0.0f, 0.0f), Stone, 0)
    {
        // Set in the body, after the base constructor has finished, so the four is what remains.
        m_nMaxAge = 4;
    }
};

TEST(EntityFx, SeededParticlesAreMadeAndTickedAsTheModelSays)
{
    const Vector3 block(ParticleModel::DestroyedBlock[0], ParticleModel::DestroyedBlock[1],
                        ParticleModel::DestroyedBlock[2]);
    EntityFxManager manager;
    // Pieces draw on two sources of chance, the manager's generator and UnitRandom. Both are
    // seeded again before the breaking piece, so its numbers do not depend on how many draws the
    // 64 digging pieces took.
    manager.getRandom().setSeed(ParticleModel::DestroyManagerSeed);
    ZEPH::Math::UnitRandom(ParticleModel::DestroyUnitSeed);
    manager.addBlockDestroyEffects(block, Stone, 0);
    manager.getRandom().setSeed(ParticleModel::BreakManagerSeed);
    ZEPH::Math::UnitRandom(ParticleModel::BreakUnitSeed);
    manager.addBreakingEffect(Vector3(0.5f, 70.25f, 1.0f), Vector3(0.0f, 0.2f, -0.1f), "leaf.png");
    ASSERT_EQ(manager.getLayer(1).size(), 64u);
    ASSERT_EQ(manager.getLayer(2).size(), 1u);

    // The first piece sits an eighth into the block, thrown along (-0.375, -0.375, -0.375).
    EXPECT_EQ(particleAt(manager, 1, 0).getPosition(), block + Vector3(0.125f, 0.125f, 0.125f));
    // The last piece has i, j and k at 3, and (3 + 0.5) / 4 = 0.875 along each axis.
    EXPECT_EQ(particleAt(manager, 1, 63).getPosition(), block + Vector3(0.875f, 0.875f, 0.875f));
    for (std::size_t i = 0; i < 64; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(particleAt(manager, 1, i).getMaxAge(), ParticleModel::DestroyMaxAges[i]);
        EXPECT_GE(particleAt(manager, 1, i).getMaxAge(), 4);
        EXPECT_LE(particleAt(manager, 1, i).getMaxAge(), 40);
    }

    // The order must match ParticleModel::Cases, as one index reads both. Piece 21 is 1 * 16 + 1 *
    // 4 + 1, the one with i, j and k all 1.
    EntityFx* particles[] = {&particleAt(manager, 1, 0), &particleAt(manager, 1, 21), &particleAt(manager, 1, 63),
                             &particleAt(manager, 2, 0)};
    for (std::size_t i = 0; i < std::size(ParticleModel::Cases); ++i)
    {
        const ParticleModel::Case& expected = ParticleModel::Cases[i];
        SCOPED_TRACE(expected.name);
        EntityFx& particle = *particles[i];
        // The starting values are checked before the ticks, since onUpdate changes the motion.
        EXPECT_NEAR(particle.getJitterX(), expected.jitter[0], 1e-6f);
        EXPECT_NEAR(particle.getJitterY(), expected.jitter[1], 1e-6f);
        EXPECT_NEAR(particle.getScale(), expected.scale, 1e-6f);
        EXPECT_EQ(particle.getMaxAge(), expected.maxAge);
        expectVector(particle.getMotion(), expected.motion, "motion");
        // The particle is ticked directly and not through updateEffects, which would remove it on
        // its death and leave the reference dangling for the checks below.
        for (int tick = 0; tick < expected.ticks; ++tick)
            particle.onUpdate();
        expectVector(particle.getPosition(), expected.positionAfter, "position after the ticks");
        expectVector(particle.getMotion(), expected.motionAfter, "motion after the ticks");
        EXPECT_EQ(particle.isDead(), expected.deadAfter);
        EXPECT_EQ(particle.getAge(), expected.ticks);
    }
}

TEST(EntityFx, GravityComesOffTheMotionBeforeTheDrag)
{
    QUADRON::Random generator;
    generator.setSeed(3);
    EntityDiggingFX falling(nullptr, Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f), Stone, 0, generator);
    generator.setSeed(3);
    EntityFx floating(nullptr, Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f), generator);
    const Vector3 before = falling.getMotion();
    const Vector3 start = falling.getPosition();
    falling.onUpdate();
    // The order shows in the result: from 0.1, gravity first gives (0.1 - 0.04) * 0.98 = 0.0588,
    // while drag first would give 0.058.
    EXPECT_FLOAT_EQ(falling.getMotion().y, (before.y - 0.04f) * 0.98f);
    EXPECT_FLOAT_EQ(falling.getMotion().x, before.x * 0.98f);
    // The move uses the motion after gravity and before the drag.
    EXPECT_FLOAT_EQ(falling.getPosition().y, start.y + before.y - 0.04f);
    // The position before the tick is kept, because drawing blends from it to the new one by the
    // partial tick.
    EXPECT_EQ(falling.getPrevPosition(), start);

    const Vector3 level = floating.getMotion();
    floating.onUpdate();
    // A plain EntityFx has gravity 0, so its vertical motion only loses the drag, like the
    // sideways motion above.
    EXPECT_FLOAT_EQ(floating.getMotion().y, level.y * 0.98f);
    EXPECT_EQ(floating.getGravity(), 0.0f);
}

TEST(EntityFxManager, DestroyingABlockAddsSixtyFourDiggingPiecesToLayerOneOnly)
{
    EntityFxManager manager;
    // The first two calls have a valid face and a bad id, the next two a valid id and a bad face,
    // so each check is tried by itself.
    manager.addBlockDestroyEffects(Vector3(1.0f, 2.0f, 3.0f), 0, 0);
    manager.addBlockDestroyEffects(Vector3(1.0f, 2.0f, 3.0f), -4, 0);
    manager.addBlockDestroyEffects(Vector3(1.0f, 2.0f, 3.0f), Stone, 6);
    manager.addBlockDestroyEffects(Vector3(1.0f, 2.0f, 3.0f), Stone, -1);
    EXPECT_TRUE(manager.getLayer(1).empty()) << "air, negative ids and faces outside 0..5 make nothing";

    manager.addBlockDestroyEffects(Vector3(1.0f, 2.0f, 3.0f), Stone, 4);
    ASSERT_EQ(manager.getLayer(1).size(), 64u);
    for (std::size_t layer : {0u, 2u, 3u, 4u})
        EXPECT_TRUE(manager.getLayer(layer).empty()) << layer;
    for (const auto& particle : manager.getLayer(1))
    {
        const auto* piece = dynamic_cast<const EntityDiggingFX*>(particle.get());
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->getBlockId(), Stone);
        EXPECT_EQ(piece->getFace(), 4);
        EXPECT_EQ(piece->getGravity(), 1.0f);
        // Grey 0.8 with alpha 0: 204 in red, green and blue.
        EXPECT_EQ(piece->getColourWord(), 0x00CCCCCCu);
        EXPECT_GE(piece->getScale(), 0.5f);
        EXPECT_LT(piece->getScale(), 1.0f);
    }
    // i outermost, k innermost: the second piece is one step along z.
    EXPECT_EQ(particleAt(manager, 1, 1).getPosition(), Vector3(1.125f, 2.125f, 3.375f));
    // Piece number is 16 * i + 4 * j + k, so number 16 is one step of 0.25 along x from the first.
    EXPECT_EQ(particleAt(manager, 1, 16).getPosition(), Vector3(1.375f, 2.125f, 3.125f));
}

TEST(EntityFxManager, AParticleOfMaximumAgeFourDiesOnItsFifthTickAndGoesThen)
{
    FourTickPiece alone(Vector3(0.0f, 0.0f, 0.0f));
    // Four ticks bring the age up to the maximum, and that alone does not end the life; the next
    // tick does.
    for (int tick = 1; tick <= 4; ++tick)
    {
        alone.onUpdate();
        EXPECT_FALSE(alone.isDead()) << "tick " << tick;
    }
    alone.onUpdate();
    EXPECT_TRUE(alone.isDead());

    EntityFxManager manager;
    manager.addEffect(std::make_unique<FourTickPiece>(Vector3(0.0f, 0.0f, 0.0f)));
    for (int tick = 1; tick <= 4; ++tick)
        manager.updateEffects();
    EXPECT_EQ(manager.getLayer(1).size(), 1u);
    // The particle leaves in the same update that kills it, so no dead one waits in the layer for
    // the next.
    manager.updateEffects();
    EXPECT_TRUE(manager.getLayer(1).empty());
}

TEST(EntityFxManager, AFullLayerDropsItsOldestParticleAndLeavesTheOthersAlone)
{
    EntityFxManager manager;
    // One particle each in layers 0 and 2, to show at the end that a full layer 1 pushes nothing
    // out of its neighbours.
    manager.addEffect(std::make_unique<EntityFx>(nullptr, Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f)));
    manager.addBreakingEffect(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f), "leaf.png");
    for (std::size_t i = 0; i < EntityFxManager::MaxParticlesPerLayer; ++i)
        manager.addEffect(std::make_unique<EntityDiggingFX>(nullptr, Vector3(float(i), 0.0f, 0.0f),
                                                            Vector3(0.0f, 0.0f, 0.0f), Stone, 0));
    ASSERT_EQ(manager.getLayer(1).size(), 4000u);
    // Taken before the overflow: the particle stays at its address when the layer shifts its
    // pointers, so this one must turn up at the front once the oldest has gone.
    const EntityFx* second = manager.getLayer(1)[1].get();

    manager.addEffect(std::make_unique<EntityDiggingFX>(nullptr, Vector3(-1.0f, 0.0f, 0.0f),
                                                        Vector3(0.0f, 0.0f, 0.0f), Stone, 0));
    EXPECT_EQ(manager.getLayer(1).size(), 4000u);
    EXPECT_EQ(manager.getLayer(1).front().get(), second);
    // The newcomer goes to the back, which keeps the layer in order of age and makes the front the
    // one to drop.
    EXPECT_EQ(manager.getLayer(1).back()->getPosition(), Vector3(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(manager.getLayer(0).size(), 1u);
    EXPECT_EQ(manager.getLayer(2).size(), 1u);
}

// Little-endian bytes of the values, appended one after another.
class Bytes
{
public:
    Bytes& f(float value)
    {
        unsigned char raw[4];
        // The float's own bytes are copied, so the later comparison is exact to the bit: even -0
        // in place of 0 would fail.
        std::memcpy(raw, &value, 4);
        m_bytes.insert(m_bytes.end(), raw, raw + 4);
        return *this;
    }
    Bytes& b(std::initializer_list<unsigned char> values)
    {
        m_bytes.insert(m_bytes.end(), values);
        return *this;
    }
    const std::vector<unsigned char>& get() const { return m_bytes; }

private:
    std::vector<unsigned char> m_bytes;
};

TEST(EntityFx, AQuadIsItsCornersRelativeToTheCameraWithTheColourAndTheAllOnesWord)
{
    QUADRON::Random generator;
    generator.setSeed(11);
    EntityDiggingFX piece(nullptr, Vector3(10.0f, 65.0f, -4.0f), Vector3(0.2f, 0.1f, 0.0f), Stone, 0, generator);
    // One tick sets the previous and the current position apart; without it the partial tick of
    // 0.25 would have no effect on the quad.
    piece.onUpdate();
    QUADRON::FxCamera camera;
    camera.position = Vector3(8.0f, 64.0f, -1.0f);
    // A unit vector with both x and z parts, so a mix-up of the axes would show while the quad's
    // half width stays s.
    camera.horizontal = Vector3(0.6f, 0.0f, 0.8f);
    camera.vertical = Vector3(0.0f, 1.0f, 0.0f);
    FxQuadVertex quad[4];
    piece.renderParticle(quad, 0.25f, camera);

    // The expected floats are compared by bytes, so this arithmetic has to round as the particle's
    // does; regrouping its terms can change a last bit and fail the test.
    const Vector3 centre = piece.getPrevPosition() + (piece.getPosition() - piece.getPrevPosition()) * 0.25f -
                           camera.position;
    const float s = piece.getScale() * 0.1f;
    const Vector3 r = camera.horizontal * s;
    const Vector3 u = camera.vertical * s;
    // The corners go round the quad: low and high on the -r side, then high and low on the +r
    // side.
    const Vector3 corners[4] = {centre - r - u, centre - r + u, centre + r + u, centre + r - u};
    // No sprite: a quarter of texture cell (0, 0) picked by the jitter.
    const float uMin = piece.getJitterX() / 4.0f / 16.0f;
    const float vMin = piece.getJitterY() / 64.0f;
    // A little less than 1/64 (0.015625), a quarter of a cell, so the piece ends just short of the
    // next quarter. A jitter of 2 gives a uMin of 0.03125.
    const float uMax = uMin + 0.015609375f;
    const float vMax = vMin + 0.015609375f;
    const float us[4] = {uMax, uMax, uMin, uMin};
    const float vs[4] = {vMax, vMin, vMin, vMax};
    Bytes expected;
    for (int corner = 0; corner < 4; ++corner)
        expected.f(corners[corner].x)
            .f(corners[corner].y)
            .f(corners[corner].z)
            .b({204, 204, 204, 0})
            .f(us[corner])
            .f(vs[corner])
            .b({255, 255, 255, 255});
    // A vertex is 12 bytes of position, 4 of colour, 8 of texture coordinates and 4 of second
    // colour: 28, or 112 for the quad. The sizes must agree first, as memcmp reads sizeof quad
    // bytes from both sides.
    ASSERT_EQ(expected.get().size(), sizeof quad);
    EXPECT_EQ(std::memcmp(expected.get().data(), quad, sizeof quad), 0);
    std::uint32_t second = 0;
    // The second colour follows the first 24 bytes of the vertex.
    std::memcpy(&second, reinterpret_cast<const unsigned char*>(quad) + 24, 4);
    EXPECT_EQ(second, 4294967295u);
}
}
