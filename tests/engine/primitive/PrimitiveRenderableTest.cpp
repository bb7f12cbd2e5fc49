/*
 * Checks primitives on a real renderer, from their creation to the pixels they leave. The manager
 * creates a PrimitiveRenderable by kind, builds the geometry of those whose size varies, and in
 * renderOriented() sets the world matrix and puts the primitive into its render queue or, with
 * camera render groups on, its part renderer into a group. The fixture prepares shaders, queues
 * and a camera on the z axis, and owns the primitives it makes. The last test needs no renderer
 * and follows the manager's single instance through reset() and release().
 */
#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include "engine/model/Mesh.h"
#include "engine/primitive/PrimitiveRenderable.h"
#include "engine/primitive/PrimitiveRenderableManager.h"
#include "engine/scene/Camera.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/quaternion.hpp>

#include <filesystem>

namespace ZEPH
{
namespace
{
class PrimitiveRenderableTest : public ScenePassTest
{
protected:
    static constexpr std::int32_t GoldenSize = 64;

    // Order matters here: the shader files must be in the game directory before ShaderDefine.json
    // is loaded from it, and reset() must run before Instance() returns a manager.
    void SetUp() override
    {
        ScenePassTest::SetUp();
        // Without a renderer the rest of the setup has nothing to work on. The tests repeat this
        // check and fail, so a missing renderer does not pass unnoticed.
        if (m_pRenderer == nullptr)
            return;
        const std::filesystem::path game = std::filesystem::path(m_tree.path()) / "game";
        // Files are copied by bare name into one directory. Two shaders of the same name in
        // different subdirectories would overwrite each other silently, since existing files are
        // replaced.
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::string(PELORIN_ENGINE_MEDIA) + "/ZephCore/shader"))
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), game / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(std::string(PELORIN_ENGINE_MEDIA) + "/Textures/part_suliao.tga", game / "part_suliao.tga",
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(programs().loadFromFile(m_tree.str("game/ShaderDefine.json"), false));
        useQueues({"Scene", "Edge"});
        PrimitiveRenderableManager::reset();
        m_pManager = PrimitiveRenderableManager::Instance();

        Camera& camera = *Camera::getActiveCamera();
        camera.setPosition(Vector3(0.0f, 0.0f, 3.0f));
        camera.setDirection(Vector3(0.0f, 0.0f, -1.0f));
        camera.setUp(Vector3(0.0f, 1.0f, 0.0f));
        camera.setNearClip(0.1f);
        camera.setFarClip(100.0f);
        camera.setWidth(GoldenSize);
        camera.setHeight(GoldenSize);
        camera.update();
    }

    // googletest calls this even when SetUp stopped early, hence the null check on the root. The
    // primitives go first, while the manager and the renderer still exist, and the base class
    // comes last.
    void TearDown() override
    {
        m_primitives.clear();
        PrimitiveRenderableManager::release();
        if (m_pRoot != nullptr)
            m_pRoot->setEnableCameraRenderGroup(false);
        ScenePassTest::TearDown();
    }

    // The fixture keeps ownership and the caller borrows the pointer until TearDown. Later calls
    // may grow the vector, but the primitives themselves stay where they are.
    PrimitiveRenderable* make(std::int32_t kind)
    {
        m_primitives.emplace_back(m_pManager->create(kind));
        return m_primitives.back().get();
    }

    RenderQueue& queue(const char* name) { return *m_pScene->getRenderQueue(name); }

    PrimitiveRenderableManager* m_pManager = nullptr;
    std::vector<std::unique_ptr<PrimitiveRenderable>> m_primitives;
};
}

