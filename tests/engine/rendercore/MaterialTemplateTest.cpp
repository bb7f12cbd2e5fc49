/*
 * Takes JSON text from a file on disk to a finished Material and checks what arrives. The path
 * runs through request(), which writes the text and asks the RenderManager for the file; the
 * manager parses it once, keeps a template material under the file name and hands back clones. The
 * tests compare a clone's states, textures, program and parameters with expected values, and the
 * log with exact messages. The log is read in steps, so newlyLogged() is also called just to drop
 * earlier messages before a check. The last test draws a frame and compares its pixels with a
 * model's.
 */
#include "engine/exception/Exception.h"
#include "engine/rendercore/RenderManager.h"
#include "engine/scene/Camera.h"
#include "tests/engine/rendercore/MaterialJsonTestSupport.h"

#include <cstdio>
#include <filesystem>

namespace ZEPH
{
namespace
{
const char* const kReadPrefix = "Failed to read material ";

// The manager is made in SetUp and destroyed in TearDown, so a test starts with no templates
// loaded. The checks on getTemplateCount() count from zero and depend on that.
class MaterialTemplateTest : public MaterialJsonTest
{
protected:
    void SetUp() override
    {
        MaterialJsonTest::SetUp();
        // Without a renderer m_pTemplates stays null, and request() dereferences it unchecked, so
        // a test body must not run in that case.
        if (m_pRenderer != nullptr)
            m_pTemplates = Singleton<RenderManager>::create();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the manager goes first, while what the base
        // fixture set up is still there. The call is made even when SetUp created no manager.
        Singleton<RenderManager>::destroy();
        MaterialJsonTest::TearDown();
    }

    // The file is written before the request because the manager reads it during the call. Once a
    // name has loaded, its template is kept and the file is not read again, so new text under the
    // same name would go unnoticed; cases that load need a file name of their own. An empty name
    // lets the manager number the clone.
    Ref<Material> request(const std::string& file, const std::string& text, const char* name = "")
    {
        writeGameFile(file, text);
        return m_pTemplates->CreateMaterialFromTemplate(file.c_str(), name);
    }
    // A program over positions only, registered for templates to name.
    ShaderProgram* uniformsProgram()
    {
        // The shader uses each uniform it declares, because a GLSL compiler may drop unused ones.
        // The names are those the parameter test sets: two floats, a vector, a matrix, an integer
        // and a sampler.
        return program("TemplateUniforms", "uniform float f2; uniform float rt; uniform vec2 v; uniform mat4 mc;\n"
                                           "uniform int i; uniform sampler2D t15;\n"
                                           "void main() { fragColor = vec4(f2 + rt + v.x + mc[0][0] + float(i)) "
                                           "+ texture(t15, position); }\n");
    }

