// Item models drawn by the tess passes on headless Mesa against their golden pictures: a textured
// block item at three matrices in one draw of the instanced pass, and a 16 x 16 picture item plain
// and enchanted, the glint at a fixed time.
//
// To write a golden again after a deliberate change of the picture: run the test, look at
// build-sanitize/tests/client/objectrender/model/<name>.ppm, and if it is right
//     convert <that file> tests/client/objectrender/model/golden/<name>.png
#include "tests/client/objectrender/model/BlockTessellatorHook.h"
#include "tests/engine/tesspass/TessPassFixtures.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"

#include "client/block/BlockConfigClient.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/objectrender/PackMassRenderable.h"
#include "client/objectrender/model/ItemBlockModel.h"
#include "client/objectrender/model/PictureModel.h"
#include "client/textureatlas/AtlasSprite.h"
#include "engine/image/ImageCodec.h"
#include "engine/imagecache/ImageManager.h"
#include "engine/stream/Buffer.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/BlockVertexLayout.h"
#include "engine/tesspass/EnchantItemRenderQueue.h"
#include "engine/tesspass/EnchantTextureMatrices.h"
#include "engine/tesspass/ItemRenderQueue.h"
#include "engine/tesspass/SkinedRenderQueue.h"
#include "engine/tesspass/TessVertexLayouts.h"
#include "engine/texture/TextureManager.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// Width and height of the square frame in pixels; the goldens must have the same size.
constexpr std::int32_t Side = 128;

// Row-major, applied to row vectors: scale, then a turn about y and a tilt about x, then the
// move; all in clip space.
ZEPH::Matrix4 placed(float scale, float turn, float tilt, float x, float y)
{
    ZEPH::Matrix4 m = ZEPH::Matrix4::IDENTITY;
    m.makeScale(ZEPH::Vector3(scale, scale, scale));
    ZEPH::Matrix4 yaw;
    yaw.makeRotationAxis(ZEPH::Vector3(0.0f, 1.0f, 0.0f), turn);
    ZEPH::Matrix4 pitch;
    pitch.makeRotationAxis(ZEPH::Vector3(1.0f, 0.0f, 0.0f), tilt);
    ZEPH::Matrix4 move = ZEPH::Matrix4::IDENTITY;
    move.setTranslation(ZEPH::Vector3(x, y, 0.0f));
    // For row vectors the innermost product applies first. Moving last keeps the turns about the
    // model's own origin, which lands at (x, y) whatever the scale and angles. With x = -0.55 in a
    // frame 128 pixels wide that is (1 - 0.55) * 64 = 28.8 pixels from the left edge.
    return ZEPH::Matrix4::multiply(ZEPH::Matrix4::multiply(ZEPH::Matrix4::multiply(m, yaw), pitch), move);
}

