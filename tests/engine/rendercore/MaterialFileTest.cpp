/*
 * Checks how the JSON text of a .mtl file turns into a MaterialFile and, through its defines, into
 * a shader program. Each test writes the text as a game file, loads it by its bare name, and then
 * compares the parsed blocks, the logged messages or the program's compiled source with what the
 * text should give. Wrong values inside a block leave defaults or are dropped, whereas unparsable
 * text or a missing required member yields no object at all. Programs are looked up in
 * ShaderProgramManager under a key built from the shader files and the defines that are true.
 */
#include "engine/gles2/GLES2Shader.h"
#include "engine/rendercore/MaterialFile.h"
#include "tests/engine/rendercore/MaterialJsonTestSupport.h"

namespace ZEPH
{
namespace
{
const char* const kMaterialVertex = "#version 300 es\nin vec3 inPosition;\n"
                                    "void main() { gl_Position = vec4(inPosition, 1.0); }\n";
// The local variable "my" is deliberate: the tests on material names look for this very word in
// the compiled source, so renaming it would leave them checking nothing.
const char* const kMaterialFragment = "#version 300 es\nprecision mediump float;\nout vec4 c;\n"
                                      "void main() { float my = 1.0; c = vec4(my); }\n";

class MaterialFileTest : public MaterialJsonTest
{
protected:
    // The base fixture runs first because it decides whether there is a renderer. Without one, no
    // shader files are written.
    void SetUp() override
    {
        MaterialJsonTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        writeGameFile("m.vs", kMaterialVertex);
        writeGameFile("m.fs", kMaterialFragment);
    }

    // The file is written with the .mtl extension but loaded without it, as Create adds the
    // extension itself. The caller owns the result, which is null when loading fails.
    std::unique_ptr<MaterialFile> create(const std::string& name, const std::string& text)
    {
        writeGameFile(name + ".mtl", text);
        return MaterialFile::Create(name.c_str());
    }
    // The text the driver compiled for the shader of the program's slot.
    static std::string compiledSource(ShaderProgram* program, std::uint32_t slot)
    {
        // The program is prepared before the handle is read, so that the GL shader object exists
        // and holds its source when it is queried.
        program->prepare();
        const GLuint shader = static_cast<GLES2Shader*>(program->getShader(slot))->getGLHandle();
        GLint length = 0;
        glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
        // The length GL reports includes the terminating zero and is 0 when there is no source.
        // Asking for at least 1 keeps the buffer non-empty. The returned string may end in a zero
        // character, which does not disturb the substring searches made on it.
        std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetShaderSource(shader, length, nullptr, text.data());
        return text;
    }

};

// There is no trailing comma, so this has to be the last member of the object: callers put it
// directly before the closing brace.
const char* const kShaders = R"("Shaders": {"Vertex": "m.vs", "Fragment": "m.fs"})";
}

TEST_F(MaterialFileTest, ReadsEveryBlockAndKeepsDefaultsWhereTheFileIsSilentOrWrong)
{
    // With the setting off, BAKE_LIGHT must come out false even though the file below asks for
    // true.
    settings().enableBakeLight = false;
    // The text opens with a UTF-8 byte order mark, which has to be skipped before parsing. Many
    // values below have a wrong type or are out of range on purpose, next to good ones in the same
    // block, to show that one bad value does not spoil its neighbours.
    std::unique_ptr<MaterialFile> file = create("full", std::string("\xEF\xBB\xBF") + R"({"Name": "Full",
        "RenderLevel": 3,
        "Defines": {"fog": true, "Shadow": false, "BAKE_LIGHT": true},
        "RenderStates": {
            "Blend": {"blendEnable": 1, "colorWriteMask": 271, "srcBlend": 2, "blendFactor": {"r": 1}},
            "DepthStencil": {"frontStencilReadMask": 65536, "writeDepth": false, "depthFunc": 4, "backStencilRef": "x"},
            "Raster": {"lineWidth": 2, "cullMode": 0},
            "SampleState": {"3": {"minFilter": 1}, "5": {"maxAnisotropy": 2}, "16": {}}},
        "Properties": {
            "Textures": {"3": {"Path": "a.png", "Unit": 1},
                         "tex": {"Path": "b.png", "Unit": 16, "SampleState": {"maxAnisotropy": 260, "minLOD": -5}},
                         "plain": {"Path": "c.png"}},
            "Floats": {"f": 1, "g": 0.5, "s": "x"},
            "Integers": {"i": 7, "j": 1.5},
            "Vectors": {"v2": [1, 2], "v3": [1, 2, 3], "v1": [1], "v5": [1, 2, 3, 4, 5], "vn": 3},
            "Colors": {"c": {"r": 1}}},
        )" + kShaders + "}");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getName(), "Full");
    EXPECT_EQ(file->getRenderLevel(), 3);
    EXPECT_EQ(file->getVertexShader(), "m.vs");
    EXPECT_EQ(file->getFragmentShader(), "m.fs");
    // The switch overrides the file's own "BAKE_LIGHT"; a define set false is not recorded.
    const MaterialFile::DefineMap expectedDefines = {{"BAKE_LIGHT", false}, {"FOG", true}};
    EXPECT_EQ(file->getDefines(), expectedDefines);

