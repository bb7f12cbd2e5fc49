// The mesh-part instancing registry on headless Mesa: groups of one join the "PartModel" queue,
// larger groups draw 100 records a call from pooled buffers, and the records carry each part's
// material values.
#include "PartBatchTestSupport.h"

#include "engine/partbatch/MeshPartInstanceRenderer.h"
#include "engine/partbatch/PartBatchInstall.h"
#include "engine/rendercore/BatchRendererHooks.h"
#include "engine/scene/Camera.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// The GLSL mat4 constructor takes columns, so the four "row" attributes become the columns of the
// world matrix and the translation sits in matWorldRow3. That agrees with the record, whose
// translation starts at worldRows[12]. The explicit locations tie this source to the attribute
// slots of the per-instance data, so they can't be renumbered here alone.
const char* const kMeshPartInstancedVertex = R"(#version 300 es
layout(location = 0) in vec3 inPosition;
layout(location = 3) in vec4 matWorldRow0;
layout(location = 4) in vec4 matWorldRow1;
layout(location = 5) in vec4 matWorldRow2;
layout(location = 6) in vec4 matWorldRow3;
layout(location = 8) in vec4 customColor;
uniform mat4 matViewProj;
out vec4 vColor;
void main()
{
    vColor = customColor;
    gl_Position = matViewProj * mat4(matWorldRow0, matWorldRow1, matWorldRow2, matWorldRow3) * vec4(inPosition, 1.0);
}
)";

// The colour arrives as a varying fed from the instance record, not as a uniform, so a wrong
// record shows up in the pixels.
const char* const kMeshPartVaryingPixel = R"(#version 300 es
precision highp float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Applies the same product as the instanced shader, with the world matrix as a uniform, so that a
// part lands on the same pixels whichever way it is drawn.
const char* const kMeshPartSingleVertex = R"(#version 300 es
in vec3 inPosition;
uniform mat4 matWorld;
uniform mat4 matViewProj;
void main() { gl_Position = matViewProj * matWorld * vec4(inPosition, 1.0); }
)";

const char* const kMeshPartSinglePixel = R"(#version 300 es
precision highp float;
uniform vec4 customColor;
out vec4 fragColor;
void main() { fragColor = customColor; }
)";

// Every value a record reads, all used so that the program keeps them.
const char* const kMeshPartValuesPixel = R"(#version 300 es
precision highp float;
uniform vec4 naturalColor;
uniform vec4 customColor;
uniform vec4 subMeshColor;
uniform vec4 multiCalColor;
uniform vec3 uvParam;
uniform float discardAlpha;
uniform vec3 subMeshUVParam;
uniform float alpha;
uniform float isSubMesh;
uniform float customThreshold;
uniform float useTextureAlpha;
uniform float subMeshAlpha;
uniform vec3 subMeshOffsetParam;
out vec4 fragColor;
void main()
{
    fragColor = naturalColor + customColor + subMeshColor + multiCalColor +
                vec4(uvParam + subMeshUVParam + subMeshOffsetParam, discardAlpha + alpha + isSubMesh) +
                vec4(customThreshold + useTextureAlpha + subMeshAlpha);
}
)";

// The side in pixels of the target used to compare pictures. The view spans 2 units, so one unit
// is 32 pixels.
constexpr std::int32_t kMeshPartPicture = 64;
// The key that renderQueue files its parts under. A test that wants a second group has to bring a
// key of its own.
const MeshPartInstanceKey kMeshPartKey{"quad", 7, 1};

