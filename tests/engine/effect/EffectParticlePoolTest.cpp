// The particle pool and emission rules of a point emitter played without an effect.
#include "engine/effect/EffectParticleEmitters.h"
#include "engine/effect/EffectParticleControllerSet.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/math/Math.h"
#include "tests/engine/effect/EffectTestKinds.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace ZEPH;

namespace
{
using Properties = std::map<String, String>;

// Builds a layer ready to update. The properties go in before prepare and restart, because the
// pool and the emission interval are worked out from them. The caller owns the result, and the
// type must be a particle layer's, since the cast is unchecked.
std::unique_ptr<EffectLayerParticles> playing(std::uint32_t type, const Properties& properties,
                                              std::int32_t beginTime = 0)
{
    std::unique_ptr<EffectLayerParticles> layer(
        static_cast<EffectLayerParticles*>(EffectSystemManager::createLayer(type)));
    for (const auto& [name, value] : properties)
        EXPECT_TRUE(layer->setPropertyValue(name, value)) << name;
    addKeyFrame(*layer, EffectKeyFrame::IM_CONTROLLER, beginTime, 0);
    layer->prepare();
    layer->restart();
    return layer;
}

// A record is either live or free, so the sum stays the same while particles are born and die.
std::size_t poolSize(const EffectLayerParticles& layer)
{
    return layer.getActiveList().size() + layer.getFreeList().size();
}

// The list must not be empty. The front is the earliest emitted of the living.
const EffectParticle& firstLive(const EffectLayerParticles& layer) { return *layer.getActiveList().front(); }
}

TEST(EffectParticlePool, PoolSizeFollowsLifeRateAndQuota)
{
    struct Case
    {
        Properties properties;
        std::size_t pool;
        std::int32_t interval;
    };
    // The pool is rate * longest life / 1000 + 1: 10 * 1000 / 1000 + 1 = 11. A quota of 3 lowers
    // it to 3 + 1 = 4. The interval is 1000 / rate in whole milliseconds, so a rate of 3 gives 333
    // and 5000 gives 0. A life of -5000 would make the pool -49, which becomes 0.
    const Case cases[] = {
        {{{"layer_pt_emitterrate", "10"}, {"layer_pt_maxleavetime", "1000"}}, 11, 100},
        {{{"layer_pt_emitterrate", "10"}, {"layer_pt_quota", "3"}}, 4, 100},
        {{{"layer_pt_emitterrate", "3"}, {"layer_pt_maxleavetime", "1000"}}, 4, 333},
        {{{"layer_pt_emitterrate", "5000"}, {"layer_pt_maxleavetime", "10"}}, 51, 0},
        // Set through the property, a rate below 1 is 1.
        {{{"layer_pt_emitterrate", "-4"}, {"layer_pt_maxleavetime", "2000"}}, 3, 1000},
        {{{"layer_pt_emitterrate", "10"}, {"layer_pt_maxleavetime", "-5000"}}, 0, 100},
    };
    for (const Case& c : cases)
    {
        const auto layer = playing(EffectLayerParticlesPoint::kType, c.properties);
        EXPECT_EQ(poolSize(*layer), c.pool);
        EXPECT_EQ(layer->getEmitInterval(), c.interval);
    }
}

TEST(EffectParticlePool, AHugeLifeIsCappedWithOneWarningNamingTheLayer)
{
    LogCapture::install();
    const char* message = "asks for more than 65536 particles";
    // The captured log may already hold this message from elsewhere, so the test compares counts
    // instead of expecting exactly one.
    const std::size_t before = LogCapture::countContaining(message);
    // Uncapped, this would ask for 1000 * 2147483647 / 1000 + 1 = 2147483648 records, one more
    // than a signed 32-bit integer can hold.
    const auto layer = playing(EffectLayerParticlesPoint::kType,
                               {{"layer_pt_emitterrate", "1000"}, {"layer_pt_maxleavetime", "2147483647"},
                                {"layer_pt_leavetime", "2147483647"}});
    EXPECT_EQ(poolSize(*layer), 65536u);
    EXPECT_EQ(LogCapture::countContaining(message), before + 1);
}