// Sets up the managers, the light and an off-screen frame that the item tests share. A test draws
// through the object render manager, takes the resulting record, gives it to a pass by hand and
// compares the frame with a golden.
class ItemGolden : public ZEPH::TessRenderableFactory
{
protected:
    void SetUp() override
    {
        TessRenderableFactory::SetUp();
        // Returning here does not stop the test body, so each test looks at the renderer again.
        // TearDown looks at it too and then leaves alone what was never created.
        if (m_pRenderer == nullptr)
            return;
        // The codecs come before any picture is loaded, as the picture item has to decode its
        // files.
        ZEPH::ImageCodec::registerCodecs();
        ZEPH::Singleton<ZEPH::TessManager>::create();
        ZEPH::Singleton<ZEPH::ImageManager>::create();
        objects = ZEPH::Singleton<QUADRON::ObjectRenderManager>::replace();
        ZEPH::BlockVertexLayoutChoice::fix(2);
        frame = std::make_unique<TestSupport::OffscreenFrame>(Side);
        // Lit from above, the front and the right: every face of a turned block differs.
        m_frame.ambient = ZEPH::Color(0.35f, 0.35f, 0.35f, 1.0f);
        // Ambient 0.35 and main light 0.65 add up to 1, so a face turned straight to the light can
        // reach its full colour without going over it.
        m_frame.mainLightColor = ZEPH::Color(0.65f, 0.65f, 0.65f, 1.0f);
        m_frame.mainLightDirection = ZEPH::Vector3(-0.4f, -0.8f, -0.45f).normalisedCopy();
    }
    void TearDown() override
    {
        if (m_pRenderer != nullptr)
        {
            // The frame goes first, while the renderer still exists, and the managers follow in
            // the reverse order of their creation.
            frame.reset();
            ZEPH::Singleton<QUADRON::ObjectRenderManager>::destroy();
            ZEPH::Singleton<ZEPH::ImageManager>::destroy();
            ZEPH::Singleton<ZEPH::TessManager>::destroy();
            // Gives back the textures made by managedTexture. This comes after the object render
            // manager, whose renderables count references to them, and before the base TearDown.
            for (ZEPH::Texture* made : managed)
                ZEPH::TextureManager::Instance()->releaseResource(made, false);
        }
        TessRenderableFactory::TearDown();
    }

    // Depth on, back faces culled: the picture shows the front of every face.
    template <typename Pass>
    void prepareSolid(Pass& pass, const char* programName, const ZEPH::RenderInput::VertexElements& elements)
    {
        // The elements must describe the vertices that the named program reads; each pass in the
        // tests brings its own pair.
        prepare(pass, program(programName), elements);
        ZEPH::DepthStencilState::DepthStencilDesc depth;
        depth.depthEnable = true;
        depth.writeDepth = true;
        pass.initDepthStencilState(depth);
        ZEPH::RasterizerState::RasterizerDesc rasterizer;
        rasterizer.cullMode = ZEPH::RasterizerState::CULL_BACK;
        pass.initRasterizerState(rasterizer);
    }

    ::testing::AssertionResult matches(const std::string& name)
    {
        // The rows are turned to start at the top, as in the picture files.
        const std::vector<std::uint8_t> rgb = TestSupport::rgbRowsFromTop(frame->read(), Side, Side);
        return TestSupport::matchesGolden(std::string(PELORIN_ITEM_GOLDENS) + "/" + name + ".png",
                                          std::string(PELORIN_ITEM_DRAWN) + "/" + name + ".ppm", rgb, Side, Side,
                                          "2%", 8);
    }

    // An apple of 16 x 16: a red disc with a darker rim, a brown stalk and a green leaf.
    void writeApple()
    {
        // The length is passed because the header starts with a zero byte: a string made from the
        // literal alone would be empty.
        std::string tga("\0\0\x02\0\0\0\0\0\0\0\0\0\x10\0\x10\0\x20\x28", 18);
        // Pixels that are never put keep alpha 0, so the picture is transparent around the apple.
        std::string pixels(16 * 16 * 4, '\0');
        // Writes the lowest byte first, which gives blue, green, red, alpha: 0xFFE0302A is stored
        // as 2A 30 E0 FF.
        const auto put = [&](int x, int y, std::uint32_t argb) {
            for (int c = 0; c < 4; ++c)
                pixels[std::size_t(y * 16 + x) * 4 + c] = char((argb >> (8 * c)) & 0xFF);
        };
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                // The centre lies at (7.5, 9). In row 9 the pixel at x = 7 has r = 0.5 and is red,
                // x = 2 has r = 5.5 and belongs to the rim, and x = 1 has r = 6.5 and stays
                // transparent.
                const float dx = float(x) - 7.5f;
                const float dy = float(y) - 9.0f;
                const float r = std::sqrt(dx * dx + dy * dy);
                if (r < 5.0f)
                    put(x, y, 0xFFE0302Au);
                else if (r < 6.2f)
                    put(x, y, 0xFF901C18u);
            }
        // Drawn after the disc, so that the stalk covers the rim at (7, 3), where r is about 6.02.
        for (int y = 1; y < 4; ++y)
            put(7, y, 0xFF6A4020u);
        for (const auto& [x, y] : {std::pair{8, 2}, {9, 2}, {10, 2}, {9, 1}, {10, 1}, {11, 1}})
            put(x, y, 0xFF40B040u);
        writeGameFile("apple.png", tga + pixels);
    }

    // A texture of the texture manager, as the renderables that count their references expect:
    // width x height pixels, bytes blue, green, red, alpha.
    ZEPH::Texture* managedTexture(const char* name, std::uint32_t width, std::uint32_t height, const void* bgra)
    {
        // Four bytes for each pixel, and the caller's array must hold them all: 2 x 2 pixels take
        // 16 bytes.
        ZEPH::Buffer data(width * height * 4);
        std::memcpy(data.getData(), bgra, width * height * 4);
        // Remembered in the list, from which TearDown releases it.
        managed.push_back(ZEPH::TextureManager::Instance()->createManual(name, ZEPH::Texture::TT_2D,
                                                                         ZEPH::PF_RGBA8_UNORM, 6, width, height, 1, 1,
                                                                         data, true));
        return managed.back();
    }

    QUADRON::ObjectRenderManager* objects = nullptr;
    std::unique_ptr<TestSupport::OffscreenFrame> frame;
    std::vector<ZEPH::Texture*> managed;
};

