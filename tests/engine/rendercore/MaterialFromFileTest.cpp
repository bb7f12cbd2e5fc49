/*
 * Checks how a Material takes its states, program, parameters, textures and samplers from a loaded
 * MaterialFile, and how those parameters and the program change afterwards. Each test writes a
 * .mtl file, loads it as a shared description and passes it to initFromMtl on a material that
 * starts without states. Later steps then re-value parameters from a table, switch the program
 * through a define, or read and write values by name. Parameters may own their value or point at
 * the caller's memory, and several checks turn on that difference.
 */
#include "engine/rendercore/MaterialFile.h"
#include "tests/engine/rendercore/MaterialJsonTestSupport.h"

#include <cstring>

namespace ZEPH
{
namespace
{
const char* const kTintVertex = "#version 300 es\nin vec3 inPosition;\n"
                                "void main() { gl_Position = vec4(inPosition, 1.0); }\n";
// The uniforms have three different sizes, tint 12 bytes, glow 16 and fade 4, which the tests use
// to read and write with types that are smaller or larger than the value.
const char* const kTintFragment = "#version 300 es\nprecision highp float;\nuniform vec3 tint;\nuniform vec4 glow;\n"
                                  "uniform float fade;\nout vec4 c;\n"
                                  "void main() { c = vec4(tint, fade) + glow; }\n";
const char* const kTintShaders = R"("Shaders": {"Vertex": "t.vs", "Fragment": "t.fs"})";

class MaterialFromFileTest : public MaterialJsonTest
{
protected:
    void SetUp() override
    {
        MaterialJsonTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        // This keeps BAKE_LIGHT out of the program keys, so a key looked up below holds only the
        // defines that the test itself sets.
        settings().enableBakeLight = false;
        writeGameFile("t.vs", kTintVertex);
        writeGameFile("t.fs", kTintFragment);
    }

    // The body is placed between the name and the shaders, so a non-empty one has to end with a
    // comma; an empty one is fine. Ownership is shared because the material keeps the description
    // as well.
    std::shared_ptr<MaterialFile> file(const std::string& name, const std::string& body)
    {
        writeGameFile(name + ".mtl", R"({"Name": ")" + name + R"(", )" + body + kTintShaders + "}");
        return std::shared_ptr<MaterialFile>(MaterialFile::Create(name.c_str()));
    }
    // Builds a material with no blend state or program yet, so whatever a test finds later was put
    // there by initFromMtl.
    static Ref<Material> stateless(const char* name)
    {
        return Ref<Material>(new Material(Material::StatelessTag, name));
    }