// Lives are drawn in floats: near the int limits both lives round to the same float (2^31 for the
// top two), so every draw is the range's extreme. The drawn life stays between the two lives.
TEST(EffectParticlePool, ADrawnLifeStaysBetweenTheLivesAtTheIntLimits)
{
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t bottom = std::numeric_limits<std::int32_t>::min();
    struct Case
    {
        std::int32_t leave;
        std::int32_t maxLeave;
        std::int32_t life;
    };
    // Both orders of the two lives are tried, since the shortest may be given as the larger one.
    // 2147483646 and 2147483647 both become 2147483648.0 as floats, which doesn't fit the integer,
    // so the result has to be brought back to the top value.
    const Case cases[] = {
        {top - 1, top, top},
        {top, top - 1, top},
        {bottom + 1, bottom, bottom},
        {bottom, bottom + 1, bottom},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.leave) + " to " + std::to_string(c.maxLeave));
        const auto layer = playing(EffectLayerParticlesPoint::kType,
                                   {{"layer_pt_leavetime", std::to_string(c.leave).c_str()},
                                    {"layer_pt_maxleavetime", std::to_string(c.maxLeave).c_str()}});
        // A record outside the pool is enough here: initParticle fills whatever record it is
        // handed.
        EffectParticle record;
        for (int draw = 0; draw < 4; ++draw)
        {
            layer->initParticle(record);
            EXPECT_EQ(record.m_nLife, c.life);
        }
    }
}

TEST(EffectParticlePool, TheTwelfthParticleWaitsForADeath)
{
    // The pool is sized by the longest life only: shortest lives above it fill it up.
    const auto layer = playing(EffectLayerParticlesPoint::kType,
                               {{"layer_pt_emitterrate", "10"}, {"layer_pt_leavetime", "3000"}});
    std::size_t most = 0;
    bool waited = false;
    // 300 frames of 10 ms make 3 seconds. At one birth every 100 ms the 11 records are used up
    // after about one second, while lives are drawn between 1000 and 3000 ms, so emission has to
    // wait for a record.
    for (int frame = 0; frame < 300; ++frame)
    {
        const std::size_t before = layer->getActiveList().size();
        layer->update(10);
        most = std::max(most, layer->getActiveList().size());
        // True once a frame begins with 11 living and ends with no free record, which shows that
        // the limit was really reached.
        waited = waited || (before == 11 && layer->getFreeList().empty());
    }
    EXPECT_EQ(most, 11u);
    EXPECT_TRUE(waited);
}

TEST(EffectParticlePool, AQuotaOfThreeEmitsThreeAPlayAndARestartEmitsAtOnce)
{
    const auto layer = playing(EffectLayerParticlesPoint::kType,
                               {{"layer_pt_quota", "3"}, {"layer_pt_leavetime", "900"}, {"layer_pt_maxleavetime", "900"}});
    // After 800 ms the three particles are still within their 900 ms life. Another 2000 ms
    // outlasts them, and the spent quota lets no new one in, so the list ends up empty.
    for (int frame = 0; frame < 80; ++frame)
        layer->update(10);
    EXPECT_EQ(layer->getActiveList().size(), 3u);
    for (int frame = 0; frame < 200; ++frame)
        layer->update(10);
    EXPECT_EQ(layer->getActiveList().size(), 0u);

    // A step shorter than the interval still emits the first particle of a play.
    layer->restart();
    layer->update(1);
    EXPECT_EQ(layer->getActiveList().size(), 1u);
    // Restarting clears the living at once, and the next short step emits again although the
    // previous emission was just 1 ms ago.
    layer->restart();
    EXPECT_EQ(layer->getActiveList().size(), 0u);
    layer->update(1);
    EXPECT_EQ(layer->getActiveList().size(), 1u);

    // Stopped, the live particles go on and no more come.
    layer->stop();
    for (int frame = 0; frame < 50; ++frame)
        layer->update(10);
    EXPECT_EQ(layer->getActiveList().size(), 1u);
}

