#include "client/worldimage/WorldImageRender.h"
#include "client/worldimage/bindings/WorldImageHandle.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace QUADRON
{
namespace
{
// Sprites of known sizes that the source hands out while they are registered; the renderer only
// passes their addresses around, so they stand in for atlas sprites.
struct SpriteStandIn
{
    std::int32_t width;
    std::int32_t height;
};

class StandInSprites : public WorldImageSpriteSource
{
public:
    void add(const char* name, SpriteStandIn* sprite) { m_byName[name] = sprite; }

    AtlasSprite* findSprite(const ZEPH::String& name) override
    {
        ++lookups;
        const auto found = m_byName.find(std::string(name.c_str()));
        return found != m_byName.end() ? reinterpret_cast<AtlasSprite*>(found->second) : nullptr;
    }
    std::int32_t getPixelWidth(const AtlasSprite& sprite) const override { return standIn(sprite).width; }
    std::int32_t getPixelHeight(const AtlasSprite& sprite) const override { return standIn(sprite).height; }

    int lookups = 0;

private:
    static const SpriteStandIn& standIn(const AtlasSprite& sprite)
    {
        return *reinterpret_cast<const SpriteStandIn*>(&sprite);
    }

    std::map<std::string, SpriteStandIn*> m_byName;
};

class WorldImageRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sprites.add("tall", &m_tall);
        m_sprites.add("wide", &m_wide);
    }

    AtlasSprite* sprite(SpriteStandIn& standIn) { return reinterpret_cast<AtlasSprite*>(&standIn); }
    std::vector<AtlasSprite*> spritesOf(const WorldImage& image)
    {
        return std::vector<AtlasSprite*>(image.sprites.begin(), image.sprites.end());
    }

    SpriteStandIn m_tall{16, 32};
    SpriteStandIn m_wide{48, 8};
    StandInSprites m_sprites;
    WorldImageRender& render() { return *m_pRender; }
    std::unique_ptr<WorldImageRender> m_pRender = std::make_unique<WorldImageRender>(&m_sprites);
};

