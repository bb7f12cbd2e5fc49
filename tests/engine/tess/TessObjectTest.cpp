// The sky-type objects: their render states, geometry bookkeeping and when they draw.
#include "TessPassesFixture.h"

#include "tests/engine/gles2/GLES2ProgramInterface.h"

#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/render/SamplerState.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/tess/TessObjectCloud.h"
#include "engine/tess/TessObjectPoisonCircle.h"
#include "engine/tess/TessObjectSky.h"
#include "engine/tess/TessObjectSun.h"
#include "engine/tess/TessObjectVolumetricCloud.h"

#include <cstring>
#include <set>
#include <string>

namespace ZEPH
{
namespace
{
// Checks the sky-type objects from creation to draw call, on a real GL context. Geometry is built
// between beginPolygon and endPolygon, then read back from the object's own vertices, from a
// mapped GPU buffer or from a subclass that keeps a copy. Drawing is judged by the recorded draw
// calls, and render states by the descriptions the material holds. The fixture starts the
// manager's shared buffers first and supplies one scene node, which an object needs before it
// draws.
float floatAt(const std::uint8_t* bytes, std::size_t index)
{
    float value = 0.0f;
    // The index counts floats, not bytes: index 3 reads bytes 12 to 15. Copying avoids reading a
    // byte array through a float pointer.
    std::memcpy(&value, bytes + index * sizeof(float), sizeof(float));
    return value;
}

// Reads a vertex buffer back from the GPU, to tell what was uploaded from what the object holds in
// memory. It leaves no array buffer bound.
std::vector<std::uint8_t> bufferBytes(GPUBuffer* buffer)
{
    auto* gl = static_cast<GLES2GPUBuffer*>(buffer);
    glBindBuffer(GL_ARRAY_BUFFER, gl->getGLHandle());
    const auto* mapped =
        static_cast<const std::uint8_t*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, buffer->getSize(), GL_MAP_READ_BIT));
    std::vector<std::uint8_t> bytes(mapped, mapped + buffer->getSize());
    glUnmapBuffer(GL_ARRAY_BUFFER);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return bytes;
}

// Adds a scene node and started shared buffers to the pass fixture. Without a renderer neither is
// set up, which is why each test checks for one first.
class TessObjectTest : public TessPassesTest
{
protected:
    void SetUp() override
    {
        TessPassesTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_pTess->initRenderQueues();
        m_pNode = std::make_unique<SceneNode>();
    }
    void TearDown() override
    {
        if (m_pTess != nullptr)
        {
            // Walks a copy, because destroying an object removes it from the manager's list and
            // would upset a loop over the list itself.
            for (TessObject* object : std::vector<TessObject*>(m_pTess->getBackgroundObjects().begin(),
                                                               m_pTess->getBackgroundObjects().end()))
                m_pTess->destroyBackgroundObject(object);
            for (TessObject* object : std::vector<TessObject*>(m_pTess->getOverlayObjects().begin(),
                                                               m_pTess->getOverlayObjects().end()))
                m_pTess->destroyOverlayObject(object);
        }
        // The node goes after the objects that may point at it and before the base fixture's own
        // clean-up.
        m_pNode.reset();
        TessPassesTest::TearDown();
    }

    // A flat 2 by 2 square whose height serves as a label: a test can tell from a y value which
    // quad it has found.
    static void quad(TessObject& object, float y)
    {
        object.addQuad(Vector3(-1, y, -1), Vector3(1, y, -1), Vector3(1, y, 1), Vector3(-1, y, 1));
    }

    std::unique_ptr<SceneNode> m_pNode;
};
}

