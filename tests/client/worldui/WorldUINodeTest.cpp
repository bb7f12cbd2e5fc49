#include "client/worldui/WorldUINode.h"
#include "engine/gui/GUISceneWindowRecords.h"
#include "engine/gui/GUISystem.h"
#include "tests/engine/guiwindow/GUIWindowFixture.h"
#include "tests/support/ClientFlagWorld.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace QUADRON
{
namespace
{
// A GUI system and window manager, a client-flagged world, and world UI nodes listed as a scene
// entry lists them. No camera is active: the placement uses the identity orientation, which any
// node without local rotation gets anyway.
class WorldUINodeTest : public GUIWindowFixture
{
protected:
    WorldUINodeTest() : m_pSystem(ZEPH::Singleton<ZEPH::GUISystem>::create()), m_pWorld(std::make_unique<ClientFlagWorld>())
    {
    }
    ~WorldUINodeTest() override
    {
        for (auto& node : m_nodes)
        {
            if (node->getListIndex() != -1)
                node->notification(2, false);
            node->markRemoved();
        }
        m_nodes.clear();
        m_pWorld.reset();
        ZEPH::Singleton<ZEPH::GUISystem>::destroy();
    }

    WorldUINode* node(const char* key, float width, float height, ZEPH::GUIWindow* window)
    {
        m_nodes.push_back(std::make_unique<WorldUINode>());
        WorldUINode* made = m_nodes.back().get();
        made->setKeyName(key);
        made->setWidth(width);
        made->setHeight(height);
        made->setGUIWindow(window);
        made->notification(1, false);
        return made;
    }

    ZEPH::WorldGUIWindow* record(const char* key)
    {
        auto& records = m_pSystem->GetWorldWindows();
        const auto found = records.find(key);
        return found == records.end() ? nullptr : &found->second;
    }

    static ZEPH::Vector3 pixelToWorld(const ZEPH::Matrix4& placement, float x, float y)
    {
        return placement.transformAffine(ZEPH::Vector3(x, y, 0.0f));
    }

    ZEPH::GUISystem* m_pSystem;
    std::unique_ptr<ClientFlagWorld> m_pWorld;
    std::vector<std::unique_ptr<WorldUINode>> m_nodes;
};

void expectPoint(const ZEPH::Vector3& actual, const ZEPH::Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}
}

TEST_F(WorldUINodeTest, TheTextureSideIsTheNextPowerOfTwoOfSixtyFourPixelsAUnit)
{
    struct Case
    {
        float width;
        std::uint32_t side;
    };
    const Case cases[] = {{2.0f, 128}, {1.5f, 128}, {1.0f, 64}, {0.01f, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        const std::string key = "size" + std::to_string(c.width);
        WorldUINode* made = node(key.c_str(), c.width, 1.0f, make(key.c_str()));
        made->updateRender();
        ASSERT_NE(record(key.c_str()), nullptr);
        EXPECT_EQ(record(key.c_str())->textureWidth, c.side);
        EXPECT_EQ(record(key.c_str())->textureHeight, 64u);
    }
}

TEST_F(WorldUINodeTest, ThePlacementMapsTheWindowsPixelsOntoThePanel)
{
    WorldUINode* made = node("panel", 2.0f, 1.0f, make("panel"));
    made->setPosition({10.0f, 5.0f, 0.0f});
    made->updateRender();
    ZEPH::WorldGUIWindow* panel = record("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->bNeedRedraw);
    expectPoint(panel->position, {10, 5, 0});
    expectPoint(pixelToWorld(panel->worldMatrix, 0, 0), {9, 5.5f, 0});
    expectPoint(pixelToWorld(panel->worldMatrix, 64, 32), {10, 5, 0});
    expectPoint(pixelToWorld(panel->worldMatrix, 128, 64), {11, 4.5f, 0});

    // The scale's x and y stretch the panel; its z changes nothing.
    made->setScale({2.0f, 3.0f, 7.0f});
    made->updateRender();
    expectPoint(pixelToWorld(panel->worldMatrix, 0, 0), {8, 6.5f, 0});
    expectPoint(pixelToWorld(panel->worldMatrix, 128, 64), {12, 3.5f, 0});

    // A new width after the registration reaches the record and the panel, not the texture.
    made->setScale({1.0f, 1.0f, 1.0f});
    made->setWidth(4.0f);
    made->updateRender();
    EXPECT_EQ(panel->width, 4.0f);
    EXPECT_EQ(panel->textureWidth, 128u);
    expectPoint(pixelToWorld(panel->worldMatrix, 128, 64), {12, 4.5f, 0});

    // A size the registration would refuse, given afterwards, leaves the record where it was.
    const float refused[][2] = {{std::numeric_limits<float>::quiet_NaN(), 1.0f}, {4.0f, 4.0e7f}, {-1.0f, 1.0f}};
    for (const auto& size : refused)
    {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        made->setWidth(size[0]);
        made->setHeight(size[1]);
        made->setPosition({20.0f, 5.0f, 0.0f});
        made->updateRender();
        EXPECT_EQ(panel->width, 4.0f);
        EXPECT_EQ(panel->height, 1.0f);
        expectPoint(panel->position, {10, 5, 0});
        expectPoint(pixelToWorld(panel->worldMatrix, 128, 64), {12, 4.5f, 0});
    }
    made->setWidth(2.0f);
    made->setHeight(1.0f);
    made->updateRender();
    expectPoint(pixelToWorld(panel->worldMatrix, 64, 32), {20, 5, 0});
}

TEST_F(WorldUINodeTest, TwoNodesOfOneKeyShareTheRecordAndTheLaterInTheListWins)
{
    ZEPH::GUIWindow* firstWindow = make("first");
    ZEPH::GUIWindow* secondWindow = make("second");
    WorldUINode* first = node("shared", 1.0f, 1.0f, firstWindow);
    WorldUINode* second = node("shared", 2.0f, 2.0f, secondWindow);
    first->setPosition({1, 0, 0});
    second->setPosition({2, 0, 0});
    WorldUINode::RenderTick(0.0f);
    ASSERT_EQ(m_pSystem->GetWorldWindows().size(), 1u);
    ZEPH::WorldGUIWindow* shared = record("shared");
    EXPECT_EQ(shared->window, secondWindow);
    EXPECT_EQ(shared->textureWidth, 128u) << "the later registration's size";
    expectPoint(shared->position, {2, 0, 0});
}

// The first of two nodes of one key to leave erased their record, and the other, still
// registered, never drew again.
TEST_F(WorldUINodeTest, ASharedRecordStaysWhileEitherOfItsNodesStays)
{
    for (const int leaving : {0, 1})
    {
        SCOPED_TRACE(leaving == 0 ? "the first leaves first" : "the second leaves first");
        const std::string key = "shared" + std::to_string(leaving);
        ZEPH::GUIWindow* windows[2] = {make((key + "a").c_str()), make((key + "b").c_str())};
        WorldUINode* nodes[2] = {node(key.c_str(), 1.0f, 1.0f, windows[0]), node(key.c_str(), 1.0f, 1.0f, windows[1])};
        WorldUINode::RenderTick(0.0f);
        nodes[leaving]->notification(2, false);
        WorldUINode* staying = nodes[1 - leaving];
        staying->setPosition({5, 0, 0});
        WorldUINode::RenderTick(0.0f);
        ASSERT_NE(record(key.c_str()), nullptr);
        EXPECT_EQ(record(key.c_str())->window, windows[1 - leaving]);
        expectPoint(record(key.c_str())->position, {5, 0, 0});
        staying->notification(2, false);
        EXPECT_EQ(record(key.c_str()), nullptr);
    }
}

TEST_F(WorldUINodeTest, LeavingErasesTheRecordAndReenteringRegistersAgain)
{
    WorldUINode* made = node("again", 1.0f, 1.0f, make("again"));
    made->updateRender();
    ASSERT_NE(record("again"), nullptr);
    made->notification(2, false);
    EXPECT_EQ(record("again"), nullptr);
    EXPECT_TRUE(made->needsRegistration());
    EXPECT_EQ(made->getListIndex(), -1);
    made->notification(1, false);
    WorldUINode::RenderTick(0.0f);
    EXPECT_NE(record("again"), nullptr);
    EXPECT_FALSE(made->needsRegistration());
}

// A registered node a script renames: the old record stayed drawn where the node last was, and
// after the node left, while the node's window was never registered under the new name.
TEST_F(WorldUINodeTest, ARenamedNodeRegistersUnderItsNewNameAndLeavesNoRecordUnderTheOld)
{
    ZEPH::GUIWindow* window = make("renamed");
    WorldUINode* made = node("old", 1.0f, 1.0f, window);
    made->updateRender();
    ASSERT_NE(record("old"), nullptr);
    made->setKeyName("new");
    made->setPosition({3, 0, 0});
    made->updateRender();
    EXPECT_EQ(record("old"), nullptr);
    ASSERT_NE(record("new"), nullptr);
    EXPECT_EQ(record("new")->window, window);
    expectPoint(record("new")->position, {3, 0, 0});
    made->notification(2, false);
    EXPECT_TRUE(m_pSystem->GetWorldWindows().empty());
}

TEST_F(WorldUINodeTest, ADestroyedWindowOrASizeNoTextureHoldsRegistersAndWritesNothing)
{
    // Registered, then destroyed through the GUI system: the node's handle goes stale.
    WorldUINode* removed = node("removed", 1.0f, 1.0f, make("removed"));
    removed->updateRender();
    m_pSystem->RemoveWorldWindow("removed");
    EXPECT_EQ(removed->getGUIWindow(), nullptr);
    removed->notification(2, false);
    removed->notification(1, false);
    removed->updateRender();
    EXPECT_EQ(record("removed"), nullptr);
    // Deleted at the next GUI render: its handle is stale then.
    m_pManager->CleanDeadPool();
    removed->updateRender();
    EXPECT_EQ(removed->getGUIWindow(), nullptr);
    EXPECT_EQ(record("removed"), nullptr);

    for (float size : {-1.0f, 4.0e7f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(size);
        WorldUINode* refused = node("refused", size, 1.0f, make(("refused" + std::to_string(m_nodes.size())).c_str()));
        refused->updateRender();
        refused->updateRender();
        EXPECT_EQ(record("refused"), nullptr);
        EXPECT_TRUE(refused->needsRegistration());
    }
}

TEST_F(WorldUINodeTest, OutsideTheClientWorldANodeIsNeverListed)
{
    m_pWorld.reset();
    World plain;
    WorldUINode outside;
    outside.notification(1, false);
    EXPECT_EQ(outside.getListIndex(), -1);
    outside.markRemoved();
}

TEST_F(WorldUINodeTest, RemovingTheFirstOfThreeListedNodesMovesTheThirdIntoPlaceZero)
{
    WorldUINode* first = node("a", 1, 1, nullptr);
    WorldUINode* second = node("b", 1, 1, nullptr);
    WorldUINode* third = node("c", 1, 1, nullptr);
    first->notification(2, false);
    EXPECT_EQ(WorldUINode::List::getNodes(), (std::vector<WorldUINode*>{third, second}));
    EXPECT_EQ(third->getListIndex(), 0);
    EXPECT_EQ(second->getListIndex(), 1);
}
}
