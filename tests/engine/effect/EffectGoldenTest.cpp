// Effects drawn on headless Mesa by the scene's effect queues against their model
// (effect_golden_model.py): the engine media's "shadow.effect" in the special pass, and an
// effect of a 2D billboard and a sprite sheet at three moments of its play.
#include "tests/engine/effect/EffectQuadFixture.h"

#include "engine/effect/EffectLayerParticles.h"
#include "engine/effect/EffectLayerSpriteAnimation.h"
#include "engine/effect/EffectParticleControllerSet.h"
#include "engine/effect/EffectUVAni.h"
#include "engine/math/Math.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scene/CameraManager.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace ZEPH
{
namespace
{
// Case label to the expected RGB of the target, bottom row first.
std::map<std::string, std::vector<std::uint8_t>> readGoldens()
{
    // Reads a text file where "case <label>" names the entry that the following "rgb <hex>" lines
    // append to, so an image may span many lines. A file that cannot be opened gives an empty map,
    // which later fails the size check in expectGolden().
    std::ifstream in(PELORIN_EFFECT_GOLDENS);
    std::map<std::string, std::vector<std::uint8_t>> goldens;
    std::string line;
    std::string label;
    while (std::getline(in, line))
    {
        if (line.rfind("case ", 0) == 0)
            label = line.substr(5);
        else if (line.rfind("rgb ", 0) == 0)
        {
            std::vector<std::uint8_t>& rgb = goldens[label];
            // Starts behind the four characters of "rgb " and takes two hex digits a byte: "rgb
            // 4080bf" adds 64, 128 and 191. The bound skips a lone digit at the end.
            for (std::size_t at = 4; at + 1 < line.size(); at += 2)
                rgb.push_back(static_cast<std::uint8_t>(std::stoi(line.substr(at, 2), nullptr, 16)));
        }
    }
    return goldens;
}

std::string fileBytes(const std::string& path)
{
    // Binary mode keeps the bytes of the effect file unchanged. A file that cannot be opened
    // yields an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The scene's queues and its main camera, looking straight down from above, orthographic, one
// world unit a pixel, screen up along -Z.
class EffectGoldenTest : public EffectQuadFixture
{
protected:
    void SetUp() override
    {
        EffectQuadFixture::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_pScene = Singleton<SceneManager>::create();
        ASSERT_TRUE(m_pScene->initialize());
        // The manager was initialised before the scene had its queues; setting it up again lets it
        // find them.
        m_pManager->unInitRenderer();
        m_pManager->initRenderer();
        CameraMain* camera = m_pScene->getMainCamera();
        ASSERT_NE(camera, nullptr);
        camera->setProjectionMode(Camera::Orthographic);
        // Half the height of the view, so Height world units cover Height pixels.
        camera->setOrthographicSize(Height / 2.0f);
        camera->setAspectRatio(static_cast<float>(Width) / static_cast<float>(Height));
        camera->setNearClip(0.1f);
        camera->setFarClip(100.0f);
        // Effects lie around y 0, ten units below the camera and well within the clip range of 0.1
        // to 100.
        camera->setPosition({0.0f, 10.0f, 0.0f});
        camera->setDirection({0.0f, -1.0f, 0.0f});
        // The up vector must not be parallel to the view direction, so a camera looking along -Y
        // takes -Z. World +X then points right on the screen.
        camera->setUp({0.0f, 0.0f, -1.0f});
        camera->update();
        m_pCameraCell = camera;
        m_goldens = readGoldens();
    }
    void TearDown() override
    {
        // Effects go before the manager and the scene they were drawn through. The rest follows in
        // the order manager, scene, camera manager.
        m_effects.clear();
        if (m_pScene != nullptr)
        {
            Singleton<EffectSystemManager>::destroy();
            m_pScene->shutdown();
            Singleton<SceneManager>::destroy();
            Singleton<CameraManager>::destroy();
        }
        // The camera belonged to the scene and is gone by now, so the base must not find the old
        // pointer.
        m_pCameraCell = nullptr;
        EffectQuadFixture::TearDown();
    }

    void clearTarget()
    {
        // The background is about 64, 128, 191 in bytes; the goldens contain it wherever nothing
        // is drawn.
        m_pRenderer->setViewport(0, 0, Width, Height);
        m_pRenderer->clear(Renderer::ClearColor{Color(0.25f, 0.5f, 0.75f, 1.0f)}, true, true, false);
    }

    // Every pixel's RGB within 2 of the golden; the first few misses are reported.
    void expectGolden(const std::string& label)
    {
        SCOPED_TRACE(label);
        // An unknown label creates an empty entry here, which the size check below turns into a
        // failure.
        const std::vector<std::uint8_t>& expected = m_goldens[label];
        // A failed assertion leaves only this helper, and the calling test runs on.
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(Width * Height * 3));
        Buffer pixels;
        ASSERT_TRUE(m_pRenderer->readPixels(0, 0, Width, Height, pixels));
        const std::uint8_t* actual = pixels.getData();
        int misses = 0;
        for (std::int32_t i = 0; i < Width * Height; ++i)
        {
            for (int channel = 0; channel < 3; ++channel)
            {
                // The target is read as four bytes a pixel and the golden has three, hence the two
                // strides; alpha is not compared. The casts to int let the difference go negative.
                const int difference = int(actual[i * 4 + channel]) - int(expected[std::size_t(i) * 3 + channel]);
                // Counts every channel that is off by more than 2, but reports just the first
                // five, so a wrong image does not flood the log.
                if (std::abs(difference) > 2 && ++misses <= 5)
                    ADD_FAILURE() << "pixel " << i % Width << ", " << i / Width << " channel " << channel << ": "
                                  << int(actual[i * 4 + channel]) << " for "
                                  << int(expected[std::size_t(i) * 3 + channel]);
            }
        }
        EXPECT_EQ(misses, 0);
    }

    // The effect's frame drawn by the scene's effect queue over a cleared target.
    void drawAndExpectGolden(EffectSystem& effect, const std::string& label)
    {
        // Builds the frame's geometry from the current state of the layers, so changes to a layer
        // must come before this call.
        effect.updateRenderQueue();
        clearTarget();
        m_pScene->getRenderQueue("Effect")->renderQueue(false);
        expectGolden(label);
    }

    SceneManager* m_pScene = nullptr;
    std::map<std::string, std::vector<std::uint8_t>> m_goldens;
};
}

TEST_F(EffectGoldenTest, TheShadowEffectIsDrawnUnderItsNodeInTheSpecialPass)
{
    FAIL_WITHOUT_DISPLAY();
    // With -Z up on the screen and one unit a pixel, this puts the node 4 pixels right of the
    // centre and 2 above it.
    m_node.setLocalPosition({4.0f, 0.0f, -2.0f});
    m_node.setLocalScaling(Vector3(32.0f));
    // The node's transform is brought up to date before the effect is played on it.
    m_node.update(true);
    // Made as an actor makes its shadow: named after the actor effects, flagged special.
    EffectSystem& shadow = play(fileBytes(std::string(PELORIN_ENGINE_EFFECT_DIR) + "/shadow.effect"), true);
    shadow.update(16);
    shadow.updateRenderQueue();
    clearTarget();
    m_pScene->getRenderQueue("EffectSpecial")->renderQueue(false);
    expectGolden("shadow");
    // The special pass took it back: the effect pass after it draws nothing more.
    clearTarget();
    m_pScene->getRenderQueue("Effect")->renderQueue(false);
    // The golden for 0 ms doubles as the picture of a bare background, because that effect has not
    // been updated yet and shows nothing.
    expectGolden("billboard and sprite at 0 ms");
}

TEST_F(EffectGoldenTest, ABillBoardAndASpriteSheetAtThreeMomentsOfTheirPlay)
{
    FAIL_WITHOUT_DISPLAY();
    // The blocks carry no field names, so the values must be written in exactly the order and
    // width in which the layer reads them.
    const std::string billBoard = EffectBytes().floats({16, 16, 0.5f, 0.5f, 0}).u8(0).str();
    const std::string sprite = EffectBytes().i32(2).i32(2).floats({16, 16}).i32(100).u8(1).str();
    const std::string file = effectFile({{1, billBoard}, {17, sprite, "shadow.png"}}, false);
    for (std::int32_t time : {0, 130, 275})
    {
        // Each moment plays a new effect from its start, so 275 ms is one update of 275 and does
        // not build on the 130 before it.
        EffectSystem& effect = play(file);
        // At 0 the update is skipped altogether, so the frame shows the effect before its first
        // step.
        if (time > 0)
            effect.update(time);
        // Set after the update and before updateRenderQueue, so these values reach the geometry.
        // The offsets -16 and 12 keep the two layers apart on the screen.
        effect.getLayers()[0]->m_vPosition = Vector3(-16.0f, 0.0f, 0.0f);
        effect.getLayers()[0]->m_colour = Color(1.0f, 0.5f, 0.25f, 0.5f);
        effect.getLayers()[1]->m_vPosition = Vector3(12.0f, 0.0f, 0.0f);
        effect.updateRenderQueue();
        clearTarget();
        m_pScene->getRenderQueue("Effect")->renderQueue(false);
        expectGolden("billboard and sprite at " + std::to_string(time) + " ms");
        // Drops the effect so that the next moment starts with none alive; the reference above is
        // invalid from here on.
        m_effects.clear();
    }
}

TEST_F(EffectGoldenTest, TwoSeededEmittersOneWithAUVAnimationAt500Milliseconds)
{
    FAIL_WITHOUT_DISPLAY();
    EffectBytes block;
    block.floats({0, 0, 0}).f32(0).f32(1).floats({1, 0, 0, 0}).floats({1, 1, 1, 1});
    block.i32(0).i32(-1).u32(0).u8(0).u32(0).u32(0);
    block.i32(-1).u8(0).u8(0).u8(0).u8(0).i32(10).floats({0, 0, 0, 0}).i32(1000).i32(1000);
    block.floats({1, 1, 1, 1}).floats({1, 1, 1, 1}).floats({1, 1, 0, 0}).u8(1).u8(0);
    block.floats({1, 1}).u8(0).u8(0).floats({0.5f, 0.5f});
    // Both emitters are built from the same bytes. They differ in position, in texture and in the
    // properties set further down.
    LayerSpec moving{6, block.str()};
    moving.position = Vector3(-12.0f, 0.0f, 0.0f);
    LayerSpec still{6, block.str(), "shadow.png"};
    still.position = Vector3(12.0f, 0.0f, 0.0f);
    EffectSystem& effect = play(effectFile({moving, still}, false));
    // Row 0 belongs to the moving emitter and row 1 to the still one, matching the order of the
    // layers in the file.
    const std::pair<const char*, const char*> settings[2][6] = {
        {{"layer_pt_speed", "13"}, {"layer_pt_maxspeed", "13"}, {"layer_pt_mincolor", "0.2 0.3 0.4 0.3"},
         {"layer_pt_maxcolor", "1 0.9 0.8 0.8"}, {"layer_pt_width", "6"}, {"layer_pt_height", "6"}},
        {{"layer_pt_mincolor", "1 1 1 0.6"}, {"layer_pt_maxcolor", "1 1 1 0.6"}, {"layer_pt_width", "16"},
         {"layer_pt_height", "16"}, {"layer_pt_speed", "0"}, {"layer_pt_maxspeed", "0"}},
    };
    for (std::size_t i = 0; i < 2; ++i)
    {
        // The cast is unchecked; it holds because both layers were written with the particle type.
        auto* layer = static_cast<EffectLayerParticles*>(effect.getLayers().at(i));
        for (const auto& [name, value] : settings[i])
            ASSERT_TRUE(layer->setPropertyValue(name, value)) << name;
        // The properties are in place before prepare and restart, so the emitters begin again with
        // the new values.
        layer->prepare();
        layer->restart();
    }
    auto* sheet = new EffectUVAni();
    // Two by two tiles at 4 frames a second: a tile lasts 250 ms, so the 500 ms played here cover
    // more than one.
    sheet->m_tilesX = 2;
    sheet->m_tilesY = 2;
    sheet->m_fps = 4;
    static_cast<EffectLayerParticles*>(effect.getLayers()[1])->getControllerSet()->addController(sheet);
    // Seeded after loading and restarting, right before the first step, so random numbers drawn
    // earlier cannot shift the particles.
    Math::UnitRandom(41);
    // 25 steps of 20 ms make 500 ms. The step size is part of the expected picture, since the
    // emitters act and draw random numbers step by step.
    for (int step = 0; step < 25; ++step)
        effect.update(20);
    effect.updateRenderQueue();
    clearTarget();
    m_pScene->getRenderQueue("Effect")->renderQueue(false);
    expectGolden("two emitters at 500 ms");
}
}

