/*
 * Runs LineRenderer nodes frame by frame and checks when their geometry is rebuilt, which render
 * queue takes the line, and how a node copes with changes between frames or in the middle of one.
 * The counting curve tallies the calls for its points, so a rise in pointCalls stands for a
 * rebuild. Queued renderables stay until a queue is cleared, so the tests empty it by hand before
 * they look at the next frame. Each test fails at once when the fixture has no renderer.
 */
#include "tests/client/linerender/LineRendererTestSupport.h"

#include "client/linerender/LineObjectFrame.h"
#include "engine/scene/Camera.h"

#include <functional>

namespace QUADRON
{
namespace
{
std::shared_ptr<CountingCurve> threePointCurve()
{
    auto curve = std::make_shared<CountingCurve>();
    curve->points = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    return curve;
}

// A curve whose answers first run what a script's curve functions may do to the node asking.
class MeddlingCurve final : public CountingCurve
{
public:
    // The meddling comes before the answer, so the node has already changed when the points
    // arrive. The method goes on using this curve afterwards, so whoever asks must keep it alive
    // until the call returns, even if the node has let go of it.
    std::vector<ZEPH::Vector3> getPoints(int count) override
    {
        if (duringPoints)
            meddle();
        return CountingCurve::getPoints(count);
    }
    // The same trap at the earlier question. It springs at each version query while duringPoints
    // is false.
    std::int64_t getVersion() override
    {
        if (!duringPoints)
            meddle();
        return CountingCurve::getVersion();
    }

    // Must be set before the node's first frame: calling an empty std::function throws.
    std::function<void()> meddle;
    bool duringPoints = false;
};

// A line and the two queues the tests move it between, after a first frame that drew it in "Scene".
struct LineInScene
{
    LineRenderer* node;
    // Points into the node's line object, so it is valid only as long as the node keeps that
    // object.
    ZEPH::Renderable* renderable;
    ZEPH::RenderQueue* scene;
    ZEPH::RenderQueue* transparent;
};

// Takes a line that already has a curve and a material, and hands it back with "Scene" emptied, so
// whatever a test finds there next was queued by a later frame. The check is an EXPECT because
// ASSERT does not compile in a function that returns a value.
LineInScene drawnOnceInScene(LineRenderer* node, ZEPH::SceneManager& manager)
{
    LineInScene line{node, &node->getLineObject()->getRenderable(), manager.getRenderQueue("Scene"),
                     manager.getRenderQueue("PartModel_Transparent")};
    node->updateRender();
    EXPECT_EQ(line.scene->getRenderables(), std::vector<ZEPH::Renderable*>{line.renderable});
    line.scene->clearRenderables();
    return line;
}
}

TEST_F(LineRendererTest, AStillLineIsRebuiltOnlyForANewVersionAMoveAColourOrAWidth)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto curve = threePointCurve();
    LineRenderer* node = line(curve);
    // Three frames cost one call for points: the first builds, the other two find the version,
    // place and width unchanged.
    for (int frame = 0; frame < 3; ++frame)
        node->updateRender();
    EXPECT_EQ(curve->pointCalls, 1) << "version 7 every frame";

    node->setWidth(2.0f);
    node->updateRender();
    // The second frame shows that one setWidth costs one rebuild and does not leave the line
    // rebuilding.
    node->updateRender();
    EXPECT_EQ(curve->pointCalls, 2) << "setWidth";

    node->setSegmentLength(0.5f);
    node->updateRender();
    EXPECT_EQ(curve->pointCalls, 2) << "setSegmentLength alone";

    // This curve also answers version 7. The node compares version numbers and not curves, so it
    // does not notice the exchange until something else forces a rebuild.
    auto sameVersion = threePointCurve();
    node->setCurve(sameVersion);
    node->updateRender();
    EXPECT_EQ(sameVersion->pointCalls, 0) << "a new curve of the same version on a still node";

    node->setPosition({0.0f, 1.0f, 0.0f});
    node->updateRender();
    node->updateRender();
    EXPECT_EQ(sameVersion->pointCalls, 1) << "the node moved";

    // A turn leaves the basis to be rebuilt at its next read, which the frame makes.
    node->setRotation({0.0f, 90.0f, 0.0f});
    node->updateRender();
    node->updateRender();
    EXPECT_EQ(sameVersion->pointCalls, 2) << "the node turned";

    sameVersion->version = 8;
    node->updateRender();
    EXPECT_EQ(sameVersion->pointCalls, 3) << "a new version";

    // -1 never counts as unchanged: two frames add two calls, 3 + 2 = 5.
    sameVersion->version = -1;
    node->updateRender();
    node->updateRender();
    EXPECT_EQ(sameVersion->pointCalls, 5) << "version -1 every frame";

