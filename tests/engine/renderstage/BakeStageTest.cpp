/*
 * Exercises the stage that packs renderables into 2048 by 2048 light map pages and bakes them,
 * with a recording LightBakeManager catching the results. The first tests hand candidate lists to
 * packCandidates() and check placement alone. The fixture tests put materials with bake keys in
 * the Bake queue; setEnableLightBake() turns the stage on through a hook, and render() packs,
 * draws, saves images and records, and clears the request. A bake that cannot run leaves the
 * request pending.
 */
#include "tests/engine/renderstage/SSAOTestSupport.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/image/Image.h"
#include "engine/render/LightBakeManager.h"
#include "engine/render/Viewport.h"
#include "engine/renderstage/BakeRenderStage.h"

#include <memory>

namespace ZEPH
{
namespace
{
// What the bake stage hands the light-bake manager, with the viewport GL had when it asked for
// an item's lights.
class RecordingLightBakeManager final : public LightBakeManager
{
public:
    struct Result
    {
        std::uint64_t key;
        Vector2 offset;
        Vector2 scale;
        std::string imageName;
    };

    void update() override {}
    std::uint64_t makeKey(std::uint64_t templateId, std::uint32_t meshId) const override { return templateId + meshId; }
    std::uint64_t registerRecord(std::uint64_t templateId, std::uint32_t meshId) override
    {
        return makeKey(templateId, meshId);
    }
    bool addBakeRenderable(std::uint64_t, Renderable*) override { return true; }
    const BakeRecord& getRecordByNames(std::uint64_t, const String&, const String&) override { return m_record; }
    const BakeRecord& getRecord(std::uint64_t) override { return m_record; }
    void setBakeResult(std::uint64_t key, const Vector2& offset, const Vector2& scale, const String& imageName) override
    {
        results.push_back(Result{key, offset, scale, imageName.c_str()});
    }
    void updateBounds(std::uint64_t, const Box&) override {}
    void clear() override {}
    void saveImage(Image* image, const String& fileName) override
    {
        // Takes ownership of the image, so its texels can still be read after render() returns,
        // until the recorder is reset.
        images.emplace_back(fileName.c_str(), std::unique_ptr<Image>(image));
    }
    void saveBakeFile() override { ++bakeFilesSaved; }
    void loadBakeFile(const String&, bool) override {}
    std::uint64_t getImageIndex(const String&) override { return 0; }
    Texture* getLightMapByName(const String&) override { return nullptr; }
    Texture* getLightMap(std::uint64_t) override { return nullptr; }
    void selectBakeLights(std::uint64_t key) override
    {
        // The viewport is read during the call, because the stage sets it back before render()
        // returns. Keys and viewports grow together, so one index in both belongs to one call.
        lightKeys.push_back(key);
        GLint viewport[4] = {};
        GL::GetIntegerv(GL_VIEWPORT, viewport);
        viewports.push_back({viewport[2], viewport[3]});
    }
    const Box& getBakeBounds() const override { return m_bounds; }

    std::vector<Result> results;
    std::vector<std::pair<std::string, std::unique_ptr<Image>>> images;
    std::vector<std::uint64_t> lightKeys;
    std::vector<std::pair<GLint, GLint>> viewports;
    int bakeFilesSaved = 0;

private:
    BakeRecord m_record;
    Box m_bounds;
};

// Candidates of one size over renderables of their own, in the order made.
class Candidates
{
public:
    Candidates(std::size_t count, float size)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            // Each renderable is allocated on its own, so the raw pointer in list stays good while
            // m_renderables grows. They die with this object, which must outlive any use of those
            // pointers.
            m_renderables.push_back(std::make_unique<Renderable>(nullptr));
            list.push_back(BakeRenderStage::BakeCandidate{size, m_renderables.back().get()});
        }
    }

    std::vector<BakeRenderStage::BakeCandidate> list;

private:
    std::vector<std::unique_ptr<Renderable>> m_renderables;
};