namespace ZEPH
{
TEST_F(EffectGoldenTest, AColumnAParaboloidAndAGridSeenFromAbove)
{
    FAIL_WITHOUT_DISPLAY();
    EffectBytes grid;
    grid.u32(4).u32(4).f32(4).f32(0);
    // Sixteen points row by row from the top left: x runs -6, -2, 2, 6 within a row, and y falls
    // 6, 2, -2, -6 from row to row.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            grid.floats({static_cast<float>(j) * 4.0f - 6.0f, 6.0f - static_cast<float>(i) * 4.0f, 0.0f});
    // One white colour for each of the 16 points, so the tint set on the layer below appears
    // unmixed.
    for (int i = 0; i < 16; ++i)
        grid.floats({1, 1, 1, 1});
    const std::string paraboloid = EffectBytes().floats({8, 8}).i32(0).str();
    const std::string column = EffectBytes().i32(12).floats({6, 6, 16}).u8(0).u8(0).u8(0).u8(0).str();
    EffectSystem& effect = play(effectFile({{15, grid.str()}, {5, paraboloid}, {4, column}}, false));
    effect.update(16);
    // Lying flat under the camera (local +Y toward screen up), and the column's axis along +X.
    const Quaternion flat(0.70710677f, -0.70710677f, 0.0f, 0.0f);
    // A turn of -90 degrees about Z, which takes +Y to +X, so the column is seen from its side.
    const Quaternion alongX(0.70710677f, 0.0f, 0.0f, -0.70710677f);
    // In the order of the layers in the file: grid, paraboloid, column. The placement loop pairs
    // them by index alone.
    const struct
    {
        Vector3 position;
        Quaternion orientation;
        Color colour;
    } placed[3] = {{{-24.0f, 0.0f, 0.0f}, flat, {1.0f, 0.5f, 0.25f, 0.5f}},
                   {{-4.0f, 0.0f, 0.0f}, flat, {0.25f, 1.0f, 0.5f, 0.75f}},
                   {{10.0f, 0.0f, 0.0f}, alongX, {0.5f, 0.25f, 1.0f, 0.5f}}};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EffectLayer& layer = *effect.getLayers().at(i);
        layer.m_vPosition = placed[i].position;
        layer.m_qOrientation = placed[i].orientation;
        layer.m_colour = placed[i].colour;
    }
    effect.updateRenderQueue();
    clearTarget();
    m_pScene->getRenderQueue("Effect")->renderQueue(false);
    expectGolden("column, paraboloid and grid");
}