    RenderManager* m_pTemplates = nullptr;
};

// Compares member by member, so padding bytes in the struct play no part. A member added to
// BlendDesc has to be added here as well, or a difference in it passes unseen.
bool sameBlend(const BlendState::BlendDesc& a, const BlendState::BlendDesc& b)
{
    return a.blendEnable == b.blendEnable && a.srcBlend == b.srcBlend && a.dstBlend == b.dstBlend &&
           a.blendOP == b.blendOP && a.srcAlphaBlend == b.srcAlphaBlend && a.dstAlphaBlend == b.dstAlphaBlend &&
           a.alphaBlendOP == b.alphaBlendOP && a.colorWriteMask == b.colorWriteMask &&
           a.alphaToCoverageEnable == b.alphaToCoverageEnable && a.independBlendEnable == b.independBlendEnable &&
           a.blendFactor == b.blendFactor;
}
}

// The counter runs across templates: a.json's template takes 1, the two unnamed clones 2 and 3,
// b.json's template 4 and its clone 5. The clone named "mine" uses up no number, or b.json's clone
// would end in 6.
TEST_F(MaterialTemplateTest, AnEmptyTemplateIsLoadedOnceAndClonedUnderTheSharedCounter)
{
    Ref<Material> first = request("a.json", "{}");
    ASSERT_TRUE(first);
    // The template material took "a.json1".
    EXPECT_EQ(first->getName(), "a.json2");
    EXPECT_EQ(first->getShaderProgram(), nullptr);
    for (std::int32_t unit = 0; unit < Material::UnitCount; ++unit)
        EXPECT_EQ(first->getTexture(unit), nullptr);
    // With no blocks in the file the states are those of a default description: blending as in a
    // fresh BlendDesc, depth test on, back faces culled.
    EXPECT_TRUE(sameBlend(first->getBlendState()->getDesc(), BlendState::BlendDesc{}));
    EXPECT_TRUE(first->getDepthState()->getDesc().depthEnable);
    EXPECT_EQ(first->getRasterizerState()->getDesc().cullMode, RasterizerState::CULL_BACK);
    EXPECT_EQ(first->renderQueue, "auto");

    // The file is not read again.
    std::filesystem::remove(gamePath("a.json"));
    Ref<Material> second = m_pTemplates->CreateMaterialFromTemplate("a.json", "");
    ASSERT_TRUE(second);
    // A clone is a new object even when the template is already in memory, so changing one
    // material leaves the next request's result alone.
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(second->getName(), "a.json3");
    Ref<Material> named = Material::CreateFromTemplate("a.json", "mine");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->getName(), "mine");
    // Another template counts on from the same counter.
    EXPECT_EQ(request("b.json", "{}")->getName(), "b.json5");
}

TEST_F(MaterialTemplateTest, AFailedLoadIsReportedAtEveryRequestAndRetriedFromTheFile)
{
    // Drops what SetUp logged, so the count below covers just the two requests that follow.
    newlyLogged();
    EXPECT_FALSE(m_pTemplates->CreateMaterialFromTemplate("late.json", ""));
    EXPECT_FALSE(m_pTemplates->CreateMaterialFromTemplate("late.json", ""));
    const std::vector<std::string> logged = newlyLogged();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), std::string(kReadPrefix) + "late.json: cannot open json file"),
              2);
    // A script's loop of distinct missing names keeps nothing for them.
    for (int missing = 0; missing < 50; ++missing)
        EXPECT_FALSE(m_pTemplates->CreateMaterialFromTemplate(("missing" + std::to_string(missing) + ".json").c_str(), ""));
    // Fifty-two requests for fifty-one names have failed by now. If a failure left an entry
    // behind, a loop over wrong names would make the table grow without limit.
    EXPECT_EQ(m_pTemplates->getTemplateCount(), 0u);
    // The name that failed twice succeeds as soon as its file exists, which shows that the failure
    // itself was not remembered.
    EXPECT_TRUE(request("late.json", "{}"));
    EXPECT_EQ(m_pTemplates->getTemplateCount(), 1u);

    // A leading UTF-8 byte order mark is accepted in front of an object. A comment after the
    // object, a trailing comma, a top-level array or number, an empty file and a mark with nothing
    // behind it are refused.
    struct Case
    {
        const char* text;
        bool parses;
    } cases[] = {
        {"\xEF\xBB\xBF{\"renderQueue\": \"UI\"}", true},
        {"{} // note", false},
        {"{\"blend\": {},}", false},
        {"[1, 2]", false},
        {"7", false},
        {"", false},
        {"\xEF\xBB\xBF", false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        // The running index gives a case its own file. With a shared name the first case, which
        // loads, would answer for the rest from memory.
        const std::string file = "parse" + std::to_string(index++) + ".json";
        SCOPED_TRACE(file);
        EXPECT_EQ(static_cast<bool>(request(file, c.text)), c.parses);
        // Ties the message to the result in both directions: a refused file must log it and an
        // accepted one must not. newlyLogged() empties the log per case, so one case cannot
        // satisfy the next.
        EXPECT_EQ(holds(newlyLogged(), kReadPrefix + file + ": failed to parse material json file"), !c.parses);
    }
}

