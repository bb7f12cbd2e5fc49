#include "engine/effect/EffectMaterial.h"

#include "engine/effect/EffectDataReader.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/render/SamplerState.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/stream/MemoryDataStream.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "tests/engine/effect/EffectBytes.h"
#include "tests/engine/effect/EffectRootFixture.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace ZEPH;

namespace
{
// A texture without a device; files whose names start with "missing" cannot be read.
class HostEffectTexture : public Texture
{
public:
    using Texture::Texture;

protected:
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: "missing.png" gives 0 and fails, "fire.png" gives npos and succeeds.
    bool prepareImpl() override { return getName().rfind("missing", 0) != 0; }
    bool loadImpl() override { return true; }
};

class HostEffectTextureManager : public TextureManager
{
public:
    std::int32_t getMaxTextureSize() override { return 0; }

protected:
    // The name is passed on unchanged, since it later decides whether prepareImpl succeeds.
    Resource* createImpl(const String& name, std::int32_t kind) override { return new HostEffectTexture(name, kind); }
};

// Both overrides do nothing, because the test only compares which sampler object the texture ends
// up with.
class HostSamplerState : public SamplerState
{
public:
    HostSamplerState() : SamplerState(SamplerDesc{}) {}
    void applyToTexture(std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t) override {}
    void setDesc(const SamplerDesc&) override {}
};

class EffectMaterialTextures : public ::testing::Test
{
protected:
    // No test refers to this member. It only has to exist while the test body runs, and each test
    // gets a fresh one.
    HostEffectTextureManager textures;
};

// The material block up to the distortion flag, then the distortion flag clear, bloom and sky.
EffectBytes plainMaterialBlock(float uSpeed, float vSpeed)
{
    EffectBytes bytes;
    // The order of these calls is the file layout, so a field added or moved here shifts
    // everything read after it. The last byte is the distortion flag; callers append what follows
    // it.
    bytes.u32(0).text("fire.png").floats({0, 0, 1, 1}).u8(0).u8(0).u8(0).f32(uSpeed).f32(vSpeed).u8(0);
    return bytes;
}

// Takes both u values first and then both v values, unlike the property text, which goes corner by
// corner.
EffectMaterial::UVRect rectOf(float leftU, float rightU, float topV, float bottomV)
{
    return {leftU, rightU, topV, bottomV};
}

::testing::AssertionResult sameRect(const EffectMaterial::UVRect& a, const EffectMaterial::UVRect& b)
{
    // Compares floats exactly. That works because the values used here, such as 0.25, 0.5 and 1.5,
    // have exact binary forms; a speed or time giving something like 0.1 would need a tolerance.
    if (a.leftU == b.leftU && a.rightU == b.rightU && a.topV == b.topV && a.bottomV == b.bottomV)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "u " << a.leftU << ".." << a.rightU << " v " << a.topV << ".." << a.bottomV
                                         << " differs from u " << b.leftU << ".." << b.rightU << " v " << b.topV
                                         << ".." << b.bottomV;
}
}

TEST(EffectMaterial, ANewMaterialDrawsTheBlankTextureWhole)
{
    EffectMaterial material;
    EXPECT_EQ(material.getTextureName(), "blank.png");
    EXPECT_TRUE(sameRect(material.getTextureRect(), rectOf(0, 1, 0, 1)));
    String text;
    material.getPropertyValue("e_material_uvvalue", text);
    EXPECT_EQ(text, "0 0 1 1");
    // Text order: left u, top v, right u, bottom v.
    material.setPropertyValue("e_material_uvvalue", "0, 0.25 0.5,0.75");
    // The text mixes commas and spaces on purpose: either separates two numbers.
    EXPECT_TRUE(sameRect(material.getTextureRect(), rectOf(0, 0.5f, 0.25f, 0.75f)));
}