TEST_F(EffectGoldenTest, ARopeBowedBetweenTwoPointsSeenFromAbove)
{
    FAIL_WITHOUT_DISPLAY();
    // The first six floats are the two end points, 40 units and so 40 pixels apart across the
    // middle of the target.
    const std::string rope = EffectBytes()
                                 .floats({-20, 0, 0, 20, 0, 0})
                                 .u32(16)
                                 .floats({1.5f, 1.5f, 0.5f, 0.5f, 0.5f, 0.0f, 60.0f})
                                 .u8(0)
                                 .floats({0, 1, 0})
                                 .u8(0)
                                 .i32(0)
                                 .str();
    EffectSystem& effect = play(effectFile({{13, rope}}, false));
    effect.update(16);
    effect.getLayers().at(0)->m_colour = Color(1.0f, 0.5f, 0.25f, 1.0f);
    drawAndExpectGolden(effect, "rope from above");
}

TEST_F(EffectGoldenTest, ATrailBehindAMovingNodeSeenFromAbove)
{
    FAIL_WITHOUT_DISPLAY();
    const std::string trail = EffectBytes().floats({0, 0, 2, 0, 0, -2}).i32(400).u8(0).u8(1).f32(2.0f).str();
    EffectSystem& effect = play(effectFile({{3, trail}}, false));
    EffectLayer& layer = *effect.getLayers().at(0);
    // One step at the starting place before the node moves, so the layer has begun when the path
    // does.
    layer.update(16);
    // The model's path: 16 steps of 16 ms along a wave.
    for (int i = 0; i < 16; ++i)
    {
        // x runs from -23.7 to 21.3 in steps of 3 and z swings within 8 units. A positive z shows
        // below the centre, because -Z is up.
        m_node.setLocalPosition(
            {-23.7f + 3.0f * static_cast<float>(i), 0.0f, 8.0f * std::sin(0.4f * static_cast<float>(i))});
        // The layer must be updated after each move, since it can follow the path only through the
        // positions it sees at its updates.
        layer.update(16);
    }
    layer.m_colour = Color(1.0f, 1.0f, 0.5f, 1.0f);
    drawAndExpectGolden(effect, "trail from above");
}

TEST_F(EffectGoldenTest, ALightningBoltOfAFixedSeedSeenFromAbove)
{
    FAIL_WITHOUT_DISPLAY();
    const std::string bolt = EffectBytes()
                                 .floats({-24, 0, 0, 24, 0, 0})
                                 .u32(12)
                                 .u32(1)
                                 .f32(1.0f)
                                 .i32(100)
                                 .floats({1.0f, 1.0f, 2.5f, 0.75f, 0.75f, 0.75f})
                                 .u8(0)
                                 .floats({0, 1, 0})
                                 .floats({0.05f, 0.25f})
                                 .i32(0)
                                 .u8(0)
                                 .i32(0)
                                 .str();
    EffectSystem& effect = play(effectFile({{12, bolt}}, false));
    EffectLayer& layer = *effect.getLayers().at(0);
    // Seeded after play and just before the only update, so the bolt's random shape is the same in
    // every run, whatever loading has drawn.
    Math::UnitRandom(23);
    layer.update(16);
    layer.m_colour = Color(1.0f, 1.0f, 0.5f, 1.0f);
    drawAndExpectGolden(effect, "lightning from above");
}
}