std::vector<const BakeRenderStage::BakeItem*> itemsOf(const BakeRenderStage::BakePage& page)
{
    // Walks the strips in order and each strip from its start, so the result follows packing order
    // only as long as no item went back to an earlier strip. The pointers lead into the page and
    // last as long as it stays unchanged.
    std::vector<const BakeRenderStage::BakeItem*> items;
    for (const auto& list : page.itemLists)
    {
        for (const auto& item : list)
            items.push_back(&item);
    }
    return items;
}

// Packing leaves at most one empty page, the last one.
std::size_t filledPages(const BakeRenderStage& stage)
{
    const auto& pages = stage.getPages();
    std::size_t filled = pages.size();
    if (filled > 0 && itemsOf(pages.back()).empty())
        --filled;
    for (std::size_t n = 0; n < filled; ++n)
        EXPECT_FALSE(itemsOf(pages[n]).empty()) << n;
    return filled;
}

TEST(BakeRenderStage, PacksItemsInStripsWithGapsAndFullPagesAboveTheEdge)
{
    struct Case
    {
        float bakeTextureSize;
        std::size_t count;
        float itemSize;
        // Items are set 8 texels apart: two of 1024 would need 1024 + 8 + 1024 = 2056, more than
        // 2048, so a page takes one. Size 256 fits 7 * 7 = 49 times, and the fiftieth opens a
        // second page.
        std::vector<std::size_t> itemsPerPage;
        bool full;
    };
    // itemSizeOf() rounds up to a power of two: 300 gives 512 and 700 gives 1024. The small
    // positive sizes end at 2, zero and below give 0, and 1e12 is held at 2147483648, which is 2
    // to the 31st. Items of 2048 or more get a full page each.
    const Case cases[] = {
        {256.0f, 50, 256.0f, {49, 1}, false},  {1.0f, 3, 2.0f, {3}, false},          {0.5f, 2, 2.0f, {2}, false},
        {300.0f, 2, 512.0f, {2}, false},       {700.0f, 3, 1024.0f, {1, 1, 1}, false}, {1024.0f, 2, 1024.0f, {1, 1}, false},
        {1500.0f, 2, 2048.0f, {1, 1}, true},   {1e12f, 1, 2147483648.0f, {1}, true},       {0.0f, 4, 0.0f, {4}, false},
        {-5.0f, 2, 0.0f, {2}, false},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.bakeTextureSize);
        const float size = BakeRenderStage::itemSizeOf(each.bakeTextureSize);
        EXPECT_EQ(size, each.itemSize);
        BakeRenderStage stage;
        Candidates candidates(each.count, size);
        stage.packCandidates(candidates.list);
        ASSERT_EQ(filledPages(stage), each.itemsPerPage.size());
        std::size_t next = 0;
        for (std::size_t n = 0; n < each.itemsPerPage.size(); ++n)
        {
            const BakeRenderStage::BakePage& page = stage.getPages()[n];
            EXPECT_EQ(page.full, each.full);
            // In these cases used is the opposite of full: a page laid out in strips is used, one
            // given over to a single item is full.
            EXPECT_EQ(page.used, !each.full);
            const auto items = itemsOf(page);
            ASSERT_EQ(items.size(), each.itemsPerPage[n]);
            for (const BakeRenderStage::BakeItem* item : items)
            {
                // Equal sizes keep the order they came in.
                EXPECT_EQ(item->renderable, candidates.list[next++].renderable);
                // An item larger than the page is laid down at the page size, so 2147483648 also
                // becomes 2048 wide.
                const float side = each.full ? 2048.0f : size;
                EXPECT_EQ(item->width, side);
                EXPECT_EQ(item->height, side);
                EXPECT_EQ(item->scale, Vector2(side / 2048.0f, side / 2048.0f));
                if (each.full)
                {
                    EXPECT_EQ(item->offset, Vector2(0.0f, 0.0f));
                }
                // Items in strips must end before the page edge. A full item ends exactly on it,
                // at 0 + 2048, so its limit is one texel higher to pass the strict comparison.
                EXPECT_LT(item->offset.x * 2048.0f + side, 2048.0f + (each.full ? 1.0f : 0.0f));
                EXPECT_LT(item->offset.y * 2048.0f + side, 2048.0f + (each.full ? 1.0f : 0.0f));
            }
        }
    }
}

