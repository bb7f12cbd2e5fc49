/*
 * Pins which parameters the batch shaders are given, in what order, and which program a batch
 * picks. The tests call the free functions that build a BatchShaderParamSet for a given mode and
 * compare names, types, counts, sources and copy flags with literal expectations. Two helpers
 * reduce a set to its names or look up one entry. Nothing is shared between tests, so they can run
 * in any order. Many checks go by index, so adding or moving a parameter in a set means updating
 * the numbers here.
 */
#include "client/scene/BatchShaderParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using QUADRON::BatchShaderParamSet;

// Copies the names into owned strings, so the list compares by value and outlives a set passed in
// as a temporary.
std::vector<std::string> namesOf(const BatchShaderParamSet& set)
{
    std::vector<std::string> names;
    for (const QUADRON::BatchShaderParam& param : set)
        names.emplace_back(param.name);
    return names;
}

// Returns a pointer into the set, or nullptr when no parameter has that name. The pointer is good
// for no longer than the set's elements, which is why calls on a freshly built set use the result
// within the same expression.
const QUADRON::BatchShaderParam* find(const BatchShaderParamSet& set, const std::string& name)
{
    const auto found = std::find_if(set.begin(), set.end(), [&](const auto& param) { return name == param.name; });
    return found != set.end() ? &*found : nullptr;
}

TEST(BatchShaderParams, StaticBatchSetsInOrder)
{
    using ZEPH::SPT_MAT4;
    using ZEPH::SPT_TEXTURE;
    using ZEPH::SPT_VEC2;
    using ZEPH::SPT_VEC3;
    using ZEPH::SPT_VEC4;
    struct Expected
    {
        const char* name;
        ZEPH::ShaderParamType type;
        std::int32_t count;
    };
    // The editor form, so matModel leads. Entries are compared position by position, so the order
    // of this list matters as much as its content.
    const std::vector<Expected> low = {
        {"matModel", SPT_MAT4, 1},         {"matViewProj", SPT_MAT4, 1},      {"fogParam", SPT_VEC4, 3},
        {"uViewPosition", SPT_VEC3, 1},    {"uLightDirection", SPT_VEC3, 1},  {"uLightStrength", SPT_VEC4, 1},
        {"uAmbientStrength", SPT_VEC4, 1}, {"uAmbientFactor", ZEPH::SPT_FLOAT, 1}, {"uMaterialLayer", SPT_VEC2, 21},
        {"uMaterialLayerScale", SPT_VEC2, 1}, {"uInvTextureSize", SPT_VEC2, 1},
    };
    const std::vector<Expected> perBatch = {
        {"uMaterialLayerTexture", SPT_TEXTURE, 1}, {"texSampler_depthmap", SPT_TEXTURE, 1},
        {"uMaterialLayer", SPT_VEC2, 21},          {"uMaterilaLayerScale", SPT_VEC2, 1},
        {"matModel", SPT_MAT4, 1},
    };
    const struct
    {
        const char* name;
        BatchShaderParamSet got;
        std::vector<Expected> expected;
    } cases[] = {{"B in the editor", QUADRON::staticBatchLowParams(true), low},
                 {"C", QUADRON::staticBatchMaterialParams(), perBatch}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Stops the test on a size mismatch, because the loop below indexes both lists by the size
        // of the first.
        ASSERT_EQ(c.got.size(), c.expected.size());
        for (std::size_t i = 0; i < c.got.size(); ++i)
        {
            // The index is printed here since a shifted list fails on the name first, and the
            // position shows where the shift began.
            EXPECT_STREQ(c.got[i].name, c.expected[i].name) << i;
            EXPECT_EQ(c.got[i].type, c.expected[i].type) << c.expected[i].name;
            EXPECT_EQ(c.got[i].count, c.expected[i].count) << c.expected[i].name;
        }
    }
    EXPECT_STREQ(QUADRON::staticBatchMaterialParams().back().source, "render.modelMatrix");
}

TEST(BatchShaderParams, EditorModelComesFirstOnlyInTheEditor)
{
    for (const bool editor : {false, true})
    {
        SCOPED_TRACE(editor);
        for (const BatchShaderParamSet& set : {QUADRON::staticBatchHighParams(editor), QUADRON::staticBatchLowParams(editor)})
        {
            // Both sides are booleans: matModel must be in front in the editor and must not be in
            // front outside it.
            EXPECT_EQ(std::string(set.front().name) == "matModel", editor);
            const std::vector<std::string> names = namesOf(set);
            // Checking the front alone would miss a second matModel further down, or one left in
            // the set outside the editor.
            EXPECT_EQ(std::count(names.begin(), names.end(), "matModel"), editor ? 1 : 0);
        }
    }
    const BatchShaderParamSet high = QUADRON::staticBatchHighParams(true);
    // matModel, 10 of its own, the light block, then 5.
    EXPECT_EQ(high.size(), 1 + 10 + QUADRON::lightBlockParams().size() + 5);
    EXPECT_STREQ(high.back().name, "texSampler_depthmap");
}