// Drawn lives end out of emission order: the living keep their order, oldest first, and a
// frame's new particles are the records that died first, in the order they died.
TEST(EffectParticlePool, DeathsOutOfOrderKeepTheLivingInOrderAndReuseTheFirstDead)
{
    const auto layer = playing(EffectLayerParticlesPoint::kType, {{"layer_pt_emitterrate", "50"},
                                                                  {"layer_pt_leavetime", "50"},
                                                                  {"layer_pt_maxleavetime", "400"}});
    // A fixed seed makes the drawn lives, and with them the order of deaths, the same on each run.
    Math::UnitRandom(7);
    const std::size_t pool = poolSize(*layer);
    bool outOfOrder = false;
    for (int frame = 0; frame < 200; ++frame)
    {
        // Both lists are copied as pointers before the step. Records are reused, so it is their
        // address that tells which one moved where.
        const std::vector<const EffectParticle*> before(layer->getActiveList().begin(), layer->getActiveList().end());
        const std::vector<const EffectParticle*> free(layer->getFreeList().begin(), layer->getFreeList().end());
        layer->update(7);
        const auto& live = layer->getActiveList();
        std::size_t survivors = 0;
        std::vector<const EffectParticle*> died;
        // Walks the old list against the new one: a record found at the next place in the new list
        // survived, any other died. With A B C before and A C D after, A and C survive, B died and
        // D is the one emitted.
        for (const EffectParticle* particle : before)
        {
            if (survivors < live.size() && live[survivors] == particle)
                ++survivors;
            else
                died.push_back(particle);
        }
        // The records emitted this frame come from the front of the free list and follow the
        // survivors (none dies in its first step); the dead of this frame come last on it, in
        // their order.
        const std::size_t emitted = live.size() - survivors;
        // Guards the reads of free[i] below and shows that no more were emitted than were free
        // when the step began.
        ASSERT_LE(emitted, free.size()) << frame;
        for (std::size_t i = 1; i < live.size(); ++i)
            EXPECT_GE(live[i - 1]->m_nAge, live[i]->m_nAge) << frame;
        for (std::size_t i = 0; i < emitted; ++i)
            EXPECT_EQ(live[survivors + i], free[i]) << frame;
        const auto& nowFree = layer->getFreeList();
        ASSERT_EQ(nowFree.size() + live.size(), pool) << frame;
        ASSERT_EQ(nowFree.size(), free.size() - emitted + died.size()) << frame;
        // Records that stayed free keep their order and move forward by the number taken from the
        // front.
        for (std::size_t i = emitted; i < free.size(); ++i)
            EXPECT_EQ(nowFree[i - emitted], free[i]) << frame;
        for (std::size_t i = 0; i < died.size(); ++i)
            EXPECT_EQ(nowFree[free.size() - emitted + i], died[i]) << frame;
        // Had the deaths followed emission order, the dead would be the first entries of the old
        // list. If B alone dies out of A B C, it is compared with A, the first entry, and the
        // difference marks the frame as out of order.
        outOfOrder = outOfOrder || (!died.empty() && survivors > 0 && died.back() != before[died.size() - 1]);
    }
    // Without such a frame the checks above would have proved nothing about mixed deaths.
    EXPECT_TRUE(outOfOrder);
}

TEST(EffectParticlePool, ALifeOfExactly500EndsOnceTheAgePassesIt)
{
    const auto layer = playing(EffectLayerParticlesPoint::kType,
                               {{"layer_pt_leavetime", "500"}, {"layer_pt_maxleavetime", "500"}});
    layer->update(1);
    // The address is kept to recognise the record. It can still be read after each step because
    // the record stays in the layer's pool.
    const EffectParticle* first = &firstLive(*layer);
    EXPECT_EQ(first->m_nLife, 500);
    // The last pass takes the age from 499 to 500, and the particle has to be alive after it: a
    // life ends when the age is greater than it, not when equal.
    while (first->m_nAge + 1 <= 500)
    {
        layer->update(1);
        ASSERT_EQ(&firstLive(*layer), first);
    }
    EXPECT_EQ(first->m_nAge, 500);
    layer->update(1);
    // At 501 the record has left the front. Later births, one every 100 ms, keep the list from
    // being empty.
    EXPECT_NE(&firstLive(*layer), first);
}