TEST(BakeRenderStage, ItemsOf256TakeSevenAStripAndSevenStripsAPage)
{
    BakeRenderStage stage;
    Candidates candidates(50, 256.0f);
    stage.packCandidates(candidates.list);
    ASSERT_EQ(stage.getPages().size(), 2u);
    const BakeRenderStage::BakePage& first = stage.getPages()[0];
    ASSERT_EQ(first.strips.size(), 7u);
    for (std::size_t s = 0; s < 7; ++s)
    {
        SCOPED_TRACE(s);
        // Strips lie side by side along x and their items run along y, so a strip's start becomes
        // offset.x and an item's place offset.y. One step is 256 plus the gap of 8, which is 264.
        EXPECT_EQ(first.strips[s].start, 264.0f * float(s));
        EXPECT_EQ(first.strips[s].thickness, 256.0f);
        // fill is where the next item would start, 7 * 264 = 1848; another 256 would end at 2104,
        // past the page.
        EXPECT_EQ(first.strips[s].fill, 7.0f * 264.0f);
        ASSERT_EQ(first.itemLists[s].size(), 7u);
        for (std::size_t i = 0; i < 7; ++i)
            EXPECT_EQ(first.itemLists[s][i].offset, Vector2(264.0f * float(s) / 2048.0f, 264.0f * float(i) / 2048.0f));
    }
    EXPECT_EQ(stage.getPages()[1].itemLists[0][0].renderable, candidates.list[49].renderable);
    EXPECT_EQ(stage.getPages()[1].itemLists[0][0].offset, Vector2(0.0f, 0.0f));

    // A larger item placed first, the smaller ones after it in its strip.
    BakeRenderStage mixed;
    std::vector<BakeRenderStage::BakeCandidate> sizes = candidates.list;
    // Sizes 256, 1024 and 256 are packed largest first, and the equal ones keep their order,
    // giving sizes[1], sizes[0], sizes[2]. After the large one the next place is 1024 + 8 = 1032,
    // and after that 1032 + 264 = 1296.
    sizes.resize(3);
    sizes[0].size = 256.0f;
    sizes[1].size = 1024.0f;
    sizes[2].size = 256.0f;
    mixed.packCandidates(sizes);
    ASSERT_EQ(filledPages(mixed), 1u);
    const auto items = itemsOf(mixed.getPages()[0]);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->renderable, sizes[1].renderable);
    EXPECT_EQ(items[1]->renderable, sizes[0].renderable);
    EXPECT_EQ(items[2]->renderable, sizes[2].renderable);
    EXPECT_EQ(items[1]->offset, Vector2(0.0f, 1032.0f / 2048.0f));
    EXPECT_EQ(items[2]->offset, Vector2(0.0f, 1296.0f / 2048.0f));

    // A strip that refused a larger item still takes a smaller one: four of 512 fill the first
    // strip with three and open a second, and the 256 after them goes back into the first.
    BakeRenderStage falling;
    std::vector<BakeRenderStage::BakeCandidate> fallingSizes = candidates.list;
    fallingSizes.resize(5);
    for (std::size_t i = 0; i < 4; ++i)
        fallingSizes[i].size = 512.0f;
    fallingSizes[4].size = 256.0f;
    falling.packCandidates(fallingSizes);
    ASSERT_EQ(filledPages(falling), 1u);
    const BakeRenderStage::BakePage& strips = falling.getPages()[0];
    ASSERT_EQ(strips.itemLists.size(), 2u);
    ASSERT_EQ(strips.itemLists[0].size(), 4u);
    EXPECT_EQ(strips.itemLists[0][3].renderable, fallingSizes[4].renderable);
    // Three items of 512 with their gaps end at 3 * 520 = 1560. A fourth would reach 2072, past
    // 2048, but one of 256 reaches just 1816.
    EXPECT_EQ(strips.itemLists[0][3].offset, Vector2(0.0f, 1560.0f / 2048.0f));
    ASSERT_EQ(strips.itemLists[1].size(), 1u);
    EXPECT_EQ(strips.itemLists[1][0].renderable, fallingSizes[3].renderable);
}