    // A node never in a scene, whose curve is -1 from its first frame.
    auto unknown = threePointCurve();
    unknown->version = -1;
    // Made directly and not through line(), so it enters no scene and has to borrow a material.
    LineRenderer outside;
    outside.setMaterial(node->getMaterial());
    outside.setCurve(unknown);
    outside.updateRender();
    outside.updateRender();
    EXPECT_EQ(unknown->pointCalls, 2) << "version -1 from the first frame";
    // The node lives on the stack and is deleted at the end of the scope, so it is marked removed
    // first.
    outside.markRemoved();
}

TEST_F(LineRendererTest, TooFewPointsKeepTheLastGeometry)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto curve = threePointCurve();
    LineRenderer* node = line(curve);
    node->updateRender();
    const std::vector<std::uint8_t> before = vertexBytes(node);
    ASSERT_EQ(before.size(), 8u * 52u);

    // One point and then none: neither makes a segment, so there is nothing to replace the old
    // geometry with.
    for (std::vector<ZEPH::Vector3> points : {std::vector<ZEPH::Vector3>{{5, 5, 5}}, std::vector<ZEPH::Vector3>{}})
    {
        curve->points = points;
        // Without a new version the still line would not ask for its points at all, and the
        // unchanged bytes would prove nothing.
        curve->version += 1;
        node->updateRender();
        EXPECT_TRUE(node->getLineObject()->hasGeometry());
        EXPECT_EQ(vertexBytes(node), before);
    }
}

// A rebuild that ends with no vertices (no points, or no renderer to take them) takes the line's
// geometry: its buffers go and no frame queues it; the next rebuild with points queues it again.
TEST_F(LineRendererTest, ALineThatLosesItsGeometryIsQueuedNoMoreUntilItHasSomeAgain)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto curve = threePointCurve();
    const auto [node, renderable, scene, transparent] = drawnOnceInScene(line(curve), *m_pScene);
    LineObject* object = node->getLineObject();

    // Finishing without having been given points stands in for a rebuild that ends empty.
    object->finish();
    EXPECT_FALSE(object->hasGeometry());
    EXPECT_EQ(object->getRenderInput()->vertexBuffer, nullptr);
    EXPECT_EQ(object->getRenderInput()->indexBuffer, nullptr);
    // Asked directly, the object must decline to queue itself, since its buffers are gone.
    object->queueForFrame();
    EXPECT_TRUE(scene->getRenderables().empty());

    // The node has not moved, so a new version is what makes it ask for points again.
    curve->version += 1;
    node->updateRender();
    EXPECT_TRUE(object->hasGeometry());
    EXPECT_EQ(vertexBytes(node).size(), 8u * 52u);
    EXPECT_EQ(scene->getRenderables(), std::vector<ZEPH::Renderable*>{renderable});
    scene->clearRenderables();
}

TEST_F(LineRendererTest, LeavingAndEnteringTheSceneRebuildsOnceWithTheSameCurve)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto curve = threePointCurve();
    LineRenderer* node = line(curve);
    node->updateRender();
    // The node gives up its line object and its place in the list here; the notification with 1
    // below brings both back.
    node->notification(2, false);
    EXPECT_EQ(node->getLineObject(), nullptr);
    EXPECT_EQ(node->getListIndex(), -1);
    node->setSegmentLength(4.0f); // dropped: no line object
    node->notification(1, false);
    node->updateRender();
    node->updateRender();
    // One call before leaving and one after coming back, although the version stayed 7: the new
    // line object starts without geometry. The last frame adds none.
    EXPECT_EQ(curve->pointCalls, 2);
    // The 4.0 set while the node was outside is not remembered for the new object.
    EXPECT_EQ(node->getLineObject()->getSegmentLength(), 0.0f);
    EXPECT_TRUE(node->getLineObject()->hasGeometry());
}