// Sets up the programs, the hooks, the registry and a camera for the drawing tests. Parts come
// from part(), go through the registry in renderQueue() and come back as recorded draws or as
// pixels.
class MeshPartInstanceTest : public ScenePassTest
{
protected:
    void SetUp() override
    {
        ScenePassTest::SetUp();
        // Without a renderer the registry and the camera stay null, which is why each test of this
        // fixture checks m_pRenderer before it touches them.
        if (m_pRenderer == nullptr)
            return;
        useQueues({"PartModel"});
        m_pRoot->getClientSettings().glesVersion = 3;
        ShaderProgramManager& programs = *ShaderProgramManager::current();
        // The registry is given no program by the tests: the recorded draws are expected to name
        // this one, so the source has to be registered under exactly this name before anything is
        // drawn.
        ASSERT_NE(programs.createShaderProgramFromSource("MeshPartOpaqueInstanceLowES3", kMeshPartInstancedVertex, kMeshPartVaryingPixel),
                  nullptr);
        ASSERT_NE(programs.createShaderProgramFromSource("MeshPartTestSingle", kMeshPartSingleVertex, kMeshPartSinglePixel), nullptr);
        ASSERT_NE(programs.createShaderProgramFromSource("MeshPartTestValues", kMeshPartSingleVertex, kMeshPartValuesPixel), nullptr);
        installPartBatchRenderer(*m_pRoot);
        m_pRegistry = Singleton<MeshPartInstanceRenderer>::create();
        lookAtTheUnitSquare();
    }

    void TearDown() override
    {
        // Null when SetUp returned early, in which case there is no earlier camera to restore.
        if (m_pCamera != nullptr)
        {
            // The earlier camera becomes active before the test's own is destroyed, so the
            // destroyed one isn't left as the active camera.
            m_pBefore->setActive();
            m_pCamera.reset();
        }
        Material::clearCurrent();
        Singleton<MeshPartInstanceRenderer>::destroy();
        BatchRendererHooks::clear();
        // Renderables hold plain pointers to their nodes, so they go before the nodes that m_nodes
        // owns.
        m_renderables.clear();
        m_nodes.clear();
        ScenePassTest::TearDown();
    }

    // Both draws read the shared view-projection, which is whichever camera was current last:
    // a camera of the test's own puts the square of -1 to 1 at z 0 over the whole target.
    void lookAtTheUnitSquare()
    {
        m_pBefore = Camera::getActiveCamera();
        m_pCamera = std::make_unique<Camera>(Camera::Orthographic, false);
        m_pCamera->setOrthographicSize(1.0f);
        m_pCamera->setAspectRatio(1.0f);
        m_pCamera->setNearClip(0.1f);
        m_pCamera->setFarClip(10.0f);
        // At z 1 looking down the negative z axis, the plane z 0 is one unit away, between the
        // near clip of 0.1 and the far clip of 10.
        m_pCamera->setPosition(Vector3(0.0f, 0.0f, 1.0f));
        m_pCamera->setDirection(Vector3(0.0f, 0.0f, -1.0f));
        m_pCamera->setUp(Vector3(0.0f, 1.0f, 0.0f));
        m_pCamera->setActive();
    }

    // A part of the shared unit quad at (x, y) with the side, drawn alone in the colour.
    Renderable* part(float x, float y, float side, const Color& colour)
    {
        // Each part gets its own material, so parts of one group can differ in colour and the
        // records have something to tell apart.
        Material* material = colourMaterial(colour, false);
        material->setShaderProgram("MeshPartTestSingle");
        m_nodes.push_back(std::make_unique<SceneNode>());
        SceneNode* node = m_nodes.back().get();
        node->setLocalPosition(Vector3(x, y, 0.0f));
        node->setLocalScaling(Vector3(side, side, side));
        // Read after the position and the scaling are set, because matWorld is filled from this
        // result. Moving the node later changes the node's matrix but not the one taken here.
        const Matrix4 world = node->getWorldMatrix();
        material->addShaderParam("matWorld", SPT_MAT4, world.m, 1, sizeof(world.m));
        material->addShaderParam("matViewProj", SPT_MAT4, Camera::getSharedViewProjection().m, 1, 0);
        const float rgba[4] = {colour.r, colour.g, colour.b, colour.a};
        material->addShaderParam("customColor", SPT_VEC4, rgba, 1, sizeof(rgba));
        Renderable* renderable = nullptr;
        // Only the first part builds geometry. Later parts point at the same render input, which
        // is what lets a whole group be drawn as instances of one quad.
        if (m_pQuad == nullptr)
        {
            // Clockwise, the engine's front face: the shared material culls back faces.
            renderable = quad("PartModel", material, 0.5f, -0.5f, -0.5f, 0.5f);
            m_pQuad = renderable->renderInput;
        }
        else
        {
            // Made by hand instead of through quad(), which would give the part geometry of its
            // own. The list owns it until TearDown.
            m_renderables.push_back(std::make_unique<Renderable>(m_pScene->getRenderQueue("PartModel")));
            renderable = m_renderables.back().get();
            renderable->renderInput = m_pQuad;
            renderable->setMaterial(material);
        }
        renderable->node = node;
        return renderable;
    }