TEST(EffectParticlePool, SpeedAndAccelerationMoveAlongTheEmissionDirection)
{
    const auto layer = playing(EffectLayerParticlesPoint::kType,
                               {{"layer_pt_speed", "2"}, {"layer_pt_maxspeed", "2"}, {"layer_pt_addspeed", "4"},
                                {"layer_pt_leavetime", "5000"}, {"layer_pt_maxleavetime", "5000"}});
    layer->update(1);
    const EffectParticle& first = firstLive(*layer);
    // Steps of 1 ms make the age hit 1000 exactly, so the distance can be compared with the closed
    // formula.
    while (first.m_nAge < 1000)
        layer->update(1);
    ASSERT_EQ(first.m_nAge, 1000);
    // After one second the distance is 2 * 1 + 4 * 1 * 1 / 2 = 4. Simply adding speed times step
    // each millisecond would be off by about 0.002, far beyond this tolerance.
    EXPECT_NEAR(first.m_vPosition.z, 4.0f, 1e-5f);
    EXPECT_NEAR(first.m_vPosition.x, 0.0f, 1e-6f);
    EXPECT_NEAR(first.m_vPosition.y, 0.0f, 1e-6f);
}

TEST(EffectParticlePool, SpreadZeroKeepsTheAxisAndNinetyStaysInFront)
{
    for (const char* spread : {"0", "90"})
    {
        const auto layer = playing(EffectLayerParticlesPoint::kType,
                                   {{"layer_pt_emitterrate", "1000"}, {"layer_pt_emitterangle", spread}});
        Math::UnitRandom(5);
        bool spreadOut = false;
        // One birth per millisecond gives about 25 new directions a frame, enough for a wide
        // spread to show.
        for (int frame = 0; frame < 20; ++frame)
        {
            layer->update(25);
            for (const EffectParticle* particle : layer->getActiveList())
            {
                const Vector3& d = particle->m_vMoveDirection;
                EXPECT_GE(d.z, 0.0f);
                EXPECT_NEAR(d.length(), 1.0f, 1e-5f);
                // A sideways part above 0.5 in a unit vector means a tilt of more than 30 degrees
                // from the axis.
                spreadOut = spreadOut || std::fabs(d.x) > 0.5f || std::fabs(d.y) > 0.5f;
                if (std::string(spread) == "0")
                {
                    EXPECT_EQ(d, Vector3::UNIT_Z);
                }
            }
        }
        // Works both ways: a spread of 0 must never tilt that far, and one of 90 must do so at
        // least once.
        EXPECT_EQ(spreadOut, std::string(spread) == "90");
    }
}

TEST(EffectParticlePool, EqualBoundsDrawNoRandomNumbers)
{
    struct Case
    {
        Properties properties;
        int draws;
    };
    // A colour range costs four draws even when just the alpha differs. Life and scale ranges
    // together cost two. With no range set, initParticle leaves the generator untouched.
    const Case cases[] = {
        {{}, 0},
        {{{"layer_pt_maxcolor", "1 1 1 0.5"}}, 4},
        {{{"layer_pt_maxleavetime", "1500"}, {"layer_pt_maxscale", "2"}}, 2},
        {{{"layer_pt_emitterangle", "10"}, {"layer_pt_maxspeed", "3"}, {"layer_pt_max2dangle", "5"}}, 4},
    };
    for (const Case& c : cases)
    {
        const auto layer = playing(EffectLayerParticlesPoint::kType, c.properties);
        EffectParticle record;
        // The draws are counted by replay. After seeding, initParticle takes its share and the
        // next number is kept; then the same seed is used again, the expected count is thrown
        // away, and the next number must match. For two draws, that is the third number of the
        // sequence.
        Math::UnitRandom(99);
        layer->initParticle(record);
        const float next = Math::UnitRandom();
        Math::UnitRandom(99);
        for (int i = 0; i < c.draws; ++i)
            Math::UnitRandom();
        EXPECT_EQ(next, Math::UnitRandom()) << c.draws;
    }
}

