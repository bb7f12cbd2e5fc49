/*
 * Tests a light's id counter, the text forms of its properties, its bounds and the collider that
 * represents it in the physics world. A light subclass records setter calls and drives the
 * collider from scene notifications, so tests change a parent or position and then look at the
 * Bullet world. Whether the collider enters that world depends on the editor flag at the moment
 * the light enters the scene. World tests compare object counts with one taken before the light
 * was made.
 */
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
#include "logic/nodes/Light.h"
#include "logic/physics/InstanceRigidBody.h"
#include "tests/logic/world/part/PartTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QUADRON::Light;

namespace
{
// Does what the client's light does: stores through the light's setters, writes each call down,
// and drives the collider on entering, leaving and moving.
class ClientLikeLight : public Light
{
public:
    // In these overrides the base setter runs first, so the value is stored as well as logged. The
    // logged text equals the property's name, which lets a test compare the log with the settings
    // it made.
    void setLightType(std::int32_t v) override { Light::setLightType(v); calls.push_back("lightType"); }
    void setSkyColor(const ZEPH::Color& v) override { Light::setSkyColor(v); calls.push_back("skyColor"); }
    void setSkyLineColor(const ZEPH::Color& v) override { Light::setSkyLineColor(v); calls.push_back("skyLineColor"); }
    void setLightBrightness(float v) override { Light::setLightBrightness(v); calls.push_back("lightBrightness"); }
    void setLightColor(const ZEPH::Color& v) override { Light::setLightColor(v); calls.push_back("lightColor"); }
    void setLightRange(float v) override { Light::setLightRange(v); calls.push_back("lightRange"); }
    void setLightAngle(float v) override { Light::setLightAngle(v); calls.push_back("lightAngle"); }
    void setLightLength(float v) override { Light::setLightLength(v); calls.push_back("lightLength"); }
    void setLightWidth(float v) override { Light::setLightWidth(v); calls.push_back("lightWidth"); }
    void setLightActived(bool v) override { Light::setLightActived(v); calls.push_back("lightActived"); }
    void setShadowsType(std::int32_t v) override { Light::setShadowsType(v); calls.push_back("shadowsType"); }
    void setShadowsIntensity(float v) override { Light::setShadowsIntensity(v); calls.push_back("shadowsIntensity"); }
    void setShadowsOffset(float v) override { Light::setShadowsOffset(v); calls.push_back("shadowsOffset"); }
    void setShadowsPresicion(float v) override { Light::setShadowsPresicion(v); calls.push_back("shadowsPresicion"); }
    void setShadowsDistance(float v) override { Light::setShadowsDistance(v); calls.push_back("shadowsDistance"); }

    void notification(std::int32_t code, bool reversed) override
    {
        // Order matters around the base call: the collider is taken out before the base handles
        // leaving, and put in after the base has handled entering. The sync after adding gives the
        // body the light's current transform, including a position set before it had a parent.
        if (code == 2)
            removeCollider();
        Light::notification(code, reversed);
        if (code == 1)
        {
            addCollider();
            syncCollider();
        }
        // Covers both ways a light can move: by its own transform, or carried along by its parent.
        if (code == TransformSetByNode || code == MovedWithParent)
            syncCollider();
    }