TEST(BatchShaderParams, LightBlockNamesEveryRecord)
{
    const std::vector<std::string> names = namesOf(QUADRON::lightBlockParams());
    // 6 ambient and directional, 4 x 6 point, 9 spot, 11 area, 5 switches.
    EXPECT_EQ(names.size(), 6u + 24u + 9u + 11u + 5u);
    // Point lights fill 6 to 29, six entries apiece, so pointLights[3] runs from 6 + 3 * 6 = 24 to
    // 29. The spot light takes 30 to 38, the area light 39 to 49 and the switches 50 to 54.
    EXPECT_EQ(names[6], "pointLights[0].position");
    EXPECT_EQ(names[29], "pointLights[3].quadratic");
    EXPECT_EQ(names[30], "spotLights[0].position");
    EXPECT_EQ(names[49], "areaLights[0].viewMatrix");
    EXPECT_EQ(names.back(), "gamma");
}

TEST(BatchShaderParams, MeshBatchForms)
{
    const BatchShaderParamSet low = QUADRON::meshBatchMaterialParams(false, false);
    EXPECT_EQ(low.size(), 30u);
    // The first flag selects the larger form, which also carries the light block: 37 + 55 = 92
    // entries against 30.
    EXPECT_EQ(QUADRON::meshBatchMaterialParams(true, false).size(), 37u + QUADRON::lightBlockParams().size());
    EXPECT_EQ(namesOf(low)[16], "subMeshAlpha");
    EXPECT_EQ(namesOf(low)[22], "useTextureAlpha");
    // Two shader names fed from one source, so both receive the same value.
    EXPECT_STREQ(find(low, "color")->source, find(low, "customColor")->source);
    EXPECT_NE(find(QUADRON::meshBatchMaterialParams(true, false), "useTextureAlpha"), nullptr);
    // The second flag drops useTextureAlpha, which the line above finds with the flag off.
    EXPECT_EQ(find(QUADRON::meshBatchMaterialParams(true, true), "useTextureAlpha"), nullptr);
    EXPECT_TRUE(find(low, "isCube")->copy);
    EXPECT_FALSE(find(low, "useShadow")->copy);

    // The second argument decides the array length here: four matrices with it, a single one
    // without.
    EXPECT_EQ(find(QUADRON::meshBatchSharedParams(1, true), "lightSpaceMatrix")->count, 4);
    EXPECT_EQ(find(QUADRON::meshBatchSharedParams(1, false), "lightSpaceMatrix")->count, 1);
    EXPECT_NE(find(QUADRON::meshBatchSharedParams(0, true), "texSampler_03"), nullptr);
    EXPECT_EQ(find(QUADRON::meshBatchSharedParams(0, true), "ambientLight.intensity"), nullptr);

    const BatchShaderParamSet instanceHigh = QUADRON::meshPartInstanceParams(true);
    EXPECT_EQ(find(instanceHigh, "matModel"), nullptr);
    EXPECT_EQ(find(instanceHigh, "uMaterialLayerTexture"), nullptr);
    // Comparing the whole list checks the order and also proves that nothing else, such as
    // matModel, is in the low form.
    EXPECT_EQ(namesOf(QUADRON::meshPartInstanceParams(false)),
              (std::vector<std::string>{"matViewProj", "fogParam", "uViewPosition", "uLightDirection", "uLightStrength",
                                        "uAmbientStrength", "uAmbientFactor", "uDiffuseMap"}));
}

TEST(BatchShaderParams, ProgramChoice)
{
    // A first argument of -1 picks the high program for static batches but the low one for mesh
    // batches. With the second argument false, a static batch falls back to the low program even
    // at 2, while a mesh batch at 1 keeps the full program in its form without ES3.
    EXPECT_STREQ(QUADRON::staticBatchProgramName(1, true), "StaticBatchHighEs3");
    EXPECT_STREQ(QUADRON::staticBatchProgramName(0, true), "StaticBatchLowEs2");
    EXPECT_STREQ(QUADRON::staticBatchProgramName(-1, true), "StaticBatchHighEs3");
    EXPECT_STREQ(QUADRON::staticBatchProgramName(2, false), "StaticBatchLowEs2");
    EXPECT_STREQ(QUADRON::meshBatchProgramName(-1, true), "StaticMeshForPartMergeTransparentLow");
    EXPECT_STREQ(QUADRON::meshBatchProgramName(1, false), "StaticMeshForPartMergeTransparent");
    EXPECT_STREQ(QUADRON::meshBatchProgramName(1, true), "StaticMeshForPartMergeTransparentES3");
    EXPECT_STREQ(QUADRON::meshPartInstanceProgramName(false), "MeshPartOpaqueInstanceLowES3");
}
}