TEST_F(EffectMaterialTextures, FlipsHoldUntilTheFirstScrollStep)
{
    // A flip in u swaps left and right, so 0..1 is prepared as 1..0. At speed 0 half a second
    // changes nothing. At speed 1 the rectangle is worked out anew from the unflipped 0..1 plus
    // 0.5, giving 0.5..1.5, and the flip is gone.
    struct Case
    {
        const char* uSpeed;
        EffectMaterial::UVRect prepared;
        EffectMaterial::UVRect afterHalfASecond;
    };
    const Case cases[] = {
        {"0", rectOf(1, 0, 0, 1), rectOf(1, 0, 0, 1)},
        {"1", rectOf(1, 0, 0, 1), rectOf(0.5f, 1.5f, 0, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.uSpeed);
        EffectMaterial material;
        material.setPropertyValue("e_material_flipu", "true");
        material.setPropertyValue("e_material_uspeed", c.uSpeed);
        // The order matters: prepareRes fetches the texture, loadRes loads it, and prepare then
        // sets up the current rectangle that is compared below.
        material.prepareRes();
        ASSERT_TRUE(material.loadRes());
        ASSERT_TRUE(material.isMaterialReady());
        ASSERT_TRUE(material.prepare());
        EXPECT_TRUE(sameRect(material.getCurrentRect(), c.prepared));
        material.advanceScroll(500);
        EXPECT_TRUE(sameRect(material.getCurrentRect(), c.afterHalfASecond));
    }
}

TEST_F(EffectMaterialTextures, PrepareHandsTheTextureTheEffectSamplerState)
{
    EffectSystemManager* manager = Singleton<EffectSystemManager>::create();
    const auto sampler = std::make_shared<HostSamplerState>();
    // Has to happen before prepare, which is the step that passes the manager's sampler on to the
    // texture.
    manager->setEffectSamplerState(sampler);
    EffectMaterial material;
    // Without prepareRes there is no texture yet, so prepare must report failure.
    EXPECT_FALSE(material.prepare());
    material.prepareRes();
    // Succeeds although loadRes was never called: prepare needs the texture to be there, not to be
    // loaded.
    EXPECT_TRUE(material.prepare());
    EXPECT_EQ(material.getTexture()->getSamplerState(), sampler);
    // Drops the texture, which also makes the material not ready; using it again would mean
    // starting over from prepareRes.
    material.unprepare();
    EXPECT_EQ(material.getTexture(), nullptr);
    EXPECT_FALSE(material.isMaterialReady());
    Singleton<EffectSystemManager>::destroy();
}

TEST_F(EffectMaterialTextures, TheDistortionTextureDecidesLoadingOnlyWhenItHasAName)
{
    struct Case
    {
        const char* texture;
        const char* distortion;
        bool distortionTexture;
        bool loaded;
    };
    // Distortion is enabled in all four cases, so only the name makes the difference. With an
    // empty name no distortion texture is created and the main texture decides. With a name the
    // distortion texture decides alone: a missing main texture still counts as loaded beside a
    // good noise.jpg, and a good one does not help a missing noise file.
    const Case cases[] = {
        {"fire.png", "", false, true},
        {"missing.png", "", false, false},
        {"fire.png", "missing_noise.jpg", true, false},
        {"missing.png", "noise.jpg", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.texture) + " / " + c.distortion);
        EffectMaterial material;
        material.setPropertyValue("e_material_texture", c.texture);
        material.setPropertyValue("distortion_enable", "true");
        material.setPropertyValue("distortion_texture", c.distortion);
        material.prepareRes();
        EXPECT_EQ(material.getDistortionTexture() != nullptr, c.distortionTexture);
        EXPECT_EQ(material.loadRes(), c.loaded);
    }
}

// The scroll time counts at every step, scrolling or not: a speed set later moves the rectangle
// by the whole time; either speed alone moves its own axis.
TEST(EffectMaterial, TheScrollTimeCountsStandingStillAndEachSpeedMovesItsAxis)
{
    struct Case
    {
        const char* uSpeed;
        const char* vSpeed;
        EffectMaterial::UVRect afterHalfASecond;
        EffectMaterial::UVRect afterVSpeedTwoAndHalfASecondMore;
    };
    // Speeds are rectangle widths or heights per second and steps are milliseconds, so speed 2
    // over 500 ms moves v from 0..1 to 1..2.
    const Case cases[] = {
        {"0", "0", rectOf(0, 1, 0, 1), rectOf(0, 1, 2, 3)},
        {"1", "0", rectOf(0.5f, 1.5f, 0, 1), rectOf(1, 2, 2, 3)},
        {"0", "2", rectOf(0, 1, 1, 2), rectOf(0, 1, 2, 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.uSpeed) + " " + c.vSpeed);
        EffectMaterial material;
        material.setPropertyValue("e_material_uspeed", c.uSpeed);
        material.setPropertyValue("e_material_vspeed", c.vSpeed);
        material.advanceScroll(500);
        EXPECT_TRUE(sameRect(material.getCurrentRect(), c.afterHalfASecond));
        // From here v runs at 2 in each case. Where it stood still before, the next step gives 2 *
        // 1 s = 2..3 and not 1..2, because the offset is the speed times the whole time and not a
        // sum of moves per step.
        material.setPropertyValue("e_material_vspeed", "2");
        material.advanceScroll(500);
        EXPECT_TRUE(sameRect(material.getCurrentRect(), c.afterVSpeedTwoAndHalfASecondMore));
    }
}

