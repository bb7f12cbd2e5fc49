/*
 * Checks how the client scene registers drawables: one record for each drawable, the box kept in
 * it, and the element filed for it in the octree. The tests add, update and remove drawables, then
 * compare the record with the octree, or cull the octree with the fixture camera's frustum to see
 * whether a place is still occupied. The camera sits at the origin looking down -z, so boxes at
 * negative z are ahead of it and boxes at positive z are behind.
 */
#include "tests/client/scene/SceneClientTestSupport.h"

#include "engine/math/Frustum.h"

#include <array>

namespace SceneClientTest
{
namespace
{
using RegistryTest = SceneClientFixture;

// Asks the octree directly, without a render pass. It returns a count and not a flag, so a
// drawable filed twice would show up as 2. The buffer takes 16 hits, which limits this helper to
// small scenes.
std::size_t countFound(QUADRON::SceneClient& scene, const ZEPH::Camera& camera, QUADRON::RenderableBase* wanted)
{
    ZEPH::Frustum frustum;
    std::copy(camera.getFrustumPlanes().begin(), camera.getFrustumPlanes().end(), frustum.planes);
    std::array<QUADRON::RenderableBase*, 16> found{};
    const std::size_t n = scene.getOctree().CullFrustum(frustum, found.data(), found.size());
    return static_cast<std::size_t>(std::count(found.begin(), found.begin() + n, wanted));
}

TEST_F(RegistryTest, AddingTwiceKeepsOneRecordAndRemovingTheUnknownChangesNothing)
{
    RecordingDrawable first("first", nullptr);
    RecordingDrawable stranger("stranger", nullptr);
    client->addRenderable(&first, boxAround(ZEPH::Vector3(0, 0, -5)));
    const std::uint32_t id = client->findRecord(&first)->elementId;
    // The box of this second add would give a low z of -9.5; the check below still wants -5 - 0.5
    // = -5.5 from the first.
    client->addRenderable(&first, boxAround(ZEPH::Vector3(0, 0, -9)));
    EXPECT_EQ(client->getOctree().getElementCount(), 1u);
    EXPECT_EQ(client->findRecord(&first)->elementId, id);
    EXPECT_FLOAT_EQ(client->findRecord(&first)->box.vMin.z, -5.5f) << "the first box stays";

    client->removeRenderable(&stranger);
    // Updating an unknown drawable must not register it as a side effect.
    client->updateRenderable(&stranger, boxAround(ZEPH::Vector3(0, 0, -5)));
    EXPECT_FALSE(client->hasRenderable(&stranger));
    EXPECT_EQ(client->getOctree().getElementCount(), 1u);

    client->removeRenderable(&first);
    EXPECT_FALSE(client->hasRenderable(&first));
    EXPECT_EQ(client->getOctree().getElementCount(), 0u);
    EXPECT_EQ(countFound(*client, camera, &first), 0u);
}

TEST_F(RegistryTest, AFlatBoxIsFiledWidenedOnEverySide)
{
    RecordingDrawable flat("flat", nullptr);
    // Only y has no extent, yet all three axes grow by 0.1 at both ends: y 2..2 becomes 1.9..2.1
    // and x -1..1 becomes -1.1..1.1.
    client->addRenderable(&flat, ZEPH::Box(ZEPH::Vector3(-1, 2, -6), ZEPH::Vector3(1, 2, -4)));
    const ZEPH::Box& box = client->findRecord(&flat)->box;
    EXPECT_FLOAT_EQ(box.vMin.x, -1.1f);
    EXPECT_FLOAT_EQ(box.vMin.y, 1.9f);
    EXPECT_FLOAT_EQ(box.vMin.z, -6.1f);
    EXPECT_FLOAT_EQ(box.vMax.x, 1.1f);
    EXPECT_FLOAT_EQ(box.vMax.y, 2.1f);
    EXPECT_FLOAT_EQ(box.vMax.z, -3.9f);
    // The octree must hold the widened box too, since culling goes by the element and not by the
    // record.
    const auto* element = client->getOctree().getElement(client->findRecord(&flat)->elementId);
    ASSERT_NE(element, nullptr);
    EXPECT_FLOAT_EQ(element->box.vMax.y, 2.1f);
}

TEST_F(RegistryTest, AnIdenticalUpdateLeavesTheOctreeElementAlone)
{
    RecordingDrawable drawable("drawable", nullptr);
    const ZEPH::Box box = boxAround(ZEPH::Vector3(0, 0, -5));
    client->addRenderable(&drawable, box);
    int moves = 0;
    // The callback hangs on the octree element, so it counts moves inside the tree and not calls
    // to updateRenderable.
    client->getOctree().setMovedCallback(client->findRecord(&drawable)->elementId,
                                         [&moves](auto&) { ++moves; });
    client->updateRenderable(&drawable, box);
    EXPECT_EQ(moves, 0);
    client->updateRenderable(&drawable, boxAround(ZEPH::Vector3(0, 0, -6)));
    EXPECT_EQ(moves, 1);
    EXPECT_FLOAT_EQ(client->findRecord(&drawable)->box.vMin.z, -6.5f);
}

TEST_F(RegistryTest, AUnionLastBoxNodeStaysFoundAtItsOldPlaceUntilItsNextUpdate)
{
    CallLog draws;
    // Behind the camera, then in view at z -5, then behind again.
    ShapeDrawable* node = addShapeDrawable("node", ZEPH::Vector3(0, 0, 50), 1.0f, &draws);
    node->setUnionLastBoxEnable(true);
    client->updateRenderable(node, boxAround(ZEPH::Vector3(0, 0, -5)));
    ASSERT_EQ(countFound(*client, camera, node), 1u);
    // The filed box now spans z -5.5 to 60.5, so its front end is still in view. The next update
    // joins only the boxes at 60 and 70, giving 59.5 to 70.5, all behind the camera. The union
    // therefore starts from the last box given, not from the last union; otherwise the old place
    // would never be dropped.
    client->updateRenderable(node, boxAround(ZEPH::Vector3(0, 0, 60)));
    EXPECT_EQ(countFound(*client, camera, node), 1u) << "filed under the union of the old and the new box";
    EXPECT_FLOAT_EQ(client->findRecord(node)->box.vMin.z, -5.5f);
    client->updateRenderable(node, boxAround(ZEPH::Vector3(0, 0, 70)));
    EXPECT_EQ(countFound(*client, camera, node), 0u) << "the next update drops the old place";

    // Without the property the old place goes at once.
    ShapeDrawable* plain = addShapeDrawable("plain", ZEPH::Vector3(1, 0, 50), 1.0f, &draws);
    client->updateRenderable(plain, boxAround(ZEPH::Vector3(1, 0, -5)));
    client->updateRenderable(plain, boxAround(ZEPH::Vector3(1, 0, 60)));
    EXPECT_EQ(countFound(*client, camera, plain), 0u);
}

TEST_F(RegistryTest, ARefusedBoxIsRecordedWithIdZeroAndNeverFound)
{
    CallLog draws;
    RecordingDrawable empty("empty", &draws);
    RecordingDrawable huge("huge", &draws);
    client->addRenderable(&empty, ZEPH::Box());
    client->addRenderable(&huge, ZEPH::Box(ZEPH::Vector3(-2e15f), ZEPH::Vector3(2e15f)));
    for (QUADRON::RenderableBase* refused : {static_cast<QUADRON::RenderableBase*>(&empty),
                                             static_cast<QUADRON::RenderableBase*>(&huge)})
    {
        ASSERT_TRUE(client->hasRenderable(refused));
        EXPECT_EQ(client->findRecord(refused)->elementId, 0u);
    }
    EXPECT_FALSE(client->findRecord(&empty)->box.isValid);
    // This box would be in plain view, so an empty log after the render shows that the drawable
    // stayed out of the octree.
    client->updateRenderable(&empty, boxAround(ZEPH::Vector3(0, 0, -5)));
    client->render(&camera, 0.0f);
    EXPECT_TRUE(draws.empty()) << "an update does not file a refused drawable";
}
}
}