    // Returns the material's own entry, not a copy, or null when no parameter has that name. Tests
    // can therefore compare the value pointer itself to tell borrowed memory from owned memory.
    static const ShaderProgram::ShaderParam* entry(const Material& material, const char* name)
    {
        for (const ShaderProgram::ShaderParam& param : material.getShaderParams())
        {
            if (param.name == name)
                return &param;
        }
        return nullptr;
    }
};
}

TEST_F(MaterialFromFileTest, TheFileGivesStatesProgramOwnedParametersAndEveryUnitASampler)
{
    std::shared_ptr<MaterialFile> description = file("whole", R"("RenderLevel": 2,
        "RenderStates": {"Blend": {"blendEnable": true}, "Raster": {"cullMode": 0},
                         "SampleState": {"2": {"maxAnisotropy": 3}, "5": {"maxAnisotropy": 7}}},
        "Properties": {"Floats": {"fade": 0.5}, "Integers": {"count": 3},
                       "Vectors": {"v2": [1, 2], "tint": [0.25, 0.5, 0.75], "v4": [1, 2, 3, 4]},
                       "Colors": {"glow": {"r": 0.1, "g": 0.2}},
                       "Textures": {"albedo": {"Path": "a.png", "Unit": 5, "SampleState": {"maxAnisotropy": 2}},
                                    "again": {"Path": "a.png", "Unit": 5, "SampleState": {"maxAnisotropy": 2}}}}, )");
    ASSERT_NE(description, nullptr);
    Ref<Material> material = stateless("Whole");
    ASSERT_TRUE(material->initFromMtl(description));

    EXPECT_EQ(material->getRenderLevel(), 2);
    // The material holds the same description object, not a copy of it.
    EXPECT_EQ(material->materialFile, description);
    EXPECT_EQ(material->getShaderProgram(), description->getShaderProgram());
    EXPECT_EQ(material->getBoundProgram(), description->getShaderProgram());
    ASSERT_TRUE(material->getBlendState() && material->getDepthState() && material->getRasterizerState());
    EXPECT_TRUE(material->getBlendState()->getDesc().blendEnable);
    EXPECT_EQ(material->getRasterizerState()->getDesc().cullMode, RasterizerState::CULL_NONE);
    // The sort key follows the program and the blending.
    EXPECT_NE(material->getSortKey() & (1u << 24), 0u);

    // Sizes are in bytes, so a vector of two floats takes 8. A texture is stored as a single
    // 4-byte integer, its unit.
    struct Expected
    {
        const char* name;
        std::uint32_t type;
        std::int32_t size;
    } expected[] = {{"fade", SPT_FLOAT, 4},     {"count", SPT_INT, 4},    {"v2", SPT_VEC2, 8},
                    {"tint", SPT_VEC3, 12},     {"v4", SPT_VEC4, 16},     {"glow", SPT_VEC4, 16},
                    {"albedo", SPT_TEXTURE, 4}, {"again", SPT_TEXTURE, 4}};
    // The count must match exactly. Names that the shaders do not declare, such as "count" and
    // "v2", are recorded all the same.
    EXPECT_EQ(material->getShaderParamCount(), std::size(expected));
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.name);
        const ShaderProgram::ShaderParam* param = entry(*material, e.name);
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(param->type, e.type);
        EXPECT_EQ(param->size, e.size);
        EXPECT_EQ(param->count, 1);
    }
    // Both textures name the same path and unit, which is allowed, and each parameter holds the
    // unit number 5.
    EXPECT_EQ(*static_cast<const std::int32_t*>(entry(*material, "again")->values), 5);
    const float* glow = static_cast<const float*>(entry(*material, "glow")->values);
    // The file leaves out blue and alpha, which come out as 0 and 1.
    EXPECT_EQ(std::vector<float>(glow, glow + 4), (std::vector<float>{0.1f, 0.2f, 0.0f, 1.0f}));

    // The texture's unit takes the texture's sampler over the file's "5", the file's numbered
    // units theirs, and the rest the default.
    ASSERT_NE(material->getTexture(5), nullptr);
    EXPECT_EQ(material->getTexture(5)->getName(), "a.png");
    // The texture asks for 2 and the numbered unit "5" for 7; the texture wins.
    EXPECT_EQ(material->getSamplerState(5)->getDesc().maxAnisotropy, 2u);
    EXPECT_EQ(material->getSamplerState(2)->getDesc().maxAnisotropy, 3u);
    // Units that neither a texture nor a numbered block mentions must still have a sampler, never
    // null.
    for (std::int32_t unit = 0; unit < Material::UnitCount; ++unit)
    {
        ASSERT_NE(material->getSamplerState(unit), nullptr) << unit;
        if (unit != 2 && unit != 5)
        {
            EXPECT_EQ(material->getSamplerState(unit)->getDesc().maxAnisotropy,
                      SamplerState::SamplerDesc{}.maxAnisotropy)
                << unit;
        }
    }
}

