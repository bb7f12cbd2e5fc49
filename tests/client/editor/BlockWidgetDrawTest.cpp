// A block widget of 2 x 2 x 1 blocks, stone and grass crossed, over the open air of a plain
// map: drawn by the block renderer's quads through the tess manager's passes on the GL context
// of the tests, compared with golden/block_widget.png, written from the drawn picture after a
// look at it.
#include "client/block/BlockConfigManagerClient.h"
#include "client/editor/BlockWidgetRender.h"
#include "client/editor/EditChunkBuffer.h"
#include "client/editor/EditChunkLibrary.h"
#include "client/editor/PCFrameWidgetRenderer.h"
#include "client/mapstorage/MemoryMapStorage.h"
#include "client/render/block/RenderBlock.h"
#include "client/render/section/SectionRenderer.h"
#include "client/world/MapInstanceClient.h"
#include "logic/world/World.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Camera.h"
#include "engine/tesspass/BlockVertexLayout.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/texture/Texture.h"
#include "tests/engine/tess/TessPassesFixture.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"

#include <lua.hpp>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Side of the square picture, shared by the offscreen frame, the camera and the golden comparison,
// which must agree.
constexpr std::int32_t kSide = 256;
constexpr std::int32_t kGreyStone = 1;
constexpr std::int32_t kGrass = 2;
// The widget fills x 0 to 2, y 100 to 102 and z 0 to 1. The eye lies beyond it on x, y and z, so
// the picture shows three sides of the box.
const ZEPH::Vector3 kEye{4.5f, 103.5f, 5.0f};
const ZEPH::Vector3 kTarget{1.0f, 100.5f, 0.5f};

// Textures by block id, kept in a static so that the texture lambda, which captures nothing, can
// reach them.
std::map<std::int32_t, ZEPH::Texture*>& blockTextures()
{
    static std::map<std::int32_t, ZEPH::Texture*> textures;
    return textures;
}

// The drawing the render world installs: the section build's quads of the block at its place
// in the map.
void drawAtItsPlace(ZEPH::TessRenderable& renderable, QUADRON::BlockConfigClient& config, const QUADRON::BlockPos& pos,
                    QUADRON::MapInstance& map, QUADRON::BlockConfigManager& configs)
{
    // The context has to be prepared for the position first, since renderBlockTo builds its quads
    // from it. The array has room for the six faces of a cube, and only the number reported as
    // written is handed on.
    QUADRON::RenderBlock context(config);
    QUADRON::RenderBlock::prepareSectionBlock(context, pos, map, configs, false);
    std::array<QUADRON::BlockQuad, 6> quads;
    const std::size_t written = QUADRON::RenderBlock::renderBlockTo(quads.data(), config, context);
    renderable.addQuads(std::uint32_t(written), quads.data(), false);
}