    // Setter names in call order, repeats included; nothing in this class clears it.
    std::vector<std::string> calls;
};

class LightTest : public PartTest::PartFixture
{
protected:
    void SetUp() override
    {
        // Comes before the base set-up, so that scripts in these tests can reach the class.
        Light::registerClass();
        PartFixture::SetUp();
    }
};

TEST_F(LightTest, IdsComeFromOneCounterThatOnlyGrows)
{
    Light* lights[4];
    for (Light*& light : lights)
        light = make<Light>();
    // Reading the counter also moves it on. If this returns 5, the three lights whose ID is set to
    // 0 get 6, 7 and 8.
    const std::int32_t start = Light::getLightID();
    for (int i = 0; i < 3; ++i)
    {
        lights[i]->setProperty("ID", "0");
        EXPECT_EQ(lights[i]->getID(), start + 1 + i);
    }
    const std::int32_t high = start + 10;
    // An id above the counter is kept and lifts the counter to it. With a start of 5, high is 15
    // and the later reads give 16, 17 and, from Lua, 18, so adding or reordering a read changes
    // the expected values.
    lights[3]->setProperty("ID", std::to_string(high).c_str());
    EXPECT_EQ(lights[3]->getID(), high);
    EXPECT_EQ(Light::getLightID(), high + 1);
    // A smaller id is taken as it is and leaves the counter alone.
    lights[0]->setProperty("ID", std::to_string(high - 3).c_str());
    EXPECT_EQ(lights[0]->getID(), high - 3);
    EXPECT_EQ(Light::getLightID(), high + 2);
    EXPECT_EQ(eval("Light.getLightID()"), std::to_string(high + 3));
}

TEST_F(LightTest, PropertiesTravelInTheirTextForms)
{
    Light* fresh = make<Light>();
    EXPECT_FALSE(fresh->getLightActived());
    EXPECT_EQ(fresh->getLightType(), 0);
    EXPECT_EQ(fresh->getProperty("lightType"), "LightDirectional");
    // The rows cover texts that do not come back as written. Names are case-sensitive: "spotlight"
    // becomes PointLight and "Soft" becomes null. "LightDirectional" is what a fresh light of type
    // 0 reports, yet setting that text gives PointLight. A colour without alpha gets a:0, and a
    // component of 2 is not clamped to 1.
    const struct
    {
        const char* property;
        const char* text;
        const char* readBack;
    } cases[] = {
        {"lightType", "LightDirectional", "PointLight"}, {"lightType", "PointLight", "PointLight"},
        {"lightType", "SpotLight", "SpotLight"},         {"lightType", "GlobalLight", "GlobalLight"},
        {"lightType", "AreaLight", "AreaLight"},         {"lightType", "DirectionalLight", "DirectionalLight"},
        {"lightType", "spotlight", "PointLight"},        {"shadowsType", "null", "null"},
        {"shadowsType", "soft", "soft"},                 {"shadowsType", "hard", "hard"},
        {"shadowsType", "Soft", "null"},                 {"lightColor", "r:0.5 g:1 b:0.25 a:1", "r:0.5 g:1 b:0.25 a:1"},
        {"skyColor", "r:2 g:0 b:0", "r:2 g:0 b:0 a:0"},  {"lightRange", "12.5", "12.5"},
        {"lightActived", "true", "true"},                {"ID", "7", "7"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.property) + " " + c.text);
        // A new light for every row, so a value left by an earlier row cannot make a later one
        // pass.
        Light* light = make<Light>();
        light->setProperty(c.property, c.text);
        EXPECT_EQ(std::string(light->getProperty(c.property).c_str()), c.readBack);
    }
    Light* typed = make<Light>();
    typed->setProperty("lightType", "SpotLight");
    EXPECT_EQ(typed->getLightType(), 1);
    typed->setProperty("lightType", "GlobalLight");
    EXPECT_EQ(typed->getLightType(), 5);
    typed->setProperty("shadowsType", "Soft");
    EXPECT_EQ(typed->getShadowsType(), 0);
}

TEST_F(LightTest, PropertiesAreDeclaredInOrderWithTheirTypesAndDefaults)
{
    const struct
    {
        const char* name;
        const char* type;
        const char* defaultText;
    } expected[] = {
        {"ID", "int", "0"},
        {"lightType", "LightType", "LightDirectional"},
        {"skyColor", "ZEPH::Color", "r:0 g:0 b:0 a:0"},
        {"skyLineColor", "ZEPH::Color", "r:0 g:0 b:0 a:0"},
        {"lightBrightness", "float", "0"},
        {"lightColor", "ZEPH::Color", "r:0 g:0 b:0 a:0"},
        {"lightRange", "float", "0"},
        {"lightAngle", "float", "0"},
        {"lightLength", "float", "0"},
        {"lightWidth", "float", "0"},
        {"lightActived", "bool", "false"},
        {"shadowsType", "ShadowsType", "null"},
        {"shadowsIntensity", "float", "0"},
        {"shadowsOffset", "float", "0"},
        {"shadowsPresicion", "float", "0"},
        {"shadowsDistance", "float", "0"},
    };
    const std::size_t count = ClassDB::getPropertyCount("Light");
    ASSERT_EQ(count, ClassDB::getPropertyCount("MovableNode") + std::size(expected));
    // Index of the first property Light adds itself. The table must follow declaration order, as
    // row i is looked up at own + i: lightType, in row 1, at own + 1.
    const std::size_t own = count - std::size(expected);
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        const QUADRON::InstanceProperty* property =
            ClassDB::getClassProperty("Light", static_cast<std::uint8_t>(own + i));
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->getName(), expected[i].name);
        EXPECT_EQ(property->getTypeName(), expected[i].type);
        EXPECT_EQ(property->getDefaultText(), expected[i].defaultText);
    }
}

