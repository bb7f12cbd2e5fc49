/*
 * Checks how AutoStaticBatch sorts shapes into batches by vertex count, and when it builds them
 * again. Shapes get a chosen vertex count and, where the octree matters, a chosen box, so the
 * expected batch totals can be worked out by hand. Some tests call partition() or rebuild()
 * directly, while others count ticks to check the delays before a rebuild. The engine version, the
 * world config and the set of editor parts are shared beyond a single batcher, so the fixture puts
 * them back after each test. The last two tests go through a world and its scene instead of a
 * batcher of their own.
 */
#include "engine/config/WorldConfig.h"
#include "logic/nodes/AutoStaticBatchShapeAccess.h"
#include "logic/version/EngineVersionSetting.h"
#include "logic/world/AutoStaticBatch.h"
#include "logic/world/StaticBatchManager.h"
#include "tests/logic/csg/CSGShapeTestSupport.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
using QUADRON::AutoStaticBatch;
using V3 = ZEPH::Vector3;

// A shape whose last surface has the vertex count the test gives.
class CountedShape : public CSGShapeTest::TestShape
{
public:
    void setVertexCount(std::size_t count)
    {
        auto& surfaces = mutableSurfaces();
        // Replaces all earlier surfaces, so a second call sets the count anew and does not add to
        // it. The vertices all lie at the origin, as the tests give boxes separately where
        // placement matters.
        surfaces.assign(1, SurfaceData());
        surfaces[0].positions.assign(count, V3(0, 0, 0));
        surfaces[0].normals.assign(count, V3(0, 1, 0));
    }
    void dropSurfaces() { mutableSurfaces().clear(); }
};

// Half is the distance from the centre to each face, so 0.5 gives a cube of side 1.
ZEPH::Box around(const V3& centre, float half) { return ZEPH::Box(centre - V3(half, half, half), centre + V3(half, half, half)); }

class AutoStaticBatchTest : public CSGShapeTest::ShapeFixture
{
protected:
    void SetUp() override
    {
        ShapeFixture::SetUp();
        QUADRON::installAutoStaticBatchShapes();
        // Lies in a version range where unanchored shapes are admitted too, so tests that don't
        // set a version needn't anchor theirs.
        QUADRON::EngineVersionSetting::setEngineVersion(30000);
    }

    void TearDown() override
    {
        // These three settings are static and would otherwise carry over into the next test.
        QUADRON::EngineVersionSetting::setEngineVersion(QUADRON::EngineVersionSetting::DefaultEngineVersion);
        AutoStaticBatch::resetEditorParts();
        ZEPH::WorldConfig::Load(R"({"partGameStaticBatch": false, "partEditorStaticBatch": true})");
        ShapeFixture::TearDown();
    }

    CountedShape* shape(std::size_t vertices, const V3& position = V3(0, 5, 0))
    {
        auto* made = make<CountedShape>();
        made->setNetworkOwner(QUADRON::BasePart::NoOwner);
        made->setPosition(position);
        made->setParent(scene->getRoot());
        made->setVertexCount(vertices);
        return made;
    }

    // The vertex total of each batch of the last partition, in batch id order.
    std::vector<std::int64_t> totals()
    {
        std::vector<std::int64_t> result;
        for (const auto& [id, elements] : batcher.getPartition())
        {
            std::int64_t total = 0;
            // The partition holds octree element ids, not shapes, so each id is looked up in the
            // octree to reach the shape and its count.
            for (const std::uint32_t element : elements)
                total += AutoStaticBatch::shapes()->vertexCount(*batcher.getOctree().getElement(element)->data);
            result.push_back(total);
        }
        return result;
    }

    bool noElementTwice()
    {
        std::set<std::uint32_t> seen;
        for (const auto& [id, elements] : batcher.getPartition())
            for (const std::uint32_t element : elements)
                if (!seen.insert(element).second)
                    return false;
        return true;
    }

    AutoStaticBatch batcher;
};