TEST_F(TessObjectTest, TheCreatorsInitialiseEachKindIntoItsList)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // One row per creator: the object made and the names, vertex size and list it should come
    // with.
    struct Made
    {
        TessObject* object;
        const char* material;
        const char* program;
        std::uint16_t vertexSize;
        bool overlay;
    };
    // The row order counts, as the checks after the loop pick rows by index: 3 is the sun, 4 the
    // skybox, 5 the poison circle and 6 the volumetric cloud.
    const Made made[] = {
        {m_pTess->createTessObjectSky(), "MaterialTessSky", "Tess_Sky", 12, false},
        {m_pTess->createTessObjectCloud(), "MaterialTessCloud", "Tess_Cloud", 16, false},
        {m_pTess->createTessObjectGlow(), "MaterialTessGlow", "Tess_Glow", 16, false},
        {m_pTess->createTessObjectSun(), "MaterialTessSun", "Tess_Sun", 20, false},
        {m_pTess->createTessObjectSkybox(), "MaterialSkybox", "Tess_Skybox", 12, false},
        {m_pTess->createTessObjectPoisonCircle(), "MaterialPoisonCircle", "Tess_Sun", 20, true},
        {m_pTess->createTessObjectVolumetricCloud(), "MaterialVolumetricCloudBlend", "Tess_VolumetricCloudBlend", 12,
         true},
    };
    std::size_t background = 0;
    for (const Made& m : made)
    {
        SCOPED_TRACE(m.material);
        ASSERT_NE(m.object->getMaterial(), nullptr);
        EXPECT_EQ(std::string(m.object->getMaterial()->getName().c_str()), m.material);
        ASSERT_NE(m.object->getMaterial()->getShaderProgram(), nullptr);
        // Compares pointers, so the material must use the registered program itself. The sun and
        // the poison circle share one.
        EXPECT_EQ(m.object->getMaterial()->getShaderProgram(), programs().findShaderProgram(m.program));
        // Sizes in bytes: 12 is a position of three floats, 16 adds a four-byte colour, and 20
        // adds two floats of texture coordinates instead.
        EXPECT_EQ(m.object->getVertexSize(), m.vertexSize);
        EXPECT_EQ(std::string(m.object->getMesh(0)->getName().c_str()), "TessObject");
        EXPECT_TRUE(m.object->doubleSided);
        const TessManager::ObjectList& list =
            m.overlay ? m_pTess->getOverlayObjects() : m_pTess->getBackgroundObjects();
        EXPECT_NE(std::find(list.begin(), list.end(), m.object), list.end());
        background += m.overlay ? 0 : 1;
    }
    // The count taken from the table must equal the list's size, so a creator that adds an object
    // twice or to both lists is caught.
    EXPECT_EQ(m_pTess->getBackgroundObjects().size(), background);
    EXPECT_EQ(m_pTess->getOverlayObjects().size(), 2u);
    // This kind has two materials: the one checked in the loop blends the result onto the scene,
    // the other draws the cloud itself.
    auto* volumetric = static_cast<TessObject_VolumetricCloud*>(made[6].object);
    EXPECT_EQ(volumetric->getCloudMaterial()->getShaderProgram(), programs().findShaderProgram("Tess_VolumetricCloud"));
    EXPECT_TRUE(made[4].object->depthTest && made[4].object->depthWrite);
    EXPECT_TRUE(made[3].object->alphaBlend && made[3].object->additive);
    EXPECT_TRUE(made[5].object->alphaBlend && made[5].object->depthTest && !made[5].object->additive);
}

TEST_F(TessObjectTest, RenderStatesFollowTheBlendModeAndTheFlags)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    using B = BlendState;
    // The inputs come first, mode and flags, then the states expected in the material.
    struct Case
    {
        std::int32_t mode;
        bool alphaBlend, additive, noColourWrite, depthTest, depthWrite, doubleSided;
        bool blending;
        B::BlendFactor source, destination, alphaSource, alphaDestination;
        bool depthOn;
        RasterizerState::CullMode cull;
    };
    // In mode 0 the flags choose the blending; modes 1 to 3 blend even with both flags off. The
    // rows run on one object and must keep their order, since the last one expects alpha factors
    // left by the row before it.
    const Case cases[] = {
        {0, false, false, false, false, false, true, false, B::BF_ONE, B::BF_ZERO, B::BF_ONE, B::BF_ZERO, false,
         RasterizerState::CULL_NONE},
        {0, true, false, false, true, true, true, true, B::BF_SRC_ALPHA, B::BF_INV_SRC_ALPHA, B::BF_SRC_ALPHA,
         B::BF_INV_SRC_ALPHA, true, RasterizerState::CULL_NONE},
        {0, true, true, true, false, true, false, true, B::BF_SRC_ALPHA, B::BF_ONE, B::BF_SRC_ALPHA, B::BF_ONE, false,
         RasterizerState::CULL_BACK},
        {1, false, false, false, true, false, true, true, B::BF_SRC_ALPHA, B::BF_ONE, B::BF_SRC_ALPHA, B::BF_ONE, true,
         RasterizerState::CULL_NONE},
        {2, true, true, false, false, false, true, true, B::BF_INV_DST_COLOR, B::BF_ONE, B::BF_INV_DST_COLOR, B::BF_ONE,
         false, RasterizerState::CULL_NONE},
        // Replace keeps the alpha factors it found: here those of the case before.
        {3, false, false, false, false, false, true, true, B::BF_ONE, B::BF_ZERO, B::BF_INV_DST_COLOR, B::BF_ONE, false,
         RasterizerState::CULL_NONE},
    };
    TessObject_Sky* sky = m_pTess->createTessObjectSky();
    for (const Case& c : cases)
    {
        // Packs mode and flags into one number: mode 2 with both flags set shows as 211.
        SCOPED_TRACE(c.mode * 100 + c.alphaBlend * 10 + c.additive);
        sky->setBlendMode(c.mode);
        sky->alphaBlend = c.alphaBlend;
        sky->additive = c.additive;
        sky->noColourWrite = c.noColourWrite;
        sky->depthTest = c.depthTest;
        sky->depthWrite = c.depthWrite;
        sky->doubleSided = c.doubleSided;
        // The flags are plain fields, so this call is what carries them into the material's
        // states.
        sky->applyRenderStates();
        const Material& material = *sky->getMaterial();
        const B::BlendDesc blend = material.getBlendState()->getDesc();
        EXPECT_EQ(blend.blendEnable, c.blending);
        EXPECT_EQ(blend.srcBlend, c.source);
        EXPECT_EQ(blend.dstBlend, c.destination);
        EXPECT_EQ(blend.srcAlphaBlend, c.alphaSource);
        EXPECT_EQ(blend.dstAlphaBlend, c.alphaDestination);
        EXPECT_EQ(blend.colorWriteMask, c.noColourWrite ? 0 : B::CMASK_ALL);
        const DepthStencilState::DepthStencilDesc depth = material.getDepthState()->getDesc();
        EXPECT_EQ(depth.depthEnable, c.depthOn);
        // Depth writing follows its own flag even where the test is off, as in the third row.
        EXPECT_EQ(depth.writeDepth, c.depthWrite);
        if (c.depthOn)
        {
            // The comparison only matters while the depth test is on, so it is not checked
            // otherwise.
            EXPECT_EQ(depth.depthFunc, RenderState::CF_LESS_EQUAL);
        }
        EXPECT_EQ(material.getRasterizerState()->getDesc().cullMode, c.cull);
    }
    // The last row left blending on through mode 3. Back in mode 0 the flag decides again, and the
    // three setters here reach the material without a call to applyRenderStates.
    sky->setBlendMode(0);
    sky->setBlend(false);
    EXPECT_FALSE(sky->getMaterial()->getBlendState()->getDesc().blendEnable);
    sky->setDepthTest(true);
    sky->setDepthWrite(true);
    EXPECT_TRUE(sky->getMaterial()->getDepthState()->getDesc().depthEnable);
    EXPECT_TRUE(sky->getMaterial()->getDepthState()->getDesc().writeDepth);
}

