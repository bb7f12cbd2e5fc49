/*
 * Checks how a logic object keeps named properties from XML, which of them also change its
 * transform, and what preparing adds to it. Import works without any engine singleton, so those
 * tests run bare. Tests that call prepare() use a fixture with a scene manager, and read the nodes
 * and the world box only afterwards.
 */
#include "engine/enginescene/LogicObject.h"
#include "engine/enginescene/Scene.h"
#include "engine/scene/CameraManager.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include <gtest/gtest.h>

#include <rapidxml/rapidxml.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// Children of a scene file's logic element: first attribute the name, second the type, third
// the value.
bool importXml(LogicObject& object, std::string text)
{
    // The text is taken by value because rapidxml writes into it while parsing. It is gone once
    // this returns, so whatever the object keeps must be its own copy.
    rapidxml::xml_document<char> document;
    document.parse<0>(text.data());
    return object.importFromXml(document.first_node());
}

std::vector<std::string> keptNames(const LogicObject& object)
{
    std::vector<std::string> names;
    for (const LogicObject::PropertyValue& property : object.getProperties())
        names.emplace_back(property.name.c_str());
    return names;
}

TEST(LogicObject, KeepsItsPropertiesInOrderAndAppliesObjectKeysAtOnce)
{
    LogicObject object(nullptr);
    ASSERT_TRUE(importXml(object, "<o><p n='position' t='vec3' v='1 2 3'/><p n='face' t='float' v='90'/>"
                                  "<p n='obj_querycolor' t='vec4' v='0.5 0.25 1 1'/><p n='obj_scale' t='vec3' v='2 2 2'/>"
                                  "<p n='short' t='x'/></o>"));
    // obj_scale is applied but not kept, while obj_querycolor is both applied and kept. The last
    // child has a name and a type but no value, so it is skipped.
    EXPECT_EQ(keptNames(object), (std::vector<std::string>{"position", "face", "obj_querycolor"}));
    EXPECT_EQ(object.getScale(), Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(object.getPosition(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(object.getQueryColor()[0], 0.5f);
    EXPECT_EQ(object.getQueryColor()[1], 0.25f);
    EXPECT_EQ(object.getProperties()[2].type, "vec4");
}

TEST(LogicObject, FaceTurnsTheObjectAboutTheVerticalAxis)
{
    LogicObject object(nullptr);
    ASSERT_TRUE(importXml(object, "<o><p n='face' t='float' v='90'/></o>"));
    // Turning the z axis by 90 degrees lays it along x; the absolute value accepts either
    // direction. Unlike obj_yaw on a plain game object, face works here without prepare().
    const Vector3 forward = object.getOrientation().rotate(Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(std::abs(forward.x), 1.0f, 1e-5f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(object.getYaw(), 90.0f);
}

TEST(LogicObject, KeptNamesAnswerTrueAndUnknownObjectKeysFalse)
{
    LogicObject object(nullptr);
    ASSERT_TRUE(importXml(object, "<o><p n='label' t='string' v='gate'/></o>"));
    EXPECT_TRUE(object.setProperty("label", "door"));
    // Setting a kept name replaces its value in place. The unknown obj_ key below is refused and
    // not added to the list, whose size stays 1.
    EXPECT_EQ(object.getProperties()[0].value, "door");
    EXPECT_FALSE(object.setProperty("obj_nothing", "1"));
    EXPECT_EQ(object.getProperties().size(), 1u);
}

class PreparedLogicObject : public ::testing::Test
{
protected:
    void SetUp() override { Singleton<SceneManager>::create()->initialize(); }
    // Runs after the test body's locals are gone, so an object left prepared is destroyed while
    // the scene manager still exists.
    void TearDown() override
    {
        Singleton<SceneManager>::destroy();
        // The scene's start made the camera manager and its main camera, the current one.
        Singleton<CameraManager>::destroy();
    }
};

TEST_F(PreparedLogicObject, RadiusAndHeightScaleTheVolumeNode)
{
    LogicObject object(nullptr);
    ASSERT_TRUE(importXml(object, "<o><p n='radius' t='float' v='1'/><p n='height' t='float' v='3'/></o>"));
    object.prepare();
    ASSERT_TRUE(object.isPrepared());
    ASSERT_NE(object.getVolumeNode(), nullptr);
    // Set by hand so that each key shows which axes it leaves alone. Radius 2 then writes 4, its
    // double, to x and z and keeps y at 3; height writes y as given.
    object.getVolumeNode()->setLocalScaling(Vector3(1.0f, 3.0f, 1.0f));
    EXPECT_TRUE(object.setProperty("radius", "2"));
    EXPECT_EQ(object.getVolumeNode()->getLocalScaling(), Vector3(4.0f, 3.0f, 4.0f));
    EXPECT_TRUE(object.setProperty("height", "5"));
    EXPECT_EQ(object.getVolumeNode()->getLocalScaling(), Vector3(4.0f, 5.0f, 4.0f));
    object.unprepare();
    EXPECT_EQ(object.getVolumeNode(), nullptr);
    EXPECT_EQ(object.getNode(), nullptr);
}

TEST_F(PreparedLogicObject, WithoutAResourceTheBoxIsPositionPlusMinusScale)
{
    LogicObject object(nullptr);
    ASSERT_TRUE(importXml(object, "<o><p n='position' t='vec3' v='10 0 5'/><p n='obj_scale' t='vec3' v='1 2 3'/></o>"));
    object.prepare();
    EXPECT_EQ(object.getActor(), nullptr);
    ASSERT_NE(object.getNode(), nullptr);
    // The scale acts as a half size around the position: 10 ± 1, 0 ± 2 and 5 ± 3. A node exists
    // although there is no actor.
    EXPECT_EQ(object.getWorldBox().vMin, Vector3(9.0f, -2.0f, 2.0f));
    EXPECT_EQ(object.getWorldBox().vMax, Vector3(11.0f, 2.0f, 8.0f));
    EXPECT_EQ(object.getProperties()[0].value, "10 0 5");
}

TEST(LogicObject, TypeEightInASceneFileMakesOne)
{
    Scene scene("map/", "test", 0.0f);
    // The argument is the type number used in scene files, and the kind is checked against its own
    // constant. Creating the objects needs no scene manager.
    GameObject* logic = scene.createGameObject(8);
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->getKind(), GameObject::KindLogic);
    GameObject* effect = scene.createGameObject(4);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getKind(), GameObject::KindEffect);
}
}
}