TEST_F(AutoStaticBatchTest, PartitionsOctantsByThreshold)
{
    struct Placed
    {
        std::size_t vertices;
        V3 centre;
        float half;
    };
    struct Case
    {
        const char* name;
        std::vector<Placed> shapes;
        std::vector<std::int64_t> expected;
    };
    // 40000 + 30000 is too much for one batch, while 30000 + 20000 fits and is passed up to the
    // parent. In the third case the box of half 60 covers the centre and fits in no child, so it
    // belongs to the parent; 50000 + 20000 is again too much, so the remainder closes as a batch
    // and the 20000 follow in another.
    const Case cases[] = {
        {"children of 40000 and 30000 make a batch each", {{40000, V3(-50, 0, 0), 0.5f}, {30000, V3(50, 0, 0), 0.5f}}, {40000, 30000}},
        {"children of 30000 and 20000 pass 50000 up", {{30000, V3(-50, 0, 0), 0.5f}, {20000, V3(50, 0, 0), 0.5f}}, {50000}},
        {"own shapes of 20000 go up over a remainder of 50000",
         {{30000, V3(-50, 0, 0), 0.5f}, {20000, V3(50, 0, 0), 0.5f}, {20000, V3(0, 0, 0), 60.0f}},
         {50000, 20000}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoStaticBatch fresh;
        std::vector<CountedShape*> made;
        for (const Placed& placed : c.shapes)
        {
            made.push_back(shape(placed.vertices));
            batcher.addShape(made.back(), around(placed.centre, placed.half));
        }
        batcher.partition(AutoStaticBatch::MaxBatchVertices, {});
        EXPECT_EQ(totals(), c.expected);
        EXPECT_TRUE(noElementTwice());
        // The batcher is shared by the cases, so its shapes must go before the next case counts
        // its totals.
        batcher.clear();
    }
}

TEST_F(AutoStaticBatchTest, SelectedShapesCloseTheirGroupAtTheIndexLimit)
{
    for (int i = 0; i < 3; ++i)
    {
        CountedShape* selected = shape(30000);
        batcher.addShape(selected, around(V3(i * 10.0f, 0, 0), 0.5f));
        batcher.setSelected(selected, true);
    }
    batcher.rebuild();
    ASSERT_EQ(batcher.getSelectedBatchIds().size(), 2u);
    // Two shapes make 60000; a third would make 90000 and pass the limit, so it opens a second
    // group.
    EXPECT_EQ(totals(), (std::vector<std::int64_t>{60000, 30000}));
    EXPECT_EQ(batcher.getBatches()[batcher.getSelectedBatchIds()[0]].vertices.size(), 60000u);
    EXPECT_TRUE(batcher.getBatches()[batcher.getSelectedBatchIds()[1]].dirty);
}

TEST_F(AutoStaticBatchTest, SavePartitionThresholdFollowsTheScene)
{
    ZEPH::WorldConfig::Load(R"({"partGameStaticBatch": true})");
    // A grid of 10 by 10 cubes of side 2, spaced 3 apart, so that they spread over many octants.
    // Together they hold 100 * 100 = 10000 vertices.
    for (int i = 0; i < 100; ++i)
        batcher.addShape(shape(100), around(V3(static_cast<float>(i % 10) * 3, 0, static_cast<float>(i / 10) * 3), 1.0f));
    batcher.rebuildForSave();
    // The threshold comes from the scene's total by whole-number division: 10000 / 14 = 714.
    EXPECT_EQ(batcher.getThreshold(), 10000 / 14);
    // An octant's own shapes may pass T together; they still form one batch.
    const std::vector<std::int64_t> batchTotals = totals();
    // Batches of at most 714 would number at least 15, but since an octant's own shapes may exceed
    // that, a looser bound is checked.
    EXPECT_GT(batchTotals.size(), 10u);
    std::int64_t sum = 0;
    for (const std::int64_t total : batchTotals)
        sum += total;
    // The full sum shows that no shape was lost or counted twice.
    EXPECT_EQ(sum, 10000);
    // A save build leaves nothing marked as changed, unlike rebuild(), after which a selected
    // batch is dirty.
    EXPECT_FALSE(batcher.getBatchesChanged());
    for (const auto& [id, batch] : batcher.getBatches())
        EXPECT_FALSE(batch.dirty);
}

TEST_F(AutoStaticBatchTest, AdmitsShapesByVersionAlphaAndSize)
{
    struct Case
    {
        const char* name;
        std::int32_t version;
        bool strict;
        bool anchored;
        float alpha;
        std::size_t vertices;
        bool batched;
        bool excluded; // named "" with batch -1
    };
    // As a float, 0.95 is stored as about 0.94999999, just under the double 0.95, and is refused.
    // Two kinds of refusal are told apart: a shape turned down within a version range is marked
    // with batch -1, while outside the ranges the test expects no more than that it is not found.
    const Case cases[] = {
        {"in the anchor range", 30000, false, false, 1.0f, 3, true, false},
        {"float 0.95 lies below 0.95", 30000, false, false, 0.95f, 3, false, true},
        {"0.951 is batched", 70000, false, false, 0.951f, 3, true, false},
        {"strict wants anchored", 75000, true, false, 1.0f, 3, false, true},
        {"strict and anchored", 75000, true, true, 1.0f, 3, true, false},
        {"type range, strict, static type", 25000, true, false, 1.0f, 3, true, false},
        {"outside every range", 40000, false, false, 1.0f, 3, false, false},
        {"below every range", 19999, false, false, 1.0f, 3, false, false},
        {"past the index limit", 30000, false, false, 1.0f, 70000, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QUADRON::EngineVersionSetting::setEngineVersion(c.version);
        // A batcher per case, so that neither shapes nor -1 marks carry over from the case before.
        AutoStaticBatch fresh;
        CountedShape* made = shape(c.vertices);
        made->setAlpha(c.alpha);
        made->setUseAnchor(c.anchored);
        fresh.addTree(scene->getRoot(), c.strict);
        EXPECT_EQ(fresh.findShape(made) != nullptr, c.batched);
        if (c.excluded)
        {
            EXPECT_EQ(fresh.getBatchOfShape(made->getInstanceID()), -1);
            EXPECT_EQ(fresh.getBatchName(made->getInstanceID()), "");
        }
        made->destroy();
    }
}

TEST_F(AutoStaticBatchTest, FlatShapeIsWidened)
{
    CountedShape* flat = shape(3);
    batcher.addShape(flat, ZEPH::Box(V3(0, 2, 0), V3(4, 2, 4)));
    ASSERT_NE(batcher.findShape(flat), nullptr);
    // The box has no height at y = 2. It grows by 0.1 on all sides, not just the flat ones: y
    // becomes 1.9 to 2.1, and x and z become -0.1 to 4.1.
    EXPECT_EQ(batcher.findShape(flat)->box, ZEPH::Box(V3(-0.1f, 1.9f, -0.1f), V3(4.1f, 2.1f, 4.1f)));
    EXPECT_EQ(batcher.getTotalVertices(), 3);
    batcher.removeRenderable(flat);
    EXPECT_EQ(batcher.getTotalVertices(), 0);
}

TEST_F(AutoStaticBatchTest, ChangesRebuildAfterTheirCountdowns)
{
    CountedShape* made = shape(3);
    batcher.addInstance(made);
    // An added shape waits ten ticks: nine build nothing and the tenth builds. This lets several
    // additions share one rebuild.
    for (int i = 0; i < 9; ++i)
        batcher.tick();
    EXPECT_EQ(batcher.getBuildCount(), 0u);
    batcher.tick();
    EXPECT_EQ(batcher.getBuildCount(), 1u);
    EXPECT_EQ(made->getStaticBatchNo(), "auto_batch_0");

    batcher.setSelected(made, true);
    // A change of selection doesn't wait the ten ticks but is built on the next one.
    batcher.tick();
    EXPECT_EQ(batcher.getBuildCount(), 2u);
    EXPECT_EQ(batcher.getSelectedBatchIds().size(), 1u);

    // The id is arbitrary; the change to the shared set is by itself enough to bring a rebuild on
    // the next tick.
    AutoStaticBatch::addEditorPart(12345);
    batcher.tick();
    EXPECT_EQ(batcher.getBuildCount(), 3u);
}

TEST_F(AutoStaticBatchTest, MoveWaitsOutTheQuietTime)
{
    batcher.translate(V3(1, 0, 0));
    for (int i = 0; i < 9; ++i)
    {
        batcher.tick();
        batcher.onShapeMoved();
        // The wait runs from translate(), not from the last onShapeMoved(): that call comes in
        // each round, and still the tenth round sets the rebuild pending.
        EXPECT_FALSE(batcher.isRebuildPending()) << i;
    }
    batcher.tick();
    batcher.onShapeMoved();
    EXPECT_TRUE(batcher.isRebuildPending());
    // One tick remains, in contrast to the ten after an added shape.
    EXPECT_EQ(batcher.getRebuildCountdown(), 1);
}

TEST_F(AutoStaticBatchTest, ChangedSelectedShapeIsAppendedAgain)
{
    CountedShape* made = shape(3);
    batcher.addInstance(made);
    batcher.setSelected(made, true);
    batcher.rebuild();
    const std::int32_t batchId = batcher.getSelectedBatchIds().at(0);
    // Cleared by hand, so that the flag seen below can only come from the change.
    batcher.getBatches()[batchId].dirty = false;
    made->setVertexCount(6);
    batcher.onShapeChanged(made);
    // The old vertices are replaced: 6, not 3 + 6 = 9.
    EXPECT_EQ(batcher.getBatches()[batchId].vertices.size(), 6u);
    EXPECT_TRUE(batcher.getBatches()[batchId].dirty);

    // Below the alpha limit the shape may no longer be batched, so reporting the change removes it
    // and starts the long countdown of 10.
    made->setAlpha(0.5f);
    batcher.onShapeChanged(made);
    EXPECT_EQ(batcher.findShape(made), nullptr);
    EXPECT_EQ(batcher.getRebuildCountdown(), 10);
}

TEST_F(AutoStaticBatchTest, ShapeInNoBatchKeepsItsName)
{
    CountedShape* made = shape(3);
    batcher.addInstance(made);
    batcher.rebuild();
    // Without surfaces the shape falls into no batch in the second rebuild, and the name and batch
    // id from the first one stay in place.
    made->dropSurfaces();
    batcher.rebuild();
    EXPECT_EQ(batcher.getBatchName(made->getInstanceID()), "auto_batch_0");
    EXPECT_EQ(made->getStaticBatchNo(), "auto_batch_0");
    EXPECT_EQ(batcher.getBatchOfShape(made->getInstanceID()), 0);
}

TEST_F(AutoStaticBatchTest, RemovedShapesLeaveThePartitionAndTheOthersStay)
{
    CountedShape* first = shape(1000);
    CountedShape* second = shape(2000);
    CountedShape* third = shape(4000);
    for (CountedShape* made : {first, second, third})
        batcher.addShape(made, around(V3(0, 0, 0), 1.0f));
    // The first and then the last of the shapes as added.
    batcher.removeRenderable(first);
    batcher.partition(AutoStaticBatch::MaxBatchVertices, {});
    // All three boxes are the same, so the shapes share an octant and one batch: 2000 + 4000 =
    // 6000 once the first is gone.
    EXPECT_EQ(totals(), std::vector<std::int64_t>{6000});
    batcher.removeRenderable(second);
    batcher.partition(AutoStaticBatch::MaxBatchVertices, {});
    EXPECT_EQ(totals(), std::vector<std::int64_t>{4000});
    EXPECT_EQ(batcher.getShapeCount(), 1u);
    // A removed shape can be added again and is counted like a new one: 4000 + 1000 = 5000.
    batcher.addShape(first, around(V3(0, 0, 0), 1.0f));
    batcher.partition(AutoStaticBatch::MaxBatchVertices, {});
    EXPECT_EQ(totals(), std::vector<std::int64_t>{5000});
}

// p' = M p + t of the batch's stored transform.
glm::vec3 apply(const float (&t)[12], const glm::vec3& p)
{
    // The first nine floats are the matrix row by row, and the last three are the translation. glm
    // stores its matrices by column, so the two can't be copied into each other directly.
    return glm::vec3(t[0] * p.x + t[1] * p.y + t[2] * p.z + t[9], t[3] * p.x + t[4] * p.y + t[5] * p.z + t[10],
                     t[6] * p.x + t[7] * p.y + t[8] * p.z + t[11]);
}

TEST_F(AutoStaticBatchTest, GroupTransformsMatchGlm)
{
    CountedShape* made = shape(3);
    batcher.addInstance(made);
    batcher.setSelected(made, true);
    batcher.rebuild();
    QUADRON::StaticBatchData& batch = batcher.getBatches()[batcher.getSelectedBatchIds().at(0)];
    // Set by hand to give a known centre of (2, 3, 4), the point that scaling has to keep fixed.
    batch.bounds = ZEPH::Box(V3(1, 1, 1), V3(3, 5, 7));

    const glm::vec3 centre(4, 0, -2);
    ZEPH::OrientedBox selection;
    selection.centre = V3(centre.x, centre.y, centre.z);
    const glm::vec3 axis = glm::normalize(glm::vec3(1, 2, 2));
    batcher.translate(V3(2, 3, 4));
    batcher.rotateAround(V3(axis.x, axis.y, axis.z), 30.0f, selection);
    glm::mat4 expected = glm::translate(glm::mat4(1.0f), glm::vec3(2, 3, 4));
    // Each new step is multiplied on the left, so it applies after the earlier ones.
    // rotateAround() takes degrees, while glm wants radians.
    expected = glm::translate(glm::mat4(1.0f), centre) * glm::rotate(glm::mat4(1.0f), glm::radians(30.0f), axis) *
               glm::translate(glm::mat4(1.0f), -centre) * expected;
    // The scaling pivot is the centre of the bounds after the move and the turn, so it has to be
    // worked out before the scale is added to the expected matrix.
    const glm::vec3 fixedPoint = glm::vec3(expected * glm::vec4(2, 3, 4, 1));
    batcher.scale(V3(2, 0.5f, 3));
    expected = glm::translate(glm::mat4(1.0f), fixedPoint) * glm::scale(glm::mat4(1.0f), glm::vec3(2, 0.5f, 3)) *
               glm::translate(glm::mat4(1.0f), -fixedPoint) * expected;

    for (const glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(1, -2, 3), glm::vec3(-5, 4, 0.5f)})
    {
        const glm::vec3 got = apply(batch.transform, p);
        const glm::vec3 want = glm::vec3(expected * glm::vec4(p, 1.0f));
        for (int axisIndex = 0; axisIndex < 3; ++axisIndex)
            EXPECT_NEAR(got[axisIndex], want[axisIndex], 1e-4f);
    }
    EXPECT_TRUE(batch.dirty);
    // Still the one build from rebuild(): moving a group changes its transform and marks it dirty
    // without building it again.
    EXPECT_EQ(batcher.getBuildCount(), 1u);
}

TEST_F(AutoStaticBatchTest, EditorPartsAreSharedAndBatchedApart)
{
    CountedShape* plain = shape(3);
    CountedShape* edited = shape(3, V3(40, 5, 0));
    AutoStaticBatch other;
    // Called through another batcher on purpose: the set of editor parts is static, so the mark
    // also holds for the batcher under test.
    other.addEditorPart(edited->getInstanceID());
    EXPECT_TRUE(AutoStaticBatch::getEditorPartsChanged());
    batcher.addInstance(plain);
    batcher.addInstance(edited);
    // One tick is enough although the shapes were only just added, because the changed set of
    // editor parts doesn't wait for the countdown. The build also clears the changed flag.
    batcher.tick();
    EXPECT_FALSE(AutoStaticBatch::getEditorPartsChanged());
    EXPECT_EQ(batcher.getBuildCount(), 1u);
    ASSERT_EQ(batcher.getEditorPartBatchIds().size(), 1u);
    EXPECT_EQ(batcher.getShapesOfBatch(batcher.getEditorPartBatchIds()[0])->count(edited->getInstanceID()), 1u);
    // Removing the shape also takes its id out of the shared set and clears its batch name.
    batcher.removeInstance(edited);
    EXPECT_FALSE(AutoStaticBatch::isEditorPart(edited->getInstanceID()));
    EXPECT_EQ(edited->getStaticBatchNo(), "");
}
}