TEST_F(PrimitiveRenderableTest, KindsChooseTheirQueueStrideProgramAndDepthStates)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Arrow, torque and sphere have a fixed shape and get their vertex buffer on creation; spring,
    // cylinder and rope wait for a build call with their sizes. The unknown kind 9 still yields a
    // primitive with queue and material, only without geometry.
    const struct
    {
        std::int32_t kind;
        const char* queue;
        bool textured;
        bool depth;
        bool built;
    } cases[] = {
        {PrimitiveRenderable::Arrow, "Edge", false, false, true},
        {PrimitiveRenderable::Torque, "Edge", false, false, true},
        {PrimitiveRenderable::Spring, "Scene", true, true, false},
        {PrimitiveRenderable::Cylinder, "Scene", true, true, false},
        {PrimitiveRenderable::Rope, "Scene", true, true, false},
        {PrimitiveRenderable::Sphere, "Scene", false, true, true},
        {9, "Scene", false, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        PrimitiveRenderable* primitive = make(c.kind);
        ASSERT_NE(primitive, nullptr);
        EXPECT_EQ(primitive->getQueue(), &queue(c.queue));
        EXPECT_EQ(primitive->isTextured(), c.textured);
        EXPECT_EQ(primitive->getVertexBuffer() != nullptr, c.built);
        Material* material = primitive->getMaterial();
        EXPECT_EQ(std::string(material->getName().c_str()), "PrimitiveRenderable");
        ASSERT_NE(material->getShaderProgram(), nullptr);
        EXPECT_EQ(std::string(material->getShaderProgram()->getName().c_str()), c.textured ? "PrimitiveTexture" : "Primitive");
        // Binding makes a broken shader source show up here, with the kind in the trace, and not
        // later as a blank picture.
        EXPECT_TRUE(material->getShaderProgram()->bind()) << "compiles and links";
        EXPECT_EQ(material->getDepthState()->getDesc().depthEnable, c.depth);
        EXPECT_EQ(material->getDepthState()->getDesc().writeDepth, c.depth);
        EXPECT_EQ(material->getRasterizerState()->getDesc().frontFaceCCW, true);
        EXPECT_EQ(material->getTexture(0) != nullptr, c.textured);
        if (c.built)
        {
            EXPECT_EQ(primitive->renderInput->vertexStride, 24u);
        }
    }
    // The first primitive made is the arrow, which started with depth test and depth write off.
    // One call to setDepthTest() switches both.
    PrimitiveRenderable* arrow = m_primitives.front().get();
    arrow->setDepthTest(true);
    EXPECT_TRUE(arrow->getMaterial()->getDepthState()->getDesc().depthEnable);
    EXPECT_TRUE(arrow->getMaterial()->getDepthState()->getDesc().writeDepth);
}

TEST_F(PrimitiveRenderableTest, AVariableShapeIsQueuedOnlyOnceBuilt)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    PrimitiveRenderable* cylinder = make(PrimitiveRenderable::Cylinder);
    // The cylinder has no geometry yet and the next call passes null. Both must be ignored, or the
    // queue would hold something that cannot be drawn.
    m_pManager->renderOriented(cylinder, Vector3(0, 0, 0), Vector3(0, 0, 1));
    m_pManager->renderOriented(nullptr, Vector3(0, 0, 0), Vector3(0, 0, 1));
    EXPECT_TRUE(queue("Scene").getRenderables().empty());

    m_pManager->buildCylinder(cylinder, 0.02f, 2.0f);
    EXPECT_EQ(cylinder->getVertexCount(), 54u);
    EXPECT_EQ(cylinder->renderInput->vertexCount, 54u);
    EXPECT_EQ(cylinder->renderInput->vertexStride, 32u);
    EXPECT_EQ(cylinder->renderInput->indexCount, 144u);
    // The buffer holds exactly the vertices, 54 * 32 = 1728 bytes.
    EXPECT_EQ(cylinder->getVertexBuffer()->getSize(), 54u * 32u);
    m_pManager->renderOriented(cylinder, Vector3(0, 0, 0), Vector3(0, 0, 1));
    ASSERT_EQ(queue("Scene").getRenderables().size(), 1u);
    EXPECT_EQ(queue("Scene").getRenderables().front(), cylinder);
    EXPECT_EQ(cylinder->getMaterial()->getShaderParamCount(), 9u);
    // Emptied so that the check at the end can only be about the spring.
    queue("Scene").clearRenderables();

    // A spring that cannot be indexed drops its old geometry and is no longer drawn.
    PrimitiveRenderable* spring = make(PrimitiveRenderable::Spring);
    m_pManager->buildSpring(spring, 0.3f, 0.03f, 2.0f, 1.0f);
    EXPECT_EQ(spring->getIndexCount(), 7008u);
    // Zero turns give no segment, so the build fails. The buffers of the two-turn spring must go
    // as well, or renderOriented() would go on queueing the old shape.
    m_pManager->buildSpring(spring, 0.3f, 0.03f, 0.0f, 1.0f);
    EXPECT_EQ(spring->getVertexBuffer(), nullptr);
    m_pManager->renderOriented(spring, Vector3(0, 0, 0), Vector3(0, 0, 1));
    EXPECT_TRUE(queue("Scene").getRenderables().empty());
}

