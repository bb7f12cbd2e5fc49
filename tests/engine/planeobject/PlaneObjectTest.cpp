/*
 * Checks planes from the ids they take to the quads drawn for them. A plane gets its id from a
 * static counter, and the PlaneObjectManager holding it marks it pending when one of its
 * properties changes. The manager's render() works the pending planes off, which puts each plane
 * with a material into a PlaneObjectRenderer of that material and takes it out of the one it left.
 * A renderer keeps four vertices per quad without gaps, so a quad's slot can change when another
 * quad leaves. Because the id counter is shared by the whole process, the fixture sets it back
 * around each test.
 */
#include "engine/exception/Exception.h"
#include "engine/planeobject/PlaneObject.h"
#include "engine/planeobject/PlaneObjectManager.h"
#include "engine/planeobject/PlaneObjectRenderer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/QuadIndexBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace ZEPH
{
namespace
{
class PlaneObjectTest : public ::testing::Test
{
protected:
    // Tests compare ids with fixed numbers such as 0 and 1, so the count has to restart whatever
    // ran before.
    void SetUp() override { PlaneObject::resetIdCounter(0); }
    // A test may end with a small id limit in force, such as the 4 of resetIdCounter(2, 4);
    // resetting here keeps it from reaching later suites.
    void TearDown() override { PlaneObject::resetIdCounter(0); }

    // A material with one reference held by the test.
    Ref<Material> material(const char* name) { return Ref<Material>(new Material(name)); }
};

// Compares with a tolerance because corners pass through a rotation and pick up rounding. Each
// component has its own check, so a failure tells which axis is off.
void expectPoint(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}
}

TEST_F(PlaneObjectTest, TheFirstIdsAreZeroAndOneAndTheCounterSkipsIdsInUse)
{
    // Both planes stay alive to the end of the test, which is what keeps ids 0 and 1 in use when
    // the counter wraps.
    auto first = std::make_unique<PlaneObject>();
    auto second = std::make_unique<PlaneObject>();
    EXPECT_EQ(first->getId(), 0);
    EXPECT_EQ(second->getId(), 1);

    // The second argument is an exclusive limit: starting at 4 with limit 6, only ids 4 and 5 come
    // before the wrap to 0.
    PlaneObject::resetIdCounter(4, 6);
    PlaneObject four;
    PlaneObject five;
    // After the wrap the counter skips 0 and 1, still in use.
    PlaneObject two;
    EXPECT_EQ(four.getId(), 4);
    EXPECT_EQ(five.getId(), 5);
    EXPECT_EQ(two.getId(), 2);
}

TEST_F(PlaneObjectTest, AnExhaustedIdSpaceThrowsAndMakesNoPlane)
{
    // With limit 3 and ids 0 and 1 taken, id 2 is still free, yet the third plane is refused: the
    // constructor also wants a free id to hand out next, and after 2 none would be left.
    PlaneObject::resetIdCounter(0, 3);
    PlaneObject zero;
    PlaneObject one;
    try
    {
        PlaneObject none;
        FAIL() << "the id space of three had room for a third plane with a next id";
    }
    catch (const Exception& exception)
    {
        EXPECT_NE(std::string(exception.getMessage().c_str()).find("PlaneObject id exhausted"), std::string::npos);
    }
    // The refused plane gave its id back.
    PlaneObject::resetIdCounter(2, 4);
    // Limit 4 leaves id 3 as the next one, so this constructor succeeds. It can get 2 only if the
    // refused plane no longer occupies it.
    PlaneObject two;
    EXPECT_EQ(two.getId(), 2);
}

TEST_F(PlaneObjectTest, CornersAndTextureCoordinatesOfATwoByFourPlane)
{
    PlaneObject plane;
    plane.setScale({2.0f, 4.0f});
    const std::array<Vector3, 4> corners = plane.getCorners();
    // Corners lie half the scale away from the centre, so 2 by 4 gives x = -1 or 1 and y = -2 or
    // 2. They come as upper left, lower right, lower left, upper right, which is not the order
    // around the edge.
    expectPoint(corners[0], {-1, 2, 0});
    expectPoint(corners[1], {1, -2, 0});
    expectPoint(corners[2], {-1, -2, 0});
    expectPoint(corners[3], {1, 2, 0});

    PlaneObjectRenderer renderer(nullptr);
    renderer.setQuad(plane.getId(), corners, plane.getColor());
    ASSERT_EQ(renderer.getVertices().size(), 4u);
    // Corners 3, 2, 4, 1 in that order.
    const struct
    {
        Vector3 position;
        // v grows downwards: the two lower corners have v = 1 and the two upper ones v = 0.
        float u, v;
    } expected[4] = {{corners[2], 0, 1}, {corners[1], 1, 1}, {corners[3], 1, 0}, {corners[0], 0, 0}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const PlaneObjectVertexFormat& vertex = renderer.getVertices()[i];
        expectPoint({vertex.position[0], vertex.position[1], vertex.position[2]}, expected[i].position);
        EXPECT_EQ(vertex.uv[0], expected[i].u);
        EXPECT_EQ(vertex.uv[1], expected[i].v);
        EXPECT_EQ(vertex.color, 0xFFFFFFFFu);
    }

    // A quarter turn about z swaps the axes.
    plane.setRotation({std::cos(0.7853982f), 0, 0, std::sin(0.7853982f)});
    // The quaternion is written w, x, y, z and holds half the angle, so the cosine and sine of
    // pi/4 make a turn of 90 degrees. That turn maps (x, y) to (-y, x), which takes the upper left
    // corner (-1, 2) to (-2, -1).
    expectPoint(plane.getCorners()[0], {-2, -1, 0});
}

TEST_F(PlaneObjectTest, ColourChannelsPackToBytesRedLowest)
{
    // In the first case 0.5 * 255 = 127.5 rounds to 128 = 0x80 and 2.0 is held at 1, which reads
    // from the top byte as alpha FF, blue 00, green 80, red FF. In the second, -1 and NaN both
    // become 0, 0.2 gives 51 = 0x33, and 0.999 * 255 = 254.7 rounds up to 255.
    const struct
    {
        std::array<float, 4> color;
        std::uint32_t packed;
    } cases[] = {
        {{1.0f, 0.5f, 0.0f, 2.0f}, 0xFF0080FFu},
        {{-1.0f, NAN, 0.2f, 0.999f}, 0xFF330000u},
        {{0.0f, 0.0f, 0.0f, 0.0f}, 0u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.packed);
        EXPECT_EQ(PlaneObjectRenderer::packColor(c.color), c.packed);
    }
}

TEST_F(PlaneObjectTest, RemovalMovesTheLastQuadIntoTheGap)
{
    PlaneObjectRenderer renderer(nullptr);
    for (std::int32_t id = 0; id < 3; ++id)
        renderer.setQuad(id, {Vector3(float(id), 0, 0), Vector3(float(id), 0, 0), Vector3(float(id), 0, 0),
                              Vector3(float(id), 0, 0)},
                         {1, 1, 1, 1});
    // A slot is the one-based number of a quad's first vertex, so ids 0, 1 and 2 start at 1, 5 and
    // 9.
    EXPECT_EQ(renderer.getSlot(2), 9);
    renderer.removeQuad(0);
    EXPECT_EQ(renderer.getVertices().size(), 8u);
    EXPECT_FALSE(renderer.holds(0));
    EXPECT_EQ(renderer.getSlot(2), 1);
    EXPECT_EQ(renderer.getSlot(1), 5);
    // The x coordinate carries the plane's id, so 2 in the first four vertices proves that the
    // data moved along with the slot number. Quad 1 was not the last one and stays at 5.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(renderer.getVertices()[i].position[0], 2.0f);
    // The moved plane keeps its new slot through further removals.
    renderer.removeQuad(1);
    // Quad 1 was the last in the buffer by now, so removing it only shortens the buffer and moves
    // nothing.
    EXPECT_EQ(renderer.getSlot(2), 1);
    renderer.removeQuad(2);
    EXPECT_TRUE(renderer.getVertices().empty());
    // No quad was ever set for id 7. Removing it has no effect on the empty buffer, and the
    // changed flag raised by the earlier edits stays up.
    renderer.removeQuad(7);
    EXPECT_TRUE(renderer.isChanged());
}

TEST_F(PlaneObjectTest, OnlyAChangedComponentMakesAHeldPlanePending)
{
    PlaneObjectManager manager;
    auto plane = std::make_shared<PlaneObject>();
    plane->setPosition({1, 2, 3});
    EXPECT_EQ(plane->getPosition(), Vector3(1, 2, 3)) << "a free plane stores without a manager";
    manager.addPlaneObject(plane);
    // Joining a manager is enough to make a plane pending, even with no change after it.
    EXPECT_TRUE(manager.isPending(plane.get()));
    manager.render();
    EXPECT_FALSE(manager.isPending(plane.get()));

    Ref<Material> stone = material("stone");
    // The cases run in order on one plane, each starting from what the earlier ones left: "same
    // material" is the same only because the case before it set stone.
    const struct
    {
        const char* what;
        std::function<void()> set;
        bool pending;
    } cases[] = {
        {"same position", [&] { plane->setPosition({1, 2, 3}); }, false},
        {"NaN position", [&] { plane->setPosition({NAN, 2, 3}); }, false},
        {"one position component", [&] { plane->setPosition({1, 2, 4}); }, true},
        {"same rotation", [&] { plane->setRotation(Quaternion::IDENTITY); }, false},
        {"rotation", [&] { plane->setRotation({0, 1, 0, 0}); }, true},
        {"same scale", [&] { plane->setScale({1, 1}); }, false},
        {"scale", [&] { plane->setScale({1, 2}); }, true},
        {"same colour", [&] { plane->setColor(1, 1, 1, 1); }, false},
        {"alpha", [&] { plane->setColor(1, 1, 1, 0.5f); }, true},
        {"material", [&] { plane->setMaterial(stone.get()); }, true},
        {"same material", [&] { plane->setMaterial(stone.get()); }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.set();
        // NaN compares unequal even to itself, so a plain inequality test in the setter would take
        // the NaN position for a change and make the plane pending.
        EXPECT_EQ(manager.isPending(plane.get()), c.pending);
        // Works off the pending plane so that the next case is judged by its own setter alone.
        manager.render();
    }
    EXPECT_EQ(stone->getRefCount(), 3u) << "the test, the plane and its renderer";
}

TEST_F(PlaneObjectTest, AMaterialChangeMovesThePlaneToTheOtherMaterialsRenderer)
{
    PlaneObjectManager manager;
    Ref<Material> stone = material("stone");
    Ref<Material> wood = material("wood");
    auto first = std::make_shared<PlaneObject>();
    auto second = std::make_shared<PlaneObject>();
    first->setMaterial(stone.get());
    second->setMaterial(stone.get());
    manager.addPlaneObject(first);
    manager.addPlaneObject(second);
    manager.render();
    // This pointer is read again after the renderer has lost its last quad, so the manager must
    // keep an emptied renderer alive.
    PlaneObjectRenderer* stoneRenderer = manager.getRenderer(first.get());
    ASSERT_NE(stoneRenderer, nullptr);
    EXPECT_EQ(manager.getRenderer(second.get()), stoneRenderer);
    EXPECT_EQ(stoneRenderer->getQuadCount(), 2u);

    first->setMaterial(wood.get());
    manager.render();
    PlaneObjectRenderer* woodRenderer = manager.getRenderer(first.get());
    ASSERT_NE(woodRenderer, nullptr);
    EXPECT_NE(woodRenderer, stoneRenderer);
    EXPECT_EQ(woodRenderer->getSourceMaterial(), wood.get());
    EXPECT_EQ(stoneRenderer->getQuadCount(), 1u);
    // The second plane sat behind the first at slot 5; when the first left, its quad moved down to
    // slot 1.
    EXPECT_EQ(stoneRenderer->getSlot(second->getId()), 1);

    // Without a material a plane leaves its renderer and waits undrawn.
    second->setMaterial(nullptr);
    manager.render();
    EXPECT_EQ(manager.getRenderer(second.get()), nullptr);
    EXPECT_EQ(stoneRenderer->getQuadCount(), 0u);
}

TEST_F(PlaneObjectTest, RemovalBeforeTheNextRenderLeavesNoQuadAndForeignPlanesAreIgnored)
{
    PlaneObjectManager manager;
    PlaneObjectManager other;
    Ref<Material> stone = material("stone");
    auto plane = std::make_shared<PlaneObject>();
    plane->setMaterial(stone.get());
    manager.addPlaneObject(plane);
    manager.render();
    PlaneObjectRenderer* renderer = manager.getRenderer(plane.get());
    // A plane belongs to one manager at a time. Adding or removing it through another manager
    // changes nothing, and it does not move over.
    other.addPlaneObject(plane);
    EXPECT_EQ(plane->getManager(), &manager);
    other.removePlaneObject(plane.get());
    EXPECT_EQ(manager.getPlaneCount(), 1u);

    // The change makes the plane pending while it also has a quad. Removal has to end both, or the
    // next render() would work on a plane the manager no longer holds.
    plane->setPosition({5, 0, 0});
    manager.removePlaneObject(plane.get());
    EXPECT_EQ(plane->getManager(), nullptr);
    EXPECT_EQ(manager.getPlaneCount(), 0u);
    EXPECT_FALSE(manager.isPending(plane.get()));
    manager.render();
    EXPECT_EQ(renderer->getQuadCount(), 0u);
    // The detached plane stores the value without reporting to its former manager.
    plane->setPosition({6, 0, 0});
    EXPECT_FALSE(manager.isPending(plane.get()));
}

TEST_F(PlaneObjectTest, TheManagersDestructionDetachesThePlanesScriptsStillHold)
{
    auto plane = std::make_shared<PlaneObject>();
    {
        PlaneObjectManager manager;
        manager.addPlaneObject(plane);
        // One owner is the test, the other the manager.
        EXPECT_EQ(plane.use_count(), 2);
    }
    EXPECT_EQ(plane.use_count(), 1);
    EXPECT_EQ(plane->getManager(), nullptr);
    // Were the plane still pointing at the manager, this setter would reach into a destroyed
    // object.
    plane->setPosition({1, 0, 0});
}

TEST_F(PlaneObjectTest, PlanesBeyondTheQuadIndexBufferGoToAnotherRendererOfTheMaterial)
{
    PlaneObjectManager manager;
    Ref<Material> stone = material("stone");
    std::vector<std::shared_ptr<PlaneObject>> planes;
    // The <= makes MaxQuads + 1 planes, one more than a single renderer takes.
    for (std::uint32_t i = 0; i <= QuadIndexBuffer::MaxQuads; ++i)
    {
        planes.push_back(std::make_shared<PlaneObject>());
        planes.back()->setMaterial(stone.get());
        manager.addPlaneObject(planes.back());
    }
    manager.render();
    const PlaneObjectManager::RendererList* renderers = manager.getMaterialRenderers(stone.get());
    ASSERT_NE(renderers, nullptr);
    ASSERT_EQ(renderers->size(), 2u);
    EXPECT_EQ(renderers->front()->getQuadCount(), QuadIndexBuffer::MaxQuads);
    EXPECT_EQ(renderers->back()->getQuadCount(), 1u);
}

TEST_F(PlaneObjectTest, APlaneLeavingWhilePendingIsPendingAgainWhereItJoinsAndDrawnOnce)
{
    Ref<Material> stone = material("stone");
    auto plane = std::make_shared<PlaneObject>();
    plane->setMaterial(stone.get());
    // Declared outside the block, so that only the first manager is destroyed while the plane is
    // pending.
    PlaneObjectManager other;
    {
        PlaneObjectManager first;
        first.addPlaneObject(plane);
        plane->setPosition({1, 0, 0});
        plane->setPosition({2, 0, 0});
        EXPECT_TRUE(first.isPending(plane.get()));
    }
    // If a mark of being queued stayed on the plane after its manager's end, joining here could
    // pass it over and it would never be drawn.
    other.addPlaneObject(plane);
    EXPECT_TRUE(other.isPending(plane.get()));
    other.render();
    EXPECT_FALSE(other.isPending(plane.get()));
    ASSERT_NE(other.getRenderer(plane.get()), nullptr);
    EXPECT_EQ(other.getRenderer(plane.get())->getQuadCount(), 1u);

    // This time the plane leaves with a quad already drawn and a change waiting. Both must go with
    // it, so that rejoining the same manager ends with one quad and not two.
    plane->setPosition({3, 0, 0});
    other.removePlaneObject(plane.get());
    EXPECT_FALSE(other.isPending(plane.get()));
    other.addPlaneObject(plane);
    EXPECT_TRUE(other.isPending(plane.get()));
    other.render();
    ASSERT_NE(other.getRenderer(plane.get()), nullptr);
    EXPECT_EQ(other.getRenderer(plane.get())->getQuadCount(), 1u);
}
}