TEST_F(MaterialFromFileTest, TwoPathsOnOneUnitAreRefusedAndANullFileChangesNothing)
{
    Ref<Material> untouched = stateless("Untouched");
    // A null description is refused before anything is set, so program and states stay null.
    EXPECT_FALSE(untouched->initFromMtl(nullptr));
    EXPECT_EQ(untouched->getShaderProgram(), nullptr);
    EXPECT_EQ(untouched->getBlendState(), nullptr);

    // Unit 3 is claimed by two different paths. The same path twice on one unit, as in the test
    // above, is no clash.
    std::shared_ptr<MaterialFile> description = file("clash", R"("Properties": {"Floats": {"fade": 1},
        "Textures": {"one": {"Path": "a.png", "Unit": 3}, "two": {"Path": "b.png", "Unit": 3}}}, )");
    ASSERT_NE(description, nullptr);
    Ref<Material> material = stateless("Clash");
    // Clears out messages from loading the file, so the refusal found below comes from
    // initFromMtl.
    newlyLogged();
    EXPECT_FALSE(material->initFromMtl(description));
    EXPECT_TRUE(holds(newlyLogged(), "Cannot set different texture to the same unit"));
    // What came before the refusal stays.
    EXPECT_NE(entry(*material, "fade"), nullptr);
    // A false result does not mean an unchanged material: the unit already holds a texture from
    // before the clash was met.
    EXPECT_NE(material->getTexture(3), nullptr);
}