// A block that names a few fields gets defaults for the rest, and a bad value costs just its own
// field or key: the material is still made. The checks pair the given fields with untouched
// neighbours from the same block.
TEST_F(MaterialTemplateTest, StateBlocksStartFromTheirTableDefaults)
{
    Ref<Material> material = request("states.json", R"({
        "blend": {"colorWriteMask": 257, "srcBlend": "SRC_ALPHA", "blendOP": "MAX"},
        "depthStencil": {"depthFunc": "GREATER_EQUAL"},
        "sampler": {"16": {}, "-1": {}, "4": 5, "15": {"maxAnisotropy": 300, "addrUMode": "CLAMP"},
                    "3": {"minFilter": "POINT"}, "3x": {"magFilter": "POINT"}},
        "renderQueue": 5})");
    ASSERT_TRUE(material);
    const BlendState::BlendDesc& blend = material->getBlendState()->getDesc();
    // The mask keeps the low eight bits of the number: 257 is 256 + 1, so 1 is left.
    EXPECT_EQ(blend.colorWriteMask, 1u);
    EXPECT_EQ(blend.srcBlend, BlendState::BF_SRC_ALPHA);
    // "MAX" is no known operation, so the field stays at its default and the error is logged. The
    // srcBlend beside it still takes effect.
    EXPECT_EQ(blend.blendOP, BlendState::BOP_ADD);
    const DepthStencilState::DepthStencilDesc& depth = material->getDepthState()->getDesc();
    // The block gives depthFunc alone, so the depth test and depth writes stay on and both stencil
    // sides stay off. Front and back differ in their depth-fail default, one counting up and the
    // other down.
    EXPECT_TRUE(depth.depthEnable && depth.writeDepth);
    EXPECT_EQ(depth.depthFunc, RenderState::CF_GREATER_EQUAL);
    EXPECT_FALSE(depth.frontStencilEnable || depth.backStencilEnable);
    EXPECT_EQ(depth.frontStencilDepthFailOP, DepthStencilState::SOP_INCR);
    EXPECT_EQ(depth.backStencilDepthFailOP, DepthStencilState::SOP_DECR);
    EXPECT_EQ(depth.frontStencilRef, 1u);
    EXPECT_EQ(depth.backStencilRef, 1u);
    EXPECT_EQ(depth.frontStencilReadMask, 0xFFFFu);
    EXPECT_EQ(depth.backStencilWriteMask, 0xFFFFu);

    const SamplerState::SamplerDesc& fifteen = material->getSamplerState(15)->getDesc();
    // Anisotropy is cut to eight bits like the colour mask: 300 - 256 = 44.
    EXPECT_EQ(fifteen.maxAnisotropy, 44u);
    EXPECT_EQ(fifteen.addrUMode, SamplerState::AM_CLAMP);
    EXPECT_EQ(fifteen.mipFilter, SamplerState::FO_LINEAR);
    EXPECT_EQ(fifteen.minLOD, -1000);
    EXPECT_EQ(fifteen.borderColor, Color(0, 0, 0, 1));
    // "3x" is unit 3 and replaces the whole of "3".
    const SamplerState::SamplerDesc& three = material->getSamplerState(3)->getDesc();
    EXPECT_EQ(three.magFilter, SamplerState::FO_POINT);
    EXPECT_EQ(three.minFilter, SamplerState::FO_LINEAR);
    // A render queue that is a number instead of a string leaves the default name.
    EXPECT_EQ(material->renderQueue, "auto");

    const std::vector<std::string> logged = newlyLogged();
    const std::string samplerPrefix = "Failed to read sampler state from material states.json: ";
    // The two refused keys are "16" and "-1". "15" is accepted as the highest unit and "3x" is
    // read as 3, so neither adds to the count; "4" has a good key and fails on its value instead.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), samplerPrefix + "key must be an integer in 0~5"), 2);
    EXPECT_TRUE(holds(logged, samplerPrefix + "value must be a json object"));
    EXPECT_TRUE(holds(logged, "Failed to read property from material states.json: blendOP used invalid enum \"MAX\""));

    // A block of another JSON type is skipped without a word.
    Ref<Material> skipped = request("skipped.json", R"({"blend": [1], "sampler": 3, "texture": "x"})");
    ASSERT_TRUE(skipped);
    EXPECT_TRUE(sameBlend(skipped->getBlendState()->getDesc(), BlendState::BlendDesc{}));
    // The messages of states.json were taken by the earlier newlyLogged(), so an empty result here
    // speaks for skipped.json alone.
    EXPECT_TRUE(newlyLogged().empty());
}