class BakeStageTest : public StageProgramsTest
{
protected:
    void SetUp() override
    {
        StageProgramsTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        loadEnginePrograms({"BakeLight"});
        m_pScene->shutdown();
        useQueues({"Background", "Scene", "UI", "Bake"});
        // The scene reaches the stages through this hook, which is how setEnableLightBake() turns
        // the bake stage on and off. An id with no stage is ignored.
        m_pScene->renderHooks().setRenderStageEnable = [](std::int32_t id, bool enable) {
            if (RenderStage* stage = RenderStageManager::Instance()->getRenderStageByID(id))
                stage->setEnable(enable);
        };
        // Each attribute and uniform feeds the output, since a GLSL linker may drop the unused
        // ones.
        static const char* vertex = "#version 300 es\nin vec3 inPosition;\nin vec3 inNormal;\nin vec2 inTexCoord1;\n"
                                    "uniform mat4 matWVP;\nuniform mat4 matWorld;\nout float vSum;\n"
                                    "void main() { vSum = matWorld[0][0] + inNormal.x + inTexCoord1.x;\n"
                                    "  gl_Position = matWVP * vec4(inPosition, 1.0); }\n";
        // roughness and metalness are members of the uniform struct, so their full names are
        // material.roughness and material.metalness, the names meshMaterial() adds parameters
        // under.
        static const char* pixel = "#version 300 es\nprecision highp float;\nstruct M { float roughness; float "
                                   "metalness; };\nuniform M material;\nin float vSum;\nout vec4 fragColor;\n"
                                   "void main() { fragColor = vec4(material.roughness + material.metalness + vSum); }\n";
        m_pMeshProgram = programs().createShaderProgramFromSource("BakeableMesh", vertex, pixel);
        ASSERT_NE(m_pMeshProgram, nullptr);
        m_pBake = std::make_unique<RecordingLightBakeManager>();
    }

    void TearDown() override
    {
        m_pBake.reset();
        StageProgramsTest::TearDown();
    }

    // A material of the mesh program with the four bake parameters (metalness left out when
    // asked), under the given bake key.
    Material* meshMaterial(std::uint64_t key, bool withMetalness = true, float metalness = 0.5f)
    {
        Material* material = colourMaterial(Color());
        material->setSharedProgram(m_pMeshProgram);
        material->bakeKey = key;
        const float roughness = 0.25f;
        material->addShaderParam("matWVP", SPT_MAT4, &Matrix4::IDENTITY, 1, sizeof(Matrix4));
        material->addShaderParam("matWorld", SPT_MAT4, &Matrix4::IDENTITY, 1, sizeof(Matrix4));
        material->addShaderParam("material.roughness", SPT_FLOAT, &roughness, 1, sizeof(float));
        if (withMetalness)
            material->addShaderParam("material.metalness", SPT_FLOAT, &metalness, 1, sizeof(float));
        return material;
    }

    BakeRenderStage& bakeStage(RenderStageManager& stages)
    {
        return static_cast<BakeRenderStage&>(*stages.getRenderStageByID(BakeRenderStage::ID));
    }

    // A mesh whose second texture coordinates span the unit square, facing up.
    Renderable* uvMesh(Material* material)
    {
        // Position, normal, second texture coordinate.
        const float vertices[] = {
            -1, 0, -1, 0, 1, 0, 0, 0, 1, 0, -1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1,
            -1, 0, -1, 0, 1, 0, 0, 0, 1, 0, 1,  0, 1, 0, 1, 1, -1, 0, 1, 0, 1, 0, 0, 1,
        };
        Buffer bytes(sizeof(vertices));
        std::memcpy(bytes.getData(), vertices, sizeof(vertices));
        m_buffers.emplace_back(m_pRenderer->createBuffer(GPUBuffer::Vertex, 4, bytes));
        // Position takes bytes 0 to 11, the normal 12 to 23 and the texture coordinates 24 to 31,
        // which gives the stride of 32 set below.
        m_inputs.emplace_back(m_pRenderer->createRenderInput({{0, PF_RGB32_FLOAT}, {1, PF_RGB32_FLOAT}, {5, PF_RG32_FLOAT}},
                                                             material->getShaderProgram()));
        m_inputs.back()->setVertexBuffer(m_buffers.back().get(), 32);
        m_renderables.push_back(std::make_unique<Renderable>(m_pScene->getRenderQueue("Bake")));
        Renderable* renderable = m_renderables.back().get();
        // The fixture's vectors own the buffer, the input and the renderable, since what is wired
        // together here are raw pointers to them.
        renderable->renderInput = m_inputs.back().get();
        renderable->setMaterial(material);
        renderable->addToRenderQueue();
        return renderable;
    }

