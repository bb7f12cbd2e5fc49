/*
 * Tests the query objects, small line and triangle shapes, from building to drawing. A test
 * creates an object through the manager, gives it a mask, fills it between begin and end and
 * attaches a node. It is then drawn either by the "HelperForEditor" queue's listener or by a
 * direct render call with a mask. The recorder's vertex or index counts tell which objects were
 * drawn. The other tests follow the objects when their camera, node or manager goes away or
 * another object takes their name.
 */
#include "HelperDrawTestSupport.h"

#include "engine/helpergeometry/QueryObject.h"
#include "engine/helpergeometry/QueryObjectManager.h"
#include "engine/scene/SceneNode.h"

#include <cmath>
#include <memory>

namespace ZEPH
{
namespace
{
class QueryObjectTest : public HelperDrawTest
{
protected:
    void SetUp() override
    {
        HelperDrawTest::SetUp();
        // A failure or skip in the base SetUp returns only from there, so without this check the
        // code below would run on a scene that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The queues come first, because the manager's init hangs its listener on
        // "HelperForEditor".
        useQueues({"Scene", "HelperForEditor"});
        m_pManager = std::make_unique<QueryObjectManager>();
        m_pManager->init();
    }
    void TearDown() override
    {
        // The manager goes while the scene's queue still exists, as it takes its listener off that
        // queue when it is destroyed.
        m_pManager.reset();
        HelperDrawTest::TearDown();
    }

    // An ended line list of n vertices under the test's node.
    QueryObject* lines(const char* name, std::int32_t mask, std::uint32_t vertices)
    {
        QueryObject* object = m_pManager->createQueryObject(name);
        object->setMask(mask);
        object->begin(QueryObject::LineList, 1.0f);
        // The points lie on a line at z -5, inside the fixture camera's clip range.
        for (std::uint32_t i = 0; i < vertices; ++i)
            object->position(float(i), 0.0f, -5.0f);
        object->end();
        object->attachSceneNode(&m_node);
        return object;
    }

    // Counts are listed in the order drawn, so tests that give each object its own count can read
    // both which were drawn and in what order.
    static std::vector<GLsizei> drawnCounts()
    {
        std::vector<GLsizei> counts;
        for (const HelperDrawRecorder::Draw& draw : HelperDrawRecorder::draws())
            counts.push_back(draw.count);
        return counts;
    }

