// One section of a small terrain built through its states, uploaded and drawn by the tess
// manager's passes on headless Mesa, against golden images compared by ImageMagick.
#include "tests/client/render/section/SectionRendererFixture.h"
#include "tests/engine/tess/TessPassesFixture.h"
#include "tests/support/GoldenImageCompare.h"

#include "engine/render/ShaderProgram.h"
#include "engine/scene/Camera.h"
#include "engine/tesspass/BlockVertexLayout.h"

#include <map>
#include <string>
#include <vector>

using QUADRON::SectionRenderer;
using namespace SectionRendererTest;

namespace
{
constexpr std::int32_t kSide = 256;
// Pixels whose colour is more than the fuzz away from the golden's, at most.
constexpr int kMostDifferingPixels = 200;
const ZEPH::Vector3 kEye{12.0f, 8.5f, 13.5f};
const ZEPH::Vector3 kTarget{6.0f, 4.0f, 6.0f};

enum GoldenBlock : std::int32_t
{
    Air = 0,
    Stone = 1,
    Grass = 2,
    Glass = 3,
    Plant = 4,
    Stud = 5,
    Ocean = 6,
};

// The textures the build finds for each block id; the test owns them.
std::map<std::int32_t, ZEPH::Texture*>& blockTextures()
{
    static std::map<std::int32_t, ZEPH::Texture*> textures;
    return textures;
}

class SectionGoldenTest : public ZEPH::TessPassesTest
{
protected:
    void SetUp() override
    {
        TessPassesTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        // The atlas form of the block programs and vertices, as under GL ES 2.
        m_pRoot->getRenderSettings().world().glesVersion = 2;
        ZEPH::BlockVertexLayoutChoice::fix(2);
        m_pRoot->getRenderSettings().switches().enableBlockMaxSkyLight = false;
        // The water queues draw only under a scene's sky; without one the ocean block is drawn
        // as the solid it becomes with the ocean switch off.
        m_pRoot->getRenderSettings().switches().enableOceanBlock = false;
        // Dimmer than full sky light, so that the faces' shading shows.
        m_map.skyLightScale = 0.6f;
        for (const char* name : kBlockPrograms)
        {
            ZEPH::ShaderProgram* program = programs().findShaderProgram(name);
            ASSERT_NE(program, nullptr) << name;
            program->setMacro("ENGINE_GLES_VERSION", 2);
            ASSERT_TRUE(program->bind()) << name;
        }
        m_pTess->initRenderQueues();
        defineBlocks();
        buildTerrain();
        QUADRON::SectionTextureAccess::textureOf = [](const QUADRON::BlockConfigClient& config) -> ZEPH::Texture* {
            const auto found = blockTextures().find(config.id);
            return found != blockTextures().end() ? found->second : nullptr;
        };
        QUADRON::SectionTextureAccess::load = [](QUADRON::BlockConfigClient&) { return 1; };
        QUADRON::SectionRenderer::resetSharedLodFactor();
        m_pSections = std::make_unique<SectionRendererSet>(m_map, *m_configs.manager);
        makeFrameBuffer();
        aimCamera();
    }

    void TearDown() override
    {
        m_pSections.reset();
        blockTextures().clear();
        QUADRON::SectionTextureAccess::textureOf = &QUADRON::SectionTextureAccess::defaultTextureOf;
        QUADRON::SectionTextureAccess::load = &QUADRON::SectionTextureAccess::defaultLoad;
        if (m_pRenderer != nullptr)
        {
            for (const char* name : kBlockPrograms)
                if (ZEPH::ShaderProgram* program = programs().findShaderProgram(name))
                    program->removeMacro("ENGINE_GLES_VERSION");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteRenderbuffers(2, m_renderBuffers);
            glDeleteFramebuffers(1, &m_frameBuffer);
        }
        TessPassesTest::TearDown();
    }

    // One colour a block, mipmapped as the block samplers expect.
    void colour(std::int32_t id, std::uint32_t rgba)
    {
        ZEPH::Texture* made = texture({rgba});
        glBindTexture(GL_TEXTURE_2D, made->getDeviceName());
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        // The renderables' references are never the last one: the test owns the textures.
        made->addRef();
        blockTextures()[id] = made;
    }

    QUADRON::BlockConfigClient& define(std::int32_t id)
    {
        EXPECT_TRUE(m_configs.load(id, "{}"));
        return m_configs.config(id);
    }

    void defineBlocks()
    {
        QUADRON::BlockConfigClient& air = define(Air);
        air.renderable = false;
        air.isOpaqueFullCube = false;
        define(Stone);
        colour(Stone, 0x808080FF);
        define(Grass);
        colour(Grass, 0x4CA03CFF);
        QUADRON::BlockConfigClient& glass = define(Glass);
        glass.isOpaqueFullCube = false;
        glass.renderPass = QUADRON::TRANSPARENT_3D;
        colour(Glass, 0xA0D0F060);
        // Two crossed quads through the block's diagonals, drawn from both sides.
        QUADRON::BlockConfigClient& plant = define(Plant);
        plant.usesFaceTextures = false;
        plant.isOpaqueFullCube = false;
        plant.renderPass = QUADRON::SOLID_DOUBLE_FACE;
        plant.quads = {BlockTessTest::quadOf({{{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 0}}}, {0, 0, 0}),
                       BlockTessTest::quadOf({{{1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 0}}}, {0, 0, 0})};
        colour(Plant, 0xE0C020FF);
        QUADRON::BlockConfigClient& stud = define(Stud);
        stud.hasStud = true;
        stud.studDensity = 1.0f;
        stud.studYOffset = 1.0f;
        colour(Stud, 0xC03030FF);
        QUADRON::BlockConfigClient& ocean = define(Ocean);
        ocean.isOpaqueFullCube = false;
        ocean.renderPass = QUADRON::OCEAN;
        colour(Ocean, 0x2050C0FF);
    }

