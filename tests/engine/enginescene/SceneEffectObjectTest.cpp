#include "engine/effect/EffectSystem.h"
#include "engine/enginescene/SceneEffectObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ZEPH
{
namespace
{
// An effect that records the time it is given and has a unit box.
class RecordingEffect : public EffectSystem
{
public:
    RecordingEffect() : EffectSystem("recording", false, false)
    {
        getBoundingBox() = Box(Vector3(-1.0f, -1.0f, -1.0f), Vector3(1.0f, 1.0f, 1.0f));
    }
    void prepare(bool) override {}
    void update(std::int32_t delta) override { deltas.push_back(delta); }

    std::vector<std::int32_t> deltas;
};

class RecordingEffectObject : public SceneEffectObject
{
public:
    using SceneEffectObject::SceneEffectObject;
    // The effect has to go back while this class still exists. Once the base destructor runs, a
    // virtual call no longer reaches the destroyEffect() below, which deletes what createEffect()
    // allocated.
    ~RecordingEffectObject() override { unprepare(); }

    std::vector<String> created;
    int destroyed = 0;

protected:
    EffectSystem* createEffect(const String& name, const String& fileName) override
    {
        created.push_back(name + "|" + fileName);
        return new RecordingEffect();
    }
    void destroyEffect(EffectSystem* effect) override
    {
        ++destroyed;
        delete effect;
    }
};

TEST(SceneEffectObject, ScaledFrameTimeReachesTheEffect)
{
    RecordingEffectObject object(nullptr);
    object.setName("fire");
    object.setResource("effect/fire.eff");
    ASSERT_TRUE(object.setProperty("ef_scaletime", "0.5"));
    object.prepare();
    ASSERT_TRUE(object.isPrepared());
    // The effect's name is the object's name behind a fixed prefix, and the resource is passed on
    // as the file name. One entry means prepare() created the effect once.
    EXPECT_EQ(object.created, std::vector<String>{"SceneEffect_fire|effect/fire.eff"});
    object.update(16);
    object.update(3);
    auto* effect = static_cast<RecordingEffect*>(object.getEffect());
    // 16 x 0.5 = 8, and 3 x 0.5 = 1.5 loses its fraction and becomes 1.
    EXPECT_EQ(effect->deltas, (std::vector<std::int32_t>{8, 1}));
    EXPECT_TRUE(object.render());
}

// A scene file's scale can be anything: a frame's time stays inside the int range.
TEST(SceneEffectObject, AnyTimeScaleAFileGivesKeepsTheFramesTimeInItsRange)
{
    // Converting a float outside the int range is undefined in C++, so the product must be limited
    // first. The last scale is 2^27: times 16 it gives 2^31, just one past INT32_MAX.
    struct Case
    {
        const char* scale;
        std::int32_t expected;
    } cases[] = {
        {"1e30", INT32_MAX},
        {"-1e30", INT32_MIN},
        {"134217728", INT32_MAX},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        RecordingEffectObject object(nullptr);
        object.setName("fire");
        object.setResource("effect/fire.eff");
        ASSERT_TRUE(object.setProperty("ef_scaletime", c.scale));
        object.prepare();
        ASSERT_TRUE(object.isPrepared());
        object.update(16);
        EXPECT_EQ(static_cast<RecordingEffect*>(object.getEffect())->deltas, std::vector<std::int32_t>{c.expected});
    }
}

TEST(SceneEffectObject, ColourTakesFourNumbersOrBecomesOpaqueBlack)
{
    // Three numbers or a word are not refused: setProperty() still returns true, and the whole
    // colour becomes opaque black without keeping the parts that could be read.
    const struct Case
    {
        const char* text;
        float expected[4];
    } cases[] = {{"0.1 0.2 0.3 0.4", {0.1f, 0.2f, 0.3f, 0.4f}}, {"0.1 0.2 0.3", {0, 0, 0, 1}}, {"red", {0, 0, 0, 1}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        RecordingEffectObject object(nullptr);
        ASSERT_TRUE(object.setProperty("ef_color", c.text));
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(object.getColor()[i], c.expected[i]);
    }
    RecordingEffectObject object(nullptr);
    EXPECT_FALSE(object.setProperty("ef_unknown", "1"));
}

TEST(SceneEffectObject, RaysMeetASphereOf0_15AboutTheOrigin)
{
    RecordingEffectObject object(nullptr);
    const struct Case
    {
        float offset;
        bool hits;
    } cases[] = {{0.0f, true}, {0.1f, true}, {0.2f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offset);
        float distance = -1.0f;
        EXPECT_EQ(object.rayIntersect(Ray(Vector3(c.offset, 0.0f, -5.0f), Vector3(0.0f, 0.0f, 1.0f)), distance),
                  c.hits);
        // The sphere's near side is met at 5 - 0.15 = 4.85 through the centre and at about 4.89
        // for an offset of 0.1, both inside these bounds. A miss sets the distance to 0, not
        // leaving the -1 in place.
        if (c.hits)
        {
            EXPECT_GT(distance, 4.8f);
            EXPECT_LT(distance, 5.0f);
        }
        else
        {
            EXPECT_EQ(distance, 0.0f);
        }
    }
}

TEST(SceneEffectObject, UnprepareGivesTheEffectBack)
{
    RecordingEffectObject object(nullptr);
    object.prepare();
    ASSERT_NE(object.getEffect(), nullptr);
    // The destructor calls unprepare() once more at the end of the test, so it has to accept an
    // object that is already unprepared.
    object.unprepare();
    EXPECT_EQ(object.getEffect(), nullptr);
    EXPECT_EQ(object.destroyed, 1);
    EXPECT_EQ(object.getNode(), nullptr);
}
}
}