    std::vector<Renderable*> parts(std::size_t count)
    {
        // The parts lie on top of one another in one colour: tests that use them look at the
        // number of draws and instances, and at one pixel in the middle.
        std::vector<Renderable*> made;
        for (std::size_t i = 0; i < count; ++i)
            made.push_back(part(0.0f, 0.0f, 0.5f, Color(0.0f, 1.0f, 0.0f, 1.0f)));
        return made;
    }

    // One "PartModel" render of the parts filed under the key; the draws it made.
    std::vector<PartDrawRecorder::Draw> renderQueue(const std::vector<Renderable*>& group)
    {
        // With an empty group nothing is filed here, and the render draws whatever the test filed
        // itself beforehand.
        for (Renderable* renderable : group)
            m_pRegistry->addToGroup(kMeshPartKey, renderable);
        RenderQueue* queue = m_pScene->getRenderQueue("PartModel");
        // Has to exist before the queue renders in order to see the draws. The returned list is
        // built before the recorder goes out of scope.
        PartDrawRecorder recorder;
        queue->renderQueue(false);
        // A group of one is moved into the queue as an ordinary renderable. Without this it would
        // still be there at the next call and be drawn again.
        queue->clearRenderables();
        return PartDrawRecorder::draws();
    }

    std::vector<std::uint8_t> readFrame()
    {
        // Four bytes a pixel, 64 * 64 * 4 = 16384 in all. A row is 256 bytes, a multiple of GL's
        // default pack alignment of 4, so rows follow each other without padding.
        std::vector<std::uint8_t> rgba(std::size_t(kMeshPartPicture) * kMeshPartPicture * 4);
        glReadPixels(0, 0, kMeshPartPicture, kMeshPartPicture, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    MeshPartInstanceRenderer* m_pRegistry = nullptr;
    // The camera that was active before the test; not owned, and made active again in TearDown.
    Camera* m_pBefore = nullptr;
    std::unique_ptr<Camera> m_pCamera;
    // The render input shared by all parts of a test, null until the first call of part().
    RenderInput* m_pQuad = nullptr;
    // Keeps the nodes alive for the renderables that point at them. Each node is held by its own
    // pointer, so growth of the list doesn't move it.
    std::vector<std::unique_ptr<SceneNode>> m_nodes;
};

TEST(MeshPartInstanceKey, HashesAreFnv1a64OfEachFieldFoldedWithTheHashCombineStep)
{
    struct Case
    {
        const char* text;
        std::uint64_t hash;
    };
    // Published FNV-1a 64 values.
    for (const Case& c : {Case{"", 0xcbf29ce484222325ull}, Case{"a", 0xaf63dc4c8601ec8cull},
                          Case{"foobar", 0x85944171f73967e8ull}})
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fnv1a64(c.text, std::strlen(c.text)), c.hash);
    }
    // An empty key: the name's hash is the offset basis, and eight and four zero bytes each
    // give the basis multiplied by the prime once per byte.
    auto zeros = [](int bytes) {
        // FNV-1a XORs a byte in and then multiplies. A zero byte leaves the XOR without effect, so
        // only the multiplication remains, wrapping modulo 2^64.
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (int i = 0; i < bytes; ++i)
            hash *= 0x100000001b3ull;
        return hash;
    };
    // The order of the three hashes is part of the expected result: each step mixes shifted copies
    // of the seed so far, so folding the name, the 64-bit value and the 32-bit value in another
    // order gives another seed.
    std::uint64_t seed = 0;
    for (std::uint64_t h : {std::uint64_t{0xcbf29ce484222325ull}, zeros(8), zeros(4)})
        seed ^= h + 0x9e3779b9ull + (seed << 6) + (seed >> 2);
    EXPECT_EQ(MeshPartInstanceKeyHash{}(MeshPartInstanceKey{}), seed);
    EXPECT_NE(MeshPartInstanceKeyHash{}(MeshPartInstanceKey{"a", 0, 0}),
              MeshPartInstanceKeyHash{}(MeshPartInstanceKey{"", 0, 0}));
}

