/*
 * Renders light and sound nodes in a test world and checks when they have an icon, of which kind,
 * and when a later draw keeps the same icon object. The fixture sets up the tess manager and the
 * world the icons depend on, and the tests switch that world's editor state before creating nodes.
 * Nodes are not handed the world, so the switch reaches them through shared state. Each node lives
 * on the stack and is marked removed before it goes out of scope.
 */
#include "client/light/LightClient.h"
#include "client/nodes/AudioNodeClient.h"
#include "engine/scene/Camera.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"
#include "logic/nodes/LogicInstanceClasses.h"
#include "logic/world/World.h"
#include "tests/support/CurrentTestCamera.h"

#include <gtest/gtest.h>

#include <memory>

namespace QUADRON
{
namespace
{
// Editor icons made through the tess manager, without a renderer behind it.
class NodeIconTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerLogicInstanceClasses();
        ZEPH::Singleton<ZEPH::TessManager>::create();
        world = std::make_unique<World>();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the world goes while the tess manager it was created after
        // still exists.
        world.reset();
        ZEPH::Singleton<ZEPH::TessManager>::destroy();
    }

    ZEPH::Camera& camera() { return *m_camera; }

    // Drawn through and current: the icons read the current camera as well as the one passed.
    TestSupport::CurrentTestCamera m_camera;
    std::unique_ptr<World> world;
};

TEST_F(NodeIconTest, LightsDrawAnIconOnlyInTheEditorAndOnlyForTheFourPlacedTypes)
{
    for (bool editing : {false, true})
    {
        world->setEditor(editing);
        for (std::int32_t type = 0; type <= GlobalLight; ++type)
        {
            SCOPED_TRACE(std::to_string(type) + (editing ? " editing" : " playing"));
            LightClient light;
            light.setLightType(type);
            light.render(&camera(), 0.0f);
            // Both conditions must hold: a type between SpotLight and AreaLight draws nothing
            // while playing, and a type outside that range draws nothing even while editing.
            const bool drawn = editing && type >= SpotLight && type <= AreaLight;
            ASSERT_EQ(light.getIcon() != nullptr, drawn);
            if (drawn)
            {
                EXPECT_EQ(light.getIcon()->kind, 0);
                // The quads went to the frame's upload; another draw refills the same icon.
                ZEPH::StandardRenderable* icon = light.getIcon();
                // Moves on to another type that has an icon. AreaLight is the last of them, so it
                // wraps round to SpotLight instead of leaving the range.
                light.setLightType(type == AreaLight ? SpotLight : type + 1);
                light.render(&camera(), 0.0f);
                EXPECT_EQ(light.getIcon(), icon);
            }
            light.markRemoved();
        }
    }
}

TEST_F(NodeIconTest, ASoundIconIsRebuiltWithTheSelectedKindAsSelectionChanges)
{
    world->setEditorType(2);
    AudioNodeClient node;
    node.render(&camera(), 0.0f);
    ASSERT_NE(node.getIcon(), nullptr);
    EXPECT_EQ(node.getIcon()->kind, 0);
    ZEPH::StandardRenderable* first = node.getIcon();
    node.render(&camera(), 0.0f);
    EXPECT_EQ(node.getIcon(), first);

    // The node was last drawn unselected, so starting with true makes every pass a real change:
    // the kinds run 0, then 4, 0, 4.
    for (bool selected : {true, false, true})
    {
        SCOPED_TRACE(selected);
        node.setIsSelectInEditor(selected);
        node.render(&camera(), 0.0f);
        ASSERT_NE(node.getIcon(), nullptr);
        EXPECT_EQ(node.getIcon()->kind, selected ? 4 : 0);
    }
    node.markRemoved();

    // Outside an icon editor a sound node draws nothing.
    world->setEditorType(1);
    // A fresh node, because the first one already holds an icon from the editor draws.
    AudioNodeClient playing;
    playing.render(&camera(), 0.0f);
    EXPECT_EQ(playing.getIcon(), nullptr);
    playing.markRemoved();
}
}
}
