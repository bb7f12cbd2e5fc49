// The scripts' debug line passes without a renderer (uploads keep the vertices, so a pass's lines
// can be read back): the marked objects' bounds and the script call.
#include "client/blockrender/GlobalRenderers.h"
#include "client/render/overlay/LuaDebugDrawRender.h"
#include "engine/math/Box.h"
#include "engine/math/Color.h"
#include "logic/world/Object.h"
#include "tests/logic/physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace QUADRON
{
namespace
{
// An object whose bounds are what the test gives.
class BoundedObject : public Object
{
public:
    BoundedObject(World* world, std::int32_t id, const ZEPH::Box& box) : Object(nullptr, world, id), m_box(box) {}
    ZEPH::Box getBoundingBox() override { return m_box; }

private:
    ZEPH::Box m_box;
};

std::uint32_t packed(const ZEPH::SimplePrimitiveVertex& vertex)
{
    return std::uint32_t(vertex.colour[0]) << 24 | std::uint32_t(vertex.colour[1]) << 16 |
           std::uint32_t(vertex.colour[2]) << 8 | vertex.colour[3];
}

class LuaDebugDrawRenderTest : public PhysicsTest::PhysicsFixture
{
protected:
    // The map never filed the objects: they let go of it before it goes.
    void TearDown() override
    {
        for (auto& object : m_owned)
            object->setMap(nullptr);
        m_owned.clear();
        PhysicsFixture::TearDown();
    }

    BoundedObject* placed(std::int32_t id, const ZEPH::Color& colour)
    {
        // Outside any world: the test owns it, and the world's tear-down never meets it.
        auto* object = m_owned
                           .emplace_back(std::make_unique<BoundedObject>(
                               nullptr, id, ZEPH::Box(ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(1, 2, 3))))
                           .get();
        object->setMap(map.get());
        object->setIsRenderBox(true);
        object->setRenderBoxColor(colour);
        m_objects.push_back(object);
        return object;
    }
    void pass(ScriptLineRenderer& renderer)
    {
        LuaDebugDrawRender::renderPass(
            renderer, m_objects, [this](const char* name) { calls.emplace_back(name); },
            LuaDebugDrawRender::GridFunction);
    }

    std::vector<std::unique_ptr<BoundedObject>> m_owned;
    std::vector<Object*> m_objects;
    std::vector<std::string> calls;
};
}

TEST(LuaDebugDrawRender, ChannelsPackClampedAndRounded)
{
    EXPECT_EQ(LuaDebugDrawRender::packBoundsColour(ZEPH::Color(1.0f, 0.0f, 0.5f, 1.0f)), 0xFF0080FFu);
    EXPECT_EQ(LuaDebugDrawRender::packBoundsColour(ZEPH::Color(2.0f, -1.0f, 0.1f, 0.999f)), 0xFF001AFFu);
    EXPECT_EQ(LuaDebugDrawRender::packBoundsColour(ZEPH::Color(std::nanf(""), 0.0f, 0.0f, 0.0f)), 0x00000000u);
}

TEST_F(LuaDebugDrawRenderTest, MarkedObjectsInAMapGiveTheirBoxEdgesInTheirColourWhenAsked)
{
    placed(11, ZEPH::Color(1.0f, 0.0f, 0.5f, 1.0f));
    BoundedObject* unmarked = placed(12, ZEPH::Color(0.0f, 1.0f, 0.0f, 1.0f));
    unmarked->setIsRenderBox(false);
    BoundedObject* removed = placed(13, ZEPH::Color(0.0f, 1.0f, 0.0f, 1.0f));
    removed->setRemoved(true);
    BoundedObject* mapless = placed(14, ZEPH::Color(0.0f, 1.0f, 0.0f, 1.0f));
    mapless->setMap(nullptr);
    BoundedObject* unplaced = placed(15, ZEPH::Color(0.0f, 1.0f, 0.0f, 1.0f));
    // Placed by the node itself: the object refuses the unset marker as a position.
    unplaced->MovableNode::setPosition(ZEPH::Vector3::INVALID);
    m_objects.push_back(nullptr);

    GridRender grid("Tessellator");
    pass(grid);
    EXPECT_TRUE(grid.getVertices().empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"grid_lua_render"}));

    grid.setDrawSelectedColliderAABBEnabled(true);
    pass(grid);
    ASSERT_EQ(grid.getVertices().size(), 24u);
    for (const ZEPH::SimplePrimitiveVertex& vertex : grid.getVertices())
        EXPECT_EQ(packed(vertex), 0xFF0080FFu);
    EXPECT_EQ(calls.size(), 2u);
    removed->setRemoved(false);
}
}