TEST_F(LineRendererTest, EachFrameTickTakesTheScreenSizeAndTheActiveCamerasNearPlaneAsTheyStand)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    LineRenderer* node = line(threePointCurve());
    ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    // The plane is read afresh at each call, so the checks compare with the camera as it stands
    // and not with a saved copy.
    const auto nearPlane = [camera] {
        const ZEPH::Plane& plane = camera->getFrustumPlanes()[ZEPH::Camera::NearPlane];
        return ZEPH::Vector4(plane.normal.x, plane.normal.y, plane.normal.z, plane.d);
    };
    m_pRenderer->setScreenSize(1920, 1080);
    LineRenderer::RenderTick(0.0f);
    // The height is held at 900 and the width follows the aspect: 1920 / 1080 * 900 = 1600, and
    // for 800 by 1200 below, 800 / 1200 * 900 = 600.
    EXPECT_FLOAT_EQ(LineObject::screenSize().x, 1600.0f);
    EXPECT_FLOAT_EQ(LineObject::screenSize().y, 900.0f);
    EXPECT_EQ(LineObject::nearPlaneInfo(), nearPlane());

    // Resized and moved between two frames: the next frame shows both.
    const ZEPH::Vector4 before = nearPlane();
    m_pRenderer->setScreenSize(800, 1200);
    // Moving along the view direction shifts the near plane's distance; a sideways move would
    // leave the plane as it was.
    camera->setPosition(camera->getPosition() + camera->getDirection() * 40.0f);
    camera->update();
    // Makes sure the plane really changed, or the last comparison could pass with a stale value.
    ASSERT_NE(nearPlane(), before);
    LineRenderer::RenderTick(0.0f);
    EXPECT_FLOAT_EQ(LineObject::screenSize().x, 600.0f);
    EXPECT_FLOAT_EQ(LineObject::screenSize().y, 900.0f);
    EXPECT_EQ(LineObject::nearPlaneInfo(), nearPlane());

    // The material reads both shared values by address.
    ZEPH::Material* material = node->getMaterial();
    // Equal addresses mean that new values reach the material without being set again, so the
    // shared values must stay where they are in memory.
    EXPECT_EQ(material->findShaderParamValue("screenSize"), &LineObject::screenSize());
    EXPECT_EQ(material->findShaderParamValue("nearPlaneInfo"), &LineObject::nearPlaneInfo());
}

TEST_F(LineRendererTest, TheMaterialsQueueNameChoosesTheQueueAndAutoMeansScene)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        const char* queueName;
        // Null means that neither queue may hold the line: an unknown name falls back to nothing,
        // not to "Scene".
        const char* drawnIn;
    };
    const Case cases[] = {{"auto", "Scene"}, {"PartModel_Transparent", "PartModel_Transparent"}, {"NoSuchQueue", nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.queueName);
        ZEPH::Material* material = colourMaterial(ZEPH::Color(1, 1, 1, 1), false);
        material->renderQueue = c.queueName;
        LineRenderer* node = line(threePointCurve(), material);
        node->updateRender();
        // Both queues are searched in each case, so a line queued twice or in the wrong place is
        // caught as well.
        for (const char* name : {"Scene", "PartModel_Transparent"})
        {
            ZEPH::RenderQueue* queue = m_pScene->getRenderQueue(name);
            const auto& drawn = queue->getRenderables();
            const bool queued = std::find(drawn.begin(), drawn.end(), &node->getLineObject()->getRenderable()) != drawn.end();
            EXPECT_EQ(queued, c.drawnIn != nullptr && std::string(name) == c.drawnIn) << name;
            queue->clearRenderables();
        }
    }
}

TEST_F(LineRendererTest, ANewQueueNameOfTheMaterialMovesTheLineThereAtTheNextFrame)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const auto [node, renderable, scene, transparent] = drawnOnceInScene(line(threePointCurve()), *m_pScene);
    // The name is changed inside the material and the node is not told, so the frame itself has to
    // look at it again.
    node->getMaterial()->renderQueue = "PartModel_Transparent";
    node->updateRender();
    EXPECT_TRUE(scene->getRenderables().empty());
    EXPECT_EQ(transparent->getRenderables(), std::vector<ZEPH::Renderable*>{renderable});
    transparent->clearRenderables();
}

TEST_F(LineRendererTest, AChangedQueueListOrAnotherMaterialMovesTheLineAtTheNextFrame)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const auto [node, renderable, scene, transparent] = drawnOnceInScene(line(threePointCurve()), *m_pScene);
    const std::vector<ZEPH::Renderable*> just{renderable};

    // A queue of the same name put first is the first of the name from the next frame on; gone
    // again, the old one is.
    ZEPH::RenderQueueList& queues = m_pScene->getRenderQueues();
    auto earlier = std::make_unique<ZEPH::RenderQueue>("Scene");
    // The list holds bare pointers and earlier owns the queue, so it must come off the list before
    // earlier goes out of scope.
    queues.insert(queues.begin(), earlier.get());
    node->updateRender();
    // With two queues named "Scene", the first in the list wins. A queue remembered from the last
    // frame would be the wrong one.
    EXPECT_EQ(earlier->getRenderables(), just);
    EXPECT_TRUE(scene->getRenderables().empty());
    earlier->clearRenderables();
    queues.erase(queues.begin());
    node->updateRender();
    EXPECT_EQ(scene->getRenderables(), just);
    scene->clearRenderables();

    // Another material naming another queue, then the first material again.
    ZEPH::Material* first = node->getMaterial();
    ZEPH::Material* other = colourMaterial(ZEPH::Color(1, 0, 0, 1), false);
    other->renderQueue = "PartModel_Transparent";
    node->setMaterial(other);
    node->updateRender();
    // The renderable must follow the node to the new material, not just change queues.
    EXPECT_EQ(renderable->getMaterial(), other);
    EXPECT_EQ(transparent->getRenderables(), just);
    EXPECT_TRUE(scene->getRenderables().empty());
    transparent->clearRenderables();
    // Going back checks that nothing of the other material's queue sticks.
    node->setMaterial(first);
    node->updateRender();
    EXPECT_EQ(renderable->getMaterial(), first);
    EXPECT_EQ(scene->getRenderables(), just);
    scene->clearRenderables();
}

