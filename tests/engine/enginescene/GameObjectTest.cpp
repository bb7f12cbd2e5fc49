/*
 * Checks how a scene object takes text keys, direct setters and XML, and how its transform and
 * prepare state follow. Each test builds its own TestGameObject, sets its switches such as
 * withNode or prepareSucceeds before prepare(), then reads its call counters and getters. What a
 * key does can depend on the prepare state, so the order of calls inside a test is part of what it
 * checks.
 */
#include "tests/engine/enginescene/SceneTestSupport.h"

#include "engine/enginescene/SceneObjectKeys.h"
#include "engine/exception/Exception.h"

#include <rapidxml/rapidxml.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ZEPH
{
namespace
{
// EXPECT_FLOAT_EQ allows a difference of a few units in the last place for each component, and a
// NaN on either side fails.
void expectVector(const Vector3& actual, const Vector3& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}
}

TEST(GameObject, TheKeyPositionKeepsTheHeightOffsetAndADirectOneDoesNot)
{
    TestGameObject object(nullptr);
    object.setHeightOffset(10.0f);
    // The key path adds the offset to y, 2 + 10 = 12, while the setter below stores y as given, so
    // the same numbers read back as 2.
    EXPECT_TRUE(object.setProperty("obj_position", "1, 2, 3"));
    expectVector(object.getPosition(), Vector3(1.0f, 12.0f, 3.0f));
    object.setPosition(Vector3(1.0f, 2.0f, 3.0f));
    expectVector(object.getPosition(), Vector3(1.0f, 2.0f, 3.0f));
}

TEST(GameObject, PositionsBeyondTenThousandOrNaNThrow)
{
    // Ordered comparisons with NaN are false, so a plain "greater than the limit" check would let
    // it through; it needs a case of its own. The limit itself is accepted on both sides.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Vector3 position;
        bool throws;
    } cases[] = {
        {{10000.0f, 0.0f, -10000.0f}, false},
        {{10001.0f, 0.0f, 0.0f}, true},
        {{0.0f, -10001.0f, 0.0f}, true},
        {{0.0f, 0.0f, nan}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.position.x << " " << c.position.y << " " << c.position.z);
        TestGameObject object(nullptr);
        object.setName("n");
        if (!c.throws)
        {
            EXPECT_NO_THROW(object.setPosition(c.position));
            continue;
        }
        // A try block instead of EXPECT_THROW, because the message is checked too. rfind from
        // position 0 is a prefix test and leaves the rest of the text free.
        try
        {
            object.setPosition(c.position);
            ADD_FAILURE() << "no exception";
        }
        catch (const Exception& e)
        {
            EXPECT_EQ(e.getMessage().rfind("position is invalid!", 0), 0u) << e.getMessage();
        }
    }
}

TEST(GameObject, AScaleOverAHundredWarnsOnceAndIsApplied)
{
    MessageRecorder recorder;
    TestGameObject object(nullptr);
    object.withNode = true;
    object.prepare();
    ASSERT_TRUE(object.isPrepared());
    object.setScale(Vector3(101.0f, 1.0f, 1.0f));
    EXPECT_EQ(countMessages(recorder, "one of scale 101.00 1.00 1.00 is over 100.00"), 1);
    EXPECT_FLOAT_EQ(object.getNode()->getLocalScaling().x, 101.0f);
    object.setScale(Vector3(2.0f, 2.0f, 2.0f));
    // The recorder still holds the first warning, so a total of 1 means the small scale added
    // none.
    EXPECT_EQ(countMessages(recorder, "is over"), 1);
}

TEST(GameObject, AnglesTurnOnlyAPreparedObject)
{
    TestGameObject object(nullptr);
    object.withNode = true;
    EXPECT_TRUE(object.setProperty("obj_yaw", "90"));
    EXPECT_FLOAT_EQ(object.getYaw(), 90.0f);
    // The key has stored the yaw but the orientation is still the identity, w = 1. Given again
    // after prepare(), the same key turns the object and its node, with w = cos 45°, about 0.707.
    EXPECT_FLOAT_EQ(object.getOrientation().w, 1.0f);
    object.prepare();
    EXPECT_TRUE(object.setProperty("obj_yaw", "90"));
    const Quaternion expected = Quaternion::fromEulerAngles(0.0f, 90.0f, 0.0f);
    EXPECT_FLOAT_EQ(object.getOrientation().w, expected.w);
    EXPECT_FLOAT_EQ(object.getOrientation().y, expected.y);
    EXPECT_FLOAT_EQ(object.getNode()->getWorldOrientation().y, expected.y);
}