TEST(MeshPartInstanceKey, KeysAreEqualOnlyWhenTheNameAndBothValuesAre)
{
    struct Case
    {
        MeshPartInstanceKey left;
        MeshPartInstanceKey right;
        bool equal;
    };
    // Names of one length that differ in the first eight bytes, in a later block of eight or in
    // the bytes past the last whole block.
    const Case cases[] = {
        {{"mesh", 3, 1}, {"mesh", 3, 1}, true},
        {{"", 0, 0}, {"", 0, 0}, true},
        {{"models/block/stone.mesh", 9, 2}, {"models/block/stone.mesh", 9, 2}, true},
        {{"mesh", 3, 1}, {"mesh", 4, 1}, false},
        {{"mesh", 3, 1}, {"mesh", 3, 2}, false},
        {{"mesh", 3, 1}, {"meshes", 3, 1}, false},
        {{"mesh", 3, 1}, {"mesk", 3, 1}, false},
        {{"models/block/stone.mesh", 9, 2}, {"models/block/slate.mesh", 9, 2}, false},
        {{"models/block/stone.mesh", 9, 2}, {"models/block/stone.mess", 9, 2}, false},
        {{"models/block/stone.mesh", 9, 2}, {"Models/block/stone.mesh", 9, 2}, false},
    };
    // The long name has 23 characters: two blocks of eight and seven left over. "Models" differs
    // at index 0 in the first block, "slate" at index 14 in the second and ".mess" at index 22
    // among the last seven, so a comparison that skips one of the stretches fails a case.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.left.name.c_str()) + " / " + c.right.name.c_str());
        EXPECT_EQ(c.left == c.right, c.equal);
        // Compared both ways round, since equality has to be symmetric.
        EXPECT_EQ(c.right == c.left, c.equal);
    }
}

