// The record placement of the holding layers: a node is placed again only when one of the record's
// twelve placing values compares unequal as a float.
#include "engine/effect/EffectLayerEntities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace ZEPH
{
namespace
{
// Builds a record whose placing values are set and hands it to a placement, which remembers what
// it last saw and answers whether the node has to be placed again. Both tests work through
// changed(), which compares and stores in one call, so asking twice in a row is how they prove
// that the new values were stored. The first test covers the start, a reset and fields that do not
// place; the second changes one value at a time.
EffectParticle placedRecord()
{
    EffectParticle record;
    record.m_vPosition = Vector3(1.5f, -2.0f, 3.25f);
    record.m_qOrientation = Quaternion(0.8f, 0.2f, -0.4f, 0.4f);
    record.m_vSavedDirection = Vector3(0.0f, 1.0f, 0.0f);
    record.m_fSelfRotation = 30.0f;
    record.m_fScale = 0.75f;
    return record;
}
}

TEST(EffectRecordPlacement, PlacesTheFirstRecordAndAgainOnlyAfterAResetOrAChange)
{
    EffectRecordPlacement placement;
    EffectParticle record = placedRecord();
    EXPECT_TRUE(placement.changed(record));
    EXPECT_FALSE(placement.changed(record));
    placement.reset();
    EXPECT_TRUE(placement.changed(record));
    EXPECT_FALSE(placement.changed(record));
    // Fields that do not place the node are not compared.
    record.m_colour = Color(0.0f, 0.0f, 0.0f, 0.0f);
    record.m_vDirection = Vector3(1.0f, 0.0f, 0.0f);
    EXPECT_FALSE(placement.changed(record));
}

TEST(EffectRecordPlacement, EachPlacingValueCountsAndComparesAsAFloat)
{
    struct Case
    {
        const char* label;
        std::function<float&(EffectParticle&)> value;
    };
    const Case cases[] = {
        {"position x", [](EffectParticle& r) -> float& { return r.m_vPosition.x; }},
        {"position y", [](EffectParticle& r) -> float& { return r.m_vPosition.y; }},
        {"position z", [](EffectParticle& r) -> float& { return r.m_vPosition.z; }},
        {"orientation w", [](EffectParticle& r) -> float& { return r.m_qOrientation.w; }},
        {"orientation x", [](EffectParticle& r) -> float& { return r.m_qOrientation.x; }},
        {"orientation y", [](EffectParticle& r) -> float& { return r.m_qOrientation.y; }},
        {"orientation z", [](EffectParticle& r) -> float& { return r.m_qOrientation.z; }},
        {"axis x", [](EffectParticle& r) -> float& { return r.m_vSavedDirection.x; }},
        {"axis y", [](EffectParticle& r) -> float& { return r.m_vSavedDirection.y; }},
        {"axis z", [](EffectParticle& r) -> float& { return r.m_vSavedDirection.z; }},
        {"self-rotation", [](EffectParticle& r) -> float& { return r.m_fSelfRotation; }},
        {"scale", [](EffectParticle& r) -> float& { return r.m_fScale; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EffectRecordPlacement placement;
        EffectParticle record = placedRecord();
        // A reference into this case's record: writing to value alters what the following
        // changed() call compares.
        float& value = c.value(record);
        value = 0.0f;
        ASSERT_TRUE(placement.changed(record));
        // The smallest float above zero, about 1.4e-45. A comparison with a tolerance would take
        // it for zero and leave the node where it was.
        value = std::nextafter(0.0f, 1.0f);
        EXPECT_TRUE(placement.changed(record));
        EXPECT_FALSE(placement.changed(record));
        // Equal as floats though not as bits: no new placement.
        value = 0.0f;
        ASSERT_TRUE(placement.changed(record));
        // Negative zero differs from 0.0f in its sign bit but compares equal, so comparing the
        // bytes of the record would fail here.
        value = -0.0f;
        EXPECT_FALSE(placement.changed(record));
        // Never equal to itself: placed every time.
        value = std::numeric_limits<float>::quiet_NaN();
        // The first call stores the NaN and the second compares NaN with NaN, which is unequal, so
        // storing the value does not settle it.
        EXPECT_TRUE(placement.changed(record));
        EXPECT_TRUE(placement.changed(record));
    }
}
}