    const BlendState::BlendDesc& blend = file->getBlendDesc();
    // The file gives the number 1 where a boolean is needed, so the default false remains.
    EXPECT_FALSE(blend.blendEnable);
    // 271 is 256 + 15, and only the low bits fit: 15 is left.
    EXPECT_EQ(blend.colorWriteMask, 15u);
    EXPECT_EQ(blend.srcBlend, BlendState::BF_SRC_ALPHA);
    // A colour may be partial: only "r" is given, green and blue come out 0 and alpha 1.
    EXPECT_EQ(blend.blendFactor, Color(1, 0, 0, 1));
    const DepthStencilState::DepthStencilDesc& depth = file->getDepthStencilDesc();
    // 65536 is 2 to the power 16, so its low 16 bits are all zero and the mask becomes 0, not the
    // default.
    EXPECT_EQ(depth.frontStencilReadMask, 0u);
    EXPECT_FALSE(depth.writeDepth);
    EXPECT_EQ(depth.depthFunc, RenderState::CF_GREATER_EQUAL);
    // A string is no number, so the default reference value stays.
    EXPECT_EQ(depth.backStencilRef, 1u);
    EXPECT_EQ(file->getRasterizerDesc().lineWidth, 2.0f);
    EXPECT_EQ(file->getRasterizerDesc().cullMode, RasterizerState::CULL_NONE);

    // The texture "3" is read after the render states and replaces their unit "3".
    EXPECT_EQ(file->getSamplerState("3").minFilter, SamplerState::FO_LINEAR);
    EXPECT_EQ(file->getSamplerState("5").maxAnisotropy, 2u);
    EXPECT_FALSE(file->hasSamplerState("16"));
    // 260 is 256 + 4, which wraps to 4 in the same way as the colour mask above.
    EXPECT_EQ(file->getSamplerState("tex").maxAnisotropy, 4u);
    EXPECT_EQ(file->getSamplerState("tex").minLOD, -5);
    // This texture has no "SampleState" block, yet it still has an entry, filled with the
    // defaults.
    const SamplerState::SamplerDesc& plain = file->getSamplerState("plain");
    EXPECT_EQ(plain.mipFilter, SamplerState::FO_LINEAR);
    EXPECT_EQ(plain.addrVMode, SamplerState::AM_WRAP);
    EXPECT_EQ(plain.maxAnisotropy, 16u);
    EXPECT_EQ(file->getTexturePaths().at("tex"), "b.png");
    // The order of these checks matters. Unit 16 was refused, so "tex" has no entry yet;
    // getTextureUnit then answers 0 and adds the entry as a side effect, which the second count
    // sees.
    EXPECT_EQ(file->getTextureUnits().count("tex"), 0u);
    EXPECT_EQ(file->getTextureUnit("3"), 1);
    EXPECT_EQ(file->getTextureUnit("tex"), 0);
    EXPECT_EQ(file->getTextureUnits().count("tex"), 1u);

    // A whole number is accepted as a float, but a string is not, and 1.5 is not accepted as an
    // integer. Rejected entries are absent rather than zero.
    EXPECT_EQ(file->getFloats().at("f"), 1.0f);
    EXPECT_EQ(file->getFloats().at("g"), 0.5f);
    EXPECT_EQ(file->getFloats().count("s"), 0u);
    EXPECT_EQ(file->getIntegers().at("i"), 7);
    EXPECT_EQ(file->getIntegers().count("j"), 0u);
    const auto& vectors = file->getVectors();
    EXPECT_EQ(std::get<Vector2>(vectors.at("v2")).y, 2.0f);
    EXPECT_EQ(std::get<Vector3>(vectors.at("v3")).z, 3.0f);
    // Arrays of one or five elements and a plain number still leave an entry, a zero Vector4.
    // std::get would throw if the variant held another vector type.
    for (const char* zero : {"v1", "v5", "vn"})
    {
        const Vector4& vector = std::get<Vector4>(vectors.at(zero));
        EXPECT_TRUE(vector.x == 0 && vector.y == 0 && vector.z == 0 && vector.w == 0) << zero;
    }
    EXPECT_EQ(file->getColors().at("c"), Color(1, 0, 0, 1));