TEST_F(LineRendererTest, NoCurveOrNoMaterialDrawsNothingAndOutsideTheClientWorldNothingIsListed)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    LineRenderer* node = line(nullptr);
    node->updateRender();
    EXPECT_TRUE(m_pScene->getRenderQueue("Scene")->getRenderables().empty());
    auto curve = threePointCurve();
    node->setCurve(curve);
    // Now there is a curve but no material. The node does not even ask for points, so the count
    // stays 0.
    node->setMaterial(nullptr);
    node->updateRender();
    EXPECT_EQ(curve->pointCalls, 0);

    // The fixture's world goes first, so the node below enters while just a plain World exists.
    m_pWorld.reset();
    auto plain = std::make_unique<World>();
    LineRenderer outside;
    outside.notification(1, false);
    // -1 marks a node that is not in the list.
    EXPECT_EQ(outside.getListIndex(), -1);
    EXPECT_NE(outside.getLineObject(), nullptr) << "the constructor's line object stays";
    outside.markRemoved();
}

TEST_F(LineRendererTest, RemovingTheMiddleOfThreeListedNodesMovesTheLastIntoItsPlace)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    LineRenderer* first = line(threePointCurve());
    LineRenderer* middle = line(threePointCurve());
    LineRenderer* last = line(threePointCurve());
    middle->notification(2, false);
    // The list stays without gaps and the last node's stored index drops from 2 to 1. A stale 2
    // would point past the end at its own removal.
    EXPECT_EQ(LineRenderer::List::getNodes(), (std::vector<LineRenderer*>{first, last}));
    EXPECT_EQ(first->getListIndex(), 0);
    EXPECT_EQ(last->getListIndex(), 1);
    EXPECT_EQ(middle->getListIndex(), -1);
}

TEST_F(LineRendererTest, ACurveThatTakesItsNodeOutOfTheSceneOrIsReplacedWhileAskedEndsTheFrameSafely)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // A script's curve may set the node's parent to nil (the node leaves the scene, and its line
    // object goes) or give the node another curve, while the frame waits for its answer.
    struct Case
    {
        const char* name;
        bool duringPoints;
        bool leaveScene;
    };
    const Case cases[] = {
        {"leaves the scene while asked its version", false, true},
        {"leaves the scene while asked its points", true, true},
        {"is replaced while asked its version", false, false},
        {"is replaced while asked its points", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto curve = std::make_shared<MeddlingCurve>();
        curve->points = threePointCurve()->points;
        curve->duringPoints = c.duringPoints;
        LineRenderer* node = line(curve);
        auto next = threePointCurve();
        // The function holds the node by bare pointer and shares the next curve. It does not
        // capture its own curve, which would then keep itself alive and never expire.
        curve->meddle = [node, next, leave = c.leaveScene] {
            if (leave)
                node->notification(2, true);
            else
                node->setCurve(next);
        };
        // The node holds the only count, as it holds a script's curve.
        const std::weak_ptr<MeddlingCurve> asked = curve;
        curve.reset();
        node->updateRender();
        EXPECT_EQ(node->getLineObject() == nullptr, c.leaveScene);
        // A node that left the scene still has its curve, so it expires only in the two cases that
        // replace it.
        EXPECT_EQ(asked.expired(), !c.leaveScene) << "a replaced curve goes when the frame ends";
        if (c.leaveScene)
        {
            EXPECT_TRUE(m_pScene->getRenderQueue("Scene")->getRenderables().empty());
            // The line object is gone in these cases, so there is no next frame to check.
            continue;
        }
        m_pScene->getRenderQueue("Scene")->clearRenderables();
        node->updateRender();
        // Replaced while asked its points, the old curve had already given version 7 and the
        // geometry was built from it; the new curve answers 7 too, so nothing is asked. Replaced
        // while asked its version, no points were taken yet, so the next frame asks the new curve
        // once.
        EXPECT_EQ(next->pointCalls, c.duringPoints ? 0 : 1) << "the new curve draws from the next frame";
        m_pScene->getRenderQueue("Scene")->clearRenderables();
        node->setCurve(threePointCurve());
        // The remaining count is the local variable. The copy inside the meddling function went
        // with the old curve, and the node dropped its own in setCurve.
        EXPECT_EQ(next.use_count(), 1) << "a curve replaced between frames goes at once";
    }
}
}