TEST_F(PrimitiveRenderableTest, TheWorldMatrixIsTheShortestArcFromZThenThePosition)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    PrimitiveRenderable* arrow = make(PrimitiveRenderable::Arrow);
    PrimitiveRenderable* rope = make(PrimitiveRenderable::Rope);
    // The rise of 2 is already part of the rope's geometry, whose far end lies that much higher.
    // Tilting the rope towards its direction as well would apply the rise twice, which is why only
    // x and z turn it.
    m_pManager->buildRope(rope, 0.05f, 3.0f, Vector3(1.0f, 2.0f, 1.0f));
    const struct
    {
        PrimitiveRenderable* primitive;
        Vector3 direction;
        glm::vec3 turnedOnto;
    } cases[] = {
        {arrow, {1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}},
        {arrow, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}},
        {arrow, {0.0f, 5.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        // Ropes turn about the vertical only.
        {rope, {1.0f, 2.0f, 1.0f}, {1.0f, 0.0f, 1.0f}},
    };
    const Vector3 position(4.0f, 5.0f, 6.0f);
    for (const auto& c : cases)
    {
        // The sum is just a label that tells the cases apart: 21, 0, 10 and 1.
        SCOPED_TRACE(c.turnedOnto.x + 10 * c.turnedOnto.y);
        m_pManager->renderOriented(c.primitive, position, c.direction);
        // The expected turn uses the normalised direction, so the length of 5 in the third case
        // must not scale the matrix.
        const glm::quat q = glm::rotation(glm::vec3(0.0f, 0.0f, 1.0f), glm::normalize(c.turnedOnto));
        // The translation stands on the left, so a vertex is turned about the primitive's own
        // origin first and moved afterwards.
        const glm::mat4 expected = glm::translate(glm::mat4(1.0f), glm::vec3(4.0f, 5.0f, 6.0f)) * glm::mat4_cast(q);
        const float* actual = c.primitive->getWorldMatrix().m;
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(actual[i], glm::value_ptr(expected)[i], 1e-5f) << "element " << i;
    }
    // The same arrow was submitted three times and is listed three times: the queue does not merge
    // repeats.
    EXPECT_EQ(queue("Edge").getRenderables().size(), 3u);
    EXPECT_EQ(queue("Scene").getRenderables().size(), 1u);
}

TEST_F(PrimitiveRenderableTest, WithCameraRenderGroupsThePartRendererGoesToTheDefaultGroup)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // This switch belongs to the shared root, so TearDown turns it off again for the tests that
    // follow.
    m_pRoot->setEnableCameraRenderGroup(true);
    Camera& camera = *Camera::getActiveCamera();
    auto group = std::make_shared<CameraRenderGroup>();
    group->name = "Default";
    camera.renderGroups().push_back(group);
    PrimitiveRenderable* sphere = make(PrimitiveRenderable::Sphere);
    m_pManager->renderOriented(sphere, Vector3(0, 0, 0), Vector3(0, 0, 1));
    EXPECT_TRUE(queue("Scene").getRenderables().empty());
    ASSERT_EQ(group->renderables.size(), 1u);
    // The group holds a part renderer in place of the primitive itself; getOwner() leads back to
    // the sphere.
    auto* part = dynamic_cast<PartPrimitiveRenderer*>(group->renderables.front());
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getOwner(), sphere);
    EXPECT_EQ(std::string(part->getMesh(0)->getName().c_str()), "PartPrimitiveRenderer");
    // The default camera outlives the leak check: its list goes with its storage.
    std::vector<std::shared_ptr<CameraRenderGroup>>().swap(camera.renderGroups());
}

