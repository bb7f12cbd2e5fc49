// The engine's tess programs against what their passes send: every program of the definitions
// file that a tess pass draws with compiles and links through the program manager, and its
// active attributes and uniforms are names the pass gives, with the GL types they imply.
#include "TessPassTestSupport.h"
#include "tests/engine/gles2/GLES2ProgramInterface.h"


#include <map>
#include <set>

namespace ZEPH
{
namespace
{
// The GL type each name must have in a linked program. A colour is a vec4 here although its
// vertices store four bytes, and an array such as boneMatRows is reported by GL with the type of
// one element. A name without an entry is not checked for type.
const std::map<std::string, GLenum> kTypes = {
    {"matWVP", GL_FLOAT_MAT4},       {"matWorld", GL_FLOAT_MAT4},       {"matTexture1", GL_FLOAT_MAT4},
    {"matTexture2", GL_FLOAT_MAT4},  {"fogParam", GL_FLOAT_VEC4},       {"mainLightDir", GL_FLOAT_VEC3},
    {"mainLightColor", GL_FLOAT_VEC4}, {"subLightDir", GL_FLOAT_VEC3},  {"subLightColor", GL_FLOAT_VEC4},
    {"brightness", GL_FLOAT_VEC4},   {"ambient", GL_FLOAT_VEC4},        {"boneMatRows", GL_FLOAT_VEC4},
    {"texSampler", GL_SAMPLER_2D},   {"texAtlas", GL_FLOAT_VEC4},       {"texSampler_texture", GL_SAMPLER_2D},
    {"inPosition", GL_FLOAT_VEC3},   {"inNormal", GL_FLOAT_VEC3},       {"inColor", GL_FLOAT_VEC4},
    {"inTexCoord", GL_FLOAT_VEC2},   {"inTexCoord1", GL_FLOAT_VEC4},    {"inBlendIndices", GL_FLOAT},
};

// The two sets bound a program's active names from above and below. They differ because a GLSL
// linker may drop a name that does not affect the result, so a name can be allowed without having
// to be active.
struct Contract
{
    std::set<std::string> allowed;
    // Those that carry the shading, which must be active.
    std::set<std::string> required;
};

// Uniforms and attributes common to the skinned and item programs; each contract adds its own to
// them.
const std::set<std::string> kLit = {"matWVP",        "matWorld",      "fogParam",   "mainLightDir", "mainLightColor",
                                    "subLightDir",   "subLightColor", "brightness", "ambient",      "inPosition",
                                    "inNormal"};

// Takes the set by value, so the shared sets stay as they are.
std::set<std::string> with(std::set<std::string> names, std::initializer_list<const char*> more)
{
    names.insert(more.begin(), more.end());
    return names;
}

// Keyed by program name as spelled in the definitions file. Where both sets are the same, as for
// Tess_Fx, the active names must match exactly; Tess_Snow may leave out inPosition, subLightColor
// and inTexCoord1.
std::map<std::string, Contract> contracts()
{
    const std::set<std::string> skinned =
        with(kLit, {"boneMatRows", "texSampler", "inColor", "inTexCoord", "inBlendIndices"});
    // Every name here is also in the allowed set above; one that was not could never satisfy both
    // checks.
    const std::set<std::string> skinnedNeeds = {"matWVP", "boneMatRows", "texSampler", "fogParam", "inBlendIndices"};
    const std::set<std::string> effect = {"matWVP",     "mainLightColor", "subLightColor", "texSampler_texture",
                                          "inPosition", "inColor",        "inTexCoord",    "inTexCoord1"};
    const std::set<std::string> coloured = {"matWVP", "inPosition", "inColor"};
    return {
        {"mcSkined_Solid", {skinned, skinnedNeeds}},
        {"mcSkined_Transparent", {skinned, skinnedNeeds}},
        {"mcSkined_Enchant",
         {with(skinned, {"matTexture1", "matTexture2", "texAtlas"}),
          with(skinnedNeeds, {"matTexture1", "matTexture2", "texAtlas"})}},
        {"mcItem", {with(kLit, {"inColor"}), {"matWVP", "mainLightColor", "brightness", "inNormal", "inColor"}}},
        {"mcItemEnchant",
         {with(kLit, {"matTexture1", "matTexture2", "texSampler", "inColor", "inTexCoord"}),
          {"matWVP", "matTexture1", "matTexture2", "texSampler", "inColor", "inTexCoord"}}},
        {"Tess_Fx", {effect, effect}},
        {"Tess_Snow", {effect, {"matWVP", "mainLightColor", "texSampler_texture", "inColor", "inTexCoord"}}},
        {"Tess_Line", {coloured, coloured}},
        {"Tess_Widget", {coloured, coloured}},
        {"Tess_PureColorBlock",
         {{"matWVP", "inColor", "fogParam", "inPosition"}, {"matWVP", "inColor", "fogParam", "inPosition"}}},
    };
}

using TessPassMediaTest = TessPassTest;

// Walks the definitions rather than the contracts, so a contract whose program is not defined
// shows up only in the final count.
TEST_F(TessPassMediaTest, EveryTessProgramLinksWithTheNamesAndTypesItsPassSends)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const ShaderDefinitionList definitions =
        definitionsInFile(std::string(PELORIN_ENGINE_SHADERS) + "/ShaderDefine.json");
    // Stops at once if the file gave nothing, instead of blaming each program.
    ASSERT_FALSE(definitions.empty());

    const std::map<std::string, Contract> expected = contracts();
    std::set<std::string> checked;
    for (const ShaderDefinition& definition : definitions)
    {
        // Programs of other families have their own contract checks.
        const auto contract = expected.find(definition.name.c_str());
        if (contract == expected.end())
            continue;
        SCOPED_TRACE(definition.name.c_str());
        ShaderProgram* shaderProgram = program(definition.name.c_str());
        ASSERT_NE(shaderProgram, nullptr);
        // The handle is queried only after a successful bind, so a program that cannot be used
        // fails here and not as a list of absent names.
        ASSERT_TRUE(shaderProgram->bind());
        // The cast is unchecked and holds only while the renderer creates GLES2 programs.
        const std::map<std::string, GLenum> active =
            activeProgramInterface(static_cast<GLES2ShaderProgram*>(shaderProgram)->getGLHandle());
        for (const auto& [name, type] : active)
        {
            // An active name the pass does not send would keep whatever value it had, so it counts
            // as a failure.
            EXPECT_TRUE(contract->second.allowed.count(name) == 1) << name << " is not sent by the pass";
            const auto implied = kTypes.find(name);
            if (implied != kTypes.end())
            {
                EXPECT_EQ(type, implied->second) << name;
            }
        }
        // The opposite direction: the loop above sees active names only and cannot notice one that
        // was dropped.
        for (const std::string& name : contract->second.required)
            EXPECT_TRUE(active.count(name) == 1) << name << " is not active";
        // A set, so a program defined twice counts once.
        checked.insert(definition.name.c_str());
    }
    // All ten contracts must have met a definition.
    EXPECT_EQ(checked.size(), expected.size()) << "a tess program is missing from the definitions file";
}
}
}