TEST(EffectParticlePool, AZeroIntervalEndsItsPassWhenNoRecordCanLive)
{
    // A rate of 5000 gives an interval of 0, so births use up none of the step's time and the pass
    // can't end by running out of it. The pool is 5000 * 1 / 1000 + 1 = 6.
    const auto layer = playing(EffectLayerParticlesPoint::kType,
                               {{"layer_pt_emitterrate", "5000"}, {"layer_pt_leavetime", "0"},
                                {"layer_pt_maxleavetime", "1"}});
    ASSERT_EQ(poolSize(*layer), 6u);
    // Lives of 0 to 1 ms are over within a 20 ms step, so each pass must finish with the six
    // records back in the free list.
    for (int frame = 0; frame < 5; ++frame)
        layer->update(20);
    EXPECT_TRUE(layer->getActiveList().empty());
    EXPECT_EQ(layer->getFreeList().size(), 6u);
}

// A step of 100 or 200 seconds (a script's time scale, a wait for a download) owes as many births
// a millisecond, all but the last life's worth dead at birth: those are not drawn, so both steps
// draw the same numbers and one of the int range ends rather than drawing 2^31 particles.
TEST(EffectParticlePool, BirthsDeadBeforeTheLongestLifeAreNotDrawn)
{
    // The colour range is there to make each initialised particle consume random numbers, so the
    // generator's state reveals how many were drawn.
    const Properties properties = {{"layer_pt_emitterrate", "1000"},
                                   {"layer_pt_leavetime", "100"},
                                   {"layer_pt_maxleavetime", "100"},
                                   {"layer_pt_maxcolor", "1 1 1 0.5"}};
    std::vector<float> nextDraws;
    for (const std::int32_t step : {100000, 200000})
    {
        SCOPED_TRACE(step);
        const auto layer = playing(EffectLayerParticlesPoint::kType, properties);
        Math::UnitRandom(99);
        layer->update(step);
        // Taken straight after the long step: two runs from the same seed give the same number
        // here if they consumed equally many.
        nextDraws.push_back(Math::UnitRandom());
        EXPECT_TRUE(layer->getActiveList().empty()) << "the births within the last life age past it in the step";
        layer->update(5);
        EXPECT_EQ(layer->getActiveList().size(), 5u) << "the next step emits as any other";
    }
    EXPECT_EQ(nextDraws[0], nextDraws[1]);

    const auto layer = playing(EffectLayerParticlesPoint::kType, properties);
    layer->update(std::numeric_limits<std::int32_t>::max());
    EXPECT_TRUE(layer->getActiveList().empty());
}

TEST(EffectParticlePool, TheActivationFrameEmitsInItsNestedMillisecondFirst)
{
    // The layer activates 50 ms into a 150 ms step: the nested 1 ms update emits the first
    // particle, the rest of the step the second.
    const auto layer = playing(EffectLayerParticlesPoint::kType, {{"layer_pt_leavetime", "5000"},
                                                                  {"layer_pt_maxleavetime", "5000"}},
                               100);
    // The key frame begins at 100 ms, so this single step crosses the activation.
    layer->update(150);
    ASSERT_EQ(layer->getActiveList().size(), 2u);
    // The front is the particle of the nested update and the back that of the remaining step. The
    // list follows emission, so the front can carry the smaller age, as it does here.
    EXPECT_EQ(layer->getActiveList().front()->m_nAge, 152);
    EXPECT_EQ(layer->getActiveList().back()->m_nAge, 201);
}