TEST_F(ItemGolden, ATexturedBlockAtThreeMatricesIsOneDraw)
{
    // A missing context fails the test instead of skipping it, and GTEST_FAIL also returns before
    // anything uses the renderer.
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no GL context";
    // Has to stand before the model, whose constructor calls the hook.
    BlockTessellatorHook tessellator;
    // Orange and cream in the first row, teal and dark blue in the second.
    const std::uint8_t quarters[16] = {0x20, 0x70, 0xE0, 0xFF, 0xB0, 0xE0, 0xF0, 0xFF,
                                       0xA0, 0xA0, 0x20, 0xFF, 0x70, 0x30, 0x20, 0xFF};
    ZEPH::Texture* faces = managedTexture("ItemGolden_faces", 2, 2, quarters);
    QUADRON::BlockConfigClient block;
    block.id = 3;
    // The texture is set on the block directly; no atlas or sprite takes part.
    block.blockTexture = faces;
    QUADRON::ItemBlockModel model(block);
    ASSERT_EQ(model.getQuadCount(), 6);

    objects->beginRender();
    ASSERT_TRUE(model.render(0xFFFFFFFFu, placed(0.45f, 0.6f, 0.5f, -0.55f, -0.55f), nullptr, false, false, false));
    // A tint for this item alone: green and blue fall to 0xA0 of 0xFF, about 63 percent, and red
    // stays full.
    ASSERT_TRUE(model.render(0xFFFFA0A0u, placed(0.35f, -0.9f, 0.3f, 0.5f, -0.35f), nullptr, false, false, false));
    ASSERT_TRUE(model.render(0xFFFFFFFFu, placed(0.3f, 2.4f, -0.6f, 0.0f, 0.35f), nullptr, false, false, false));
    // All three draws share the texture and the kind, so one batch holds them and a single draw
    // can show them.
    QUADRON::PackMassRenderable* batch = objects->getPackMassRenderable(faces, 3, 6, 0);
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(batch->getItemCount(), 3);
    // The batch is ended before its renderable goes to a pass. The test then supplies the indices
    // itself, for 3 items of 6 quads, 18 in all.
    batch->end();
    batch->getSkinedRenderable()->indexBuffer = quadIndices(18, false);

    ZEPH::SkinedRenderQueue pass(3);
    prepareSolid(pass, "mcSkined_Solid", ZEPH::TessVertexLayouts::skinned());
    pass.addRenderable(batch->getSkinedRenderable());
    frame->begin(0.1f, 0.1f, 0.12f, 1.0f);
    {
        // The recorder lives only around the render call, so the count takes in nothing but this
        // pass.
        ZEPH::DrawStateRecorder recorder;
        pass.render(0, &ZEPH::Matrix4::IDENTITY);
        EXPECT_EQ(recorder.draws().size(), 1u);
    }
    EXPECT_TRUE(matches("block-item-three"));
    // The manager's frame ends last, because the batch drawn above belongs to it.
    objects->endRender();
}

