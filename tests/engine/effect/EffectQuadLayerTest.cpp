// The quad layer kinds off the device: their properties and copies, the sprite sheet's frame
// clock and the bounding box they add to their effect.
#include "engine/effect/EffectLayer2DBillBoard.h"
#include "engine/effect/EffectLayer3DBillBoard.h"
#include "engine/effect/EffectLayerSpriteAnimation.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "tests/engine/effect/EffectLayerPtr.h"
#include "tests/engine/effect/EffectTestKinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ZEPH;

namespace
{
// The code decides which class createLayer() builds. Tests that downcast the result rely on that
// pairing, as with code 2 and EffectLayer3DBillBoard.
LayerPtr makeLayer(std::uint32_t code) { return LayerPtr(EffectSystemManager::createLayer(code)); }
}

TEST(EffectQuadLayers, PropertiesFollowTheBaseAndReadBackWhatWasSet)
{
    struct Property
    {
        const char* name;
        int type;
        const char* value;
    };
    struct Case
    {
        std::uint32_t code;
        std::vector<Property> properties;
    };
    // Values are compared as text after a set and a get, so they are written the way the layer
    // prints them: "1" and not "1.0".
    const std::vector<Property> billBoard = {{"layer_bb_width", 9, "2.5"},
                                             {"layer_bb_height", 9, "0.75"},
                                             {"layer_bb_centrewidth", 9, "0.25"},
                                             {"layer_bb_centreheight", 9, "1"}};
    std::vector<Property> billBoard2D = billBoard;
    billBoard2D.push_back({"layer_bb_offsetviewport", 9, "3"});
    billBoard2D.push_back({"layer_bb_perpendicular", 0, "true"});
    // Code 1 has the four billboard properties and two more, code 2 just the four. The order in
    // these tables matters, because the names are compared position by position.
    const Case cases[] = {
        {1, billBoard2D},
        {2, billBoard},
        {17,
         {{"layer_sa_useg", 5, "3"},
          {"layer_sa_vseg", 5, "7"},
          {"layer_sa_width", 9, "2"},
          {"layer_sa_height", 9, "0.5"},
          {"layer_sa_speed", 5, "-20"},
          {"layer_sa_toward_camera", 0, "true"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        LayerPtr layer = makeLayer(c.code);
        StringVector names;
        layer->getPropertyList(names);
        // Four names come from the base, so code 1 gives 4 + 6 = 10 names and code 2 gives 8. A
        // wrong count stops the test here, before names[4 + i] could read past the end.
        ASSERT_EQ(names.size(), 4 + c.properties.size());
        EXPECT_EQ(names.front(), "layer_rendergroup") << "the base's names first";
        for (std::size_t i = 0; i < c.properties.size(); ++i)
        {
            const Property& property = c.properties[i];
            SCOPED_TRACE(property.name);
            EXPECT_EQ(names[4 + i], property.name);
            int type = -1;
            ASSERT_TRUE(layer->getPropertyType(property.name, type));
            EXPECT_EQ(type, property.type);
            ASSERT_TRUE(layer->setPropertyValue(property.name, property.value));
            String text;
            ASSERT_TRUE(layer->getPropertyValue(property.name, text));
            EXPECT_EQ(text, property.value);
        }
        String text;
        EXPECT_TRUE(layer->setPropertyValue("layer_repeatcount", "3")) << "the base answers its own";
        EXPECT_FALSE(layer->setPropertyValue("layer_sa_nothing", "1"));
        EXPECT_FALSE(layer->getPropertyValue("layer_sa_nothing", text));
        int type = -1;
        EXPECT_FALSE(layer->getPropertyType("layer_bb_nothing", type));

        // A copy carries the kind's fields.
        LayerPtr copy(EffectSystemManager::cloneLayer(layer.get()));
        // The clone was taken after the values were set, so it has to answer with them and not
        // with those of a fresh layer.
        for (const Property& property : c.properties)
        {
            ASSERT_TRUE(copy->getPropertyValue(property.name, text));
            EXPECT_EQ(text, property.value) << property.name;
        }
    }
}

TEST(EffectQuadLayers, TheCornerCacheIsNeitherCopiedNorBuiltBeforePrepare)
{
    LayerPtr layer = makeLayer(2);
    auto& billBoard = static_cast<EffectLayer3DBillBoard&>(*layer);
    // Writing the field leaves the corners alone. They still read zero until prepare() computes
    // them from the width and height.
    billBoard.m_fWidth = 2.0f;
    EXPECT_EQ(billBoard.getCorners()[3], Vector3(0.0f, 0.0f, 0.0f));
    // The result is false, yet the corners are filled by then: x is half the width of 2, and y =
    // 0.5 comes from the height left at its default.
    EXPECT_FALSE(billBoard.prepare()) << "no material: the base's answer";
    EXPECT_EQ(billBoard.getCorners()[3], Vector3(1.0f, 0.5f, 0.0f));
    LayerPtr copy(EffectSystemManager::cloneLayer(layer.get()));
    // The clone has the width but zero corners, so it needs a prepare() of its own before its
    // corners mean anything.
    EXPECT_EQ(static_cast<EffectLayer3DBillBoard&>(*copy).getCorners()[3], Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(static_cast<EffectLayer3DBillBoard&>(*copy).m_fWidth, 2.0f);
}

TEST(EffectLayerSpriteAnimation, TheFrameFollowsTheClockOfThePlay)
{
    struct Case
    {
        const char* name;
        std::int32_t useg, vseg, speed;
        std::vector<std::int32_t> steps;
        std::int32_t frameTime, frame;
    };
    // The frame is the clock divided by the speed, wrapped at useg * vseg: 275 / 50 = 5, which is
    // column 1 of row 1 on a 4 x 4 sheet, and 800 / 50 = 16 wraps to 0. With -2 and -3 the plain
    // product would be 6 frames and give frame 3; the expected 0 shows that both counts are raised
    // to 1 separately.
    const Case cases[] = {
        {"default sheet at 130 ms", 4, 4, 50, {130}, 130, 2},
        {"275 ms in steps: column 1, row 1", 4, 4, 50, {100, 100, 75}, 275, 5},
        {"800 ms: the sheet loops", 4, 4, 50, {800}, 800, 0},
        {"1 x 1", 1, 1, 50, {275}, 275, 0},
        {"speed 0 holds the first frame", 4, 4, 0, {275}, 275, 0},
        {"negative speed", 4, 4, -10, {275}, 275, 0},
        {"useg 0 counts as 1", 0, 4, 50, {175}, 175, 3},
        {"vseg 0 counts as 1", 4, 0, 50, {175}, 175, 3},
        {"useg and vseg below 0", -2, -3, 50, {175}, 175, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EffectLayerSpriteAnimation layer;
        // A last argument of -1 makes the key frame endless, so the 800 ms case stays within a
        // single play.
        addKeyFrame(layer, 0, 0, -1);
        layer.m_nUSeg = c.useg;
        layer.m_nVSeg = c.vseg;
        layer.m_nSpeed = c.speed;
        layer.restart();
        for (std::int32_t step : c.steps)
            layer.update(step);
        EXPECT_EQ(layer.getFrameTime(), c.frameTime) << "no extra step at the start";
        EXPECT_EQ(layer.getFrame(), c.frame);
    }
}

TEST(EffectLayerSpriteAnimation, EachPlayRestartsTheClock)
{
    EffectLayerSpriteAnimation layer;
    addKeyFrame(layer, 0, 0, 200);
    layer.setRepeatCount(0);
    layer.restart();
    layer.update(150);
    EXPECT_EQ(layer.getFrameTime(), 150);
    // 100 ms: the play ends at 200 and the next one takes the 50 ms left, counted once.
    layer.update(100);
    // 150 + 100 = 250 runs 50 past the end at 200. Counting that rest twice would give 100 and
    // frame 2 instead of frame 1.
    EXPECT_EQ(layer.getFrameTime(), 50);
    EXPECT_EQ(layer.getFrame(), 1);
    // With a pause the next play starts from a clock at 0 once the pause is over.
    EffectLayerSpriteAnimation paused;
    addKeyFrame(paused, 0, 0, 100);
    paused.setRepeatCount(2);
    paused.setPropertyValue("layer_repeattime", "60");
    paused.restart();
    paused.update(120);
    // The step of 120 overran the play by 20 ms. Neither that rest nor what this step has left
    // after the pause reaches the next play, whose clock reads exactly 30 after the following step
    // of 30.
    paused.update(60);
    EXPECT_FALSE(paused.isActive()) << "the pause is over, the next play not yet begun";
    paused.update(30);
    EXPECT_TRUE(paused.isActive());
    EXPECT_EQ(paused.getFrameTime(), 30);
}

TEST(EffectQuadLayers, ActiveLayersGrowTheEffectsBoxByHalfTheirLargerSide)
{
    EffectSystem effect("box", false, false);
    struct Placed
    {
        std::uint32_t code;
        Vector3 position;
        float width, height, scale;
        std::int32_t begin;
    };
    // Half the larger side times the scale goes out from the position on all three axes. The
    // second entry gives 3 * 2 / 2 = 3, so it spans x from -7 to -1 and sets the whole minimum;
    // the first sets the maximum in x and z, the third the 9.5 in y.
    const Placed placed[] = {
        {1, {1, 2, 3}, 2.0f, 1.0f, 1.0f, 0},
        {2, {-4, 0, 0}, 1.0f, 3.0f, 2.0f, 0},
        {17, {0, 9, 0}, 1.0f, 1.0f, 1.0f, 0},
        // Begins after the simulated time: never active, adds nothing.
        {1, {100, 100, 100}, 1.0f, 1.0f, 1.0f, 20000},
    };
    for (const Placed& p : placed)
    {
        EffectLayer* layer = EffectSystemManager::createLayer(p.code);
        // The sprite kind names its size properties differently from the two billboards, so the
        // key has to follow the code.
        const char* width = p.code == 17 ? "layer_sa_width" : "layer_bb_width";
        const char* height = p.code == 17 ? "layer_sa_height" : "layer_bb_height";
        layer->setPropertyValue(width, StringUtil::ToStringFloat(p.width));
        layer->setPropertyValue(height, StringUtil::ToStringFloat(p.height));
        EffectKeyFrame* keyFrame = addKeyFrame(*layer, 0, p.begin, -1);
        keyFrame->m_vPosition = p.position;
        keyFrame->m_fScale = p.scale;
        effect.addLayer(layer);
    }
    effect.computeBoundingBox();
    const Box& box = effect.getBoundingBox();
    ASSERT_TRUE(box.isValid);
    EXPECT_EQ(box.vMin, Vector3(-7.0f, -3.0f, -3.0f));
    EXPECT_EQ(box.vMax, Vector3(2.0f, 9.5f, 4.0f));
}