    ShaderProgram* m_pMeshProgram = nullptr;
    std::unique_ptr<RecordingLightBakeManager> m_pBake;
};

TEST_F(BakeStageTest, RenderablesLackingAParameterAreLeftOutAndTheQueueOrderHolds)
{
    RenderStageManager& stages = makeStages();
    BakeRenderStage& stage = bakeStage(stages);
    ASSERT_TRUE(stage.initialize());
    std::vector<Renderable*> queued;
    for (std::uint64_t key : {1, 2, 3, 4})
    {
        // Key 2 gets no material.metalness and must be skipped, leaving 1, 3 and 4 in queue order.
        queued.push_back(quad("Bake", meshMaterial(key, key != 2), -1.0f, -1.0f, 1.0f, 1.0f));
        queued.back()->addToRenderQueue();
    }
    ASSERT_TRUE(stage.collectBakeItems());
    ASSERT_EQ(filledPages(stage), 1u);
    const auto items = itemsOf(stage.getPages()[0]);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->renderable, queued[0]);
    EXPECT_EQ(items[1]->renderable, queued[2]);
    EXPECT_EQ(items[2]->renderable, queued[3]);
}

TEST_F(BakeStageTest, ABakeGivesNamedPagesAndRecordsAndTurnsItselfOff)
{
    RenderStageManager& stages = makeStages();
    BakeRenderStage& stage = bakeStage(stages);
    EXPECT_FALSE(stage.isEnabled());
    // The folder, here with a backslash, and the extension are stripped before the page number is
    // added, so the first page becomes level_bake_0.png.
    m_pScene->setBakeFilename("maps\\level_bake.json");
    m_pScene->sceneSettings().enableBakeDirLightShadow = false;
    m_pScene->setDirLightDir(0.0f, -1.0f, 0.0f);
    // Key 100 is queued first, so the mesh with its own second texture coordinates gets the first
    // place on the first page, where the texels are read at the end. The 49 quads after it make 50
    // items, one more than a page holds.
    uvMesh(meshMaterial(100));
    for (std::uint64_t key = 101; key < 150; ++key)
        quad("Bake", meshMaterial(key), -1.0f, -1.0f, 1.0f, 1.0f)->addToRenderQueue();
    m_pScene->setEnableLightBake(true);
    ASSERT_TRUE(stage.isEnabled());
    ASSERT_NE(stage.getBakeMaterial(), nullptr);
    EXPECT_EQ(stage.getBakeMaterial()->getShaderParamCount(), 10u + 4u * 6u + 9u);
    EXPECT_EQ(stage.getBakeMaterial()->getRasterizerState()->getDesc().cullMode, RasterizerState::CULL_NONE);

    stage.render();

    ASSERT_EQ(m_pBake->images.size(), 2u);
    EXPECT_EQ(m_pBake->images[0].first, "level_bake_0.png");
    EXPECT_EQ(m_pBake->images[1].first, "level_bake_1.png");
    EXPECT_EQ(m_pBake->bakeFilesSaved, 1);
    ASSERT_EQ(m_pBake->results.size(), 50u);
    for (std::size_t i = 0; i < 50; ++i)
    {
        SCOPED_TRACE(i);
        const RecordingLightBakeManager::Result& result = m_pBake->results[i];
        EXPECT_EQ(result.key, 100 + i);
        EXPECT_EQ(result.imageName, i < 49 ? "asset/bake/level_bake_0.png" : "asset/bake/level_bake_1.png");
        EXPECT_EQ(result.scale, Vector2(0.125f, 0.125f));
        // i % 49 is the item's number on its page; dividing by 7 gives the strip and the remainder
        // the place in it. Item 10 lands in strip 1, place 3, at (264 / 2048, 792 / 2048), and
        // item 49 starts again at (0, 0).
        const float strip = float(i % 49 / 7) * 264.0f / 2048.0f;
        const float place = float(i % 49 % 7) * 264.0f / 2048.0f;
        EXPECT_EQ(result.offset, Vector2(strip, place));
        EXPECT_EQ(m_pBake->lightKeys[i], result.key);
        // Lights are chosen while the viewport covers the whole page, not the item's own 256
        // texels.
        EXPECT_EQ(m_pBake->viewports[i], std::make_pair(GLint(2048), GLint(2048)));
    }
    GLint viewport[4] = {};
    GL::GetIntegerv(GL_VIEWPORT, viewport);
    // After the bake the viewport has the default size again, so later drawing is not left at
    // 2048.
    EXPECT_EQ(viewport[2], GLint(m_pRenderer->getDefaultViewport()->getWidth()));
    EXPECT_EQ(viewport[3], GLint(m_pRenderer->getDefaultViewport()->getHeight()));
    EXPECT_FALSE(m_pScene->sceneSettings().enableLightBake);
    EXPECT_FALSE(stage.isEnabled());
    EXPECT_TRUE(stage.getPages().empty());

    // The first item spans texels 0 to 255 of the first page, lit straight from above on its
    // non-metal half; the gap beside it stays black.
    const Image& page = *m_pBake->images[0].second;
    ASSERT_EQ(page.getWidth(), 2048u);
    const std::uint32_t bytes = page.getBytesPerPixel();
    const auto texel = [&](std::uint32_t x, std::uint32_t y) { return page.getData()[(y * 2048 + x) * bytes]; };
    // Metalness 0.5 leaves half of the light, and 0.5 * 255 = 127.5, hence 128 with a tolerance of
    // one step.
    EXPECT_NEAR(texel(128, 128), 128, 1);
    EXPECT_NEAR(texel(2, 250), 128, 1);
    // 260 lies in the gap between the first item's last texel, 255, and the next item's first,
    // 264.
    EXPECT_EQ(texel(260, 128), 0);
    EXPECT_EQ(texel(128, 260), 0);
}