// Unlike a wrong enum name, a polygon mode the back end cannot draw throws out of the request. The
// exception must not leave a half-made template in the table, or the next request would find it
// and clone it.
TEST_F(MaterialTemplateTest, APolygonModeTheBackEndLacksEndsTheRequestAndLeavesTheEntryToRetry)
{
    // The second attempt has to throw just as the first did. Had the first left an entry, the
    // second would return a material and run into ADD_FAILURE.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            request("lines.json", R"({"rasterizer": {"polygonMode": "LINE"}})");
            ADD_FAILURE() << "no exception";
        }
        catch (const Exception& error)
        {
            EXPECT_NE(error.getMessage().find("only support polygon fill mode"), String::npos);
        }
    }
    EXPECT_EQ(m_pTemplates->getTemplateCount(), 0u);
    // The same file name with a mode that is supported now loads, so the new text was read from
    // disk.
    EXPECT_TRUE(request("lines.json", R"({"rasterizer": {"polygonMode": "FILL", "cullMode": "NONE"}})"));
}

TEST_F(MaterialTemplateTest, TexturesGoOnTheirUnitsAndRefusedMembersAreNamed)
{
    Texture* made = texture("t.tex");
    ASSERT_NE(made, nullptr);
    // The count is taken before the request and the check is relative to it, so it does not matter
    // how many references the manager and the fixture hold themselves.
    const std::int32_t held = made->getRefCount();
    Ref<Material> material =
        request("tex.json", R"({"texture": {"0": 5, "16": "t.tex", "15": "t.tex", "2": "missing.png"}})");
    ASSERT_TRUE(material);
    EXPECT_EQ(material->getTexture(15), made);
    // One reference for the template material and one for its clone; the manager's is given back.
    EXPECT_EQ(made->getRefCount(), held + 2);
    // A value that is no string and a file that cannot be loaded leave their unit empty, without
    // stopping unit 15 from getting its texture.
    for (std::int32_t unit : {0, 2})
        EXPECT_EQ(material->getTexture(unit), nullptr);
    const std::vector<std::string> logged = newlyLogged();
    const std::string prefix = "Failed to read texture from material tex.json: ";
    EXPECT_TRUE(holds(logged, prefix + "texture must be a string"));
    EXPECT_TRUE(holds(logged, prefix + "key must be an integer in 0~5"));
    // Either message will do for the missing file, as the load can be refused at two different
    // points.
    EXPECT_TRUE(holds(logged, prefix + "load texture failed missing.png") ||
                holds(logged, prefix + "cannot read texture missing.png"));
}

