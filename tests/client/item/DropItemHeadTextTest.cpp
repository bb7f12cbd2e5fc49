// A dropped item's head text and view flag on the headless renderer, with the media font and the
// client's atlas register: a text whose picture is not there yet stays pending and is laid out
// again by the tick, in the editor as in play, once the picture is there.

#include "tests/client/textureatlas/AtlasFixture.h"

#include "client/item/DropItemClient.h"
#include "client/item/DropItemRender.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "engine/guifont/GUIFontManager.h"
#include "engine/guifont/GUIGlyphAtlas.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/scene/Camera.h"
#include "logic/nodes/LogicInstanceClasses.h"
#include "logic/world/World.h"

#include <lua.hpp>

#include <fstream>
#include <iterator>
#include <memory>

namespace
{
using QUADRON::DropItemClient;

class DropItemHeadText : public AtlasFixture
{
protected:
    void SetUp() override
    {
        AtlasFixture::SetUp();
        if (IsSkipped() || m_pRenderer == nullptr)
            return;
        ZEPH::Singleton<ZEPH::GUIImagesetManager>::create();
        ZEPH::Singleton<ZEPH::GUIGlyphAtlas>::create();
        ZEPH::GUIFontManager* fonts = ZEPH::Singleton<ZEPH::GUIFontManager>::create();
        std::ifstream file(std::string(PELORIN_MEDIA_ROOT) + "/Media/GUI/DejaVuSans.ttf", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        fonts->SetFontFileData("DejaVuSans.ttf", ZEPH::String(bytes.data(), bytes.size()));
        ASSERT_NE(fonts->CreateFreeTypeFont(ZEPH::GUIString("HT24"), 24.0f, ZEPH::GUIString("DejaVuSans.ttf")), nullptr);
        QUADRON::registerLogicInstanceClasses();
        QUADRON::DropItemRender::installCreator();
        ZEPH::Singleton<QUADRON::ObjectRenderManager>::replace();
        world = std::make_unique<QUADRON::World>();
        ASSERT_EQ(luaL_dostring(world->getLuaState(), "function handle_tick() end"), LUA_OK);
        camera = std::make_unique<ZEPH::Camera>(0, false);
        camera->setPosition(ZEPH::Vector3(0.0f, 1.0f, 10.0f));
        camera->setDirection(ZEPH::Vector3(0.0f, 0.0f, -1.0f));
        camera->setNearClip(0.1f);
        camera->setFarClip(100.0f);
        camera->setAspectRatio(1.0f);
        camera->update();
        camera->setActive();
        item = std::make_unique<DropItemClient>(1, nullptr, world.get(), 12);
    }
    void TearDown() override
    {
        item.reset();
        camera.reset();
        world.reset();
        if (m_pRenderer != nullptr)
        {
            ZEPH::Singleton<QUADRON::ObjectRenderManager>::destroy();
            QUADRON::ObjectRenderManager::rendererCreators() = {};
            ZEPH::Singleton<ZEPH::GUIFontManager>::destroy();
            ZEPH::Singleton<ZEPH::GUIGlyphAtlas>::destroy();
            ZEPH::Singleton<ZEPH::GUIImagesetManager>::destroy();
        }
        AtlasFixture::TearDown();
    }

    // The laid-out picture of the head text, or null.
    const QUADRON::CharacterInfo* picture() const
    {
        for (const QUADRON::CharacterInfo& glyph : item->getHeadText())
            if (glyph.isImage)
                return &glyph;
        return nullptr;
    }

    std::unique_ptr<QUADRON::World> world;
    std::unique_ptr<ZEPH::Camera> camera;
    std::unique_ptr<DropItemClient> item;
};

TEST_F(DropItemHeadText, TheEditorsTickStillRetriesThePendingTextAndTracksTheView)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no GL context";
    world->setEditor(true);
    item->setPosition(ZEPH::Vector3(0.0f, 0.0f, 20.0f));
    item->tick();
    EXPECT_FALSE(item->isInView()) << "behind the camera";
    item->setPosition(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    item->tick();
    EXPECT_TRUE(item->isInView());

    // The atlas has no such picture, and its stand-in "debug.png" is not in the game folder yet.
    item->setShowName("ab[P=gem.png]", "HT24", ZEPH::Vector3(0.0f, 1.5f, 0.0f));
    EXPECT_EQ(item->getHeadTextOffset(), ZEPH::Vector3(0.0f, 1.5f, 0.0f));
    ASSERT_NE(picture(), nullptr);
    EXPECT_FALSE(picture()->texture->isLoaded());
    const std::size_t glyphs = item->getHeadText().size();

    writeImage("debug.png", "rgba", 8, 8, pattern(8, 8, 4, 9));
    item->tick();
    ASSERT_NE(picture(), nullptr);
    EXPECT_TRUE(picture()->texture->isLoaded());
    EXPECT_GT(picture()->width, 0.0f);
    EXPECT_EQ(item->getHeadText().size(), glyphs);

    // Laid out, nothing is pending: a new text replaces it and a tick leaves it.
    item->setShowName("cd", "HT24", ZEPH::Vector3(0.0f, 1.5f, 0.0f));
    item->tick();
    EXPECT_EQ(picture(), nullptr);
    EXPECT_EQ(item->getHeadText().size(), 2u);
}
}
