#include "client/worldimage/WorldImageRender.h"
#include "client/worldimage/bindings/WorldImageHandle.h"
#include "client/worldimage/bindings/WorldImageScriptClasses.h"
#include "engine/tesspass/TessRenderables.h"
#include "tests/client/objectrender/ObjectRenderTestSupport.h"
#include "tests/support/LuaEval.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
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
    ZEPH::Texture* texture = nullptr;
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
    WorldImageSpriteFace getFace(const AtlasSprite& sprite) const override
    {
        return {standIn(sprite).texture, 0.25f, 0.5f, 0.75f, 1.0f};
    }

    int lookups = 0;

private:
    static const SpriteStandIn& standIn(const AtlasSprite& sprite)
    {
        return *reinterpret_cast<const SpriteStandIn*>(&sprite);
    }

    std::map<std::string, SpriteStandIn*> m_byName;
};

class WorldImageRenderTest : public ObjectRenderTest
{
protected:
    void SetUp() override
    {
        ObjectRenderTest::SetUp();
        m_sprites.add("tall", &m_tall);
        m_sprites.add("wide", &m_wide);
    }

    AtlasSprite* sprite(SpriteStandIn& standIn) { return reinterpret_cast<AtlasSprite*>(&standIn); }
    std::vector<AtlasSprite*> spritesOf(const WorldImage& image)
    {
        return std::vector<AtlasSprite*>(image.sprites.begin(), image.sprites.end());
    }

    SpriteStandIn m_tall{16, 32, &atlas};
    SpriteStandIn m_wide{48, 8, &atlas};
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

TEST_F(WorldImageRenderTest, ARowIsCentredOnItsPositionAndFacesTheCamera)
{
    // 256 world units per 128 pixels: a pixel is two units.
    const WorldImage* image = render().addWorldImage({"nothing", "tall"}, ZEPH::Vector3(1.0f, 2.0f, 3.0f), 256.0f, -1);
    ASSERT_EQ(image->sprites.size(), 1u);
    render().render(16, WorldImageView{});
    ZEPH::StandardRenderable* pictures = manager->getStandardRenderable(&atlas, 1);
    ASSERT_EQ(pictures->quadCount, 1u);
    struct Vertex
    {
        float x, y, z;
        std::uint32_t colour;
        float u, v;
    };
    Vertex vertices[4];
    std::memcpy(vertices, pictures->quads, sizeof vertices);
    // Camera yaw 0: the row's X axis points to -x and it stands out 16 pixels (its widest
    // sprite) toward -z; bottom-left, bottom-right, top-right, top-left, hanging from the position.
    const Vertex expected[4] = {{17.0f, -62.0f, -29.0f, 0xFFFFFFFFu, 0.25f, 1.0f},
                                {-15.0f, -62.0f, -29.0f, 0xFFFFFFFFu, 0.75f, 1.0f},
                                {-15.0f, 2.0f, -29.0f, 0xFFFFFFFFu, 0.75f, 0.5f},
                                {17.0f, 2.0f, -29.0f, 0xFFFFFFFFu, 0.25f, 0.5f}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(vertices[i].x, expected[i].x, 1e-4f);
        EXPECT_NEAR(vertices[i].y, expected[i].y, 1e-4f);
        EXPECT_NEAR(vertices[i].z, expected[i].z, 1e-4f);
        EXPECT_EQ(vertices[i].colour, expected[i].colour);
        EXPECT_EQ(vertices[i].u, expected[i].u);
        EXPECT_EQ(vertices[i].v, expected[i].v);
    }

    // The camera turned a quarter right (yaw 90) and seen from the front (a further half turn).
    for (const auto& [view, x, z] : {std::tuple{WorldImageView{90.0f, 0.0f, 0}, 1.0f + 32.0f, 3.0f + 16.0f},
                                     std::tuple{WorldImageView{0.0f, 0.0f, 2}, 1.0f - 16.0f, 3.0f + 32.0f}})
    {
        manager->endRender();
        manager->beginRender();
        render().renderImage(*image, view);
        std::memcpy(vertices, manager->getStandardRenderable(&atlas, 1)->quads, sizeof vertices);
        EXPECT_NEAR(vertices[0].x, x, 1e-4f) << view.cameraYaw << " " << view.personView;
        EXPECT_NEAR(vertices[0].z, z, 1e-4f) << view.cameraYaw << " " << view.personView;
    }
}

TEST_F(WorldImageRenderTest, ImagesLiveForTheirDuration)
{
    render().addWorldImage({"tall"}, ZEPH::Vector3(), 1.0f, 100);
    render().addWorldImage({"wide", "tall"}, ZEPH::Vector3(), 1.0f, 0);
    std::vector<std::int32_t> left;
    for (int frame = 0; frame < 4; ++frame)
    {
        render().render(40, WorldImageView{});
        left.push_back(render().getImages().empty() ? -99 : render().getImages().front()->duration);
    }
    EXPECT_EQ(left, (std::vector<std::int32_t>{60, 20, 0, -99}));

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
        openWorldImageScriptClasses(L);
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

TEST_F(WorldImageScriptTest, ScriptsAddImagesThroughTheInstance)
{
    EXPECT_EQ(run("assert(WorldImageRender.Instance():addWorldImage({}, {x = 0, y = 0, z = 0}, 1, 10) == nil)"), "");
    EXPECT_EQ(run("image = WorldImageRender.Instance():addWorldImage({'nothing', 'wide'}, {x = 1, y = 2, z = 3}, 2, 10)"
                  " image.position = {x = 4, y = 5, z = 6}"),
              "");
    ASSERT_EQ(render().getImages().size(), 1u);
    const WorldImage& image = *render().getImages().front();
    EXPECT_EQ(image.position, ZEPH::Vector3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(image.scale, 2.0f);
    EXPECT_EQ(image.duration, 10);
    EXPECT_EQ(image.totalWidth, 48);
    // The duration is an integer: a number with a fraction is none and stores 0.
    EXPECT_EQ(run("image.duration = 2.5"), "");
    EXPECT_EQ(image.duration, 0);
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

// A kept loop of permanent images is refused within the state's room; the images that go give
// their charges back.
TEST_F(WorldImageScriptTest, ScriptImagesAreChargedToTheirStateWhileTheyStand)
{
    EXPECT_EQ(run("names = {} for i = 1, 1000 do names[i] = 'wide' end"), "");
    LUA_REGISTER::ScriptBounds& bounds = m_engine.bounds();
    lua_gc(L, LUA_GCCOLLECT, 0);
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    constexpr std::size_t Room = std::size_t(1) << 20;
    bounds.setMemoryLimit(bounds.bytesInUse() + chargedBefore + Room);
    const char* loop = "local render = WorldImageRender.Instance() "
                       "for i = 1, 100000 do render:addWorldImage(names, {x = 0, y = 0, z = 0}, 1, -1) end";
    EXPECT_EQ(TestSupport::runLuaInCall(L, loop), "not enough memory");
    const std::size_t filed = render().getImages().size();
    ASSERT_GT(filed, 0u);
    const std::size_t heldByAll = filed * WorldImageRender::heldBytes(*render().getImages().front());
    EXPECT_LE(heldByAll, Room);
    EXPECT_GE(bounds.nativeBytesInUse() - chargedBefore, heldByAll);
    render().getImages().front()->duration = 0;
    render().removeExpiredImages();
    EXPECT_EQ(render().getImages().size(), filed - 1);
    m_pRender.reset();
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
    bounds.setMemoryLimit(0);
}
}
}