// A program that cannot be found or built from the file does not fail the request. The material
// comes back with a null program, so a caller that draws with it has to check.
TEST_F(MaterialTemplateTest, TheProgramComesByNameOrFromAVertexAndPixelFile)
{
    ASSERT_NE(uniformsProgram(), nullptr);
    newlyLogged();
    Ref<Material> missing = request("missing.json", R"({"shaderProgram": "NoSuch", "param": {"f2": {}}})");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->getShaderProgram(), nullptr);
    std::vector<std::string> logged = newlyLogged();
    EXPECT_TRUE(holds(logged, "Failed to set shaderProgram from material missing.json: shaderProgram NoSuch does "
                              "not exist"));
    // Parameters need a program to belong to. When the name is unknown the param block is refused
    // as a whole, with one message for the block.
    EXPECT_TRUE(holds(logged, "Failed to read param from material missing.json: shader is not set"));

    writeGameFile("a.vs", "#version 300 es\nin vec3 inPosition;\nvoid main() { gl_Position = vec4(inPosition, 1.0); }\n");
    writeGameFile("b.ps", "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    // The pair is registered under "a.vs/b.ps", vertex file first whatever the order of the keys
    // in the JSON. The second file therefore finds the program of the first instead of making
    // another.
    Ref<Material> paired = request("pair1.json", R"({"vs": "a.vs", "ps": "b.ps"})");
    Ref<Material> again = request("pair2.json", R"({"ps": "b.ps", "vs": "a.vs"})");
    ASSERT_TRUE(paired && again);
    EXPECT_NE(paired->getShaderProgram(), nullptr);
    EXPECT_EQ(paired->getShaderProgram(), ShaderProgramManager::current()->findShaderProgram("a.vs/b.ps"));
    EXPECT_EQ(again->getShaderProgram(), paired->getShaderProgram());
    // When shaderProgram is given it decides, and the vs and ps fields beside it are passed over,
    // even a vs that is not a string.
    EXPECT_EQ(request("named.json", R"({"shaderProgram": "TemplateUniforms", "vs": 1, "ps": "b.ps"})")
                  ->getShaderProgram(),
              ShaderProgramManager::current()->findShaderProgram("TemplateUniforms"));

    struct Case
    {
        const char* text;
        // Used as a printf format below, so a message must hold exactly one %s, for the file name.
        const char* message;
    } cases[] = {
        {R"({"ps": "b.ps"})", "Failed to read shader from material %s: missing vs field"},
        {R"({"vs": 2, "ps": "b.ps"})", "Failed to read vs from material %s: vs field must be a string"},
        {R"({"vs": "a.vs"})", "Failed to read shader from material %s: missing ps field"},
        {R"({"vs": "a.vs", "ps": []})", "Failed to read ps from material %s: ps field must be a string"},
        {R"({"shaderProgram": 3})", "Failed to read shaderProgram from material %s: shaderProgram field must be a string"},
    };
    int index = 0;
    newlyLogged();
    for (const Case& c : cases)
    {
        const std::string file = "shader" + std::to_string(index++) + ".json";
        SCOPED_TRACE(file);
        Ref<Material> material = request(file, c.text);
        ASSERT_TRUE(material);
        EXPECT_EQ(material->getShaderProgram(), nullptr);
        char expected[256];
        std::snprintf(expected, sizeof(expected), c.message, file.c_str());
        // Compares the whole list, so a second message from the same mistake fails too. A missing
        // vs, for instance, must not be followed by a complaint about the shader as a whole.
        EXPECT_EQ(newlyLogged(), std::vector<std::string>{expected});
    }
}