class BlockWidgetDrawTest : public ZEPH::TessPassesTest
{
protected:
    void SetUp() override
    {
        TessPassesTest::SetUp();
        // Without a renderer nothing below is built. TearDown tests the same pointer, and the test
        // body turns the case into a failure.
        if (m_pRenderer == nullptr)
            return;
        // The render settings, the vertex layout and the shader macro below must name the same
        // version, 2, or the vertices and the program would not belong together.
        m_pRoot->getRenderSettings().world().glesVersion = 2;
        ZEPH::BlockVertexLayoutChoice::fix(2);
        m_pRoot->getRenderSettings().switches().enableBlockMaxSkyLight = false;
        ZEPH::ShaderProgram* program = programs().findShaderProgram("Tess_Solid_high");
        ASSERT_NE(program, nullptr);
        // Set before the bind, so the program is bound with the macro in place; TearDown removes
        // it again.
        program->setMacro("ENGINE_GLES_VERSION", 2);
        ASSERT_TRUE(program->bind());
        m_pTess->initRenderQueues();

        world = std::make_unique<QUADRON::World>("g1");
        world->setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManagerClient>(world.get()));
        map = std::make_unique<QUADRON::MapInstanceClient>(
            9, world.get(), std::make_shared<QUADRON::MapStorageClientImpl<2>>("plain", false), true, 64);
        // The source lambda captures nothing, so it finds the map through this static pointer.
        s_map = map.get();
        QUADRON::EditChunkLibrary::setSources([]() -> QUADRON::MapInstance* { return s_map; }, nullptr);
        lua_State* L = world->getLuaState();
        // Leaves an empty table on the Lua stack for loadBlockConfig, so the block starts from the
        // defaults; the stack is cleared afterwards.
        ASSERT_EQ(luaL_dostring(L, "return {}"), LUA_OK);
        ASSERT_TRUE(blockConfigs().loadBlockConfig(L, 0, -1, false));
        lua_settop(L, 0);
        // The air comes from an empty table like the other blocks, so it has to be told by hand
        // that it neither draws nor counts as an opaque cube.
        QUADRON::BlockConfigClient& air = blockConfigs().getClientConfig(0, false);
        air.renderable = false;
        air.isOpaqueFullCube = false;
        defineBlock(kGreyStone, 0x808080FF);
        defineBlock(kGrass, 0x4CA03CFF);
        // An id without a texture of its own gives null instead of adding an entry to the table.
        QUADRON::SectionTextureAccess::textureOf = [](const QUADRON::BlockConfigClient& config) -> ZEPH::Texture* {
            const auto found = blockTextures().find(config.id);
            return found != blockTextures().end() ? found->second : nullptr;
        };
        // The widget asks for its textures through the same hook as the sections, so both see the
        // table filled by defineBlock.
        QUADRON::BlockWidgetRender::setDrawing(
            {[](QUADRON::BlockConfigClient& config) { return QUADRON::SectionTextureAccess::textureOf(config); },
             &drawAtItsPlace});
        m_pFrame = std::make_unique<TestSupport::OffscreenFrame>(kSide);
        aimCamera();
    }

    void TearDown() override
    {
        if (m_pRenderer != nullptr)
        {
            // The widget and frame singletons outlive a test, so they are emptied while the map,
            // the world and the textures still exist.
            QUADRON::BlockWidgetRender::instance().clear();
            QUADRON::PCFrameWidgetRenderer::instance().clear();
            QUADRON::PCFrameWidgetRenderer::instance().deleteFrame(0);
            QUADRON::BlockWidgetRender::setDrawing({});
            // These hooks are static too; left alone, they would carry this test's lambdas into
            // the next one.
            QUADRON::SectionTextureAccess::textureOf = &QUADRON::SectionTextureAccess::defaultTextureOf;
            QUADRON::EditChunkLibrary::setSources(nullptr, nullptr);
            s_map = nullptr;
            // The map was built with a raw pointer to the world, so it goes first.
            map.reset();
            world.reset();
            blockTextures().clear();
            if (ZEPH::ShaderProgram* program = programs().findShaderProgram("Tess_Solid_high"))
                program->removeMacro("ENGINE_GLES_VERSION");
            m_pFrame.reset();
        }
        TessPassesTest::TearDown();
    }

    // A cube of one mipmapped colour; the test owns its texture.
    void defineBlock(std::int32_t id, std::uint32_t rgba)
    {
        // A failed assertion here leaves only this helper, and SetUp carries on after the call.
        lua_State* L = world->getLuaState();
        ASSERT_EQ(luaL_dostring(L, "return {}"), LUA_OK);
        ASSERT_TRUE(blockConfigs().loadBlockConfig(L, id, -1, false));
        lua_settop(L, 0);
        ZEPH::Texture* made = texture({rgba});
        // glGenerateMipmap works on the bound texture, so the bind must come first. The binding is
        // dropped again afterwards.
        glBindTexture(GL_TEXTURE_2D, made->getDeviceName());
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        made->addRef();
        blockTextures()[id] = made;
    }

    QUADRON::BlockConfigManagerClient& blockConfigs()
    {
        // The cast holds because SetUp gave the world a manager of exactly this type.
        return *static_cast<QUADRON::BlockConfigManagerClient*>(world->getBlockConfigManager());
    }

    // The passes draw with the active camera's own matrices.
    void aimCamera()
    {
        ZEPH::Camera& camera = *m_camera;
        camera.setPosition(kEye);
        // Target minus eye is (-3.5, -3, -4.5), scaled to length 1 before it is used as a
        // direction.
        camera.setDirection((kTarget - kEye).normalisedCopy());
        camera.setUp(ZEPH::Vector3::UNIT_Y);
        camera.setFov(1.0f);
        camera.setAspectRatio(1.0f);
        camera.setWidth(kSide);
        camera.setHeight(kSide);
        // The update comes after the setters and before the matrix is read, so the copy kept for
        // the passes matches the camera.
        camera.update();
        m_viewProjection = camera.getViewProjectionMatrix();
    }

    // Clears the frame, resets the device states, runs the three end passes in order and only then
    // reads the pixels back. The result is RGB rows starting at the top.
    std::vector<std::uint8_t> drawFrame()
    {
        m_pFrame->begin(0.1f, 0.1f, 0.1f, 1.0f);
        m_pRenderer->restoreDefaultStates();
        m_pTess->endRender1(&m_viewProjection, true);
        m_pTess->endRender2(&m_viewProjection);
        m_pTess->endRender3(&m_viewProjection);
        return TestSupport::rgbRowsFromTop(m_pFrame->read(), kSide, kSide);
    }

    static inline QUADRON::MapInstanceClient* s_map = nullptr;
    std::unique_ptr<QUADRON::World> world;
    std::unique_ptr<QUADRON::MapInstanceClient> map;
    std::unique_ptr<TestSupport::OffscreenFrame> m_pFrame;
    ZEPH::Matrix4 m_viewProjection;
};