    std::unique_ptr<QueryObjectManager> m_pManager;
    SceneNode m_node;
};
}

TEST_F(QueryObjectTest, TheManagerAttachesToItsQueueAndLoadsItsProgram)
{
    EXPECT_EQ(QueryObjectManager::instance(), m_pManager.get());
    EXPECT_EQ(m_pScene->getRenderQueue("HelperForEditor")->beginListener, &m_pManager->getListener());
    ASSERT_NE(m_pManager->getShaderProgram(), nullptr);
    EXPECT_EQ(m_pManager->getShaderProgram(), program("HelperForEditor"));
    QueryObject* object = m_pManager->createQueryObject("probe");
    EXPECT_EQ(std::string(object->getMaterial()->getName().c_str()), "MaterialQueryObject");
    EXPECT_EQ(object->getMaterial()->getShaderProgram(), m_pManager->getShaderProgram());
    // The default 6 is the bits 2 and 4; the mask test below shows such an object drawn by the
    // queue.
    EXPECT_EQ(object->getMask(), 6);
    m_pManager.reset();
    EXPECT_EQ(QueryObjectManager::instance(), nullptr);
    EXPECT_EQ(m_pScene->getRenderQueue("HelperForEditor")->beginListener, nullptr);
}

TEST_F(QueryObjectTest, ArraysGrowByAHundredAndKeepWhatTheyHeld)
{
    QueryObject* object = m_pManager->createQueryObject("grow");
    object->colour(0xFFFFFFFFu); // before any vertex: nothing to colour
    object->begin(QueryObject::LineList, 2.0f);
    // begin already makes room for 100 vertices, so the 101st is the one that makes the array grow
    // to 200.
    EXPECT_EQ(object->getVertexCapacity(), 100u);
    for (int i = 0; i < 101; ++i)
        object->position(float(i), float(-i), 1.0f);
    EXPECT_EQ(object->getVertexCapacity(), 200u);
    EXPECT_EQ(object->getVertexCount(), 101u);
    // Growing moves the vertices to a larger array, so the old ones are checked along with the
    // new.
    for (int i = 0; i < 101; ++i)
        ASSERT_EQ(object->getVertices()[i].x, float(i));
    // x runs from 0 to 100 and y from 0 down to -100, so the box has to follow both the smallest
    // and the largest values.
    EXPECT_EQ(object->getBoundingBox().vMin, Vector3(0, -100, 1));
    EXPECT_EQ(object->getBoundingBox().vMax, Vector3(100, 0, 1));

    // The colour goes to the last vertex added, number 100. Each part is cut to 0 to 1 and rounded
    // to a byte: 1.5 gives 255, 0.5 gives 127.5 and so 128, and -1 gives 0.
    object->colour(Color(1.5f, 0.0f, 0.5f, -1.0f));
    const std::uint8_t* bytes = object->getVertices()[100].colour;
    EXPECT_EQ((std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3]}), (std::vector<int>{255, 0, 128, 0}));
    // The quad becomes two triangles that share the edge between corners 1 and 3.
    object->quad(1, 2, 3, 4);
    EXPECT_EQ((std::vector<std::uint16_t>(object->getIndices(), object->getIndices() + 6)),
              (std::vector<std::uint16_t>{1, 2, 3, 3, 4, 1}));
    // With the quad's six these make 101 indices, one more than the first hundred holds, and the
    // index at place 5 must survive the move.
    for (int i = 0; i < 95; ++i)
        object->index(7);
    EXPECT_EQ(object->getIndexCapacity(), 200u);
    EXPECT_EQ(object->getIndices()[5], 1);
    EXPECT_TRUE(object->isIndexed());

    object->clear();
    EXPECT_EQ(object->getVertexCount(), 0u);
    EXPECT_EQ(object->getVertexCapacity(), 0u);
    EXPECT_FALSE(object->getBoundingBox().isValid);
    // Ending with nothing built is refused without a trace.
    object->end();
    EXPECT_EQ(object->getRenderInput(), nullptr);
}

TEST_F(QueryObjectTest, AWireSphereHasItsRingsAndMeridians)
{
    QueryObject* sphere = m_pManager->createQueryObject("sphere");
    sphere->buildWireSphere(1.0f, 8, 5, Color(0.0f, 1.0f, 0.0f, 1.0f));
    // 8 segments on 5 rings are 40 vertices. The rings take 8 * 5 lines and the meridians 8 * 4,
    // which is 72 lines or 144 indices.
    ASSERT_EQ(sphere->getVertexCount(), 40u);
    ASSERT_EQ(sphere->getIndexCount(), 144u);
    EXPECT_NEAR(sphere->getVertices()[0].y, -1.0f, 1e-6f);
    EXPECT_NEAR(sphere->getVertices()[39].y, 1.0f, 1e-6f);
    // Vertex 18 is 2 * 8 + 2: the third segment point of the middle ring, a quarter turn round,
    // where x is about 0.
    EXPECT_NEAR(sphere->getVertices()[18].x, std::cos(3.14159265f / 2) * 1.0f, 1e-5f);
    EXPECT_EQ(sphere->getVertices()[5].colour[1], 255);
    const std::uint16_t* indices = sphere->getIndices();
    EXPECT_EQ((std::vector<std::uint16_t>(indices, indices + 2)), (std::vector<std::uint16_t>{0, 1}));
    // The eighth line of a ring leads from its last vertex back to its first and closes it.
    EXPECT_EQ((std::vector<std::uint16_t>(indices + 14, indices + 16)), (std::vector<std::uint16_t>{7, 0}));
    // The rings use the first 80 indices. The meridians follow, each line joining a vertex to the
    // one 8 further on, in the next ring.
    EXPECT_EQ((std::vector<std::uint16_t>(indices + 80, indices + 84)), (std::vector<std::uint16_t>{0, 8, 8, 16}));
    ASSERT_NE(sphere->getRenderInput(), nullptr);
    EXPECT_EQ(sphere->getRenderInput()->topology, std::uint32_t(RenderInput::LineList));
    EXPECT_EQ(sphere->getRenderInput()->indexCount, 144u);

    struct Case
    {
        std::uint32_t segments;
        std::uint32_t rings;
    };
    // No segments or fewer than two rings make no sphere, and 300 * 300 is 90000 vertices, more
    // than 16-bit indices can reach. A refused build also drops the 40 vertices built before.
    for (const Case c : {Case{0, 5}, Case{8, 1}, Case{8, 0}, Case{300, 300}})
    {
        SCOPED_TRACE(c.segments * 1000 + c.rings);
        sphere->buildWireSphere(1.0f, c.segments, c.rings, Color());
        EXPECT_EQ(sphere->getVertexCount(), 0u);
    }
}