// Filing remembers the entries it filed to lately, by a slot of their keys' values: keys that
// share a slot, keys that differ only in the name or the 32-bit value, and a key filed again
// after flushSingles erased its group of one, or after the render cleared the table, each land
// in a group of their own.
TEST(MeshPartInstanceRegistry, FilingPutsEachPartUnderItsOwnKeyWhateverWasFiledBefore)
{
    auto* registry = Singleton<MeshPartInstanceRenderer>::create();
    RenderQueue queue("PartModel");
    std::vector<std::unique_ptr<Renderable>> made;
    // Returns a plain pointer while the list keeps ownership. Growing the list moves the owning
    // pointers, not the renderables, so pointers handed out earlier stay valid.
    auto renderable = [&made] { return made.emplace_back(std::make_unique<Renderable>(nullptr)).get(); };

    // More keys than slots, filed in turn: some share a slot, and each is filed to three times.
    std::vector<MeshPartInstanceKey> keys;
    // With the two keys added below there are 102. Those two differ from keys[0] in one field
    // each, the name and the 32-bit value, so a lookup that compares less than the whole key would
    // mix up their groups.
    for (std::uint64_t mesh = 0; mesh < 100; ++mesh)
        keys.push_back(MeshPartInstanceKey{"mesh", mesh, 0});
    keys.push_back(MeshPartInstanceKey{"other", 0, 0});
    keys.push_back(MeshPartInstanceKey{"mesh", 0, 1});
    // Indexed by position in the key list, not by key, so the expectation doesn't depend on the
    // hash or the equality under test.
    std::map<std::size_t, MeshPartInstanceRenderer::Group> expected;
    // A key comes round again only after the 101 others were filed, so keys that share a slot have
    // displaced one another in between. The 306 parts must still end up three to a group.
    for (int round = 0; round < 3; ++round)
    {
        for (std::size_t k = 0; k < keys.size(); ++k)
        {
            Renderable* part = renderable();
            registry->addToGroup(keys[k], part);
            expected[k].push_back(part);
        }
    }
    const MeshPartInstanceKey single{"single", 7, 7};
    Renderable* alone = renderable();
    registry->addToGroup(single, alone);
    ASSERT_EQ(registry->getGroups().size(), keys.size() + 1);
    for (std::size_t k = 0; k < keys.size(); ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(registry->getGroups().at(keys[k]), expected[k]);
    }

    // The group of one leaves for the queue; its key filed again makes a new group.
    registry->flushSingles(queue);
    // Just the group of one moves; the groups of three stay in the registry.
    ASSERT_EQ(queue.getRenderables(), std::vector<Renderable*>{alone});
    EXPECT_EQ(registry->getGroups().count(single), 0u);
    // The key's earlier entry was erased by the flush, so a remembered reference to it would be
    // stale. Two parts are filed, the first to make the new group and the second to find it.
    const MeshPartInstanceRenderer::Group again = {renderable(), renderable()};
    for (Renderable* part : again)
        registry->addToGroup(single, part);
    EXPECT_EQ(registry->getGroups().at(single), again);
    EXPECT_EQ(registry->getGroups().at(keys[0]), expected[0]);

    // The render forgets every group: the next frame's parts make theirs afresh.
    registry->addToGroup(keys[0], renderable());
    // keys[0] was filed to just before this, so its entry is among those remembered when the table
    // is emptied. The filing after the render must not reach the old entry.
    registry->renderGroups();
    ASSERT_TRUE(registry->getGroups().empty());
    Renderable* next = renderable();
    registry->addToGroup(keys[0], next);
    EXPECT_EQ(registry->getGroups().at(keys[0]), MeshPartInstanceRenderer::Group{next});
    Singleton<MeshPartInstanceRenderer>::destroy();
}

TEST_F(MeshPartInstanceTest, AGroupOfOneIsDrawnByTheQueueAsAnOrdinaryRenderable)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // A side of 2 around the origin covers the whole view, so the pixel in the middle must be red.
    Renderable* alone = part(0.0f, 0.0f, 2.0f, Color(1.0f, 0.0f, 0.0f, 1.0f));
    beginTarget();
    const std::vector<PartDrawRecorder::Draw> draws = renderQueue({alone});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].program, "MeshPartTestSingle");
    // The recorder gives 0 for a draw without instancing, which tells this apart from an instanced
    // draw of one record.
    EXPECT_EQ(draws[0].instances, 0);
    EXPECT_TRUE(pixelIs(Size / 2, Size / 2, {255, 0, 0, 255}));
    EXPECT_TRUE(m_pRegistry->getGroups().empty());
    EXPECT_EQ(m_pRegistry->getBufferCount(), 0u);
    EXPECT_EQ(m_pRegistry->getSharedMaterial(), nullptr) << "no group drawn: no instanced program asked for";
}

