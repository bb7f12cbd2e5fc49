/*
 * Checks the two blurs that work on the bright pass: the Gaussian one through its filter tables,
 * its shader macro and its count of shader rebuilds, the dual Kawase one through the order,
 * sources and uniforms of its passes. Both helpers are used through static functions whose state
 * can carry over from an earlier test. The tests therefore reset the filter cache, measure
 * counters as differences, or bring the helper to a known state first.
 */
#include "tests/engine/renderstage/BloomTestSupport.h"

#include "engine/render/Shader.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/renderstage/DualKawaseBlurringHelper.h"
#include "engine/renderstage/GaussianBlurringHelper.h"

#include <string>

namespace ZEPH
{
namespace
{
using BlurHelperTest = RenderStageFrameTest;

// Reads the entry count compiled into the program's shader at index 1. A missing macro gives -100,
// which equals none of the expected counts, so it fails the comparison.
std::int32_t filterMacro()
{
    ShaderProgram* program = ShaderProgramManager::current()->findShaderProgram("GaussianBlur");
    const Shader::MacroMap& macros = program->getShader(1)->getMacros();
    const auto found = macros.find("BLUR_FILTER_NUMBER");
    return found != macros.end() ? found->second : -100;
}

TEST_F(BlurHelperTest, TheGaussianFilterIsTheModelsInSinglePrecisionAndACountAboveSevenIsClamped)
{
    makeStages();
    struct Case
    {
        const char* name;
        std::uint64_t count;
        // The entries the filter fills and the macro it compiles.
        std::uint64_t filled;
        // Whether the count is logged as an error before it is cut to seven.
        bool refused;
    };
    // Count 0 still fills one entry although its macro is 0; count 9 logs the error once, then
    // fills seven entries and compiles 7.
    const Case cases[] = {{"deviation7", 7, 7, false}, {"count1", 1, 1, false}, {"count0", 0, 1, false},
                          {"count9", 9, 7, true}};
    const std::string error = "Gaussian Blurring Parameter Exception!";
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.name);
        const BloomModelFilter model = bloomModelFilter(each.name);
        // Two tables of seven entries with four floats each: 2 * 7 * 4 = 56.
        ASSERT_EQ(model.values.size(), 56u);
        const int errorsBefore = loggedCount(error);
        // Without the reset, a request equal to the cached one would be skipped, and neither the
        // tables nor the log would show this row's work.
        GaussianBlurringHelper::resetFilterCache();
        GaussianBlurringHelper::calculateBlurringFilter(model.width, model.height, {7.0f, 0.0f, 1.0f, each.count});
        EXPECT_EQ(loggedCount(error) - errorsBefore, each.refused ? 1 : 0);
        EXPECT_EQ(filterMacro(), static_cast<std::int32_t>(std::min<std::uint64_t>(each.count, 7)));
        for (std::uint64_t i = 0; i < each.filled; ++i)
        {
            const Vector4& h = GaussianBlurringHelper::horizontalFilter()[i];
            const Vector4& v = GaussianBlurringHelper::verticalFilter()[i];
            // Entry i starts at float 4 * i, and the vertical table 28 floats later: for i = 2
            // these are 8 and 36.
            const float* expected = &model.values[i * 4];
            const float* expectedVertical = &model.values[28 + i * 4];
            SCOPED_TRACE(i);
            // The offset lies in x for the horizontal table and in y for the vertical one, with
            // the other axis at 0; z is the weight.
            EXPECT_NEAR(h.x, expected[0], 1e-7);
            EXPECT_EQ(h.y, 0.0f);
            EXPECT_NEAR(h.z, expected[2], 1e-6);
            EXPECT_EQ(v.x, 0.0f);
            EXPECT_NEAR(v.y, expectedVertical[1], 1e-7);
            EXPECT_NEAR(v.z, expectedVertical[2], 1e-6);
        }
    }