    const std::vector<std::string> logged = newlyLogged();
    EXPECT_TRUE(holds(logged, "Texture unit 16 for tex is too big. MTL file Full"));
    // One message each for "v1" and "v5"; "vn" is not an array and gets the other message.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "Vector size should between [2, 4]"), 2);
    EXPECT_TRUE(holds(logged, "Vector should be define as array"));
}

TEST_F(MaterialFileTest, WithoutRenderStatesTheDescriptorsAreTheDefaults)
{
    settings().enableBakeLight = true;
    std::unique_ptr<MaterialFile> file = create("bare", std::string(R"({"Name": "Bare", )") + kShaders + "}");
    ASSERT_NE(file, nullptr);
    // The define comes from the setting alone, as this file has no "Defines" block.
    EXPECT_EQ(file->getDefines(), (MaterialFile::DefineMap{{"BAKE_LIGHT", true}}));
    const DepthStencilState::DepthStencilDesc& depth = file->getDepthStencilDesc();
    EXPECT_TRUE(depth.depthEnable && depth.writeDepth);
    EXPECT_EQ(depth.depthFunc, RenderState::CF_LESS);
    EXPECT_FALSE(file->getBlendDesc().blendEnable);
    EXPECT_EQ(file->getRasterizerDesc().cullMode, RasterizerState::CULL_BACK);
    EXPECT_EQ(file->getRasterizerDesc().polygonMode, RasterizerState::PM_FILL);
    EXPECT_EQ(file->getRasterizerDesc().shadeModel, RasterizerState::SM_GOURAND);
    EXPECT_NE(file->getShaderProgram(), nullptr);
    // The key joins the vertex file, the fragment file and the true defines with "#".
    EXPECT_EQ(file->getShaderProgram(), ShaderProgramManager::current()->findShaderProgram("m.vs#m.fs#BAKE_LIGHT"));
}

TEST_F(MaterialFileTest, AFileThatCannotBeReadOrLacksARequiredMemberGivesNone)
{
    // Create is called directly, because the fixture's create would write the file that has to be
    // absent here.
    EXPECT_EQ(MaterialFile::Create("nofile"), nullptr);
    EXPECT_TRUE(holds(newlyLogged(), "Can't open material file nofile"));
    const std::string shaders = kShaders;
    struct Case
    {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"empty", "", "Failed to parse .mtl -> json empty"},
        {"mark", "\xEF\xBB\xBF", "Failed to parse .mtl -> json mark"},
        {"comment", "{} // x", "Failed to parse .mtl -> json comment"},
        // Deep enough to exhaust the stack of a parser that recurses once a level.
        {"deep", std::string(200000, '['), "Failed to parse .mtl -> json deep"},
        {"short", "{}", "Material file short.mtl needs the string Name"},
        {"list", "[]", "Material file list.mtl needs the string Name"},
        {"number", R"({"Name": 5, )" + shaders + "}", "Material file number.mtl needs the string Name"},
        {"noshaders", R"({"Name": "N"})", "Material file noshaders.mtl needs the string Shaders/Vertex"},
        {"nofragment", R"({"Name": "N", "Shaders": {"Vertex": "m.vs"}})",
         "Material file nofragment.mtl needs the string Shaders/Fragment"},
        {"nopath", R"({"Name": "N", "Properties": {"Textures": {"t": {"Unit": 1}}}, )" + shaders + "}",
         "Material file nopath.mtl needs the string Properties/Textures/t/Path"},
    };
    // The cases fall into two groups: text that is not valid JSON fails in the parser, while valid
    // JSON fails at the first required string it lacks. An empty list counts as lacking Name, and
    // a Name of the wrong type is treated like a missing one.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(create(c.name, c.text), nullptr);
        EXPECT_TRUE(holds(newlyLogged(), c.message));
    }
}