TEST_F(LightTest, EverySetterButTheIdsReachesTheClientClass)
{
    ClientLikeLight* light = make<ClientLikeLight>();
    const char* settings[][2] = {
        {"lightType", "SpotLight"},   {"skyColor", "r:1 g:0 b:0 a:1"}, {"skyLineColor", "r:0 g:1 b:0 a:1"},
        {"lightBrightness", "2"},     {"lightColor", "r:0 g:0 b:1 a:1"}, {"lightRange", "3"},
        {"lightAngle", "30"},         {"lightLength", "4"},            {"lightWidth", "5"},
        {"lightActived", "true"},     {"shadowsType", "hard"},         {"shadowsIntensity", "0.5"},
        {"shadowsOffset", "0.1"},     {"shadowsPresicion", "1024"},    {"shadowsDistance", "60"},
    };
    std::vector<std::string> expected;
    for (const auto& setting : settings)
    {
        light->setProperty(setting[0], setting[1]);
        expected.push_back(setting[0]);
    }
    // The id goes in without adding to the log, so the log must still equal the fifteen settings
    // above.
    light->setProperty("ID", "42");
    EXPECT_EQ(light->calls, expected);
    EXPECT_EQ(light->getID(), 42);
    // These reads show that the overrides passed the values on to the base: SpotLight is stored as
    // 1 and, below, hard as 2.
    EXPECT_EQ(light->getLightType(), 1);
    EXPECT_FLOAT_EQ(light->getShadowsPresicion(), 1024.0f);
    EXPECT_EQ(light->getShadowsType(), 2);
}

TEST_F(LightTest, AGlobalLightHasAClearedBox)
{
    Light* global = make<Light>();
    global->setLightType(QUADRON::GlobalLight);
    // A size does not give a global light a box. Changing the type to PointLight below brings a
    // valid box back without the size being set again, so the type change has to refresh the
    // bounds.
    global->setSize(ZEPH::Vector3(4, 4, 4));
    EXPECT_FALSE(global->getWorldAABB(true).isValid);
    EXPECT_FALSE(global->getWorldAABB(false).isValid);
    global->setLightType(QUADRON::PointLight);
    EXPECT_TRUE(global->getWorldAABB(false).isValid);
}

TEST_F(LightTest, TheColliderIsABlueBoxThatNamesTheLight)
{
    Light* light = make<Light>();
    const QUADRON::InstanceRigidBody& body = *light->getCollider();
    EXPECT_EQ(body.getInternalType(), 514);
    EXPECT_EQ(body.getInstance(), static_cast<QUADRON::Instance*>(light));
    btVector3 colour;
    EXPECT_TRUE(body.getCustomDebugColor(colour));
    EXPECT_EQ(colour, btVector3(0, 0, 1));
    EXPECT_NE(body.getCollisionFlags() & 0x100, 0);
    const btCollisionShape* shape = body.getCollisionShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getShapeType(), BOX_SHAPE_PROXYTYPE);
    // The user pointer is a void pointer, so the cast decides which address is compared. Code
    // reading it back must cast to Instance, the type that was stored, and not straight to Light.
    EXPECT_EQ(shape->getUserPointer(), static_cast<QUADRON::Instance*>(light));
    EXPECT_EQ(shape->getUserIndex(), 4);
    EXPECT_EQ(shape->getUserIndex2(), static_cast<int>(light->getRuntimeID()));
    // Half the light's world box, that of a new node: the unit cube.
    EXPECT_EQ(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), btVector3(0.5f, 0.5f, 0.5f));
    // The body and its shape exist from the start; being in the physics world is a separate state,
    // and this light was never given a parent.
    EXPECT_FALSE(light->isColliderInPhysics());
}