    // Deviation 7 over seven entries: offsets between the two texels each stands for, weights
    // summing to 1 with every entry but the centre counted on both sides.
    GaussianBlurringHelper::calculateBlurringFilter(Width, Height, {7.0f, 0.0f, 1.0f, 7});
    // The centre is sampled once, so its weight enters the sum once.
    float sum = GaussianBlurringHelper::horizontalFilter()[0].z;
    for (int i = 1; i < 7; ++i)
    {
        // Offsets are fractions of the picture, so the width turns them into texels: entry 1 lies
        // between 1 and 2, entry 6 between 11 and 12.
        const float texels = GaussianBlurringHelper::horizontalFilter()[i].x * Width;
        EXPECT_GT(texels, 2.0f * i - 1.0f);
        EXPECT_LT(texels, 2.0f * i);
        EXPECT_NEAR(GaussianBlurringHelper::verticalFilter()[i].y * Height, texels, 1e-4);
        sum += 2.0f * GaussianBlurringHelper::horizontalFilter()[i].z;
    }
    EXPECT_NEAR(sum, 1.0f, 1e-6);
    // A lone entry would weigh 1; the third parameter scales it to 0.5.
    GaussianBlurringHelper::calculateBlurringFilter(Width, Height, {7.0f, 0.0f, 0.5f, 1});
    EXPECT_FLOAT_EQ(GaussianBlurringHelper::horizontalFilter()[0].z, 0.5f) << "one entry carries the multiplier";
}

TEST_F(BlurHelperTest, TheShaderIsRebuiltOncePerChangedRequestAndOnceMoreAfterAReset)
{
    makeStages();
    const GaussianBlurringHelper::FilterParam param{3.0f, 0.0f, 1.0f, 5};
    GaussianBlurringHelper::resetFilterCache();
    // The count runs on across tests, so only differences from here mean anything.
    const std::uint64_t before = GaussianBlurringHelper::getShaderRebuildCount();
    GaussianBlurringHelper::calculateBlurringFilter(16, 12, param);
    // The same request again finds the cache filled and must not rebuild.
    GaussianBlurringHelper::calculateBlurringFilter(16, 12, param);
    EXPECT_EQ(GaussianBlurringHelper::getShaderRebuildCount() - before, 1u);
    GaussianBlurringHelper::calculateBlurringFilter(16, 12, {3.0f, 0.0f, 1.0f, 9});
    GaussianBlurringHelper::calculateBlurringFilter(16, 12, {3.0f, 0.0f, 1.0f, 9});
    EXPECT_EQ(GaussianBlurringHelper::getShaderRebuildCount() - before, 2u) << "a clamped request is cached too";
    GaussianBlurringHelper::resetFilterCache();
    GaussianBlurringHelper::calculateBlurringFilter(16, 12, {3.0f, 0.0f, 1.0f, 9});
    EXPECT_EQ(GaussianBlurringHelper::getShaderRebuildCount() - before, 3u);

    // The rebuilt shader draws: the two passes of a steady frame compile nothing new.
    ASSERT_TRUE(targets().initBloomRT());
    // 0.5 is stored as 128. With weights that sum to 1 and equal neighbours, the blur has to give
    // 128 back.
    targets().beginRenderTarget(RTI_BrightPassMap, true, Color(0.5f, 0.5f, 0.5f, 1.0f), false, 1.0f, false, 0);
    targets().endRenderTarget(RTI_BrightPassMap);
    // The cache still holds the count 9 request, so this first render may rebuild; the next one is
    // the steady frame that is measured.
    EXPECT_EQ(GaussianBlurringHelper::render(param), RTI_BrightPassMap_HBlur);
    const std::uint64_t steady = GaussianBlurringHelper::getShaderRebuildCount();
    EXPECT_EQ(GaussianBlurringHelper::render(param), RTI_BrightPassMap_HBlur);
    EXPECT_EQ(GaussianBlurringHelper::getShaderRebuildCount(), steady);
    // Only the colour: a target's clear leaves alpha 0.
    targets().beginRenderTarget(RTI_BrightPassMap_HBlur, false, Color(), false, 1.0f, false, 0);
    const std::vector<std::uint8_t> blurred = pixelAt(8, 6);
    EXPECT_EQ(std::vector<std::uint8_t>(blurred.begin(), blurred.begin() + 3), (std::vector<std::uint8_t>{128, 128, 128}))
        << "a flat picture stays flat";
}