TEST_F(MaterialFromFileTest, TheMeshTableReValuesParametersOnlyWithTheNewLighting)
{
    std::shared_ptr<MaterialFile> description = file("table", R"("Properties": {"Floats": {"fade": 0.5}}, )");
    ASSERT_NE(description, nullptr);
    Ref<Material> material = stateless("Table");
    ASSERT_TRUE(material->initFromMtl(description));
    // The uniforms are known once the program is linked, as for a material already drawn.
    material->getShaderProgram()->prepare();
    // The array is passed by address and not copied, so it has to outlive the material's use of
    // it. The nines make any change easy to spot.
    float tint[3] = {9.0f, 9.0f, 9.0f};
    material->addShaderParam("tint", SPT_VEC3, tint, 1, 0);
    // Each row gives a parameter name, then its value as text and its type. "absent" has no
    // parameter to match, and "odd" spells its type in lower case.
    const MtlParams table = {
        {"tint", {"1, 2, 3", "VEC3"}}, {"fade", {"0.25", "FLOAT"}}, {"absent", {"1", "INT"}}, {"odd", {"1", "vec3"}}};

    // With the setting off the table is ignored: tint still points at the caller's array and fade
    // keeps 0.5.
    settings().enableNewLighting = false;
    material->modifyShaderParamFromMtlFile(table);
    EXPECT_EQ(entry(*material, "tint")->values, tint);
    EXPECT_EQ(*static_cast<const float*>(entry(*material, "fade")->values), 0.5f);

    settings().enableNewLighting = true;
    newlyLogged();
    material->modifyShaderParamFromMtlFile(table);
    // Type names are case-sensitive: "VEC3" is accepted and "vec3" is reported as unsupported.
    EXPECT_TRUE(holds(newlyLogged(), "Error unsupported ParamType:vec3"));
    const ShaderProgram::ShaderParam* replaced = entry(*material, "tint");
    // The entry must now point at storage of its own. This stops the test on failure, since the
    // check that follows makes sense only when the two are separate.
    ASSERT_NE(replaced->values, static_cast<const void*>(tint));
    EXPECT_EQ(replaced->size, 12);
    // Writing 7 to the old array proves the separation: the parameter still reads 1, 2, 3 from the
    // table.
    tint[0] = 7.0f;
    const float* copy = static_cast<const float*>(replaced->values);
    EXPECT_EQ(std::vector<float>(copy, copy + 3), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(*static_cast<const float*>(entry(*material, "fade")->values), 0.25f);
    // The table only gives new values to parameters; it does not create one for an unmatched name.
    EXPECT_EQ(entry(*material, "absent"), nullptr);
}

TEST_F(MaterialFromFileTest, ADefineThenAReloadMovesTheMaterialToTheProgramOfTheNewKey)
{
    std::shared_ptr<MaterialFile> description = file("define", "");
    ASSERT_NE(description, nullptr);
    Ref<Material> material = stateless("Define");
    ASSERT_TRUE(material->initFromMtl(description));
    ShaderProgram* before = material->getShaderProgram();
    // Setting the define only records it, in upper case. The material stays on its old program
    // until the reload, so both calls are needed, in this order.
    material->setMtlDefine("glow", true);
    EXPECT_EQ(material->getShaderProgram(), before);
    material->reloadShaderFromMtl();
    ShaderProgram* after = ShaderProgramManager::current()->findShaderProgram("t.vs#t.fs#GLOW");
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(material->getShaderProgram(), after);
    EXPECT_EQ(material->getBoundProgram(), after);
    // The top byte of the sort key carries the low 8 bits of the program's id; an id of 300 would
    // show as 44. The key therefore has to be rebuilt when the program changes.
    EXPECT_EQ(material->getSortKey() >> 24, static_cast<std::uint32_t>(after->getId()) & 0xFFu);

    // Without a file both do nothing.
    Ref<Material> plain = Material::create("Plain");
    // This material never had a description, so both calls must return without looking for one,
    // and no program appears.
    plain->setMtlDefine("glow", true);
    plain->reloadShaderFromMtl();
    EXPECT_EQ(plain->getShaderProgram(), nullptr);
}

TEST_F(MaterialFromFileTest, ScriptReadsAndWritesStayInsideTheValue)
{
    std::shared_ptr<MaterialFile> description = file(
        "script", R"("Properties": {"Floats": {"fade": 0.5}, "Colors": {"glow": {"r": 0.1, "g": 0.2, "b": 0.3}}}, )");
    ASSERT_NE(description, nullptr);
    Ref<Material> material = stateless("Script");
    ASSERT_TRUE(material->initFromMtl(description));
    // The parameter points at this local vector, so writes made through the material show up in it
    // directly.
    Vector3 borrowed(1.0f, 2.0f, 3.0f);
    material->addShaderParam("tint", SPT_VEC3, &borrowed, 1, 0);

    // A write smaller than the value changes only its leading bytes: the float replaces x, and the
    // other three components keep what the file gave.
    material->setShaderParamFloat("glow", 0.9f);
    const Vector4 glow = material->getShaderParamVector4("glow");
    EXPECT_EQ(std::vector<float>({glow.x, glow.y, glow.z, glow.w}), (std::vector<float>{0.9f, 0.2f, 0.3f, 1.0f}));
    // 8 of the 12 bytes are written, so x and y change while z stays 3, in the caller's vector
    // too.
    material->setShaderParamVector2("tint", Vector2(5.0f, 6.0f));
    EXPECT_EQ(borrowed.x, 5.0f);
    EXPECT_EQ(borrowed.z, 3.0f);
    EXPECT_EQ(material->getShaderParamVector3("tint").z, 3.0f);
    EXPECT_EQ(material->getShaderParamFloat("fade"), 0.5f);

    newlyLogged();
    // A write larger than the value is refused as a whole, not cut to fit: 16 bytes do not go into
    // 4, and fade keeps 0.5.
    material->setShaderParamVector4("fade", Vector4(7.0f, 7.0f, 7.0f, 7.0f));
    EXPECT_EQ(material->getShaderParamFloat("fade"), 0.5f);
    // An oversized read is refused as well and gives zero, not the first component.
    EXPECT_EQ(material->getShaderParamVector2("fade").x, 0.0f);
    std::vector<std::string> logged = newlyLogged();
    // One message for the write of 16 bytes and one for the read of 8. The float read between them
    // fits and logs nothing.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "Shader param fade holds 4 bytes, 16 refused"), 1);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "Shader param fade holds 4 bytes, 8 refused"), 1);

    // Reading an unknown name gives zeros, and writing to one creates no parameter.
    const Vector4 missing = material->getShaderParamVector4("missing");
    EXPECT_TRUE(missing.x == 0 && missing.y == 0 && missing.z == 0 && missing.w == 0);
    EXPECT_EQ(material->getShaderParamFloat("missing"), 0.0f);
    material->setShaderParamFloat("missing", 1.0f);
    logged = newlyLogged();
    // The vector read, the float read and the write each report the name once, which makes three.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "Failed to find shader param missing"), 3);
}
}