TEST(EffectParticlePool, CubeSurfaceTurnsFacesAndZeroGoesNegative)
{
    // With a zero area the coordinates are all zero, and the chosen face shows only in the sign:
    // -0 on its axis, +0 on the other two.
    const auto layer = playing(EffectLayerParticlesCube::kType,
                               {{"layer_pt_emitterinsurface", "true"}, {"layer_cp_area", "0 0 0"}});
    for (int i = 0; i < 3; ++i)
    {
        // Read before initParticle, and not assumed to start at 0, because the counter is shared
        // with whatever ran earlier in the process.
        const std::uint32_t face = EffectLayerParticlesCube::getFaceCounter() % 3;
        EffectParticle record;
        layer->initParticle(record);
        const float drawn[3] = {record.m_vPosition.x, record.m_vPosition.y, record.m_vPosition.z};
        // signbit is needed because -0 and +0 compare as equal.
        for (std::uint32_t axis = 0; axis < 3; ++axis)
            EXPECT_EQ(std::signbit(drawn[axis]), axis == face) << "face " << face << " axis " << axis;
    }
}

TEST(EffectParticlePool, CurveWithoutPointsStartsAtTheOrigin)
{
    const auto layer = playing(EffectLayerParticlesCurve::kType, {});
    EffectParticle record;
    // Starting away from the origin shows that initParticle writes the position even when the
    // curve has no points.
    record.m_vPosition = Vector3(5.0f, 5.0f, 5.0f);
    layer->initParticle(record);
    EXPECT_EQ(record.m_vPosition, Vector3::ZERO);
    const Vector3 one(1.0f, 2.0f, 3.0f);
    // With a single point there is no segment to choose from, so the particle starts exactly on
    // it.
    layer->getControllerSet()->setSplinePoints(&one, 1);
    layer->initParticle(record);
    EXPECT_EQ(record.m_vPosition, one);
}

TEST(EffectParticlePool, PropertiesListInTheirOrderWithTheirTypesAndCopy)
{
    const auto layer = playing(EffectLayerParticlesCylinder::kType, {});
    StringVector names;
    layer->getPropertyList(names);
    // Four names of the layer base come first, then 26 shared by the particle layers, then the
    // cylinder's own one. Indices 4 and 29 are therefore the ends of the shared block, and 30 is
    // the last name.
    ASSERT_EQ(names.size(), 4u + 26u + 1u);
    EXPECT_EQ(names[4], "layer_pt_quota");
    EXPECT_EQ(names[8], "layer_pt_3dtrans");
    EXPECT_EQ(names[29], "layer_pt_emitterinsurface");
    EXPECT_EQ(names[30], "layer_lp_area");
    const std::pair<const char*, int> types[] = {{"layer_pt_quota", 5},        {"layer_pt_fallowparent", 0},
                                                 {"layer_pt_mincolor", 19},    {"layer_pt_centerwidth", 9},
                                                 {"layer_pt_maxleavetime", 5}, {"layer_lp_area", 13}};
    for (const auto& [name, expected] : types)
    {
        int type = -1;
        EXPECT_TRUE(layer->getPropertyType(name, type)) << name;
        EXPECT_EQ(type, expected) << name;
    }
    int type = -1;
    // The cube's area name is unknown to a cylinder: a kind answers for its own names and the
    // shared ones.
    EXPECT_FALSE(layer->getPropertyType("layer_cp_area", type));
    EXPECT_FALSE(layer->setPropertyValue("layer_pt_unknown", "1"));

    // One value from the shared block and one from the cylinder itself, so a copy that missed
    // either group would be noticed.
    ASSERT_TRUE(layer->setPropertyValue("layer_pt_maxcolor", "0.5 0.25 1 1"));
    ASSERT_TRUE(layer->setPropertyValue("layer_lp_area", "1 3 1"));
    std::unique_ptr<EffectLayer> copy(EffectSystemManager::cloneLayer(layer.get()));
    String value;
    ASSERT_TRUE(copy->getPropertyValue("layer_pt_maxcolor", value));
    EXPECT_EQ(value, StringUtil::ToStringVec4(Color(0.5f, 0.25f, 1, 1)));
    ASSERT_TRUE(copy->getPropertyValue("layer_lp_area", value));
    EXPECT_EQ(value, StringUtil::ToStringVec3(Vector3(1, 3, 1)));
    // The copy needs a controller set of its own; with a shared one, new spline points for one
    // layer would show up in the other.
    EXPECT_NE(static_cast<EffectLayerParticles*>(copy.get())->getControllerSet(), layer->getControllerSet());
}
