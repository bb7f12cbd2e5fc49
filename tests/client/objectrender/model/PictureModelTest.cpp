/*
 * Follows a picture model from its file to a drawn item record. The stream thread loads the
 * picture, but the mesh is built only when an atlas in the register also knows the sprite, so the
 * tests control the moment by adding the atlas late. After that a draw fills a record in the
 * object render manager, which the test reads back. Events are answered on the test thread, so the
 * model's state changes only when a test asks for it.
 */
#include "client/objectrender/model/PictureModel.h"
#include "tests/client/objectrender/model/ModelTestSupport.h"

#include "client/objectrender/ObjectRenderManager.h"
#include "client/textureatlas/TextureAtlas.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/image/ImageCodec.h"
#include "engine/imagecache/ImageManager.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"

#include <cstring>

namespace
{
using QUADRON::PictureModel;

// An atlas that knows one picture, "apple.png".
class AppleAtlas : public QUADRON::TextureAtlas
{
public:
    explicit AppleAtlas(const ZEPH::String& name) : TextureAtlas(name)
    {
        // The name maps to position 0, so the sprite added next has to be the first in the list.
        m_spriteIndex["apple.png"] = 0;
        m_sprites.emplace_back().name = "apple.png";
    }
};

class PictureModelTest : public ModelScene
{
protected:
    void SetUp() override
    {
        ModelScene::SetUp();
        ZEPH::Singleton<ZEPH::TessManager>::create();
        ZEPH::Singleton<ZEPH::ImageManager>::create();
        objects = ZEPH::Singleton<QUADRON::ObjectRenderManager>::replace();
        ZEPH::ImageCodec::registerCodecs();
        // A 16 x 16 TGA (top row first, BGRA), one opaque pixel at (3, 5).
        std::string tga("\0\0\x02\0\0\0\0\0\0\0\0\0\x10\0\x10\0\x20\x28", 18);
        std::string pixels(16 * 16 * 4, '\0');
        // At four bytes a pixel, (3, 5) starts at byte (5 x 16 + 3) x 4 = 332. The rest stay zero
        // and so have no alpha.
        pixels.replace((5 * 16 + 3) * 4, 4, "\x28\x1E\xC8\xFF");
        files.write("apple.png", tga + pixels);
        // Started last, when the managers, the codecs and the file that a request may need are in
        // place.
        startStream();
    }
    void TearDown() override
    {
        // The thread has to end before the managers it may be using are destroyed. The base class
        // stops it again, which does nothing once the pointer is null.
        stopStream();
        ZEPH::Singleton<QUADRON::ObjectRenderManager>::destroy();
        ZEPH::Singleton<QUADRON::TextureAtlasRegister>::destroy();
        ZEPH::Singleton<ZEPH::ImageManager>::destroy();
        ZEPH::Singleton<ZEPH::TessManager>::destroy();
        ZEPH::ImageCodec::unregisterCodecs();
        ModelScene::TearDown();
    }
    // Nothing is left to prepare and nothing is left to answer.
    bool idle() { return stream->GetRequestCount() == 0 && stream->GetRespondCount() == 0; }
    // Answers a few frames' worth of events.
    void answerFrames(int frames)
    {
        // Runs a set number of turns with no condition, for showing that a model is still waiting
        // after them.
        for (int frame = 0; frame < frames; ++frame)
        {
            stream->RespondEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    QUADRON::ObjectRenderManager* objects = nullptr;
};

TEST_F(PictureModelTest, TheBuildWaitsForItsSpriteAndThenDrawsAsAnItemMesh)
{
    PictureModel model("apple.png", ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(model.isWaiting());
    EXPECT_FALSE(model.render(0xFFFFFFFFu, ZEPH::Matrix4::IDENTITY, camera.get(), false, false, false));
    // No register, then a register that does not know the picture: asked again every frame.
    answerFrames(5);
    EXPECT_TRUE(model.isWaiting());
    ZEPH::Singleton<QUADRON::TextureAtlasRegister>::create();
    answerFrames(5);
    EXPECT_TRUE(model.isWaiting());
    QUADRON::TextureAtlasRegister::Instance()->getTextureAtlas<AppleAtlas>("apples", true);
    ASSERT_TRUE(answerUntil([&] { return !model.isWaiting(); }));
    EXPECT_TRUE(model.isReady());
    ASSERT_NE(model.getMesh(), nullptr);
    // One opaque pixel gives a front, a back and four sides.
    EXPECT_EQ(model.getMesh()->quadCount, 6);
    // Position and normal take 12 bytes each, uv 8 and colour 4, which makes 36.
    EXPECT_EQ(model.getMesh()->vertexStride, 36u);
    EXPECT_EQ(model.getMesh()->getIndexSize(), 2u);
    EXPECT_TRUE(model.addToRenderQueue(0, false, false, false));
    EXPECT_TRUE(answerUntil([&] { return idle(); }));

    struct Case
    {
        bool firstPerson;
        bool enchanted;
        std::int32_t kind;
    };
    ZEPH::Matrix4 world = ZEPH::Matrix4::IDENTITY;
    world.setTranslation(ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    // The kind is not a sum of the two flags, so the four combinations are listed.
    for (const Case& c : {Case{false, false, 1}, Case{true, false, 5}, Case{false, true, 3}, Case{true, true, 4}})
    {
        SCOPED_TRACE(c.kind);
        objects->beginRender();
        ASSERT_TRUE(model.render(0x80FF4000u, world, camera.get(), c.firstPerson, c.enchanted, false));
        objects->endRender();
        // The frame's one record comes back first from the pool, as the draw left it.
        objects->beginRender();
        // This works because exactly one record was drawn and taking it from the pool does not
        // reset it.
        const ZEPH::ItemRenderable* record = objects->getItemRenderable();
        objects->endRender();
        EXPECT_EQ(record->mesh, model.getMesh());
        EXPECT_EQ(record->kind, c.kind);
        EXPECT_EQ(record->firstPerson, c.firstPerson ? 1 : 0);
        EXPECT_EQ(record->worldMatrix, world);
        // 0x80FF4000 splits into alpha 128, red 255, green 64 and blue 0.
        EXPECT_EQ(record->color, ZEPH::Color(1.0f, 64.0f / 255.0f, 0.0f, 128.0f / 255.0f));
        if (!c.enchanted)
        {
            EXPECT_EQ(record->texture, nullptr);
        }
    }
}

TEST_F(PictureModelTest, AModelGoneWhileItsEventWaitsIsLeftAlone)
{
    ZEPH::Singleton<QUADRON::TextureAtlasRegister>::create();
    // The round is also the number of frames answered before the model goes, from 0 to 4. No atlas
    // knows the sprite yet, so none of these models gets built.
    for (int round = 0; round < 5; ++round)
    {
        auto model = std::make_unique<PictureModel>("apple.png", ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f));
        answerFrames(round);
        model.reset();
    }
    // Once the sprite is known the waiting answers finish without a model to build into.
    QUADRON::TextureAtlasRegister::Instance()->getTextureAtlas<AppleAtlas>("apples", true);
    EXPECT_TRUE(answerUntil([&] { return idle(); }));
    // Without a running stream thread a model stays empty.
    stopStream();
    // The stream pointer is null from here on, so idle() and the answering helpers must not be
    // called any more.
    PictureModel alone("apple.png", ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(alone.isWaiting());
    EXPECT_FALSE(alone.isReady());
}
}