TEST_F(ItemGolden, APictureItemPlainAndEnchanted)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no GL context";
    // Both game files, the apple and the glint, are written before the model that needs them is
    // built and drawn.
    writeApple();
    std::ifstream glint(PELORIN_GLINT_TEXTURE, std::ios::binary);
    writeGameFile(QUADRON::PictureModel::GlintTextureName,
                  std::string(std::istreambuf_iterator<char>(glint), std::istreambuf_iterator<char>()));
    // The fixed time keeps the glint in one place; with a running clock the picture would differ
    // from run to run.
    ZEPH::makeEnchantTextureMatrices(1200, m_frame.enchantTextureMatrix1, m_frame.enchantTextureMatrix2);
    QUADRON::AtlasSprite sprite;
    sprite.name = "apple.png";
    QUADRON::PictureModel model("apple.png", ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f));
    ASSERT_TRUE(model.buildMesh(sprite, ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f)));
    ASSERT_TRUE(model.isReady());
    // The number of quads depends on the picture and is known only once the mesh is built, so the
    // indices come after buildMesh.
    model.getMesh()->indexBuffer = quadIndices(model.getMesh()->quadCount, false);

    // Both rounds use the same model and mesh; only the enchanted flag of the draw changes.
    for (const bool enchanted : {false, true})
    {
        SCOPED_TRACE(enchanted ? "enchanted" : "plain");
        objects->beginRender();
        ASSERT_TRUE(model.render(0xFFFFFFFFu, placed(1.4f, 0.5f, 0.15f, 0.0f, -0.7f), nullptr, false, enchanted, false));
        objects->endRender();
        // The draw's record comes back first from the pool, as the draw left it.
        objects->beginRender();
        // One item was drawn in the frame before, so the first record handed out is that item's.
        // Its fields are read before anything else is drawn into it.
        ZEPH::ItemRenderable* record = objects->getItemRenderable();
        objects->endRender();
        EXPECT_EQ(record->kind, enchanted ? 3 : 1);
        EXPECT_EQ(record->mesh, model.getMesh());
        // Each round starts from a cleared frame, so nothing of the plain item shows in the
        // enchanted picture.
        frame->begin(0.1f, 0.1f, 0.12f, 1.0f);
        if (enchanted)
        {
            // Fatal, because the next line reads the texture's name through the pointer.
            ASSERT_NE(record->texture, nullptr);
            EXPECT_EQ(record->texture->getName(), "enchanted_item_glint.png");
            ZEPH::EnchantItemRenderQueue pass;
            prepareSolid(pass, "mcItemEnchant", ZEPH::TessVertexLayouts::enchantedItem());
            // This pass takes a second depth state besides the one from prepareSolid; here it
            // keeps the default values.
            pass.initSecondDepthStencilState(ZEPH::DepthStencilState::DepthStencilDesc());
            pass.addRenderable(record);
            pass.render(0, &ZEPH::Matrix4::IDENTITY);
            EXPECT_TRUE(matches("picture-item-enchanted"));
            // Leaves out the plain pass below, which would draw the same record once more into
            // this frame.
            continue;
        }
        ZEPH::ItemRenderQueue pass(1);
        prepareSolid(pass, "mcItem", ZEPH::TessVertexLayouts::item());
        pass.addRenderable(record);
        pass.render(0, &ZEPH::Matrix4::IDENTITY);
        EXPECT_TRUE(matches("picture-item"));
    }
}
}