TEST_F(WorldImageRenderTest, AddingImagesResolvesSpritesAndMeasuresTheRow)
{
    struct Case
    {
        const char* what;
        std::vector<ZEPH::String> names;
        std::vector<SpriteStandIn*> sprites;
        std::int32_t totalWidth;
        std::int32_t maxWidth;
        std::int32_t maxHeight;
    };
    const Case cases[] = {
        {"two sprites in name order", {"tall", "wide"}, {&m_tall, &m_wide}, 64, 48, 32},
        {"a repeated name counts twice", {"wide", "wide"}, {&m_wide, &m_wide}, 96, 48, 8},
        {"an unknown name between is skipped", {"tall", "nothing", "wide"}, {&m_tall, &m_wide}, 64, 48, 32},
        {"no name resolves", {"nothing", "none"}, {}, 0, 0, 0},
    };
    std::vector<WorldImage*> added;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WorldImage* image = render().addWorldImage(c.names, ZEPH::Vector3(1.0f, 2.0f, 3.0f), 0.5f, -1);
        ASSERT_NE(image, nullptr);
        std::vector<AtlasSprite*> expected;
        for (SpriteStandIn* standIn : c.sprites)
            expected.push_back(sprite(*standIn));
        EXPECT_EQ(spritesOf(*image), expected);
        EXPECT_EQ(image->totalWidth, c.totalWidth);
        EXPECT_EQ(image->maxWidth, c.maxWidth);
        EXPECT_EQ(image->maxHeight, c.maxHeight);
        EXPECT_EQ(image->position, ZEPH::Vector3(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(image->scale, 0.5f);
        EXPECT_EQ(image->duration, -1);
        added.push_back(image);
    }
    // Images stay in the order they were added in; an empty name list files nothing.
    EXPECT_EQ(render().addWorldImage({}, ZEPH::Vector3(), 1.0f, 100), nullptr);
    EXPECT_EQ(std::vector<WorldImage*>(render().getImages().begin(), render().getImages().end()), added);
}

TEST_F(WorldImageRenderTest, OnlyResolvedNamesAreCached)
{
    SpriteStandIn late{4, 4};
    WorldImage* before = render().addWorldImage({"late", "tall"}, ZEPH::Vector3(), 1.0f, 10);
    EXPECT_EQ(spritesOf(*before), std::vector<AtlasSprite*>{sprite(m_tall)});
    EXPECT_EQ(m_sprites.lookups, 2);

    // The register learns the name later: it resolves then; the known name is not asked again.
    m_sprites.add("late", &late);
    WorldImage* after = render().addWorldImage({"late", "tall"}, ZEPH::Vector3(), 1.0f, 10);
    EXPECT_EQ(spritesOf(*after), (std::vector<AtlasSprite*>{sprite(late), sprite(m_tall)}));
    EXPECT_EQ(m_sprites.lookups, 3);
    EXPECT_EQ(after->totalWidth, 20);
}

TEST_F(WorldImageRenderTest, ExpiredImagesGoAndOthersStayInOrder)
{
    WorldImage* first = render().addWorldImage({"tall"}, ZEPH::Vector3(), 1.0f, 0);
    WorldImage* kept = render().addWorldImage({"wide"}, ZEPH::Vector3(), 1.0f, 500);
    WorldImage* forever = render().addWorldImage({"wide"}, ZEPH::Vector3(), 1.0f, -1);
    const std::uint32_t expiredHandle = first->scriptHandle;
    render().removeExpiredImages();
    EXPECT_EQ(std::vector<WorldImage*>(render().getImages().begin(), render().getImages().end()),
              (std::vector<WorldImage*>{kept, forever}));
    EXPECT_EQ(WorldImageRender::findByScriptHandle(expiredHandle), nullptr);
    EXPECT_EQ(WorldImageRender::findByScriptHandle(kept->scriptHandle), kept);
}

// A script keeps its image object after the record is freed, by expiry or with the renderer.
class WorldImageScriptTest : public WorldImageRenderTest
{
protected:
    void SetUp() override
    {
        WorldImageRenderTest::SetUp();
        m_engine.init();
        L = m_engine.getState();
        LUA_REGISTER::class_def<WorldImage>("WorldImage", L)
            .variable("scale", &WorldImage::scale)
            .variable("duration", &WorldImage::duration);
    }

    void give(WorldImage* image)
    {
        LUA_REGISTER::ObjectConversion<WorldImage>::push(L, image);
        lua_setglobal(L, "image");
    }

    // The error text, or "" when the chunk ran.
    std::string run(const char* code)
    {
        std::string error;
        if (luaL_loadbuffer(L, code, std::strlen(code), "=test") != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK)
            error = lua_tostring(L, -1);
        lua_settop(L, 0);
        return error;
    }

    LUA_REGISTER::LuaEngine m_engine;
    lua_State* L = nullptr;
};

TEST_F(WorldImageScriptTest, AnExpiredImageIsAScriptErrorNotAFreedRecord)
{
    WorldImage* image = render().addWorldImage({"tall"}, ZEPH::Vector3(), 1.0f, 250);
    give(image);
    EXPECT_EQ(run("image.scale = 2.5; assert(image.duration == 250); image.duration = 0"), "");
    EXPECT_EQ(image->scale, 2.5f);
    render().removeExpiredImages();
    EXPECT_NE(run("return image.duration").find("access object by invalid handle"), std::string::npos);
    EXPECT_NE(run("image.scale = 1").find("access object by invalid handle"), std::string::npos);
}

TEST_F(WorldImageScriptTest, AnImageOfAGoneRendererIsAScriptError)
{
    give(render().addWorldImage({"wide"}, ZEPH::Vector3(), 1.0f, -1));
    EXPECT_EQ(run("assert(image.duration == -1)"), "");
    m_pRender.reset();
    EXPECT_NE(run("return image.duration").find("access object by invalid handle"), std::string::npos);
    // A later renderer's images never take an old handle.
    m_pRender = std::make_unique<WorldImageRender>(&m_sprites);
    render().addWorldImage({"wide"}, ZEPH::Vector3(), 1.0f, -1);
    EXPECT_NE(run("return image.duration").find("access object by invalid handle"), std::string::npos);
}
}
}
