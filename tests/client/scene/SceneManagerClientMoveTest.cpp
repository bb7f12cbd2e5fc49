#include "client/scene/RenderableBase.h"
#include "client/scene/SceneClient.h"
#include "client/scene/SceneManagerClient.h"
#include "engine/gizmo/GizmoTransformBase.h"
#include "logic/instance/Workspace.h"
#include "logic/world/KeyBinding.h"
#include "tests/logic/csg/CSGShapeTestSupport.h"
#include "tests/client/world/QuadronPickSupport.h"

#include <gtest/gtest.h>

namespace QuadronTest
{
namespace
{
using ZEPH::Vector2;
using ZEPH::Vector3;
using NodeList = QUADRON::SceneManagerClient::NodeList;

// A unit box part that the client scene files under its box, as the drawn part kinds are.
class FiledPart : public PickPart, public QUADRON::RenderableBase
{
};

// A part that answers to the class "Model", as the model kinds do.
class ModelPart : public FiledPart
{
public:
    bool isA(const ZEPH::String& className) const override { return className == "Model" || FiledPart::isA(className); }
};

// A unit box CSG shape, filed by the client scene, with its surfaces built.
class FiledShape : public CSGShapeTest::TestShape, public QUADRON::RenderableBase
{
};

// A gizmo of a kind that draws nothing.
class StillGizmo : public ZEPH::GizmoTransformBase
{
public:
    explicit StillGizmo(std::int32_t kind) { m_type = kind; }
    bool touchBegin(const ZEPH::Vector2&) override { return false; }
    void render(float) override {}
};

// The pick world with its client scene current in the scene manager and a block floor whose top
// is at y = 1 from -4 to 4 in x and z. The camera looks straight down through the screen centre.
class MovePartsTest : public QuadronPickFixture
{
protected:
    static constexpr float FloorTop = 1.0f;

    void SetUp() override
    {
        QuadronPickFixture::SetUp();
        manager = dynamic_cast<QUADRON::SceneManagerClient*>(quadron->world->getSceneManager());
        ASSERT_NE(manager, nullptr);
        scene = dynamic_cast<QUADRON::SceneClient*>(map->obtainScene());
        ASSERT_NE(scene, nullptr);
        manager->setCurScene(scene);
        for (int x = -4; x < 4; ++x)
            for (int z = -4; z < 4; ++z)
                setBlock(QUADRON::BlockPos{x, 0, z}, SolidBlock);
        camera->setActive();
        // Blocks are picked for a player; it stands far above the floor.
        addPlayer();
        // Away from every box, so a grab ray meets none.
        quadron->gameSettings->setLastMousePos(0.0f, 0.0f);
    }

    void TearDown() override
    {
        manager->endMoveParts();
        manager->setGizmo(nullptr);
        manager->setCurScene(nullptr);
        QUADRON::KeyBinding::setKeyPressingByCode(86, false);
        QuadronPickFixture::TearDown();
    }

    template <typename Kind = FiledPart>
    Kind* addFiledPart(const Vector3& centre, const Vector3& size = Vector3(1.0f, 1.0f, 1.0f))
    {
        auto* part = new Kind();
        parts.push_back(part->getRuntimeID());
        part->setPosition(centre);
        part->setScale(size);
        part->setParent(scene->getRoot());
        part->setNetworkOwner(QUADRON::BasePart::NoOwner);
        // In the world as the part kinds are, so the body follows the part.
        part->buildCollider(true);
        part->addToPhysicsWorld();
        scene->addRenderable(part, part->getWorldAABB(false));
        return part;
    }

    // A step at the screen centre with the camera 20 above the floor, looking down at (x, z) on
    // it, tilted by a hundredth: a camera looking straight down has no up.
    void stepAbove(const NodeList& moved, float x, float z)
    {
        aimAt(x, z);
        manager->rayMoveParts(moved, Vector2(50.0f, 50.0f), 100.0f);
    }

    void aimAt(float x, float z)
    {
        constexpr float tilt = 0.01f;
        aim(Vector3(x, 20.0f, z - tilt * (20.0f - FloorTop)), Vector3(0.0f, -1.0f, tilt).normalisedCopy());
    }

    FiledShape* addFiledShape(const Vector3& centre, bool selected)
    {
        auto* shape = new FiledShape();
        parts.push_back(shape->getRuntimeID());
        shape->setPosition(centre);
        shape->setParent(scene->getRoot());
        shape->setNetworkOwner(QUADRON::BasePart::NoOwner);
        shape->buildSurfaces();
        shape->finishShapeBuild();
        shape->buildCollider(true);
        shape->addToPhysicsWorld();
        shape->setIsSelectInEditor(selected);
        scene->addRenderable(shape, shape->getWorldAABB(false));
        return shape;
    }