TEST_F(BlockWidgetDrawTest, TwoByTwoBlocksAtTheirPlace)
{
    // A missing GL context counts as a failure here, not as a skipped test.
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    lua_State* L = world->getLuaState();
    // x outermost, z innermost: stone and grass side by side along x, two high.
    QUADRON::EditChunkBuffer* buffer = QUADRON::EditChunkBuffer::push(L, true, 2, 2, 1);
    // With z one deep, the index is x * 2 + y: 0 is (0, 0), 1 is (0, 1), 2 is (1, 0) and 3 is (1,
    // 1). Stone therefore takes one diagonal and grass the other.
    const std::int32_t ids[4] = {kGreyStone, kGrass, kGrass, kGreyStone};
    for (int n = 0; n < 4; ++n)
        buffer->ids()[n] = ids[n];
    std::int32_t id = 0;
    QUADRON::BlockWidgetRender& widgets = QUADRON::BlockWidgetRender::instance();
    ASSERT_TRUE(widgets.newWidget({0, 100, 0}, *buffer, id));
    // Drops the buffer from the Lua stack, after which the collector may free it; the pointer must
    // not be used below this line.
    lua_settop(L, 0);
    ASSERT_TRUE(widgets.render());
    ASSERT_EQ(widgets.getUsedRenderables().size(), 2u) << "one renderable a texture";
    for (const ZEPH::TessRenderable* renderable : widgets.getUsedRenderables())
    {
        // The quads are built against the map, which holds air here, so faces between touching
        // widget blocks are kept too: 2 * 6 = 12 for each texture.
        EXPECT_EQ(renderable->getCount(), 12) << "two cubes of six faces, none against the map";
        // Sections are 16 high, so a widget at y = 100 belongs to the one starting at 6 * 16 = 96.
        EXPECT_EQ(renderable->getOrigin(), ZEPH::Vector3(0.0f, 96.0f, 0.0f)) << "the section's origin";
    }
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_EDITOR_GOLDENS) + "/block_widget.png",
                                           std::string(PELORIN_EDITOR_DRAWN) + "/block_widget.ppm", drawFrame(), kSide,
                                           kSide, "3%", 100));
}
}