TEST_F(BakeStageTest, WithoutABakeQueueOrItemsTheRequestStaysPending)
{
    m_pScene->shutdown();
    useQueues({"Background", "Scene", "UI"});
    RenderStageManager& stages = makeStages();
    BakeRenderStage& stage = bakeStage(stages);
    m_pScene->setEnableLightBake(true);
    // Rendering twice shows that the request is not dropped after a first fruitless try.
    stage.render();
    stage.render();
    EXPECT_TRUE(m_pScene->sceneSettings().enableLightBake);
    EXPECT_TRUE(stage.isEnabled());
    EXPECT_TRUE(m_pBake->results.empty());
    EXPECT_EQ(m_pBake->bakeFilesSaved, 0);
}

TEST_F(BakeStageTest, ABakeTargetThatCannotBeMadeSkipsTheBakeUntilTheNextRequest)
{
    RenderStageManager& stages = makeStages();
    BakeRenderStage& stage = bakeStage(stages);
    quad("Bake", meshMaterial(7), -1.0f, -1.0f, 1.0f, 1.0f)->addToRenderQueue();
    m_pScene->setEnableLightBake(true);
    // With GL off the bake targets cannot be created. The switch is static, so it is turned back
    // on right after the call, or what follows would run without GL.
    GLES2Dispatch::setGLOff(true);
    stage.render();
    GLES2Dispatch::setGLOff(false);
    EXPECT_FALSE(stage.isTargetsReady());
    // GL works again, yet the stage keeps to one attempt per request and leaves the request
    // pending.
    stage.render();
    EXPECT_FALSE(stage.isTargetsReady()) << "tried again within one request";
    EXPECT_TRUE(m_pScene->sceneSettings().enableLightBake);
    EXPECT_TRUE(m_pBake->results.empty());

    // Turning the request off and on counts as a new one and allows another attempt, which now
    // bakes the single queued item.
    m_pScene->setEnableLightBake(false);
    m_pScene->setEnableLightBake(true);
    stage.render();
    EXPECT_TRUE(stage.isTargetsReady());
    EXPECT_EQ(m_pBake->results.size(), 1u);
    EXPECT_FALSE(stage.isEnabled());
}
}
}