namespace
{
// The scene reaches the world's editor batcher on its own in an editor world.
TEST_F(AutoStaticBatchTest, EditorWorldFollowsItsScene)
{
    // Switched on before the shape is added, so that the shape reaches the editor batcher by way
    // of the scene.
    world->setEditor(true);
    AutoStaticBatch& editor = world->getStaticBatchManager().getEditorAutoStaticBatch();
    QUADRON::EngineVersionSetting::setEngineVersion(30000);
    CSGShapeTest::TestShape* made = addShape();
    // Guards the checks below: a shape without surfaces would land in no batch and never get a
    // name.
    ASSERT_FALSE(made->getSurfaces().empty());
    EXPECT_NE(editor.findShape(made), nullptr);
    for (int i = 0; i < AutoStaticBatch::ChangeCountdown; ++i)
        scene->tick();
    EXPECT_EQ(made->getStaticBatchNo(), "auto_batch_0");

    made->setIsSelectInEditor(true);
    scene->tick();
    EXPECT_EQ(editor.getSelectedBatchIds().size(), 1u);

    // Hiding takes the shape out at once, without a tick, and showing it puts it back just as
    // directly.
    made->setIsVisibleInEditor(false);
    EXPECT_EQ(editor.findShape(made), nullptr);
    EXPECT_EQ(made->getStaticBatchNo(), "");
    made->setIsVisibleInEditor(true);
    EXPECT_NE(editor.findShape(made), nullptr);
    made->destroy();
    EXPECT_EQ(editor.findShape(made), nullptr);
    world->setEditor(false);
}

TEST_F(AutoStaticBatchTest, GameWorldLeavesTheEditorBatcherAlone)
{
    CSGShapeTest::TestShape* made = addShape();
    // The world was not made an editor world here, so adding a shape to the scene must leave the
    // editor batcher empty.
    EXPECT_EQ(world->getStaticBatchManager().getEditorAutoStaticBatch().getShapeCount(), 0u);
    made->destroy();
}
}