TEST_F(MeshPartInstanceTest, TwoHundredAndFiftyPartsDrawInChunksOfAHundredFromAPoolThatStopsGrowing)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // 250 parts split into 100, 100 and 50, with one buffer for each draw.
    const std::vector<Renderable*> group = parts(250);
    beginTarget();
    // renderQueue files the same parts again in the second frame. The buffer count must still be
    // 3, so the buffers of the first frame are taken up again.
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        const std::vector<PartDrawRecorder::Draw> draws = renderQueue(group);
        ASSERT_EQ(draws.size(), 3u);
        EXPECT_EQ(draws[0].instances, 100);
        EXPECT_EQ(draws[1].instances, 100);
        EXPECT_EQ(draws[2].instances, 50);
        EXPECT_EQ(draws[0].program, "MeshPartOpaqueInstanceLowES3");
        EXPECT_EQ(m_pRegistry->getBufferCount(), 3u);
        EXPECT_TRUE(m_pRegistry->getGroups().empty());
        // The quad is also what ordinary draws of a single part use, so the instancing state put
        // on it for a group must be gone after the render.
        EXPECT_FALSE(m_pQuad->instancing);
        EXPECT_EQ(m_pQuad->instanceBuffer, nullptr);
    }
    EXPECT_TRUE(pixelIs(Size / 2, Size / 2, {0, 255, 0, 255}));
    ASSERT_NE(m_pRegistry->getSharedMaterial(), nullptr);
    EXPECT_EQ(m_pRegistry->getSharedMaterial()->getName(), "MeshPartOpaqueSharedMaterial");
}

// The lists of a frame's groups are kept for later groups: a group filed the next frame, under
// another key, holds its own parts only and draws them alone.
TEST_F(MeshPartInstanceTest, AGroupFiledAfterAnEarlierFramesGroupsHoldsOnlyItsOwnParts)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    beginTarget();
    // Fills a list with 250 parts under the shared key first, so leftovers in a reused list would
    // show up as extra instances below.
    ASSERT_EQ(renderQueue(parts(250)).size(), 3u);
    const std::vector<Renderable*> later = parts(3);
    const MeshPartInstanceKey other{"other", 1, 0};
    for (Renderable* renderable : later)
        m_pRegistry->addToGroup(other, renderable);
    ASSERT_EQ(m_pRegistry->getGroups().size(), 1u);
    EXPECT_EQ(m_pRegistry->getGroups().at(other), later);
    // Files nothing more: this renders the three parts already filed under the other key.
    const std::vector<PartDrawRecorder::Draw> draws = renderQueue({});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].instances, 3);
    EXPECT_TRUE(m_pRegistry->getGroups().empty());
}