TEST_F(QueryObjectTest, MasksChooseTheMomentEachObjectIsDrawn)
{
    struct Case
    {
        std::int32_t mask;
        GLsizei vertices;
        bool byQueue;
        bool byRender;
    };
    const Case cases[] = {{6, 2, true, false}, {1, 4, false, true}, {7, 6, true, true}};
    // The vertex counts 2, 4 and 6 differ, so a recorded count names its object.
    for (const Case& c : cases)
        lines(("mask" + std::to_string(c.mask)).c_str(), c.mask, std::uint32_t(c.vertices));
    // Never drawn: without a node, hidden, or not ended.
    QueryObject* orphan = lines("orphan", 7, 8);
    orphan->attachSceneNode(nullptr);
    lines("hidden", 7, 10)->setVisible(false);
    QueryObject* open = m_pManager->createQueryObject("open");
    open->begin(QueryObject::LineList, 1.0f);
    open->position(0, 0, -5);
    open->attachSceneNode(&m_node);

    beginTarget();
    {
        HelperDrawRecorder recorder;
        m_pScene->getRenderQueue("HelperForEditor")->renderQueue(false);
        // The queue draws the objects with masks 6 and 7, in the order they were created, and
        // leaves out mask 1.
        EXPECT_EQ(drawnCounts(), (std::vector<GLsizei>{2, 6}));
    }
    {
        HelperDrawRecorder recorder;
        m_pManager->render(QueryObjectManager::BeforeTranslucentMask);
        // Here masks 1 and 7 share a bit with the mask asked for and 6 does not. The new recorder
        // has cleared the queue's draws from the list.
        EXPECT_EQ(drawnCounts(), (std::vector<GLsizei>{4, 6}));
        for (const HelperDrawRecorder::Draw& draw : HelperDrawRecorder::draws())
            EXPECT_EQ(draw.mode, GLenum(GL_LINES));
    }
    {
        HelperDrawRecorder recorder;
        m_node.setVisible(false);
        // Mask 7 shares a bit with all three masks, so it is the hidden node that stops the draws
        // here, and the disabled manager in the next render.
        m_pManager->render(7);
        m_node.setVisible(true);
        m_pManager->setEnabled(false);
        m_pManager->render(7);
        EXPECT_TRUE(drawnCounts().empty());
    }
}

TEST_F(QueryObjectTest, ARebuildWithoutIndicesDrawsUnindexed)
{
    QueryObject* object = lines("loop", 1, 3);
    // A second begin starts the object over: the three vertices from the helper are replaced, not
    // added to.
    object->begin(QueryObject::LineLoop, 1.0f);
    for (int i = 0; i < 3; ++i)
        object->position(float(i), 0, -5);
    object->index(0);
    object->index(2);
    object->end();
    beginTarget();
    {
        HelperDrawRecorder recorder;
        m_pManager->render(1);
        ASSERT_EQ(HelperDrawRecorder::draws().size(), 1u);
        EXPECT_TRUE(HelperDrawRecorder::draws()[0].indexed);
        // Two indices were given for three vertices, so a count of 2 shows that the indices are
        // what is drawn.
        EXPECT_EQ(HelperDrawRecorder::draws()[0].count, 2);
        EXPECT_EQ(HelperDrawRecorder::draws()[0].mode, GLenum(GL_LINE_LOOP));
    }
    // The two indices of the build before must be dropped here, or the four new vertices would
    // still be drawn through them.
    object->begin(QueryObject::LineList, 1.0f);
    for (int i = 0; i < 4; ++i)
        object->position(float(i), 0, -5);
    object->end();
    {
        HelperDrawRecorder recorder;
        m_pManager->render(1);
        ASSERT_EQ(HelperDrawRecorder::draws().size(), 1u);
        EXPECT_FALSE(HelperDrawRecorder::draws()[0].indexed);
        EXPECT_EQ(HelperDrawRecorder::draws()[0].count, 4);
    }
}