TEST_F(LightTest, InTheEditorTheColliderFollowsTheLightThroughTheWorld)
{
    // The flag has to be on before the light gets its parent, because entering the scene is when
    // addCollider runs.
    world->setEditor(true);
    const int before = dynamics().getNumCollisionObjects();
    ClientLikeLight* light = make<ClientLikeLight>();
    light->setPosition(ZEPH::Vector3(1, 2, 3));
    light->setParent(scene->getRoot());
    QUADRON::InstanceRigidBody& body = *light->getCollider();
    ASSERT_TRUE(light->isColliderInPhysics());
    EXPECT_EQ(dynamics().getNumCollisionObjects(), before + 1);
    // Bullet gives a body its broadphase handle when it is added to a world, and the filter checks
    // below read through it.
    ASSERT_NE(body.getBroadphaseHandle(), nullptr);
    EXPECT_EQ(body.getBroadphaseHandle()->m_collisionFilterGroup, 1026);
    // -1027 is the bitwise complement of 1026, so the mask accepts every group bit but the
    // collider's own two. Two light colliders therefore never pair under Bullet's default filter,
    // as 1026 & -1027 is 0.
    EXPECT_EQ(body.getBroadphaseHandle()->m_collisionFilterMask, -1027);
    EXPECT_TRUE(body.isStaticObject());
    EXPECT_TRUE(body.isKinematicObject());
    EXPECT_EQ(body.getRestitution(), 0.0f);
    EXPECT_EQ(body.getFriction(), 0.5f);
    EXPECT_EQ(body.getLinearFactor(), btVector3(0.9f, 0.9f, 0.9f));
    EXPECT_EQ(body.getAngularFactor(), btVector3(0.9f, 0.9f, 0.9f));
    EXPECT_EQ(body.getWorldTransform().getOrigin(), btVector3(1, 2, 3));
    // A second entry adds nothing.
    light->addCollider();
    EXPECT_EQ(dynamics().getNumCollisionObjects(), before + 1);

    light->setPosition(ZEPH::Vector3(10, 20, 30));
    EXPECT_EQ(body.getWorldTransform().getOrigin(), btVector3(10, 20, 30));
    // The broadphase keeps its own box, apart from the body's transform. No simulation step runs
    // here, so the move itself must refresh that box; taking its midpoint cancels any even margin
    // around the shape.
    const btVector3 centre = (body.getBroadphaseHandle()->m_aabbMin + body.getBroadphaseHandle()->m_aabbMax) * 0.5f;
    EXPECT_NEAR(centre.x(), 10.0f, 1e-3f);
    EXPECT_NEAR(centre.y(), 20.0f, 1e-3f);
    EXPECT_NEAR(centre.z(), 30.0f, 1e-3f);

    light->setParent(nullptr);
    EXPECT_FALSE(light->isColliderInPhysics());
    EXPECT_EQ(dynamics().getNumCollisionObjects(), before);
}

TEST_F(LightTest, OutsideTheEditorTheColliderNeverEntersTheWorld)
{
    const int before = dynamics().getNumCollisionObjects();
    ClientLikeLight* light = make<ClientLikeLight>();
    // Here the parent comes first and the move second, so neither entering nor the later sync may
    // add the body.
    light->setParent(scene->getRoot());
    light->setPosition(ZEPH::Vector3(4, 5, 6));
    EXPECT_FALSE(light->isColliderInPhysics());
    EXPECT_EQ(dynamics().getNumCollisionObjects(), before);
    EXPECT_EQ(light->getCollider()->getBroadphaseHandle(), nullptr);
    // Leaving also calls removeCollider, which must cope with a body that was never added and
    // leave the count unchanged.
    light->setParent(nullptr);
    EXPECT_EQ(dynamics().getNumCollisionObjects(), before);
}

TEST_F(LightTest, AColliderAddedWhileEditingLeavesAfterEditingEnded)
{
    world->setEditor(true);
    const int before = dynamics().getNumCollisionObjects();
    ClientLikeLight* light = make<ClientLikeLight>();
    light->setParent(scene->getRoot());
    ASSERT_TRUE(light->isColliderInPhysics());
    // Removal must go by whether the body is in the world, not by the editor flag. If it looked at
    // the flag, the body would stay behind after the light had left the scene.
    world->setEditor(false);
    light->setParent(nullptr);
    EXPECT_FALSE(light->isColliderInPhysics());
    EXPECT_EQ(dynamics().getNumCollisionObjects(), before);
}

TEST_F(LightTest, ScriptsCreateItByNameUnderTheMovableNode)
{
    QUADRON::Instance* made = QUADRON::Instance::createInstance("Light");
    ASSERT_NE(made, nullptr);
    owned.push_back(made->getRuntimeID());
    EXPECT_EQ(made->getTypeName().str(), "Light");
    EXPECT_TRUE(made->isA("MovableNode"));
    EXPECT_FALSE(made->isA("Folder"));
    EXPECT_TRUE(made->isKindOf(QUADRON::MovableNode::staticTypeName()));
    EXPECT_EQ(eval("Light.__parent0"), "MovableNode");
    // The script destroys its own light, so nothing goes on the owned list; the result is worked
    // out before the destroy.
    EXPECT_EQ(eval("(function() local o = Instance.Create('Light') local ok = o ~= nil o:destroy() return ok end)()"),
              "true");
}
}