// A number in the file becomes the parameter's own copy, while "runtime" and "activeCamera" bind
// it to a value the engine keeps. A refused parameter is left out and the rest of the block is
// still read.
TEST_F(MaterialTemplateTest, ParametersAreCopiedOrBoundByTypeAndRefusedOnesNamed)
{
    ASSERT_NE(uniformsProgram(), nullptr);
    newlyLogged();
    Ref<Material> material = request("params.json", R"({"shaderProgram": "TemplateUniforms", "param": {
        "f1": {"type": "FLOAT", "value": 1},
        "f2": {"type": "FLOAT", "value": 1.5, "num": "2"},
        "rt": {"type": "FLOAT", "value": "runtime", "num": 3},
        "rt2": {"type": "FLOAT", "value": "runtime2"},
        "v": {"type": "VEC2", "value": "x"},
        "mv": {"type": "MAT4", "value": "view"},
        "mc": {"type": "MAT4", "value": "activeCamera", "num": 0},
        "i": {"type": "INT", "value": 4},
        "t15": {"type": "TEXTURE", "value": 15},
        "t16": {"type": "TEXTURE", "value": 16},
        "tf": {"type": "TEXTURE", "value": 1.0},
        "v3": {"type": "VEC3", "value": "1, 2"},
        "odd": {"type": 5, "value": 1},
        "notype": {"value": 1},
        "novalue": {"type": "INT"},
        "flat": 3}})");
    ASSERT_TRUE(material);

    // What the accepted parameters must look like. The "2" given as a string for f2 leaves its
    // count at 1, the 3 given for rt has no effect on a bound float, and the 0 given for mc is
    // taken as it stands.
    struct Case
    {
        const char* name;
        std::uint32_t type;
        std::int32_t count;
        const void* borrowed; // null: a copy of its own
    } added[] = {
        {"f2", SPT_FLOAT, 1, nullptr}, {"rt", SPT_FLOAT, 1, Root::getRunTime()}, {"v", SPT_VEC2, 1, nullptr},
        {"mc", SPT_MAT4, 0, &Camera::getSharedViewProjection()}, {"i", SPT_INT, 1, nullptr},
        {"t15", SPT_TEXTURE, 1, nullptr},
    };
    for (const Case& c : added)
    {
        SCOPED_TRACE(c.name);
        const ShaderProgram::ShaderParam& param = material->getShaderParam(c.name);
        EXPECT_EQ(param.type, c.type);
        EXPECT_EQ(param.count, c.count);
        // Stops the test on a null value, as the reads after the loop dereference these pointers
        // unchecked.
        ASSERT_NE(param.values, nullptr);
        if (c.borrowed != nullptr)
        {
            // The same address, not an equal value: a bound parameter follows the engine's
            // variable as it changes, with no further call on the material.
            EXPECT_EQ(param.values, c.borrowed);
        }
        else
        {
            // A size other than 0 marks a value the material owns; bound values carry 0.
            EXPECT_NE(param.size, 0);
        }
    }
    EXPECT_EQ(*static_cast<const float*>(material->getShaderParam("f2").values), 1.5f);
    const auto* pair = static_cast<const float*>(material->getShaderParam("v").values);
    // The text "x" does not hold two numbers, but the vector is added all the same, filled with
    // zeros, and the length is reported.
    EXPECT_EQ(pair[0], 0.0f);
    EXPECT_EQ(pair[1], 0.0f);
    EXPECT_EQ(*static_cast<const std::int32_t*>(material->getShaderParam("i").values), 4);
    EXPECT_EQ(*static_cast<const std::int32_t*>(material->getShaderParam("t15").values), 15);
    // An integer is not taken for a FLOAT (f1), nor 1.0 for a TEXTURE unit (tf), so the JSON
    // number must be written in the right form.
    for (const char* refused : {"f1", "rt2", "mv", "t16", "tf", "v3", "odd", "notype", "novalue", "flat"})
        EXPECT_EQ(material->getShaderParam(refused).values, nullptr) << refused;

    const std::vector<std::string> logged = newlyLogged();
    const std::string at = " from material params.json: ";
    const std::vector<std::string> expected = {
        "Failed to read param f1" + at + "value field must be a float when type = \"FLOAT\"",
        "Failed to read property" + at + "num should be an integer",
        "Failed to read param rt2" + at + "value field must be a float when type = \"FLOAT\"",
        "Failed to read property" + at + "length of value should be 2, format must be \"number, number\"",
        "Failed to read param t16" + at + "value field must in 0~5 when type = \"TEXTURE\"",
        "Failed to read param tf" + at + "value field must be an integer when type = \"TEXTURE\"",
        "Failed to read param v3" + at + "unsupported type VEC3",
        "Failed to read property" + at + "type should be an enum string",
        "Failed to read param odd" + at + "unsupported type ",
        "Failed to read param notype" + at + "param setting must have \"type\" field",
        "Failed to read param novalue" + at + "param setting must have \"value\" field",
        "Failed to read param flat" + at + "param setting must be a json object",
    };
    for (const std::string& text : expected)
        EXPECT_TRUE(holds(logged, text)) << text;
    // Twelve messages: f2 and v are accepted with one each, odd logs two, mv is refused without
    // any, and the other eight refused names log one each.
    EXPECT_EQ(logged.size(), expected.size());
}
}