TEST_F(TessObjectTest, TheWorldMatrixIsTheNodesOrTheIdentity)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TessObject_Sky* sky = m_pTess->createTessObjectSky();
    m_pNode->setWorldPosition(Vector3(3, 4, 5));
    sky->setSceneNode(m_pNode.get());
    // Compares addresses, not contents: the material points at the node's own matrix and so
    // follows the node without being set again. The same goes for the object's ambient colour
    // below.
    EXPECT_EQ(sky->getMaterial()->findShaderParamValue("matWorld"), m_pNode->getWorldMatrix().m);
    sky->setSceneNode(nullptr);
    // With no node the parameter falls back to the shared identity matrix, so it does not keep
    // pointing into the old node.
    EXPECT_EQ(sky->getMaterial()->findShaderParamValue("matWorld"), Matrix4::IDENTITY.m);
    EXPECT_EQ(sky->getMaterial()->findShaderParamValue("ambient"), &sky->ambient.x);
}

TEST_F(TessObjectTest, QuadsGrowBy128AndDrawOnlyUnderAVisibleNode)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TessObject_Sky* sky = m_pTess->createTessObjectSky();
    sky->beginPolygon();
    EXPECT_EQ(sky->getQuadCapacity(), 128u);
    // One quad more than the first capacity, so the last one forces the store to grow from 128 to
    // 256.
    for (int i = 0; i < 129; ++i)
        quad(*sky, float(i));
    EXPECT_EQ(sky->getQuadCount(), 129u);
    EXPECT_EQ(sky->getQuadCapacity(), 256u);
    // A quad is four corners of three floats, 12 in all, and y is the second float of a corner.
    // Quad 128 therefore has its first y at float 1537.
    EXPECT_EQ(floatAt(sky->getVertices(), 128 * 12 + 1), 128.0f) << "the last quad's first y";
    EXPECT_EQ(floatAt(sky->getVertices(), 0 * 12 + 1), 0.0f) << "the first quad kept";
    EXPECT_EQ(sky->getBoundingBox().vMax.y, 128.0f);
    sky->endPolygon();
    // The upload gives up the copy in memory; from here on only the GPU buffer holds the vertices.
    EXPECT_EQ(sky->getVertices(), nullptr);
    ASSERT_NE(sky->getRenderInput(), nullptr);
    EXPECT_EQ(sky->getRenderInput()->indexCount, 129u * 6);

    DrawStateRecorder draws;
    // The geometry is ready at this point, so a missing or hidden node is the only thing that can
    // hold back the draw.
    sky->render(*m_pRenderer);
    EXPECT_TRUE(draws.draws().empty()) << "no node";
    sky->setSceneNode(m_pNode.get());
    m_pNode->setVisible(false);
    sky->render(*m_pRenderer);
    EXPECT_TRUE(draws.draws().empty()) << "hidden node";
    m_pNode->setVisible(true);
    sky->render(*m_pRenderer);
    ASSERT_EQ(draws.draws().size(), 1u);
    EXPECT_EQ(draws.draws()[0].count, GLsizei(129 * 6));
    // Clearing drops the render input as well as the count, so nothing is left to draw.
    sky->clear();
    EXPECT_EQ(sky->getRenderInput(), nullptr);
    EXPECT_EQ(sky->getQuadCount(), 0u);
}