TEST_F(BlurHelperTest, DualKawaseAlternatesItsKernelsBetweenTwentyAndTwentyOneWithTheirValues)
{
    makeStages();
    ASSERT_TRUE(targets().initBloomRT());
    Material* down = DualKawaseBlurringHelper::getDownSampleMaterial();
    Material* up = DualKawaseBlurringHelper::getUpSampleMaterial();
    ASSERT_NE(down, nullptr);
    ASSERT_NE(up, nullptr);
    struct Seen
    {
        Texture* source;
        std::vector<float> resolution;
        std::vector<float> offset;
        std::vector<float> halfPixel;
    };
    // At each begin the pass before it has drawn: its material still holds its source.
    std::vector<Seen> seen;
    // The first look comes before any pass has drawn, so it takes the up material and its entry is
    // ignored; the second look then finds the down material of the first pass.
    bool downNext = true;
    const auto look = [&] {
        const Material& drawn = downNext ? *up : *down;
        seen.push_back({drawn.getTexture(0), uniformOf(drawn, "resolution", 2), uniformOf(drawn, "offset", 2),
                        uniformOf(drawn, "halfPixel", 2)});
        downNext = !downNext;
    };
    const std::vector<std::uint32_t> begun =
        begunTargets([&] { EXPECT_EQ(DualKawaseBlurringHelper::render(3, 5), RTI_BrightPassMap_UpBlur); }, look);
    // No begin follows the last pass, so it is looked at by hand: six begins and this make seven
    // entries.
    look();
    EXPECT_EQ(begun, (std::vector<std::uint32_t>{20, 21, 20, 21, 20, 21}));
    ASSERT_EQ(seen.size(), 7u);
    // Pass n reads sources[n]: first the bright pass at 17, then the target the pass before has
    // just written. Its look is seen[n + 1], because entry 0 precedes the first pass.
    const std::uint32_t sources[] = {17, 20, 21, 20, 21, 20};
    const float width = static_cast<float>(targets().findRenderTarget(20)->getWidth());
    const float height = static_cast<float>(targets().findRenderTarget(20)->getHeight());
    for (std::size_t pass = 0; pass < 6; ++pass)
    {
        SCOPED_TRACE(pass);
        const Seen& after = seen[pass + 1];
        EXPECT_EQ(after.source, targets().findRenderTarget(sources[pass])->getColourTexture(0));
        EXPECT_EQ(after.resolution, (std::vector<float>{width, height}));
        EXPECT_EQ(after.offset, (std::vector<float>{5.0f, 5.0f}));
        EXPECT_EQ(after.halfPixel, (std::vector<float>{0.5f / width, 0.5f / height}));
    }

    // Counts below one are raised to one, so a down and an up pass are still drawn and the result
    // target is written.
    for (const std::int32_t iterations : {1, 0, -2})
    {
        SCOPED_TRACE(iterations);
        EXPECT_EQ(begunTargets([&] { DualKawaseBlurringHelper::render(iterations, 1); }),
                  (std::vector<std::uint32_t>{20, 21}));
    }
    // A script's count reaches the bloom unchecked: 2^31 - 1 of them held the frame for ever.
    for (const std::int32_t iterations : {DualKawaseBlurringHelper::MaxIterations, 1000})
    {
        SCOPED_TRACE(iterations);
        // One iteration begins 20 and 21 once each, hence twice the limit.
        EXPECT_EQ(begunTargets([&] { DualKawaseBlurringHelper::render(iterations, 1); }).size(),
                  2u * DualKawaseBlurringHelper::MaxIterations);
    }
}

TEST_F(BlurHelperTest, DualKawaseLogsACountOverTheLimitWhenItPassesTheLimitNotEveryFrame)
{
    makeStages();
    const auto logged = [&](std::int32_t iterations) {
        // The text carries the count asked for, so the lines for 100 and 200 can be counted apart.
        return loggedCount("DualKawaseBlurringHelper: " + std::to_string(iterations) + " iterations asked, " +
                           std::to_string(DualKawaseBlurringHelper::MaxIterations) + " drawn");
    };
    const int before100 = logged(100);
    const int before200 = logged(200);
    // Within the limit first, whatever a test before this one asked.
    DualKawaseBlurringHelper::render(1, 1);
    // The first 100 goes from within the limit to above it and is logged; the 200 after it and the
    // later frames are already above.
    for (int frame = 0; frame < 3; ++frame)
    {
        DualKawaseBlurringHelper::render(100, 1);
        DualKawaseBlurringHelper::render(200, 1);
    }
    EXPECT_EQ(logged(100) - before100, 1);
    EXPECT_EQ(logged(200) - before200, 0) << "a script alternating two counts over the limit logs once";

    // Exactly the limit counts as within it, so the next count above is a new crossing.
    DualKawaseBlurringHelper::render(DualKawaseBlurringHelper::MaxIterations, 1);
    DualKawaseBlurringHelper::render(200, 1);
    EXPECT_EQ(logged(200) - before200, 1) << "passing the limit again is logged again";
}
}
}