TEST_F(QueryObjectTest, AnObjectKeepsItsCameraAndDrawsNothingOnceTheCameraIsGone)
{
    Camera* previous = Camera::getActiveCamera();
    // On the heap, so that the test can delete the camera while the object still refers to it.
    auto* a = new Camera(Camera::Perspective, false);
    lookAlongMinusZ(*a);
    a->setActive();
    QueryObject* object = lines("cameraA", 1, 2);
    Camera b(Camera::Perspective, false);
    b.setPosition(Vector3(5, 5, 5));
    b.setActive();
    // The comparison is of addresses: the material points at the matrix inside camera a, the one
    // active when the object was made, and making b active doesn't move it.
    EXPECT_EQ(object->getMaterial()->findShaderParamValue("viewProjMat"), a->getViewProjectionMatrix().m);
    beginTarget();
    {
        HelperDrawRecorder recorder;
        m_pManager->render(1);
        EXPECT_EQ(drawnCounts(), (std::vector<GLsizei>{2}));
    }
    delete a;
    {
        HelperDrawRecorder recorder;
        m_pManager->render(1);
        EXPECT_TRUE(drawnCounts().empty());
    }
    // b is a local and still the active camera, so the former one takes its place before b is
    // destroyed.
    previous->setActive();
}

// The sanitizer build judges the destroyed node: it is never read again.
TEST_F(QueryObjectTest, ANodeDestroyedUnderAnObjectDetachesIt)
{
    auto node = std::make_unique<SceneNode>();
    QueryObject* object = lines("doomed", 7, 2);
    // Attaching replaces the fixture's node that the helper had set, so the object now hangs on
    // the node about to be destroyed.
    object->attachSceneNode(node.get());
    beginTarget();
    {
        HelperDrawRecorder recorder;
        m_pManager->render(1);
        EXPECT_EQ(drawnCounts(), (std::vector<GLsizei>{2}));
    }
    node.reset();
    EXPECT_EQ(object->getSceneNode(), nullptr);
    EXPECT_FALSE(object->isDrawnWith(7));
    {
        HelperDrawRecorder recorder;
        // Both ways of drawing are tried after the node is gone, as each looks through the
        // objects.
        m_pManager->render(7);
        m_pScene->getRenderQueue("HelperForEditor")->renderQueue(false);
        EXPECT_TRUE(drawnCounts().empty());
    }
    object->attachSceneNode(&m_node);
    EXPECT_TRUE(object->isDrawnWith(7)) << "a live node attaches again";
}

TEST_F(QueryObjectTest, AReplacedObjectStaysAliveUntilItIsDestroyedOrTheManagerGoes)
{
    QueryObject* first = m_pManager->createQueryObject("same");
    QueryObject* second = m_pManager->createQueryObject("same");
    // The name now leads to the second object, while the first can be reached only through the
    // pointer its maker kept.
    EXPECT_EQ(m_pManager->findQueryObject("same"), second);
    // The maker's pointer still works.
    first->setMask(1);
    first->begin(QueryObject::LineList, 1.0f);
    first->position(0, 0, 0);
    first->end();
    // Destruction goes by pointer and not by name, so the second object stays under the shared
    // name.
    m_pManager->destroyQueryObject(first);
    EXPECT_EQ(m_pManager->findQueryObject("same"), second);
    m_pManager->createQueryObject("same");
    m_pManager->destroyQueryObject(nullptr);
    // The manager deletes the rest, the sanitizers see no leak.
}