TEST(EffectMaterial, ParaboloidsOfOldFilesDoNotScroll)
{
    struct Case
    {
        std::uint32_t version;
        std::int32_t layerType;
        float uSpeed;
    };
    // Only the first case loses its speeds: layer type 5 together with version 0x10006. The other
    // two change one condition each, a newer version or another layer type, and keep the 1.5 from
    // the file.
    const Case cases[] = {{0x10006, 5, 0.0f}, {0x10007, 5, 1.5f}, {0x10006, 1, 1.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        EffectBytes bytes = plainMaterialBlock(1.5f, 2.0f);
        // The helper stops after the distortion flag, so these two bytes become the bloom and sky
        // flags, both set.
        bytes.u8(1).u8(1);
        MemoryDataStream stream(const_cast<char*>(bytes.str().data()), bytes.size());
        EffectMaterial material;
        material.importData(stream, c.version, c.layerType);
        EXPECT_EQ(material.getUSpeed(), c.uSpeed);
        // Both speeds are dropped together or kept together, so v can be derived from the expected
        // u.
        EXPECT_EQ(material.getVSpeed(), c.uSpeed == 0.0f ? 0.0f : 2.0f);
        EXPECT_TRUE(material.isUseBloom());
        EXPECT_TRUE(material.isSky());
        // The whole block must be consumed even when the speeds are thrown away; otherwise
        // whatever follows it in a file would be read from the wrong place.
        EXPECT_EQ(stream.tell(), bytes.size());
    }
}

class EffectMaterialChecks : public EffectRootFixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to run first, as it provides the tree that the files are written
        // to.
        EffectRootFixture::SetUp();
        // The contents are no real images. That is enough, because the check asks only whether the
        // files can be found.
        tree.write("game/fire.png", "png");
        tree.write("game/noise.jpg", "jpg");
    }

    // Builds a new material for each call, so no result depends on an earlier one. Only the
    // editing mode and the box switch carry over between calls.
    static bool check(const char* texture, const char* noise)
    {
        EffectMaterial material;
        material.setPropertyValue("e_material_texture", texture);
        material.setPropertyValue("distortion_texture", noise);
        return material.checkTextures();
    }
};

TEST_F(EffectMaterialChecks, MissingTexturesAreShownOnlyInTheEditingModeWithBoxesSwitchedOn)
{
    const std::string missing = "EffectMaterial Texture [ gone.png ] Not Find";
    // Outside the editing mode a missing texture still passes and leaves nothing in the log.
    EXPECT_TRUE(check("gone.png", "noise.jpg"));
    EXPECT_EQ(LogCapture::countContaining(missing), 0u);

    root->setEditor(true);
    // In the editing mode the same call fails and writes one log line, but opens no box while the
    // switch is off.
    EXPECT_FALSE(check("gone.png", "noise.jpg"));
    EXPECT_EQ(LogCapture::countContaining(missing), 1u);
    EXPECT_TRUE(boxes.empty());

    root->getRenderSettings().switches().enableMessageBox = true;
    EXPECT_FALSE(check("gone.png", "noise.jpg"));
    EXPECT_FALSE(check("fire.png", "gone.jpg"));
    EXPECT_TRUE(check("fire.png", "noise.jpg"));
    // Empty names count as nothing to look for, not as missing files.
    EXPECT_TRUE(check("", ""));
    // Comparing the whole list also proves that the two passing calls opened no box, and that the
    // main and the noise texture each have a message of their own.
    EXPECT_EQ(boxes, (std::vector<std::pair<std::string, std::string>>{
                         {missing, "Error"}, {"EffectMaterial Noise Texture [ gone.jpg ] Not Find", "Error"}}));
}