TEST_F(TessObjectTest, AGlowFanStopsAt130VerticesAndStartsAgainAfterItsUpload)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TessObject_Glow* glow = m_pTess->createTessObjectGlow();
    glow->beginPolygon();
    // The shared fan indices make 128 triangles, which use the centre and 129 rim vertices: 130 in
    // all. One more could not be reached by any index, so it is refused.
    for (int i = 0; i < 130; ++i)
        EXPECT_TRUE(glow->addVertex(float(i), 0, 0, 0xFFFFFFFFu));
    EXPECT_FALSE(glow->addVertex(0, 0, 0, 0)) << "past the fan's indices";
    glow->endPolygon();
    // The count returns to 0 for the next fan, while the render input keeps the 128 * 3 = 384
    // indices of the fan just uploaded.
    EXPECT_EQ(glow->getVertexCount(), 0);
    ASSERT_NE(glow->getRenderInput(), nullptr);
    EXPECT_EQ(glow->getRenderInput()->indexCount, 128u * 3);
    glow->setSceneNode(m_pNode.get());
    DrawStateRecorder draws;
    glow->render(*m_pRenderer);
    ASSERT_EQ(draws.draws().size(), 1u);
    EXPECT_EQ(draws.draws()[0].count, GLsizei(128 * 3));
}

TEST_F(TessObjectTest, CloudQuadsFillSubsetsOf2048ThatARebuildKeeps)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TessObject_Cloud* cloud = m_pTess->createTessObjectCloud();
    cloud->beginPolygon();
    EXPECT_EQ(cloud->getQuadCapacity(), 65536u);
    // Subsets hold 2048 quads each, so the last of 2049 opens a second subset and is alone in it.
    for (int i = 0; i < 2049; ++i)
    {
        quad(*cloud, float(i));
        // Only the fourth corner's colour varies, and it holds the quad's number, so the value
        // read back names the quad it was given to.
        cloud->setQuadColors(0x11223344u, 0x11223344u, 0x11223344u, std::uint32_t(i));
    }
    ASSERT_EQ(cloud->getSubsets().size(), 2u);
    EXPECT_EQ(cloud->getSubsets()[0].quadCount, 2048);
    EXPECT_EQ(cloud->getSubsets()[1].quadCount, 1);
    std::uint32_t colour = 0;
    // Vertices are 16 bytes with the colour after the 12 bytes of position, so the fourth corner's
    // colour is at byte 3 * 16 + 12 = 60.
    std::memcpy(&colour, cloud->getSubsets()[1].vertices.get() + 3 * 16 + 12, 4);
    EXPECT_EQ(colour, 2048u) << "the colours go to the quad added last";
    // Kept to compare after the rebuild, which should reuse these buffers and not create new ones.
    const GPUBuffer* buffers[2] = {cloud->getSubsets()[0].vertexBuffer, cloud->getSubsets()[1].vertexBuffer};
    cloud->endPolygon();
    cloud->setSceneNode(m_pNode.get());
    {
        DrawStateRecorder draws;
        cloud->render(*m_pRenderer);
        // One draw per subset: 2048 * 6 = 12288 indices, then 6.
        ASSERT_EQ(draws.draws().size(), 2u);
        EXPECT_EQ(draws.draws()[0].count, GLsizei(2048 * 6));
        EXPECT_EQ(draws.draws()[1].count, GLsizei(6));
        EXPECT_TRUE(draws.draws()[0].depthTest);
    }
    // Read after a draw: the cloud is drawn opaque and with a strict depth comparison, where the
    // other kinds' applied states use less-or-equal.
    EXPECT_FALSE(cloud->getMaterial()->getBlendState()->getDesc().blendEnable);
    EXPECT_EQ(cloud->getMaterial()->getDepthState()->getDesc().depthFunc, RenderState::CF_LESS);

    cloud->beginPolygon();
    ASSERT_EQ(cloud->getSubsets().size(), 2u);
    // A rebuild sets the quad counts to zero but keeps the subsets and their buffers.
    EXPECT_EQ(cloud->getSubsets()[0].quadCount, 0);
    EXPECT_EQ(cloud->getSubsets()[0].vertexBuffer, buffers[0]);
    EXPECT_EQ(cloud->getSubsets()[1].vertexBuffer, buffers[1]);
    quad(*cloud, 0);
    cloud->endPolygon();
    DrawStateRecorder draws;
    cloud->render(*m_pRenderer);
    // Only the first subset was filled again, and the empty second one must not cause a draw.
    ASSERT_EQ(draws.draws().size(), 1u);
    EXPECT_EQ(draws.draws()[0].count, GLsizei(6));
}

