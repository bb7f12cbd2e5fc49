// Wall texts: the layout against an independent model of it, cut tags, the frames a text lives
// for, its drawing at a fixed orientation and the script class.
#include "client/walltext/WallTextRenderer.h"
#include "client/walltext/bindings/WallTextRendererScriptClass.h"

#include "tests/client/objectrender/ObjectRenderTestSupport.h"
#include "tests/client/objectrender/WorldTextFixtureFont.h"
#include "tests/support/LuaEval.h"

#include "engine/scene/Camera.h"
#include "engine/script/LuaEngine.h"
#include "engine/tesspass/TessRenderables.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using QUADRON::CharacterInfo;
using QUADRON::WallText;
using QUADRON::WallTextRenderer;

constexpr std::uint32_t PictureWidth = 60;
constexpr std::uint32_t PictureHeight = 50;

class LoadedPicture : public ZEPH::Texture
{
public:
    explicit LoadedPicture(bool loaded = true) : ZEPH::Texture("picture.png", LT_MANUAL)
    {
        setSize(PictureWidth, PictureHeight, 1);
        if (loaded)
            setState(Loaded);
    }
    // Still on its way: a load started now does not finish.
    bool load() override { return false; }
};

// A renderer over the test font whose every picture is the one loaded picture.
class WallTextTest : public ObjectRenderTest
{
protected:
    void SetUp() override
    {
        ObjectRenderTest::SetUp();
        texts.setFontFinder([this](const ZEPH::String&) -> ZEPH::GUIFont* { return &fixtureFont; });
        texts.setPictureFinder([this](const ZEPH::String&) -> ZEPH::Texture* { return &picture; });
        camera.setPosition(ZEPH::Vector3(0.0f, 0.0f, -5.0f));
        camera.setDirection(ZEPH::Vector3(0.0f, 0.0f, 1.0f));
    }

    const WallText& add(const std::string& text, float yOffset = 0.0f, bool scaleWithDistance = false,
                        std::int32_t duration = -1, float scale = 1.0f)
    {
        texts.addWallText(ZEPH::String(text), ZEPH::Vector3(1.0f, 2.0f, 3.0f), 0.0f, 0.0f, scaleWithDistance,
                          duration, scale, ZEPH::String("HT24"), yOffset);
        return texts.getTexts().back();
    }

    std::uint16_t drawnGlyphs() { return manager->getFontRenderable(nullptr, 1)->quadCount; }
    ZEPH::Vector3 vertex(int index)
    {
        float position[3];
        std::memcpy(position, manager->getFontRenderable(nullptr, 1)->quads + index * 24, 12);
        return {position[0], position[1], position[2]};
    }
    void nextFrame()
    {
        manager->endRender();
        manager->beginRender();
    }

    WorldTextFixtureFont fixtureFont;
    LoadedPicture picture;
    WallTextRenderer texts;
    ZEPH::Camera camera{0, false};
};

// The model's quads of each text.
std::vector<std::vector<std::vector<float>>> modelLayouts(const std::vector<std::string>& cases, float yOffset)
{
    const std::filesystem::path input =
        std::filesystem::temp_directory_path() / ("wall_text_cases_" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(input);
        for (const std::string& text : cases)
        {
            for (unsigned char c : text)
            {
                char digits[3];
                std::snprintf(digits, sizeof digits, "%02x", c);
                out << digits;
            }
            out << '\n';
        }
    }
    const std::string command = std::string("python3 ") + PELORIN_WALL_TEXT_MODEL + " " + input.string() + " " +
                                std::to_string(PictureWidth) + " " + std::to_string(PictureHeight) + " " +
                                std::to_string(yOffset);
    FILE* model = popen(command.c_str(), "r");
    std::vector<std::vector<std::vector<float>>> layouts;
    for (std::size_t c = 0; model != nullptr && c < cases.size(); ++c)
    {
        int count = 0;
        if (std::fscanf(model, "%d", &count) != 1)
            break;
        std::vector<std::vector<float>>& quads = layouts.emplace_back();
        for (int q = 0; q < count; ++q)
        {
            std::vector<float>& values = quads.emplace_back(21);
            for (float& value : values)
                if (std::fscanf(model, "%f", &value) != 1)
                    break;
        }
    }
    if (model != nullptr)
        pclose(model);
    std::filesystem::remove(input);
    return layouts;
}