TEST_F(PrimitiveRenderableTest, TheUnitSphereFillsItsProjectedRadius)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    PrimitiveRenderable* sphere = make(PrimitiveRenderable::Sphere);
    sphere->objectColor = Vector3(1.0f, 0.0f, 0.0f);
    m_pManager->renderOriented(sphere, Vector3(0, 0, 0), Vector3(0, 0, 1));
    // The sphere is already queued at this point; the target must be set up before renderQueue(),
    // so that the drawing lands where pixelAt() reads.
    beginTarget(GoldenSize);
    queue("Scene").renderQueue(false);

    // The silhouette point of the unit sphere seen from (0, 0, 3), through glm.
    const Camera& camera = *Camera::getActiveCamera();
    const glm::mat4 view = glm::make_mat4(camera.getViewMatrix().m);
    const glm::mat4 projection = glm::make_mat4(camera.getProjectionMatrix().m);
    const glm::vec4 viewport(0.0f, 0.0f, float(GoldenSize), float(GoldenSize));
    const glm::vec3 centre = glm::project(glm::vec3(0.0f), view, projection, viewport);
    // Seen from distance 3, the line of sight touches a unit sphere at z = 1/3, where x = sqrt(1 -
    // 1/9) = sqrt(8)/3, about 0.94. This lies nearer to the camera than the centre, so projecting
    // the point (1, 0, 0) would give too small a radius.
    const float radius =
        glm::project(glm::vec3(std::sqrt(8.0f) / 3.0f, 0.0f, 1.0f / 3.0f), view, projection, viewport).x - centre.x;
    // The bounds show that the camera setup gives a usable picture: an outline of several pixels
    // that is narrower than the target.
    ASSERT_GT(radius, 4.0f);
    ASSERT_LT(radius, GoldenSize / 2.0f);
    for (const glm::vec2 axis : {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1)})
    {
        SCOPED_TRACE(testing::Message() << axis.x << ", " << axis.y);
        // Samples at 85 and 115 percent of the radius keep clear of the edge, where rounding to
        // whole pixels could go either way.
        const glm::vec2 inside = glm::vec2(centre) + axis * radius * 0.85f;
        const glm::vec2 outside = glm::vec2(centre) + axis * radius * 1.15f;
        const std::vector<std::uint8_t> in = pixelAt(std::int32_t(inside.x), std::int32_t(inside.y));
        const std::vector<std::uint8_t> out = pixelAt(std::int32_t(outside.x), std::int32_t(outside.y));
        EXPECT_GT(in[0], 60);
        EXPECT_EQ(in[3], 255);
        // Alpha separates the sphere from the background: drawn pixels have 255 and untouched ones
        // 0, whatever the shading.
        EXPECT_EQ(out[3], 0);
    }
    const std::vector<std::uint8_t> middle = pixelAt(std::int32_t(centre.x), std::int32_t(centre.y));
    EXPECT_GT(middle[0], 60);
    EXPECT_LT(middle[2], 60) << "the object colour is red";
}
}

namespace ZEPH
{
TEST(PrimitiveRenderableManager, EachResetReplacesTheRecordByAFreshOne)
{
    // This relies on earlier tests having released their manager, as the fixture's TearDown does.
    EXPECT_EQ(PrimitiveRenderableManager::Instance(), nullptr);
    PrimitiveRenderableManager::reset();
    PrimitiveRenderableManager* first = PrimitiveRenderableManager::Instance();
    ASSERT_NE(first, nullptr);
    // A level rope of length 3 over a span of 2 has slack, so solving it fills the table and
    // leaves a state that a fresh record must not show.
    first->catenary.solve({2.0f, 0.0f, 0.0f}, 3.0f);
    EXPECT_FALSE(first->catenary.sinhTable.empty());
    // The pointer in first must not be used after this call, so the new record is fetched through
    // Instance().
    PrimitiveRenderableManager::reset();
    const CatenaryState& fresh = PrimitiveRenderableManager::Instance()->catenary;
    // Step and range belong together: 7 / 0.04 gives the 175 entries of a filled table. The table
    // itself stays empty until a rope with slack is solved.
    EXPECT_EQ(fresh.tableStep, 0.04f);
    EXPECT_EQ(fresh.tableRange, 7.0f);
    EXPECT_EQ(fresh.a, 0.0f);
    EXPECT_TRUE(fresh.sinhTable.empty());
    PrimitiveRenderableManager::release();
    EXPECT_EQ(PrimitiveRenderableManager::Instance(), nullptr);
    // A second release without an instance has to do nothing, because TearDown also calls it when
    // no manager was made.
    PrimitiveRenderableManager::release();
}
}