TEST_F(TessObjectTest, APoisonCircleShrinksTowardsItsTargetFromItsFirstEnabledFrame)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TessObject_PoisonCircle* circle = m_pTess->createTessObjectPoisonCircle();
    // The bounds are min x, min z, max x, max z. Each side moves inwards on its own until it
    // reaches the target's.
    circle->start = {-100, -50, 100, 50};
    circle->target = {-90, 20, 30, 40};
    circle->enabled = true;
    // The arguments are the frame's length in seconds and the current time in milliseconds.
    circle->update(0.1f, 5000);
    EXPECT_EQ(circle->startTime, 0) << "speed 0 never moves";
    EXPECT_EQ(circle->getQuadCount(), 0u);

    circle->speed = 10.0f;
    circle->update(0.1f, 5000);
    // The shrinking is measured from this stored time and not summed over frames, so the later
    // checks can jump ahead at will.
    EXPECT_EQ(circle->startTime, 5000);
    EXPECT_EQ(circle->getQuadCount(), 0u) << "the first frame only starts the clock";
    EXPECT_EQ(circle->elapsed, 0.0f);

    // 2 s at 10 a second: 20 in from every side, but min x and max z stop at their targets.
    circle->update(0.5f, 7000);
    // Corners go round from min x, min z by way of max z. Min x would reach -80 but stops at -90,
    // and max z would reach 30 but stops at 40; the other two are still on their way at -30 and
    // 80.
    const float expected[4][2] = {{-90, -30}, {-90, 40}, {80, 40}, {80, -30}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(circle->corners[i][0], expected[i][0]);
        EXPECT_EQ(circle->corners[i][1], expected[i][1]);
    }
    // One quad for each of the four walls.
    EXPECT_EQ(circle->getQuadCount(), 4u);
    EXPECT_EQ(circle->elapsed, 0.5f);

    // After 1000 s the distance is 10000, far beyond every side, so all four rest at their targets
    // and do not cross over.
    circle->update(0.5f, 5000 + 1000000);
    const float target[4][2] = {{-90, 20}, {-90, 40}, {30, 40}, {30, 20}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(circle->corners[i][0], target[i][0]);
        EXPECT_EQ(circle->corners[i][1], target[i][1]);
    }

    circle->enabled = false;
    circle->update(0.5f, 9000000);
    // The two half-second frames add up to 1; the disabled update adds nothing.
    EXPECT_EQ(circle->elapsed, 1.0f) << "nothing while disabled";
}

TEST_F(TessObjectTest, PoisonWallsScrollTheirTextureWithTime)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Kept before the upload: the walls' vertices as written.
    struct KeptCircle : TessObject_PoisonCircle
    {
        using TessObject_PoisonCircle::TessObject_PoisonCircle;
        // Replaces the upload with a copy. A quad takes 80 bytes: four vertices of 20.
        void endPolygon() override { kept.assign(m_pVertices.get(), m_pVertices.get() + m_nQuadCount * 80); }
        std::vector<std::uint8_t> kept;
    };
    // Built directly and not through the manager's creator, so it is in no list, has to be
    // initialised by hand and goes with the test's scope.
    KeptCircle circle(m_pTess, "");
    circle.initialize();
    const float corners[4][2] = {{0, 0}, {0, 8}, {4, 8}, {4, 0}};
    std::memcpy(circle.corners, corners, sizeof(corners));
    circle.uSpeed = 0.5f;
    circle.vSpeed = 0.25f;
    circle.lowHeight = 16.0f;
    circle.highHeight = 128.0f;
    circle.elapsed = 1.0f;
    circle.rebuild(1.0f);
    ASSERT_EQ(circle.kept.size(), 4u * 80);
    // Elapsed 2: u gains 1, v gains 0.5; s = 1 / 4.
    struct Corner
    {
        float x, y, z, u, v;
    };
    // Texture coordinates are lengths times s plus the scroll. The first wall is 8 long, so u runs
    // from 1 to 3; the second is 4 long and ends at 2. Heights 16 and 128 give v = 4 + 0.5 and 32
    // + 0.5.
    const Corner wall1[4] = {{0, 16, 0, 1, 4.5f}, {0, 16, 8, 3, 4.5f}, {0, 128, 8, 3, 32.5f}, {0, 128, 0, 1, 32.5f}};
    const Corner wall2[4] = {{0, 16, 8, 1, 4.5f}, {4, 16, 8, 2, 4.5f}, {4, 128, 8, 2, 32.5f}, {0, 128, 8, 1, 32.5f}};
    for (int wall = 0; wall < 2; ++wall)
        for (int i = 0; i < 4; ++i)
        {
            const Corner& c = (wall == 0 ? wall1 : wall2)[i];
            // Walls follow each other, four vertices of 20 bytes each, so the second wall starts
            // at byte 80.
            const std::uint8_t* vertex = circle.kept.data() + (wall * 4 + i) * 20;
            SCOPED_TRACE(wall * 10 + i);
            EXPECT_EQ(floatAt(vertex, 0), c.x);
            EXPECT_EQ(floatAt(vertex, 1), c.y);
            EXPECT_EQ(floatAt(vertex, 2), c.z);
            EXPECT_FLOAT_EQ(floatAt(vertex, 3), c.u);
            EXPECT_FLOAT_EQ(floatAt(vertex, 4), c.v);
        }

    // Three days on, a 10 ms frame still scrolls the walls by its share.
    circle.elapsed = 3 * 24 * 3600.0;
    // By now the unwrapped u scroll is near 129600, where neighbouring floats are about 0.0078
    // apart. That is more than one frame's 0.005, so a scroll written out in full would stand
    // still or jump.
    circle.rebuild(0.01f);
    const float u = floatAt(circle.kept.data(), 3);
    const float v = floatAt(circle.kept.data(), 4);
    circle.rebuild(0.01f);
    // One frame's share is 0.01 * 0.5 = 0.005 for u and 0.01 * 0.25 = 0.0025 for v. Each rebuild
    // moves the time on by itself, so two calls in a row are enough to see it.
    EXPECT_NEAR(floatAt(circle.kept.data(), 3) - u, 0.005f, 1e-5f);
    EXPECT_NEAR(floatAt(circle.kept.data(), 4) - v, 0.0025f, 1e-5f);
}

