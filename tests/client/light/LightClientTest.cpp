/*
 * Tests client lights from their script properties down to the engine's light slots. Lights are
 * made through the class database under the name "Light" and changed by property text, as a script
 * or a map would name them. Switching a light on enters its id in the light manager's list for its
 * type, and the manager passes its position on to the scene manager's slots. The fixture therefore
 * needs the classes registered first, then the scene's default lights, then the light manager. The
 * last test stands apart and checks the vertex bytes of an icon quad.
 */
#include "client/light/LightClient.h"
#include "client/light/LightManager.h"
#include "client/nodes/NodeIcon.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/nodes/LogicInstanceClasses.h"
#include "logic/world/World.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace QUADRON
{
namespace
{
// A client light made by name, with the real light manager behind the engine's light slots.
class LightClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the classes are registered, so that errors logged during registration
        // are counted too.
        LogCapture::install();
        registerLogicInstanceClasses();
        LightClient::registerClass();
        ZEPH::Root::create();
        scene = ZEPH::Singleton<ZEPH::SceneManager>::create();
        scene->initDefaultLights();
        ZEPH::Singleton<LightManager>::create();
        world = std::make_unique<World>();
    }
    void TearDown() override
    {
        // The lights go while both managers still exist, each marked as removed before it is
        // deleted. A test that deletes a light itself has to take it out of this list.
        for (LightClient* light : made)
        {
            light->markRemoved();
            delete light;
        }
        world.reset();
        // The light manager feeds the scene manager's slots, so it is destroyed before it.
        ZEPH::Singleton<LightManager>::destroy();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    LightClient& create()
    {
        // The name is the script name. registerClass() put LightClient behind it, which is why the
        // cast below is expected to succeed.
        Instance* instance = Instance::createInstance("Light");
        EXPECT_NE(instance, nullptr);
        auto* light = dynamic_cast<LightClient*>(instance);
        EXPECT_NE(light, nullptr);
        made.push_back(light);
        return *light;
    }
    static void set(LightClient& light, const char* name, const char* text)
    {
        // Looks the property up by the light's own type name, so the text goes through the same
        // descriptor a caller by name would reach. A misspelt name is not caught here.
        ClassDB::getTypeProperty(light.getTypeName(), name)->set(&light, text);
    }
    static ZEPH::String get(LightClient& light, const char* name)
    {
        return ClassDB::getTypeProperty(light.getTypeName(), name)->get(&light);
    }
    // The list holds light ids, not slot numbers.
    static const std::vector<std::int32_t>& slots(std::int32_t type) { return LightManager::Instance()->slotsOf(type); }

    ZEPH::SceneManager* scene = nullptr;
    std::unique_ptr<World> world;
    std::vector<LightClient*> made;
};

TEST_F(LightClientTest, TheClientClassHoldsItsOwnDescriptorsInTheInheritedPlacesWithoutErrors)
{
    EXPECT_EQ(LogCapture::countContaining("ERROR"), 0u);
    EXPECT_EQ(ClassDB::getScriptName("LightClient"), "Light");
    struct Case
    {
        const char* name;
        const char* typeName;
        const char* defaultText;
    } cases[] = {
        {"lightType", "LightType", "LightDirectional"}, {"skyColor", "ZEPH::Color", "r:0 g:0 b:0 a:0"},
        {"lightBrightness", "float", "0"},              {"lightActived", "bool", "false"},
        {"shadowsType", "ShadowsType", "null"},         {"shadowsDistance", "float", "0"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        InstanceProperty* own = ClassDB::getClassProperty("LightClient", test.name);
        InstanceProperty* inherited = ClassDB::getClassProperty("Light", test.name);
        ASSERT_NE(own, nullptr);
        ASSERT_NE(inherited, nullptr);
        // The client class has a descriptor of its own but at the inherited index, so a lookup by
        // index on LightClient finds the client's version and the numbering of the logic class
        // still holds.
        EXPECT_NE(own, inherited);
        EXPECT_EQ(own->getClassName(), "LightClient");
        EXPECT_EQ(own->getTypeName(), test.typeName);
        EXPECT_EQ(own->getDefaultText(), test.defaultText);
        EXPECT_EQ(own->getListed(), 1);
        EXPECT_EQ(own->getIndex(), inherited->getIndex());
        EXPECT_EQ(ClassDB::getClassProperty("LightClient", own->getIndex()), own);
    }
    // The id stays the logic class's.
    EXPECT_EQ(ClassDB::getClassProperty("LightClient", "ID"), ClassDB::getClassProperty("Light", "ID"));
}

TEST_F(LightClientTest, PropertiesByNameReadTheirTextForms)
{
    LightClient& light = create();
    EXPECT_EQ(get(light, "lightType"), "LightDirectional");
    // All three texts end as PointLight, even the default text "LightDirectional". Setting
    // SpotLight first shows that the value comes from the text and is not left over from the pass
    // before.
    for (const char* text : {"PointLight", "LightDirectional", "Area"})
    {
        SCOPED_TRACE(text);
        set(light, "lightType", "SpotLight");
        set(light, "lightType", text);
        EXPECT_EQ(light.getLightType(), PointLight);
    }
    set(light, "skyColor", "r:1 g:0.5");
    // Channels missing from the text read as 0, here blue and alpha.
    EXPECT_EQ(light.getSkyColor(), ZEPH::Color(1.0f, 0.5f, 0.0f, 0.0f));
    EXPECT_EQ(get(light, "skyColor"), "r:1 g:0.5 b:0 a:0");
    set(light, "lightActived", "true");
    EXPECT_TRUE(light.getLightActived());
    set(light, "lightActived", "True");
    // Only the lower-case form counts as true. The light was on just before, so this also shows
    // that the text switched it off.
    EXPECT_FALSE(light.getLightActived());
}

TEST_F(LightClientTest, ATypeChangeMovesASwitchedOnLightBetweenListsAndOnlyRemovesASwitchedOffOne)
{
    LightClient& on = create();
    // The id is set before the light is switched on, because it is what the slot lists record.
    on.setID(7);
    set(on, "lightType", "SpotLight");
    set(on, "lightActived", "true");
    ASSERT_EQ(slots(SpotLight), std::vector<std::int32_t>{7});
    set(on, "lightType", "PointLight");
    EXPECT_TRUE(slots(SpotLight).empty());
    // The id has left the spot list and stands once in the point list, with no second switching
    // on.
    EXPECT_EQ(slots(PointLight), std::vector<std::int32_t>{7});

    LightClient& off = create();
    off.setID(8);
    set(off, "lightType", "SpotLight");
    set(off, "lightType", "PointLight");
    // The first light is still on, so its 7 must stay alone here: the second was never switched
    // on, and changing its type does not add it.
    EXPECT_EQ(slots(PointLight), std::vector<std::int32_t>{7});
    EXPECT_EQ(LightManager::Instance()->getSlotIndex(&off), -1);
}

TEST_F(LightClientTest, AMoveReachesTheEngineSlotAndDestructionFreesIt)
{
    LightClient& light = create();
    light.setID(3);
    set(light, "lightType", "PointLight");
    set(light, "lightActived", "true");
    light.setPosition(ZEPH::Vector3(4.0f, 5.0f, 6.0f));
    // The only light that is on takes slot 0. The move came after switching on, so the slot must
    // have been updated, not just filled.
    const float* at = scene->lights().activePointLights[0].position;
    EXPECT_EQ(ZEPH::Vector3(at[0], at[1], at[2]), ZEPH::Vector3(4.0f, 5.0f, 6.0f));

    // Taken off the list first, or TearDown() would delete the light a second time.
    made.pop_back();
    light.markRemoved();
    delete &light;
    EXPECT_TRUE(slots(PointLight).empty());
}

TEST_F(LightClientTest, IconsHaveAFileForTheFourDrawnTypesOnly)
{
    // Types without an icon answer an empty string, not null; EXPECT_STREQ tells the two apart.
    struct Case
    {
        std::int32_t type;
        const char* file;
    } cases[] = {{0, ""},
                 {SpotLight, "light-spot.png"},
                 {DirectionalLight, "light-directional.png"},
                 {PointLight, "light-point.png"},
                 {AreaLight, "light-area.png"},
                 {GlobalLight, ""}};
    for (const Case& test : cases)
        EXPECT_STREQ(LightClient::getIconName(test.type), test.file) << test.type;
}

TEST(NodeIcon, TheQuadSpansHalfTheCameraAxesAboutTheCentreMirroredAcross)
{
    // Four corners of 24 bytes each: 12 for the position, 4 for the colour and 8 for the texture
    // coordinates.
    std::uint8_t quad[96];
    NodeIcon::writeQuad(quad, ZEPH::Vector3(10.0f, 20.0f, 30.0f), ZEPH::Vector3(2.0f, 0.0f, 0.0f),
                        ZEPH::Vector3(0.0f, 0.0f, 4.0f));
    // Half of the axes (2, 0, 0) and (0, 0, 4) is 1 along x and 2 along z, so the first corner is
    // (10 - 1, 20, 30 - 2) = (9, 20, 28). The side with the smaller x has u = 1, which is the
    // mirroring.
    struct Corner
    {
        float x, y, z, u, v;
    } expected[4] = {{9, 20, 28, 1, 1}, {9, 20, 32, 1, 0}, {11, 20, 32, 0, 0}, {11, 20, 28, 0, 1}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        float position[3];
        std::uint32_t colour = 0;
        float uv[2];
        // The values are copied out because a byte array need not be aligned for floats.
        std::memcpy(position, quad + i * 24, 12);
        std::memcpy(&colour, quad + i * 24 + 12, 4);
        std::memcpy(uv, quad + i * 24 + 16, 8);
        EXPECT_FLOAT_EQ(position[0], expected[i].x);
        EXPECT_FLOAT_EQ(position[1], expected[i].y);
        EXPECT_FLOAT_EQ(position[2], expected[i].z);
        EXPECT_EQ(colour, 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(uv[0], expected[i].u);
        EXPECT_FLOAT_EQ(uv[1], expected[i].v);
    }
}
}
}