TEST_F(WallTextTest, LayoutFollowsTheModel)
{
    struct Case
    {
        const char* text;
        std::size_t quads;
    };
    const Case cases[] = {
        {"a\n\nb", 2},                  // two lines, the empty one takes no space
        {"[C=FFFF0000]ab\ncd", 4},      // red, then the next line white again
        {"[B=1]a", 5},                  // four dark-grey outline copies, then the glyph
        {"[W=3]a", 5},                  // four weight copies in the glyph's colour
        {"a[P=star]b", 3},              // a picture between letters, the line 1.1 times its height
        {"[ab]c]", 6},                  // no tag: '[' without '=' two on, ']' outside a tag
        {"x[B=2]y[W=1]z[C=80FFFFFF]w", 24},
        // Cut off by the line's end: the tag ends there and draws nothing of itself.
        {"a[C=FF", 1},
        {"a[P=x", 1},
        {"a[B=", 1},
        {"a[", 2},
        {"[P=", 0},
        // A short colour still skips nine places; an empty picture name is a name.
        {"[C=FF]abc\n[P=]", 1},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases)
        texts.emplace_back(c.text);
    for (float yOffset : {0.0f, 0.25f})
    {
        const auto model = modelLayouts(texts, yOffset);
        ASSERT_EQ(model.size(), texts.size()) << "the model did not run";
        for (std::size_t c = 0; c < texts.size(); ++c)
        {
            SCOPED_TRACE(texts[c] + " at y offset " + std::to_string(yOffset));
            const WallText& text = add(texts[c], yOffset);
            ASSERT_EQ(text.characters.size(), model[c].size());
            for (std::size_t q = 0; q < model[c].size(); ++q)
            {
                SCOPED_TRACE(q);
                const CharacterInfo& quad = text.characters[q];
                const std::vector<float>& expected = model[c][q];
                EXPECT_NEAR(quad.x, expected[0], 1e-5f);
                EXPECT_NEAR(quad.y, expected[1], 1e-5f);
                EXPECT_NEAR(quad.width, expected[2], 1e-6f);
                EXPECT_NEAR(quad.height, expected[3], 1e-6f);
                for (int corner = 0; corner < 4; ++corner)
                {
                    const ZEPH::Color& colour = quad.colors[corner];
                    EXPECT_NEAR(colour.r, expected[4 + corner * 4], 1e-6f);
                    EXPECT_NEAR(colour.g, expected[5 + corner * 4], 1e-6f);
                    EXPECT_NEAR(colour.b, expected[6 + corner * 4], 1e-6f);
                    EXPECT_NEAR(colour.a, expected[7 + corner * 4], 1e-6f);
                }
                EXPECT_EQ(quad.isImage, expected[20] != 0.0f);
            }
        }
    }
    // The model's own counts, so that a model in step with a wrong layout is seen too.
    for (std::size_t c = 0; c < std::size(cases); ++c)
        EXPECT_EQ(add(texts[c]).characters.size(), cases[c].quads) << texts[c];
}

TEST_F(WallTextTest, APictureSitsBetweenItsLettersAndRaisesTheLine)
{
    const WallText& text = add("a[P=star]b");
    ASSERT_EQ(text.characters.size(), 3u);
    const CharacterInfo& left = text.characters[0];
    const CharacterInfo& shown = text.characters[1];
    const CharacterInfo& right = text.characters[2];
    EXPECT_TRUE(shown.isImage);
    EXPECT_EQ(shown.texture, &picture);
    EXPECT_GT(shown.x, left.x + left.width - 1e-6f);
    EXPECT_LT(shown.x + shown.width, right.x + 1e-6f);
    // 50 pixels are 0.4 units; the line is 1.1 times that (above a text line's 0.32) and the
    // picture stands on its bottom, the anchor.
    EXPECT_NEAR(shown.height, 0.4f, 1e-6f);
    EXPECT_NEAR(shown.y, 0.0f, 1e-6f);
    EXPECT_NEAR(left.x + (right.x + right.width - left.x) * 0.5f, 0.0f, 0.05f);
}