TEST_F(TessObjectTest, TheVolumetricBoxIsReshapedInPlace)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TessObject_VolumetricCloud* cloud = m_pTess->createTessObjectVolumetricCloud();
    cloud->beginPolygon();
    // True adds the six quads; false, used below, only moves the heights of those already there.
    cloud->buildBox(10.0f, true);
    ASSERT_EQ(cloud->getQuadCount(), 6u);
    // Gives the y of one corner: quad 4, corner 0 is float 4 * 4 * 3 + 1 = 49.
    const auto yOf = [cloud](std::uint32_t q, std::uint32_t corner) {
        return floatAt(cloud->getVertices(), (q * 4 + corner) * 3 + 1);
    };
    EXPECT_EQ(cloud->getBoundingBox().vMax.y, 10.0f);
    const std::vector<std::uint8_t> built(cloud->getVertices(), cloud->getVertices() + 6 * 4 * 12);

    // A height this close to the last one counts as unchanged, so the vertices must stay the same
    // to the byte.
    cloud->buildBox(10.000005f, false);
    EXPECT_EQ(std::vector<std::uint8_t>(cloud->getVertices(), cloud->getVertices() + built.size()), built);

    cloud->buildBox(20.0f, false);
    EXPECT_EQ(cloud->getVertexBuffer(), nullptr) << "no GPU buffer before the upload";
    // The first four quads are the sides, with corners 0 and 1 at the bottom and 2 and 3 at the
    // top. Quad 4 is the lid and quad 5 the floor, which stays at 0.
    for (std::uint32_t q = 0; q < 4; ++q)
    {
        EXPECT_EQ(yOf(q, 0), 0.0f);
        EXPECT_EQ(yOf(q, 1), 0.0f);
        EXPECT_EQ(yOf(q, 2), 20.0f);
        EXPECT_EQ(yOf(q, 3), 20.0f);
    }
    for (std::uint32_t corner = 0; corner < 4; ++corner)
    {
        EXPECT_EQ(yOf(4, corner), 20.0f);
        EXPECT_EQ(yOf(5, corner), 0.0f);
    }
    EXPECT_EQ(cloud->getLastBoxHeight(), 20.0f);

    cloud->endPolygon();
    ASSERT_NE(cloud->getVertices(), nullptr) << "kept for later reshaping";
    ASSERT_NE(cloud->getVertexBuffer(), nullptr);
    ASSERT_NE(cloud->getCloudRenderInput(), nullptr);
    // Once a GPU buffer exists, reshaping has to write to it too, as no further endPolygon
    // follows.
    cloud->buildBox(30.0f, false);
    const std::vector<std::uint8_t> uploaded = bufferBytes(cloud->getVertexBuffer());
    // At least the six quads' 288 bytes; the buffer may be larger than its contents.
    ASSERT_GE(uploaded.size(), 6u * 4 * 12);
    EXPECT_EQ(floatAt(uploaded.data(), (4 * 4) * 3 + 1), 30.0f);
}