    // The gizmo as the frame's drawing records it.
    void useGizmo(StillGizmo& gizmo)
    {
        manager->setGizmo(&gizmo);
        manager->setCurScene(nullptr);
        manager->renderScenes(0.0f, 0.0f);
        manager->setCurScene(scene);
    }

    // The editor's pick with the camera over (x, z) and the pointer at the screen centre, or a
    // hundredth of a pixel beside it, so the pointer moved since the last pick.
    void pickAt(float x, float z)
    {
        aimAt(x, z);
        m_bPointerAside = !m_bPointerAside;
        quadron->gameSettings->setLastMousePos(m_bPointerAside ? 50.01f : 50.0f, 50.0f);
        ZEPH::RayHit hit;
        manager->pickScreenPoint(50.0f, 50.0f, hit);
    }

    static Vector3 centreOf(const NodeList& nodes) { return QUADRON::SceneManagerClient::partsBox(nodes).getCenter(); }

    QUADRON::SceneManagerClient* manager = nullptr;
    QUADRON::SceneClient* scene = nullptr;

private:
    bool m_bPointerAside = false;
};

TEST_F(MovePartsTest, SnappingIsOnFromAnIntervalOfAThousandth)
{
    EXPECT_FALSE(manager->setMoveInterval(0.0005f));
    EXPECT_TRUE(manager->setMoveInterval(0.001f));
}

TEST_F(MovePartsTest, AStepPutsTheBoxOnTheSurfaceAndSnapsOnlyDuringAMove)
{
    const NodeList moved{addFiledPart(Vector3(20.0f, 30.0f, 20.0f))};
    ASSERT_TRUE(manager->setMoveInterval(1.0f));
    stepAbove(moved, 1.7f, 0.3f);
    // Outside a move: the box's bottom on the hit point, its centre over it.
    EXPECT_NEAR(centreOf(moved).x, 1.7f, 1e-4f);
    EXPECT_NEAR(centreOf(moved).y, FloorTop + 0.5f, 1e-4f);
    EXPECT_NEAR(centreOf(moved).z, 0.3f, 1e-4f);

    manager->startMoveParts(moved);
    struct Case
    {
        float x, z;
        Vector2 expected; // the box centre's x and z
    };
    const Case cases[] = {
        {1.7f, 2.3f, {1.0f, 2.0f}},
        {-0.5f, 2.4f, {0.0f, 2.0f}},
        {0.5f, 2.6f, {0.0f, 2.0f}},
        // (2, 0) after (0, 2) is another point though as long.
        {2.2f, 0.4f, {2.0f, 0.0f}},
        {0.3f, 2.2f, {0.0f, 2.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        stepAbove(moved, c.x, c.z);
        EXPECT_NEAR(centreOf(moved).x, c.expected.x, 1e-4f);
        EXPECT_NEAR(centreOf(moved).z, c.expected.y, 1e-4f);
        EXPECT_NEAR(centreOf(moved).y, FloorTop + 0.5f, 1e-4f);
    }
    // The same snapped point over a higher surface: only y follows.
    setBlock(QUADRON::BlockPos{0, 1, 2}, SolidBlock);
    stepAbove(moved, 0.4f, 2.5f);
    EXPECT_NEAR(centreOf(moved).x, 0.0f, 1e-4f);
    EXPECT_NEAR(centreOf(moved).z, 2.0f, 1e-4f);
    EXPECT_NEAR(centreOf(moved).y, FloorTop + 1.5f, 1e-4f);

    manager->endMoveParts();
    stepAbove(moved, -0.5f, 0.5f);
    EXPECT_NEAR(centreOf(moved).x, -0.5f, 1e-4f);
}

TEST_F(MovePartsTest, TheMovedPartsAreSeenThroughAndAStepThatMovesNothingKeepsTheFaces)
{
    FiledPart* base = addFiledPart(Vector3(0.5f, 1.5f, 0.5f));
    FiledPart* moving = addFiledPart(Vector3(0.5f, 8.5f, 0.5f));
    const NodeList moved{moving};
    // The moved part lies between the camera and the base: the step looks past it.
    stepAbove(moved, 0.5f, 0.5f);
    // Bullet's ray meets a part's box within a hundredth.
    EXPECT_NEAR(centreOf(moved).y, 2.5f, 0.01f);
    ASSERT_EQ(manager->getTouchFaces().size(), 2u);
    EXPECT_EQ(manager->getTouchFaces()[0], QUADRON::SceneManagerClient::findTouchFace(base, moving));
    EXPECT_EQ(manager->getTouchFaces()[0].size(), 4u);
    // The same step again offsets by nothing: it neither moves nor refreshes the faces.
    const Vector3 placed = centreOf(moved);
    manager->clearTouchFaceInfo();
    stepAbove(moved, 0.5f, 0.5f);
    EXPECT_EQ(centreOf(moved), placed);
    EXPECT_TRUE(manager->getTouchFaces().empty());
}

TEST_F(MovePartsTest, APartTurnedUnderThePointerTakesTheOffsetAlongTheRayAndNeverSnaps)
{
    FiledPart* turned = addFiledPart(Vector3(0.5f, 1.5f, 0.5f));
    turned->setRotation(Vector3(0.0f, 30.0f, 0.0f));
    const NodeList moved{addFiledPart(Vector3(20.0f, 30.0f, 20.0f))};
    manager->startMoveParts(moved);
    ASSERT_TRUE(manager->setMoveInterval(1.0f));
    stepAbove(moved, 0.7f, 0.6f);
    // The sweeps hit nothing: the whole way to the hit on top of the turned part's body.
    // The camera's tilt aims at the floor: a hundredth off in z on the part's top.
    EXPECT_NEAR(centreOf(moved).x, 0.7f, 0.01f);
    EXPECT_NEAR(centreOf(moved).y, 2.0f, 0.01f);
    EXPECT_NEAR(centreOf(moved).z, 0.59f, 0.01f);
}

TEST_F(MovePartsTest, APartDestroyedDuringAMoveLeavesTheStoredList)
{
    FiledPart* first = addFiledPart(Vector3(20.0f, 30.0f, 20.0f));
    FiledPart* second = addFiledPart(Vector3(22.0f, 30.0f, 20.0f));
    manager->startMoveParts({first, second});
    ASSERT_TRUE(manager->setMoveInterval(1.0f));
    first->destroy();
    quadron->world->getSceneManager()->processRemoveList();
    EXPECT_EQ(manager->getCurMoveParts(), NodeList{second});
    // The snap reads the stored list's box: only the part still there counts.
    stepAbove({second}, 1.7f, 2.3f);
    EXPECT_NEAR(centreOf({second}).x, 1.0f, 1e-4f);
    EXPECT_NEAR(centreOf({second}).z, 2.0f, 1e-4f);
}

TEST_F(MovePartsTest, ASnapNearTheEdgeOfTheHitPartMakesTheSelectionFlushWithIt)
{
    // 4 wide from x = -1.5 to 2.5, its top at y = 2.
    addFiledPart(Vector3(0.5f, 1.5f, 0.5f), Vector3(4.0f, 1.0f, 4.0f));
    const NodeList moved{addFiledPart(Vector3(20.0f, 30.0f, 20.0f))};
    manager->startMoveParts(moved);
    ASSERT_TRUE(manager->setMoveInterval(1.0f));
    stepAbove(moved, 2.3f, 0.5f);
    // Sx = trunc(1.8) = 1 lies within an interval of A = 2 - 1/2, so c = 0.5 + A; the top face's
    // normal pushes nothing sideways.
    EXPECT_NEAR(centreOf(moved).x, 2.0f, 1e-4f);
    EXPECT_NEAR(centreOf(moved).z, 0.5f, 1e-4f);
    EXPECT_NEAR(centreOf(moved).y, 2.5f, 0.01f);
}

TEST_F(MovePartsTest, TouchFacesOfStackedCubesAndLargeSelections)
{
    FiledPart* lower = addFiledPart(Vector3(10.0f, 0.5f, 10.0f));
    FiledPart* upper = addFiledPart(Vector3(10.0f, 1.5f, 10.0f));
    manager->updateTouchFaces({upper});
    const std::vector<QUADRON::SceneManagerClient::Polygon> expected{
        {lower->getWorldOBB().getCorner(2), lower->getWorldOBB().getCorner(6), lower->getWorldOBB().getCorner(7),
         lower->getWorldOBB().getCorner(3)},
        {upper->getWorldOBB().getCorner(0), upper->getWorldOBB().getCorner(4), upper->getWorldOBB().getCorner(5),
         upper->getWorldOBB().getCorner(1)}};
    EXPECT_EQ(manager->getTouchFaces(), expected);

    // A refresh written over a longer list lists only its own faces.
    FiledPart* beside = addFiledPart(Vector3(9.0f, 1.5f, 10.0f));
    manager->updateTouchFaces({upper});
    EXPECT_EQ(manager->getTouchFaces().size(), 4u);
    beside->setPosition(Vector3(9.0f, 5.5f, 10.0f));
    manager->updateTouchFaces({upper});
    EXPECT_EQ(manager->getTouchFaces(), expected);

    // An empty list keeps the faces; three moved parts among more than two nodes leave none.
    manager->updateTouchFaces({});
    EXPECT_EQ(manager->getTouchFaces(), expected);
    FiledPart* third = addFiledPart(Vector3(11.0f, 0.5f, 10.0f));
    FiledPart* fourth = addFiledPart(Vector3(11.0f, 1.5f, 10.0f));
    manager->updateTouchFaces({upper, third, fourth});
    EXPECT_TRUE(manager->getTouchFaces().empty());

    // A model resting on the lower cube contributes no faces.
    upper->destroy();
    ModelPart* model = addFiledPart<ModelPart>(Vector3(10.0f, 1.5f, 10.0f));
    manager->updateTouchFaces({model});
    EXPECT_TRUE(manager->getTouchFaces().empty());
}

TEST_F(MovePartsTest, APickDuringAMoveCollectsNoSelectionAndShowsNoDragFaces)
{
    addFiledShape(Vector3(0.5f, 1.5f, 0.5f), false);
    FiledShape* upper = addFiledShape(Vector3(0.5f, 2.5f, 0.5f), true);
    quadron->gameSettings->transformGizmoDragging = true;
    manager->startMoveParts({upper});
    pickAt(3.0f, 3.0f);
    EXPECT_TRUE(manager->getTouchFaces().empty());
    manager->endMoveParts();
    pickAt(3.0f, 3.0f);
    EXPECT_EQ(manager->getTouchFaces().size(), 2u);
}

TEST_F(MovePartsTest, TheVertexKeyPutsTheMoveGizmosPivotOnTheNearestVertexUntilReleased)
{
    FiledShape* shape = addFiledShape(Vector3(0.5f, 1.5f, 0.5f), true);
    ASSERT_FALSE(shape->getSurfaces().empty());
    StillGizmo rotate(ZEPH::GizmoTransformBase::KindRotate);
    useGizmo(rotate);
    QUADRON::KeyBinding::setKeyPressingByCode(86, true);
    ASSERT_TRUE(QUADRON::KeyBinding::isKeyNamePressing("key.vertexAlignment"));
    pickAt(0.8f, 0.7f);
    EXPECT_EQ(rotate.getPosition(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(rotate.isPivotFromVertex());

    StillGizmo move(ZEPH::GizmoTransformBase::KindMove);
    useGizmo(move);
    pickAt(0.8f, 0.7f);
    EXPECT_EQ(move.getPosition(), Vector3(1.0f, 2.0f, 1.0f));
    EXPECT_EQ(move.getOffset(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(move.isPivotFromVertex());
    EXPECT_EQ(manager->getPivotMarkers().size(), 1u);

    // Released: the gizmo goes back to the selection's centre at the next pick after a move.
    QUADRON::KeyBinding::setKeyPressingByCode(86, false);
    pickAt(0.8f, 0.7f);
    EXPECT_EQ(move.getPosition(), Vector3(0.5f, 1.5f, 0.5f));
    EXPECT_EQ(move.getOffset(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(move.isPivotFromVertex());
}

TEST_F(MovePartsTest, ADraggedSelectionSnapsOntoANearVertexOnceAndNotFromFiveAway)
{
    FiledShape* selected = addFiledShape(Vector3(0.5f, 1.5f, 0.5f), true);
    FiledShape* neighbour = addFiledShape(Vector3(3.5f, 1.5f, 0.5f), false);
    // Not a kind with vertices: passed over.
    addFiledPart(Vector3(2.0f, 1.5f, -2.5f));
    StillGizmo move(ZEPH::GizmoTransformBase::KindMove);
    useGizmo(move);
    move.setDragging(true);
    move.setPivotFromVertex(true);
    move.setOffset(Vector3(0.5f, 0.5f, 0.5f));
    QUADRON::KeyBinding::setKeyPressingByCode(86, true);

    // The floor 6 from the neighbour's nearest vertex: no snap.
    pickAt(-3.5f, 0.5f);
    EXPECT_EQ(selected->getPosition(), Vector3(0.5f, 1.5f, 0.5f));
    EXPECT_EQ(manager->getSnapVertices().size(), neighbour->getSurfaces().back().positions.size());

    pickAt(3.1f, 0.9f);
    EXPECT_EQ(manager->getSnapVertex(), Vector3(3.0f, 2.0f, 1.0f));
    EXPECT_EQ(selected->getPosition(), Vector3(2.5f, 1.5f, 0.5f));
    EXPECT_EQ(move.getPosition(), Vector3(3.0f, 2.0f, 1.0f));

    // The same vertex again moves nothing.
    selected->setPosition(Vector3(0.5f, 1.5f, 0.5f));
    pickAt(3.1f, 0.9f);
    EXPECT_EQ(selected->getPosition(), Vector3(0.5f, 1.5f, 0.5f));
}
}
}