namespace ZEPH
{
namespace
{
// The macro holds the command, and the frame size goes on as its two arguments. The result holds
// three values per pixel, which the caller checks before it indexes.
std::vector<int> templateQuadModel(int width, int height)
{
    return pythonModelValues(std::string(PELORIN_TEMPLATE_QUAD_MODEL) + " " + std::to_string(width) + " " +
                             std::to_string(height));
}
}

// Carries blend, depth, rasterizer, sampler, texture and parameter settings from one file through
// to drawn pixels, so a setting that is parsed but not applied shows up as a wrong colour.
TEST_F(MaterialTemplateTest, AnAlphaBlendedPointSampledTemplateQuadMatchesTheModel)
{
    ASSERT_NE(program("TemplateQuad", "uniform sampler2D texSampler;\n"
                                      "void main() { fragColor = texture(texSampler, position + vec2(0.25, 0.75)); }\n"),
              nullptr);
    // Rows bottom first; the manager takes B, G, R, A.
    ASSERT_NE(texture("quadtex", 2, 2, {0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 64, 255, 255, 255, 0}), nullptr);
    // The blend gives source * a + target * (1 - a). A texel of alpha 64 weighs about a quarter,
    // and one of alpha 0 leaves the clear colour, so an error in blending or in picking the texel
    // changes the picture.
    Ref<Material> material = request("quad.json", R"({"shaderProgram": "TemplateQuad",
        "blend": {"blendEnable": true, "srcBlend": "SRC_ALPHA", "dstBlend": "INV_SRC_ALPHA"},
        "depthStencil": {"depthEnable": false},
        "rasterizer": {"cullMode": "NONE"},
        "sampler": {"0": {"minFilter": "POINT", "magFilter": "POINT", "mipFilter": "NONE",
                          "addrUMode": "CLAMP", "addrVMode": "CLAMP"}},
        "texture": {"0": "quadtex"},
        "param": {"texSampler": {"type": "TEXTURE", "value": 0}}})");
    ASSERT_TRUE(material);
    RenderInput* input = quad(material->getShaderProgram(), -0.5f, -1.0f, 1.0f, 0.5f);

    // A depth buffer cleared to 0 would hide the quad from any depth test.
    glClearColor(64 / 255.0f, 128 / 255.0f, 192 / 255.0f, 1.0f);
    glClearDepthf(0.0f);
    // glClear obeys the depth mask. If earlier state had left it off, the depth buffer would keep
    // its old content and the check that depthEnable is false would prove nothing.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Comes after the clear, so that the material's states apply to the draw and not to the
    // clearing.
    ASSERT_TRUE(material->active());
    m_pRenderer->render(input, true, false);

    Buffer frame;
    ASSERT_TRUE(m_pRenderer->readPixels(0, 0, Width, Height, frame));
    const auto* pixels = static_cast<const std::uint8_t*>(frame.getData());
    const std::vector<int> model = templateQuadModel(Width, Height);
    ASSERT_EQ(model.size(), static_cast<std::size_t>(Width * Height * 3));
    int worst = 0;
    // The frame has four bytes per pixel and the model three values, hence the two strides; the
    // frame's alpha is not compared.
    for (std::size_t i = 0; i < static_cast<std::size_t>(Width * Height); ++i)
    {
        for (std::size_t c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(model[i * 3 + c] - int(pixels[i * 4 + c])));
    }
    // Blending rounds to whole steps of 1/255, so a channel may differ from the model by up to 2.
    EXPECT_LE(worst, 2);
    material->clearTexture(0);
}
}