TEST_F(TessObjectTest, OnlyTheVolumetricCloudDrawsInTheExtraPassAndItsCompositeNeedsTheCloudTarget)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    TessObject_Sun* sun = m_pTess->createTessObjectSun();
    TessObject_PoisonCircle* circle = m_pTess->createTessObjectPoisonCircle();
    TessObject_VolumetricCloud* cloud = m_pTess->createTessObjectVolumetricCloud();
    // All three get geometry and a visible node, so an absent draw below comes from the object's
    // kind and not from missing input.
    for (TessObject* object : std::initializer_list<TessObject*>{sun, circle, cloud})
    {
        object->beginPolygon();
        quad(*object, 0);
        object->endPolygon();
        object->setSceneNode(m_pNode.get());
    }
    {
        DrawStateRecorder draws;
        sun->renderExtraPass();
        circle->renderExtraPass();
        EXPECT_TRUE(draws.draws().empty());
        // Goes through the overlay list, which holds the circle and the cloud; the single draw is
        // the cloud's.
        m_pTess->renderOverlayObjectsExtraPass();
        ASSERT_EQ(draws.draws().size(), 1u);
    }
    EXPECT_EQ(cloud->getCloudMaterial()->getRasterizerState()->getDesc().cullMode, RasterizerState::CULL_BACK);
    cloud->cameraInside = true;
    cloud->renderExtraPass();
    // From inside the box the front faces are out of view, so they are culled and the back faces
    // carry the cloud. The state changes when the pass is drawn, not when the flag is set.
    EXPECT_EQ(cloud->getCloudMaterial()->getRasterizerState()->getDesc().cullMode, RasterizerState::CULL_FRONT);
    // The noise is sampled at xz / 256 wherever the clouds are: it repeats.
    const SamplerState::SamplerDesc noise = cloud->getCloudMaterial()->getSamplerState(0)->getDesc();
    EXPECT_EQ(noise.addrUMode, SamplerState::AM_WRAP);
    EXPECT_EQ(noise.addrVMode, SamplerState::AM_WRAP);

    RenderTargetManager& targets = *m_pRenderer->getRenderTargetManager();
    // Makes sure the target is absent, whatever the set-up left behind.
    targets.destroyRenderTarget(TessObject_VolumetricCloud::CloudTarget);
    {
        DrawStateRecorder draws;
        cloud->render(*m_pRenderer);
        EXPECT_TRUE(draws.draws().empty());
        EXPECT_TRUE(m_pNode->isVisible()) << "not drawn, not hidden";
    }
    ASSERT_NE(targets.createRenderTarget(TessObject_VolumetricCloud::CloudTarget, RTCF_Fixed, 16.0f, 8.0f, 1,
                                         PF_RGBA8_UNORM, PF_UNKNOWN, PF_UNKNOWN, PF_UNKNOWN, false, false, false,
                                         false, false),
              nullptr);
    {
        DrawStateRecorder draws;
        cloud->render(*m_pRenderer);
        ASSERT_EQ(draws.draws().size(), 1u);
        // From inside, the box's faces could lie behind scene geometry and fail the depth test, so
        // the composite goes without it.
        EXPECT_FALSE(draws.draws()[0].depthTest) << "the camera is inside";
        // Drawing the composite hides the node, so the second render adds nothing and the count
        // stays at 1.
        EXPECT_FALSE(m_pNode->isVisible());
        cloud->render(*m_pRenderer);
        EXPECT_EQ(draws.draws().size(), 1u) << "hidden until shown again";
    }
    const DepthStencilState::DepthStencilDesc depth = cloud->getMaterial()->getDepthState()->getDesc();
    EXPECT_FALSE(depth.writeDepth);
    const BlendState::BlendDesc blend = cloud->getMaterial()->getBlendState()->getDesc();
    // These factors add the source colour as it is and dim the background by the source's alpha,
    // which suits colour already multiplied by its alpha.
    EXPECT_EQ(blend.srcBlend, BlendState::BF_ONE);
    EXPECT_EQ(blend.dstBlend, BlendState::BF_INV_SRC_ALPHA);
    targets.destroyRenderTarget(TessObject_VolumetricCloud::CloudTarget);
}
}

