/*
 * Checks the texts that the debug overlay builder returns for hand-filled inputs. The layout tests
 * fill a DebugOverlayInput, call buildDebugOverlay and look at the count, wording, position,
 * colour or font of the results by index, so the order of the list is part of what is tested. The
 * last test covers the step before that: fillWorldDebugTexts writes the world's lines into the
 * input, and the layout flags already set there decide which slots it fills.
 */
#include "client/app/DebugOverlay.h"

#include "client/world/Quadron.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using GameClient::buildDebugOverlay;
using GameClient::DebugOverlayInput;
using GameClient::OverlayText;

std::string textOf(const OverlayText& text) { return text.text.c_str(); }

// Fifty CPU lines are cut to 41 while both GPU lines fit, so the list holds four leading texts,
// the CPU lines at indices 4 to 44 and the GPU lines at 45 and 46.
TEST(DebugOverlayTest, TheTimerReportsGoOneLinePerThirteenPixelsAtMostFortyOneEach)
{
    DebugOverlayInput input;
    input.showDebugMessage = true;
    input.timingOn = true;
    input.showRenderableObjs = true;
    input.sceneExists = true;
    input.classCounts = {{"Part", 3}};
    for (int i = 0; i < 50; ++i)
        input.cpuReport += ("cpu " + std::to_string(i) + "\n").c_str();
    // The last GPU line has no line end and must still count as a line.
    input.gpuReport = "gpu a\ngpu b";
    const auto texts = buildDebugOverlay(input);
    ASSERT_EQ(texts.size(), 4u + 41u + 2u) << "the renderable-object list gives way to the reports";
    // rfind with position 0 can match only at the start of the string, so this compares a prefix.
    EXPECT_EQ(textOf(texts[0]).rfind("DC:0, GLES:0.0 FPS:0/0", 0), 0u);
    EXPECT_FLOAT_EQ(texts[0].x, 300.0f);
    EXPECT_FLOAT_EQ(texts[0].y, 55.0f);
    EXPECT_FLOAT_EQ(texts[0].colour[0], 0.6f);
    EXPECT_EQ(textOf(texts[2]), "CPU");
    EXPECT_FLOAT_EQ(texts[2].colour[1], 0.5f);
    EXPECT_EQ(textOf(texts[3]), "GPU");
    EXPECT_FLOAT_EQ(texts[3].x, 700.0f);
    EXPECT_EQ(textOf(texts[4]), "cpu 0");
    EXPECT_FLOAT_EQ(texts[4].y, 94.0f);
    EXPECT_EQ(textOf(texts[44]), "cpu 40");
    EXPECT_FLOAT_EQ(texts[44].y, 94.0f + 13.0f * 40.0f);
    EXPECT_EQ(textOf(texts[46]), "gpu b");
    EXPECT_FLOAT_EQ(texts[46].x, 700.0f);
}

TEST(DebugOverlayTest, TheWorldsDebugLinesAndTheDetailedTen)
{
    DebugOverlayInput input;
    input.showDebugMessage = true;
    input.worldExists = true;
    input.drawCalls = 12;
    input.renderFps = 59.5f;
    input.maxFps = 45;
    input.ping = 33;
    input.worldDebugTexts[0] = "first";
    // The statistics line plus the one world text that is set. With detail on, every one of the
    // eleven slots gives a text, empty or not: 1 + 11 = 12.
    EXPECT_EQ(buildDebugOverlay(input).size(), 2u);
    input.detailedDebug = true;
    const auto texts = buildDebugOverlay(input);
    ASSERT_EQ(texts.size(), 12u);
    // The whole-number rate drops the fraction of 59.5, while HFPS keeps three decimals.
    EXPECT_EQ(textOf(texts[0]),
              "DC:12, GLES:0.0 FPS:59/45, Ping:33, Tri:0, Vert:0, acts:0/0/0 bones:0 objs:0/0/0 HFPS:59.500");
    EXPECT_STREQ(texts[0].font, "HT16");
    EXPECT_FLOAT_EQ(texts[0].y, 160.0f);
    EXPECT_EQ(textOf(texts[1]), "first");
    EXPECT_FLOAT_EQ(texts[11].y, 380.0f);
}