TEST_F(MeshPartInstanceTest, RecordsCarryTheMaterialValuesOrTheirDefaults)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Renderable* renderable = part(0.0f, 0.0f, 1.0f, Color(0.0f, 0.0f, 0.0f, 1.0f));
    Material* material = renderable->getMaterial();
    // Replaced before the parameters are added, since this program declares the names the record
    // reads and the plain one has just three uniforms.
    material->setShaderProgram("MeshPartTestValues");
    const float natural[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    const float uv[3] = {2.0f, 3.0f, 4.0f};
    const float discard = 0.25f;
    const float subMeshAlpha = 0.5f;
    const float offset[3] = {5.0f, 6.0f, 7.0f};
    material->addShaderParam("naturalColor", SPT_VEC4, natural, 1, sizeof(natural));
    material->addShaderParam("uvParam", SPT_VEC3, uv, 1, sizeof(uv));
    material->addShaderParam("discardAlpha", SPT_FLOAT, &discard, 1, 0);
    material->addShaderParam("subMeshAlpha", SPT_FLOAT, &subMeshAlpha, 1, sizeof(subMeshAlpha));
    material->addShaderParam("subMeshOffsetParam", SPT_VEC3, offset, 1, sizeof(offset));
    // Moves the part after its matWorld parameter was taken at the origin. The translation
    // expected below is 8, 9, 10, so the record has to read the node and not that parameter.
    m_nodes.back()->setLocalPosition(Vector3(8.0f, 9.0f, 10.0f));

    MeshPartInstanceRenderer::InstanceRecord record{};
    MeshPartInstanceRenderer::fillInstanceRecord(record, *renderable);
    struct Case
    {
        const char* name;
        const float* got;
        std::vector<float> expected;
    };
    // The vec3 values share a group of four with a float: parame0 is uvParam followed by
    // discardAlpha, parame2 ends with subMeshAlpha and parame3 starts with subMeshOffsetParam.
    // Values nobody set show the defaults, such as 1 in each channel of subMeshColor and
    // multiCalColor.
    const Case cases[] = {
        {"translation", &record.worldRows[12], {8.0f, 9.0f, 10.0f, 1.0f}},
        {"naturalColor", record.naturalColor, {0.1f, 0.2f, 0.3f, 0.4f}},
        // "customColor" is the part's own colour.
        {"customColor", record.customColor, {0.0f, 0.0f, 0.0f, 1.0f}},
        {"subMeshColor", record.subMeshColor, {1.0f, 1.0f, 1.0f, 1.0f}},
        {"multiCalColor", record.multiCalColor, {1.0f, 1.0f, 1.0f, 1.0f}},
        {"parame0", record.parame0, {2.0f, 3.0f, 4.0f, 0.25f}},
        {"parame1", record.parame1, {1.0f, 1.0f, 1.0f, 0.0f}},
        {"parame2", record.parame2, {0.0f, 0.0f, 0.0f, 0.5f}},
        {"parame3", record.parame3, {5.0f, 6.0f, 7.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Compared exactly, which works because the floats are copied into the record and not
        // computed.
        EXPECT_EQ(std::vector<float>(c.got, c.got + 4), c.expected);
    }

    // Without a material everything takes its default, and "discardAlpha" is 1.
    Renderable bare(nullptr);
    // The record still holds the values of the part above, parame0 being 2, 3, 4, 0.25, so the
    // defaults must be written over them and not merely left in place.
    MeshPartInstanceRenderer::fillInstanceRecord(record, bare);
    EXPECT_EQ(std::vector<float>(record.parame0, record.parame0 + 4), std::vector<float>({1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(std::vector<float>(record.worldRows, record.worldRows + 4), std::vector<float>({1.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(MeshPartInstanceTest, AHundredQuadsDrawnInstancedEqualThemDrawnOneByOne)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    std::vector<Renderable*> group;
    for (int row = 0; row < 10; ++row)
    {
        for (int column = 0; column < 10; ++column)
        {
            // Neighbours differ in colour, so swapped records would show. Column 3 of row 2 gets
            // red 3/9, green 2/9 and blue (5 % 4) / 3 = 1/3.
            const Color colour(float(column) / 9.0f, float(row) / 9.0f, float((row + column) % 4) / 3.0f, 1.0f);
            // Centres run from -0.9 to 0.9 in steps of 0.2 and a side is 0.12, so the quads don't
            // overlap and the drawing order can't affect the picture.
            group.push_back(part(-0.9f + 0.2f * float(column), -0.9f + 0.2f * float(row), 0.12f, colour));
        }
    }
    beginTarget(kMeshPartPicture);
    // Drawn directly, past the queue and the registry, to give the reference picture.
    for (Renderable* renderable : group)
        renderable->render(*m_pRenderer);
    const std::vector<std::uint8_t> single = readFrame();

    beginTarget(kMeshPartPicture);
    const std::vector<PartDrawRecorder::Draw> draws = renderQueue(group);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].instances, 100);
    const std::vector<std::uint8_t> instanced = readFrame();

    int largest = 0;
    std::size_t covered = 0;
    for (std::size_t i = 0; i < single.size(); ++i)
    {
        // One step of difference in a channel is allowed, as the colour takes a uniform in one
        // picture and an interpolated varying in the other and may round differently.
        largest = std::max(largest, std::abs(int(single[i]) - int(instanced[i])));
        // Looks at the fourth byte of each pixel, its alpha, so a pixel counts once.
        covered += i % 4 == 3 && single[i] != 0 ? 1 : 0;
    }
    EXPECT_LE(largest, 1);
    // A hundred squares of about four pixels on a side.
    EXPECT_GT(covered, 1000u);
}
}
}