TEST_F(QueryObjectTest, StateSettersReachTheMaterial)
{
    QueryObject* object = m_pManager->createQueryObject("states");
    Material& material = *object->getMaterial();
    // A new object starts with depth test and blending off, so the checks further down show the
    // setters' work and not a default.
    EXPECT_FALSE(material.getDepthState()->getDesc().depthEnable);
    EXPECT_FALSE(material.getBlendState()->getDesc().blendEnable);
    object->begin(QueryObject::LineList, 2.5f);
    object->setDepthCheck(true);
    object->setDepthWrite(true);
    object->setCullMode(RasterizerState::CULL_BACK);
    object->setBlendEnabled(true);
    EXPECT_TRUE(material.getDepthState()->getDesc().depthEnable);
    EXPECT_TRUE(material.getDepthState()->getDesc().writeDepth);
    EXPECT_EQ(material.getRasterizerState()->getDesc().cullMode, RasterizerState::CULL_BACK);
    // The width comes from the second argument of begin.
    EXPECT_FLOAT_EQ(material.getRasterizerState()->getDesc().lineWidth, 2.5f);
    const BlendState::BlendDesc blend = material.getBlendState()->getDesc();
    EXPECT_TRUE(blend.blendEnable);
    EXPECT_EQ(blend.srcBlend, BlendState::BF_SRC_ALPHA);
    EXPECT_EQ(blend.dstAlphaBlend, BlendState::BF_INV_SRC_ALPHA);
    object->setBlendEnabled(false);
    EXPECT_FALSE(material.getBlendState()->getDesc().blendEnable);
}

TEST_F(QueryObjectTest, TheObjectIsDrawnWhereItsNodePlacesIt)
{
    // Two triangles spanning the view once the node moves them 10 in front of the camera.
    QueryObject* object = m_pManager->createQueryObject("quad");
    object->setMask(1);
    object->begin(3, 1.0f);
    // At a distance of 10 a square reaching 50 to each side covers the middle of the view with
    // plenty to spare.
    for (const Vector3& corner : {Vector3(-50, -50, 0), Vector3(50, -50, 0), Vector3(50, 50, 0), Vector3(-50, 50, 0)})
    {
        object->position(corner);
        object->colour(Color(0.0f, 0.5f, 1.0f, 1.0f));
    }
    object->quad(0, 1, 2, 3);
    object->end();
    // Without the node's shift the corners would lie at z 0, level with the camera and before its
    // near plane, and nothing would be drawn. The colour at the centre so proves that the world
    // matrix is used.
    m_node.setWorldPosition(Vector3(0, 0, -10));
    object->attachSceneNode(&m_node);
    beginTarget();
    m_pManager->render(1);
    // The green of 0.5 is stored as the byte 128 and comes through to the target unchanged.
    EXPECT_TRUE(pixelIs(Size / 2, Size / 2, {0, 128, 255, 255}));
}

TEST_F(QueryObjectTest, AnObjectMadeWithoutAnActiveCameraIsKeptButNeverDrawn)
{
    // The slot gives direct access to the active camera's pointer, which lets the test take the
    // camera away for a single creation and put it back at once.
    Camera** slot = Camera::getActiveCameraSlot();
    Camera* active = *slot;
    *slot = nullptr;
    QueryObject* object = lines("camera-less", 1, 2);
    *slot = active;
    ASSERT_NE(object, nullptr);
    // Building needs no camera: the vertices are there, and the object is just left out when
    // drawing.
    EXPECT_EQ(object->getVertexCount(), 2u);
    lines("with-camera", 1, 4);
    beginTarget();
    HelperDrawRecorder recorder;
    m_pManager->render(1);
    EXPECT_EQ(drawnCounts(), std::vector<GLsizei>{4}) << "only the object made with a camera draws";
}
}

namespace ZEPH
{
TEST_F(HelperDrawTest, TheEditorHelperProgramTakesWhatQueryObjectsSend)
{
    // The two matrices are uniforms and the other two are vertex attributes. A vertex holds its
    // colour as four bytes, which the shader takes as a vector of four floats.
    expectProgramInterface("HelperForEditor", {{"worldMat", GL_FLOAT_MAT4},
                                               {"viewProjMat", GL_FLOAT_MAT4},
                                               {"inPosition", GL_FLOAT_VEC3},
                                               {"inColor", GL_FLOAT_VEC4}});
}
}