    void set(int x, int y, int z, std::int32_t id)
    {
        m_map.chunk(x >> 4, z >> 4).setBlockId(QUADRON::packBlockPos({x, y, z}), std::uint32_t(id));
    }

    // Stone three deep under a grass floor, a pool of ocean, a glass cube, a plant and a stud
    // block on the grass.
    void buildTerrain()
    {
        for (int x = 2; x < 14; ++x)
            for (int z = 2; z < 14; ++z)
            {
                for (int y = 0; y < 3; ++y)
                    set(x, y, z, Stone);
                set(x, 3, z, x >= 9 && z >= 9 ? Ocean : Grass);
            }
        set(4, 4, 4, Glass);
        set(7, 4, 4, Plant);
        set(5, 4, 8, Stud);
        set(5, 5, 8, Stone);
        set(4, 4, 10, Stud);
    }

    void makeFrameBuffer()
    {
        glGenFramebuffers(1, &m_frameBuffer);
        glGenRenderbuffers(2, m_renderBuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderBuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSide, kSide);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderBuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kSide, kSide);
        glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderBuffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_renderBuffers[1]);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    }

    void aimCamera()
    {
        ZEPH::Camera& camera = *ZEPH::Camera::getActiveCamera();
        camera.setPosition(kEye);
        camera.setDirection((kTarget - kEye).normalisedCopy());
        camera.setWidth(kSide);
        camera.setHeight(kSide);
        camera.update();
        ZEPH::Matrix4 view;
        view.makeLookAt(kEye, kTarget, {0.0f, 1.0f, 0.0f});
        ZEPH::Matrix4 projection;
        projection.makePerspectiveFov(1.0f, 1.0f, 0.1f, 200.0f);
        m_viewProjection = view * projection;
    }

    // The section at the origin from -1 to drawable, its thread steps off the main thread.
    SectionRenderer& drawableSection()
    {
        SectionRenderer& r = m_pSections->renderer(0, 0, 0);
        EXPECT_TRUE(r.toReleaseGpuBuf());
        EXPECT_TRUE(onTessThread([&] { return r.toPrepareSection(); }));
        EXPECT_TRUE(onTessThread([&] { return r.toCollectBlockConfigs(); }));
        while (r.getBuildState() == SectionRenderer::StateConfigsCollected)
            r.toLoadBlockConfigTexture();
        EXPECT_TRUE(onTessThread([&] { return r.toUpdateBlockFaceAndLight(); }));
        EXPECT_TRUE(onTessThread([&] { return r.toBuildRasterize(&m_pSections->grid); }));
        EXPECT_TRUE(r.toCreateGpuBuf());
        EXPECT_EQ(r.getBuildState(), SectionRenderer::StateDrawable);
        r.setFrustumFlags(SectionRenderer::InCameraFrustum);
        return r;
    }

    // The frame's three passes over what the section queued, as RGB rows from the top.
    std::vector<std::uint8_t> drawFrame(SectionRenderer& section)
    {
        section.addToRenderQueue(kEye, 64.0f);
        glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
        glViewport(0, 0, kSide, kSide);
        glDepthMask(GL_TRUE);
        glClearColor(0.55f, 0.7f, 0.9f, 1.0f);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_pRenderer->restoreDefaultStates();
        m_pTess->endRender1(&m_viewProjection, true);
        m_pTess->endRender2(&m_viewProjection);
        m_pTess->endRender3(&m_viewProjection);
        std::vector<std::uint8_t> rgba(std::size_t(kSide) * kSide * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return TestSupport::rgbRowsFromTop(rgba, kSide, kSide);
    }

    // The drawn picture is kept beside the test's build for a look.
    static void expectGolden(const std::vector<std::uint8_t>& rgb, const std::string& name)
    {
        EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_SECTION_GOLDENS) + "/" + name + ".png",
                                               std::string(PELORIN_SECTION_DRAWN) + "/" + name + ".ppm", rgb, kSide,
                                               kSide, "3%", kMostDifferingPixels));
    }

    static constexpr const char* kBlockPrograms[] = {"Tess_Solid_low"};
    BlockConfigWorld m_configs;
    BlockTessTest::BlockTessMap m_map;
    std::unique_ptr<SectionRendererSet> m_pSections;
    ZEPH::Matrix4 m_viewProjection;
    GLuint m_frameBuffer = 0;
    GLuint m_renderBuffers[2] = {};
};
}

TEST_F(SectionGoldenTest, ASectionOfTerrainIsDrawnAsItsGolden)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    SectionRenderer& section = drawableSection();
    EXPECT_FALSE(section.getLiveSolids().empty());
    expectGolden(drawFrame(section), "section");
}

TEST_F(SectionGoldenTest, BeyondThePureColourDistanceTheSectionIsDrawnInItsPureColourForm)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    SectionRenderer& section = drawableSection();
    ZEPH::RenderSettings& settings = m_pRoot->getRenderSettings();
    settings.switches().enablePureColorBlock = true;
    // The eye is 8.3 blocks from the section's centre.
    settings.changePureColorBlockDistance(5.0f - settings.getPureColorBlockDistance());
    ASSERT_FALSE(section.getLivePureColors().empty());
    expectGolden(drawFrame(section), "section-pure-colour");
}