namespace ZEPH
{
TEST_F(TessObjectTest, EachProgramTakesWhatItsMaterialSendsAndShadesWithIt)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Ties a material to the attributes its vertices supply and to the names its program has to
    // make real use of.
    struct Contract
    {
        Material* material;
        std::set<std::string> attributes;
        // Those that carry the shading.
        std::set<std::string> required;
    };
    TessObject_VolumetricCloud* volumetric = m_pTess->createTessObjectVolumetricCloud();
    const std::set<std::string> position = {"inPosition"};
    const std::set<std::string> coloured = {"inPosition", "inColor"};
    const std::set<std::string> textured = {"inPosition", "inTexCoord"};
    const Contract contracts[] = {
        {m_pTess->createTessObjectSky()->getMaterial(), position, {"matWorld", "matWVP", "ambient", "fogParam"}},
        {m_pTess->createTessObjectCloud()->getMaterial(), coloured, {"matWVP", "ambient", "fogParam"}},
        {m_pTess->createTessObjectGlow()->getMaterial(), coloured, {"matWorld", "matWVP", "ambient"}},
        {m_pTess->createTessObjectSun()->getMaterial(), textured, {"matWorld", "matWVP", "texSampler", "ambient"}},
        {m_pTess->createTessObjectPoisonCircle()->getMaterial(), textured, {"texSampler", "ambient"}},
        {m_pTess->createTessObjectSkybox()->getMaterial(), position,
         {"matRotate", "matWorld", "matWVP", "texSamplerA", "texSamplerB", "transition", "brightness"}},
        {volumetric->getMaterial(), position, {"matWorld", "matWVP", "texSampler", "screenSize"}},
        {volumetric->getCloudMaterial(), position,
         {"matWorld", "matWVP", "fogParam", "texSampler", "cameraPosition", "cloudHeightMin", "cloudHeightMax",
          "currTime", "density", "colorMin", "colorMax"}},
    };
    for (const Contract& contract : contracts)
    {
        SCOPED_TRACE(contract.material->getName().c_str());
        ShaderProgram* program = contract.material->getShaderProgram();
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->bind());
        // Attributes and material parameters together are all the program can be fed.
        std::set<std::string> sent = contract.attributes;
        for (const ShaderProgram::ShaderParam& param : contract.material->getShaderParams())
            sent.insert(param.name.c_str());
        const auto active = activeProgramInterface(static_cast<GLES2ShaderProgram*>(program)->getGLHandle());
        // An active name that is not in the set would be read by the shader without having been
        // given a value.
        for (const auto& [name, type] : active)
            EXPECT_EQ(sent.count(name), 1u) << name << " is not sent";
        // The check the other way round: a GLSL linker may drop inputs that do not affect the
        // result, so a needed name that is not active means the shader ignores it.
        for (const std::string& needed : contract.required)
            EXPECT_EQ(active.count(needed), 1u) << needed << " is not active";
        for (const std::string& attribute : contract.attributes)
            EXPECT_EQ(active.count(attribute), 1u) << attribute << " is not active";
    }
}
}

namespace ZEPH
{
TEST_F(TessObjectTest, TheSkyboxReadsTheSharedMatrixAndDrawsNothingWithoutASkyTexture)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The skybox takes its textures and settings from the scene manager's sky state, so one has to
    // exist before the skybox is drawn or updated.
    SceneManager& scene = *Singleton<SceneManager>::create();
    TessObject_Skybox* skybox = m_pTess->createTessObjectSkybox();
    Matrix4 shared = Matrix4::IDENTITY;
    // An arbitrary mark in the translation part, to recognise this matrix when it is read back.
    shared.m[12] = 7.0f;
    setSkyboxViewProjection(shared);
    // The parameter is the address of the shared matrix, so a matrix set after the skybox was made
    // still reaches its material.
    EXPECT_EQ(skybox->getMaterial()->findShaderParamValue("matWVP"), getSkyboxViewProjection().m);
    EXPECT_EQ(getSkyboxViewProjection().m[12], 7.0f);
    for (const std::int32_t unit : {0, 1})
    {
        const SamplerState::SamplerDesc sampler = skybox->getMaterial()->getSamplerState(unit)->getDesc();
        // Without mip levels and with clamped edges, filtering does not bring in texels from the
        // opposite side, which would show as seams where faces meet.
        EXPECT_EQ(sampler.mipFilter, SamplerState::FO_NONE);
        EXPECT_EQ(sampler.addrUMode, SamplerState::AM_CLAMP);
        EXPECT_EQ(sampler.addrVMode, SamplerState::AM_CLAMP);
        EXPECT_EQ(sampler.addrWMode, SamplerState::AM_CLAMP);
    }
    skybox->beginPolygon();
    quad(*skybox, 0);
    skybox->endPolygon();
    skybox->setSceneNode(m_pNode.get());
    ASSERT_EQ(scene.getSkyState().skyTextureFrom, nullptr);
    DrawStateRecorder draws;
    // Geometry and a visible node are in place, so only the missing sky texture can stop this
    // draw.
    m_pTess->renderBetween(0, true);
    EXPECT_TRUE(draws.draws().empty());
    skybox->updateFromSky();
    // With no sky texture set, the update yields full brightness and no transition.
    EXPECT_EQ(skybox->brightness, Vector4(1, 1, 1, 1));
    EXPECT_EQ(skybox->transition, 0.0f);
    // The skybox goes first, while the scene manager it reads from still exists.
    m_pTess->destroyBackgroundObject(skybox);
    Singleton<SceneManager>::destroy();
}
}