TEST_F(WallTextTest, ATextLivesForItsDuration)
{
    add("a", 0.0f, false, 0);
    texts.render(40, &camera, 0);
    EXPECT_EQ(drawnGlyphs(), 0u) << "duration 0 is never drawn";
    EXPECT_TRUE(texts.getTexts().empty());

    add("a", 0.0f, false, 100);
    std::vector<std::int32_t> left;
    for (int frame = 0; frame < 4; ++frame)
    {
        nextFrame();
        texts.render(40, &camera, 0);
        left.push_back(texts.getTexts().empty() ? -99 : texts.getTexts()[0].duration);
        EXPECT_EQ(drawnGlyphs(), frame < 3 ? 1u : 0u) << "frame " << frame;
    }
    EXPECT_EQ(left, (std::vector<std::int32_t>{60, 20, 0, -99}));

    add("a", 0.0f, false, -1);
    for (int frame = 0; frame < 50; ++frame)
        texts.render(1000000, nullptr, 0);
    nextFrame();
    texts.render(1000000, &camera, 0);
    EXPECT_EQ(drawnGlyphs(), 1u) << "a negative duration stays";
}

TEST_F(WallTextTest, DrawingStandsTheTextAtItsAnchor)
{
    const WallText& text = add("ab");
    const CharacterInfo first = text.characters[0];
    // Yaw 0 turns the plane half round: its X axis points to -x, its depth 0.072 toward -z.
    WallTextRenderer::renderText(text, camera, 0);
    ASSERT_EQ(drawnGlyphs(), 2u);
    EXPECT_NEAR(vertex(0).x, 1.0f - first.x, 1e-5f);
    EXPECT_NEAR(vertex(0).y, 2.0f + first.y, 1e-5f);
    EXPECT_NEAR(vertex(0).z, 3.0f - 0.072f, 1e-5f);

    // 20 units away, scaled with distance: the scale plus 1, raised by 0.4.
    nextFrame();
    camera.setPosition(ZEPH::Vector3(1.0f, 2.0f, -17.0f));
    WallText grown;
    grown.characters = text.characters;
    grown.position = text.position;
    grown.pitch = text.pitch;
    grown.yaw = text.yaw;
    grown.scaleWithDistance = true;
    grown.scale = 0.5f;
    WallTextRenderer::renderText(grown, camera, 0);
    EXPECT_NEAR(vertex(0).x, 1.0f - 1.5f * first.x, 1e-5f);
    EXPECT_NEAR(vertex(0).y, 2.4f + 1.5f * first.y, 1e-5f);

    // Seen from the front the plane turns round.
    nextFrame();
    WallTextRenderer::renderText(text, camera, 2);
    EXPECT_NEAR(vertex(0).x, 1.0f + first.x, 1e-5f);

    // Straight above, nothing; at the anchor itself only the height difference counts.
    for (const ZEPH::Vector3& eye : {ZEPH::Vector3(1.0f, 30.0f, 3.5f), ZEPH::Vector3(1.0f, 2.0f, 3.0f)})
    {
        nextFrame();
        camera.setPosition(eye);
        WallTextRenderer::renderText(text, camera, 0);
        EXPECT_EQ(drawnGlyphs(), eye.y > 2.0f ? 0u : 2u);
    }
}

TEST_F(WallTextTest, APictureStillLoadingIsLeftOut)
{
    LoadedPicture loading(false);
    texts.setPictureFinder([&](const ZEPH::String&) -> ZEPH::Texture* { return &loading; });
    const WallText& text = add("[P=slow]a");
    ASSERT_EQ(text.characters.size(), 2u);
    WallTextRenderer::renderText(text, camera, 0);
    EXPECT_EQ(manager->getStandardRenderable(&loading, 1)->quadCount, 0u);
    EXPECT_EQ(drawnGlyphs(), 1u);

}