TEST(GameObject, AFailingBuildRetriesWithoutLoadingAgain)
{
    TestGameObject object(nullptr);
    object.prepareSucceeds = false;
    object.prepare();
    // The load is done once and the state stays Loaded, so this second call tries only the build
    // again. After a build that succeeds, a further prepare() does nothing: four calls make three
    // builds.
    object.prepare();
    EXPECT_EQ(object.loads, 1);
    EXPECT_EQ(object.prepares, 2);
    EXPECT_EQ(object.getPrepareState(), GameObject::Loaded);
    object.prepareSucceeds = true;
    object.prepare();
    object.prepare();
    EXPECT_EQ(object.prepares, 3);
    EXPECT_TRUE(object.isPrepared());
    object.unprepare();
    EXPECT_EQ(object.unprepares, 1);
    EXPECT_EQ(object.getPrepareState(), GameObject::Unprepared);
}

TEST(GameObject, KeysOutsideTheCommonOnesAnswerFalse)
{
    TestGameObject object(nullptr);
    for (const char* key : {"obj_name", "sm_castshadow", "sm_uvscale", "oc_seacolor", "nonsense"})
        EXPECT_FALSE(object.setProperty(key, "1")) << key;
    struct Case
    {
        const char* key;
        const char* value;
    } applied[] = {{"obj_resource", "r.mesh"}, {"obj_piror", "4"},       {"obj_reflectobj", "mirror"},
                   {"obj_pvstype", "2"},       {"obj_pvsid", "7"},       {"obj_viewdistance", "64"},
                   {"obj_blendalpha", "0.5"},  {"obj_loadtype", "1"},    {"obj_discardalpha", "0.25"},
                   {"obj_scale", "2, 3, 4"},   {"obj_oritation", "0, 1, 0, 0"}};
    for (const Case& c : applied)
        EXPECT_TRUE(object.setProperty(c.key, c.value)) << c.key;
    // A true answer alone does not show that the value arrived in the right field, so each key is
    // read back through its getter.
    EXPECT_EQ(object.getResource(), "r.mesh");
    EXPECT_EQ(object.getPriority(), 4);
    EXPECT_EQ(object.getReflectObject(), "mirror");
    EXPECT_EQ(object.getPvsType(), 2);
    EXPECT_EQ(object.getPvsId(), 7);
    EXPECT_FLOAT_EQ(object.getViewDistance(), 64.0f);
    EXPECT_FLOAT_EQ(object.getBlendAlpha(), 0.5f);
    EXPECT_EQ(object.getLoadType(), 1);
    EXPECT_FLOAT_EQ(object.getDiscardAlpha(), 0.25f);
    expectVector(object.getScale(), Vector3(2.0f, 3.0f, 4.0f));
    // The text "0, 1, 0, 0" gives w first, then x, y and z.
    EXPECT_FLOAT_EQ(object.getOrientation().x, 1.0f);
    EXPECT_FLOAT_EQ(object.getOrientation().w, 0.0f);
}

TEST(GameObject, TheElementGivesKeysByPositionAndSkipsShortChildren)
{
    // The array must be writable and outlive the document: rapidxml parses in place and its nodes
    // point into this text. Attribute names differ between the children because only their
    // positions count.
    char xml[] = R"(<o 1="8" n="a"><p k="obj_resource" v="x.mesh"/><p only="obj_pvsid"/>text<q a="obj_pvstype" b="3"/></o>)";
    rapidxml::xml_document<char> document;
    document.parse<rapidxml::parse_default>(xml);
    TestGameObject object(nullptr);
    EXPECT_TRUE(object.importFromXml(document.first_node()));
    EXPECT_EQ(object.getResource(), "x.mesh");
    // The child with a single attribute has a key but no value, so the id keeps its default of -1,
    // and the children after it are still read.
    EXPECT_EQ(object.getPvsId(), -1);
    EXPECT_EQ(object.getPvsType(), 3);
}

TEST(GameObject, WithoutANodeTheWorldMatrixIsBuiltFromTheTransform)
{
    TestGameObject object(nullptr);
    object.setScale(Vector3(2.0f, 2.0f, 2.0f));
    object.setOrientation(Quaternion::fromEulerAngles(0.0f, 90.0f, 0.0f));
    object.setPosition(Vector3(5.0f, 6.0f, 7.0f));
    const Matrix4& world = object.getWorldMatrix();
    // The point lands at height 6 and 2 units from (5, 7) in the x/z plane; summing both distances
    // accepts either sign of the turn.
    const Vector4 x = world.transform(Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    // Scaled to 2, turned by 90 degrees about y, then moved.
    EXPECT_NEAR(std::abs(x.x - 5.0f) + std::abs(x.z - 7.0f), 2.0f, 1e-4f);
    EXPECT_NEAR(x.y, 6.0f, 1e-5f);
}
}