TEST_F(MaterialFileTest, TheProgramIsKeyedByFilesAndDefines)
{
    settings().enableBakeLight = false;
    // Both files share this body, so they differ in Name only, which must not affect the key.
    const std::string body = std::string(R"("Defines": {"fog": true}, )") + kShaders + "}";
    std::unique_ptr<MaterialFile> one = create("one", R"({"Name": "MatOne", )" + body);
    std::unique_ptr<MaterialFile> two = create("two", R"({"Name": "MatTwo", )" + body);
    ASSERT_TRUE(one && two);
    ShaderProgram* program = one->getShaderProgram();
    ASSERT_NE(program, nullptr);
    // The key finds the first file's program, even though the second file with the same key is
    // already loaded.
    EXPECT_EQ(program, ShaderProgramManager::current()->findShaderProgram("m.vs#m.fs#FOG"));
    // Every file makes a program of its own over the shaders the key shares.
    EXPECT_NE(two->getShaderProgram(), program);
    EXPECT_EQ(two->getShaderProgram()->getShader(0), program->getShader(0));
    const std::string vertex = compiledSource(program, 0);
    EXPECT_NE(vertex.find("#define FOG"), std::string::npos) << vertex;
    EXPECT_EQ(vertex.find("MatOne"), std::string::npos) << vertex;
    // BAKE_LIGHT is false here, so it appears neither in the key nor as a macro in the source.
    EXPECT_EQ(vertex.find("#define BAKE_LIGHT"), std::string::npos) << vertex;

    // The define is stored in upper case. refreshShaderProgram then moves the file to the program
    // of the longer key.
    one->setDefine("shadow", true);
    EXPECT_EQ(one->getDefines().at("SHADOW"), true);
    ShaderProgram* refreshed = one->refreshShaderProgram();
    EXPECT_EQ(refreshed, one->getShaderProgram());
    EXPECT_EQ(refreshed, ShaderProgramManager::current()->findShaderProgram("m.vs#m.fs#FOG#SHADOW"));
}

TEST_F(MaterialFileTest, ADefineThatIsNoMacroNameIsSkippedAndTheRestApplies)
{
    // The result is dropped: the call only gets earlier messages out of the way, so that the later
    // list belongs to this load.
    newlyLogged();
    std::unique_ptr<MaterialFile> file =
        create("bad", std::string(R"({"Name": "my-mat", "Defines": {"my mat": true, "GL_X": true, "2d": true,
            "ok": true, "": true}, )") +
                          kShaders + "}");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getName(), "my-mat");
    // Of the file's own defines only "ok" survives, in upper case. BAKE_LIGHT is present although
    // the file does not mention it.
    EXPECT_EQ(file->getDefines(), (MaterialFile::DefineMap{{"BAKE_LIGHT", false}, {"OK", true}}));
    const std::vector<std::string> logged = newlyLogged();
    // The messages show the names already in upper case, so the check sees "2D", not "2d". The
    // refused names contain a space, start with the prefix GL_ that GLSL reserves, start with a
    // digit, or are empty.
    for (const char* text : {"Material file bad.mtl: the define \"MY MAT\" is no macro name, skipped",
                             "Material file bad.mtl: the define \"GL_X\" is no macro name, skipped",
                             "Material file bad.mtl: the define \"2D\" is no macro name, skipped",
                             "Material file bad.mtl: the define \"\" is no macro name, skipped"})
        EXPECT_TRUE(holds(logged, text)) << text;
    ShaderProgram* program = file->getShaderProgram();
    ASSERT_NE(program, nullptr);
    const std::string fragment = compiledSource(program, 1);
    // Had the name "my-mat" been written as a macro, the preprocessor would read it as "my" with
    // the replacement "-mat" and break the fragment's variable. The link check confirms that the
    // rest still compiles.
    EXPECT_EQ(fragment.find("#define my"), std::string::npos) << fragment;
    EXPECT_TRUE(program->isLinked());
}

// A name equal to a word of the shaders (the fragment's variable "my") leaves that word alone.
TEST_F(MaterialFileTest, TheNameIsNoMacroOfTheShaders)
{
    std::unique_ptr<MaterialFile> file = create("word", std::string(R"({"Name": "my", )") + kShaders + "}");
    ASSERT_NE(file, nullptr);
    ShaderProgram* program = file->getShaderProgram();
    ASSERT_NE(program, nullptr);
    const std::string fragment = compiledSource(program, 1);
    EXPECT_EQ(fragment.find("#define my"), std::string::npos) << fragment;
    // The source must hold the declaration unchanged, and the program must still link with it.
    EXPECT_NE(fragment.find("float my = 1.0"), std::string::npos) << fragment;
    EXPECT_TRUE(program->isLinked());
}
}