TEST(DebugOverlayTest, TheFrameRateLineAndTheCameraOrTheRenderableObjects)
{
    DebugOverlayInput input;
    input.showFps = true;
    input.displayFps = 44.6f;
    input.maxFps = 45;
    input.drawCalls = 7;
    input.parts = 3;
    input.worldDebugTexts[0] = "+w";
    auto texts = buildDebugOverlay(input);
    ASSERT_EQ(texts.size(), 1u);
    // Here the rate is rounded, 44.6 to 45. The first world text is appended to this line instead
    // of becoming a text of its own.
    EXPECT_EQ(textOf(texts[0]), "FPS:45/45, DC:7, Tri:0, Vert:0, Part:3    +w");
    input.lowerCaseDrawCallLabel = true;
    EXPECT_EQ(textOf(buildDebugOverlay(input)[0]), "FPS:45/45, dc:7, Tri:0, Vert:0, Part:3    +w");

    input.showFps = false;
    // The editor's line has no draw-call or vertex count, so the label switch left on above no
    // longer shows. The four texts are this line, the camera and one for each class.
    input.editorType2 = true;
    input.camera[0] = 1.0f;
    input.camera[2] = -2.5f;
    input.showRenderableObjs = true;
    input.sceneExists = true;
    input.windowWidth = 1000;
    input.classCounts = {{"Part", 3}, {"Model", 1}};
    texts = buildDebugOverlay(input);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(textOf(texts[0]), "FPS:45/45, Tri:0, Part:3    +w");
    EXPECT_EQ(textOf(texts[1]), "Camera:1.00 0.00 -2.50");
    EXPECT_FLOAT_EQ(texts[1].y, 30.0f);
    EXPECT_EQ(textOf(texts[3]), "Model: 1");
    EXPECT_FLOAT_EQ(texts[3].x, 400.0f);
    EXPECT_FLOAT_EQ(texts[3].y, 25.0f);
}

// Each layout gets the client world's texts it draws, and only those, in their places.
TEST(DebugOverlayTest, TheClientWorldsTextsFollowTheLayout)
{
    // Without a world, map or player: every text in its plain form.
    QUADRON::Quadron quadron(20.0f);
    const std::string thread = quadron.getThreadDebugInfo().c_str();
    ASSERT_EQ(thread.rfind("thread[wait:", 0), 0u);
    struct Case
    {
        const char* name;
        bool debugMessage, timing, world, detailed, fps;
        // Expected texts by index; null for a text that stays empty.
        std::vector<const char*> texts;
    };
    // A slot past the end of a case's list is expected to be empty, so {} demands that all eleven
    // stay empty. The pointers into thread stay valid because that string outlives the cases.
    const std::vector<Case> cases = {
        {"timing", true, true, true, true, false, {thread.c_str()}},
        {"detail", true, false, true, false, false, {thread.c_str()}},
        {"detail lines",
         true,
         false,
         true,
         true,
         false,
         {thread.c_str(), nullptr, "RayTrace (None)", "render:", "bias:", "litMode:", "tessPassBatch:"}},
        {"frame rate", false, false, true, true, true, {}},
        {"none", false, false, true, true, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DebugOverlayInput input;
        input.showDebugMessage = c.debugMessage;
        input.timingOn = c.timing;
        input.worldExists = c.world;
        input.detailedDebug = c.detailed;
        input.showFps = c.fps;
        GameClient::fillWorldDebugTexts(input, quadron);
        for (std::size_t i = 0; i < 11; ++i)
        {
            SCOPED_TRACE(i);
            const std::string text = input.worldDebugTexts[i].c_str();
            const char* expected = i < c.texts.size() ? c.texts[i] : nullptr;
            if (expected == nullptr)
                EXPECT_EQ(text, "");
            else
                EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
        }
    }
}
}