TEST_F(WallTextTest, ScriptsAddTextsThroughTheInstance)
{
    ZEPH::Singleton<WallTextRenderer>::create();
    WallTextRenderer::Instance()->setFontFinder([this](const ZEPH::String&) -> ZEPH::GUIFont* {
        return &fixtureFont;
    });
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    lua_State* L = engine.getState();
    QUADRON::openWallTextRendererScriptClass(L);
    const char* code = "WallTextRenderer.Instance():addWallText('ab', {x = 1, y = 2, z = 3}, 10, 20, 1, 500, 2,"
                       " 'HT24', 0.5)";
    ASSERT_EQ(luaL_dostring(L, code), LUA_OK) << lua_tostring(L, -1);
    ASSERT_EQ(WallTextRenderer::Instance()->getTexts().size(), 1u);
    const WallText& text = WallTextRenderer::Instance()->getTexts()[0];
    EXPECT_EQ(text.position, ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(text.pitch, 10.0f);
    EXPECT_EQ(text.yaw, 20.0f);
    EXPECT_TRUE(text.scaleWithDistance) << "a number other than 0 counts as true";
    EXPECT_EQ(text.duration, 500);
    EXPECT_EQ(text.scale, 2.0f);
    EXPECT_EQ(text.characters.size(), 2u);
    ZEPH::Singleton<WallTextRenderer>::destroy();
    EXPECT_EQ(luaL_dostring(L, "assert(WallTextRenderer.Instance() == nil)"), LUA_OK) << lua_tostring(L, -1);
}

// A kept loop of long marked-up texts is refused within the state's room, and a text that goes
// gives its charge back.
TEST_F(WallTextTest, ScriptTextsAreChargedToTheirStateWhileTheyStand)
{
    WallTextRenderer& renderer = *ZEPH::Singleton<WallTextRenderer>::create();
    renderer.setFontFinder([this](const ZEPH::String&) -> ZEPH::GUIFont* { return &fixtureFont; });
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    lua_State* L = engine.getState();
    QUADRON::openWallTextRendererScriptClass(L);
    ASSERT_EQ(luaL_dostring(L, "text = '[B=1][W=1]' .. string.rep('ab', 2000)"), LUA_OK) << lua_tostring(L, -1);
    lua_gc(L, LUA_GCCOLLECT, 0);
    LUA_REGISTER::ScriptBounds& bounds = engine.bounds();
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    bounds.setMemoryLimit(bounds.bytesInUse() + chargedBefore + (std::size_t(32) << 20));
    const char* loop = "added = 0 "
                       "local renderer = WallTextRenderer.Instance() "
                       "for i = 1, 64 do "
                       "  renderer:addWallText(text, {x = 0, y = 0, z = 0}, 0, 0, false, 1, 1, 'HT24', 0) "
                       "  added = i "
                       "end";
    EXPECT_EQ(TestSupport::runLuaInCall(L, loop), "not enough memory");
    const auto added = static_cast<std::size_t>(std::stoul(TestSupport::evalLua(L, "added")));
    EXPECT_LT(added, 64u);
    ASSERT_EQ(renderer.getTexts().size(), added);
    ASSERT_GT(added, 0u);
    // Every glyph with its outline and weight copies: nine quads.
    EXPECT_EQ(renderer.getTexts()[0].characters.size(), 9u * 4000u);
    EXPECT_GE(bounds.nativeBytesInUse() - chargedBefore, added * WallTextRenderer::heldBytes(renderer.getTexts()[0]));

    renderer.render(1, nullptr, 0);
    renderer.render(1, nullptr, 0);
    EXPECT_TRUE(renderer.getTexts().empty());
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
    bounds.setMemoryLimit(0);
    ZEPH::Singleton<WallTextRenderer>::destroy();
}
}
