/*
 * Makes materials of the part, skin and static kinds from files written to the test's game folder,
 * and checks that a bad file gives no material at all. The fixture writes one valid file, one with
 * two textures on the same unit, and the shaders both share. The last test replaces the GL entry
 * that creates shader objects to force a failure, and puts it back before it reads the log.
 */
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/model/PartMaterial.h"
#include "engine/model/SkinMaterial.h"
#include "engine/model/StaticMeshMaterial.h"
#include "tests/engine/model/MeshMaterialTestSupport.h"

#include <functional>

namespace ZEPH
{
namespace
{
// Has the signature of glCreateShader, for which 0 is the value that reports failure.
GLuint GL_APIENTRY refuseShader(GLenum) { return 0; }

class MeshMaterialFile : public MeshMaterialTest
{
protected:
    void SetUp() override
    {
        MeshMaterialTest::SetUp();
        writeGameFile("m.vs",
                      "#version 300 es\nin vec3 inPosition;\nvoid main() { gl_Position = vec4(inPosition, 1.0); }\n");
        writeGameFile("m.fs",
                      "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
        // Texture unit 2 and sampler unit 3 are kept apart so that each setting can be checked
        // without the other.
        writeGameFile("good.mtl", R"({"Name": "Good", "RenderLevel": 1,
            "RenderStates": {"SampleState": {"3": {"maxAnisotropy": 5}}},
            "Properties": {"Floats": {"shine": 0.5}, "Textures": {"texSampler": {"Path": "a.png", "Unit": 2}}},
            "Shaders": {"Vertex": "m.vs", "Fragment": "m.fs"}})");
        // Two different paths claim unit 2, and one unit cannot hold both, so the whole file is
        // refused.
        writeGameFile("clash.mtl", R"({"Name": "Clash",
            "Properties": {"Textures": {"one": {"Path": "a.png", "Unit": 2}, "two": {"Path": "b.png", "Unit": 2}}},
            "Shaders": {"Vertex": "m.vs", "Fragment": "m.fs"}})");
    }
};
}

TEST_F(MeshMaterialFile, EachKindIsMadeFromAFileOrNotAtAll)
{
    struct Case
    {
        const char* kind;
        std::function<Ref<Material>(const String&)> create;
        // The render type the factory leaves on the material. Only the part kind has a value of
        // its own for files; a static material stays at -1, meaning that none was set.
        std::int32_t renderType;
    } cases[] = {{"part", &PartMaterial::createFromMtl, PartMaterial::FileRenderType},
                 {"skin", &SkinMaterial::createFromMtl, 0},
                 {"static", &StaticMeshMaterial::createFromMtl, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // The name is passed without its extension, although the file is good.mtl.
        Ref<Material> material = c.create("good");
        ASSERT_TRUE(material);
        EXPECT_EQ(material->getName(), "Good");
        EXPECT_EQ(material->renderType, c.renderType);
        EXPECT_EQ(material->getRenderLevel(), 1);
        EXPECT_NE(material->getShaderProgram(), nullptr);
        ASSERT_NE(material->getTexture(2), nullptr);
        EXPECT_EQ(material->getTexture(2)->getName(), "a.png");
        EXPECT_EQ(material->getSamplerState(3)->getDesc().maxAnisotropy, 5u);
        // A unit the file does not mention keeps the default description, so the setting for unit
        // 3 has not spread.
        EXPECT_EQ(material->getSamplerState(4)->getDesc().maxAnisotropy, SamplerState::SamplerDesc{}.maxAnisotropy);
        EXPECT_NE(entry(*material, "shine"), nullptr);

        EXPECT_FALSE(c.create("missing"));
        EXPECT_FALSE(c.create("clash"));
    }
    // One message for each of the three kinds, all from the clash file. The missing file does not
    // add to this count.
    EXPECT_EQ(countLogged("Cannot set different texture to the same unit"), 3u);
}

// A driver that refuses the shader objects makes the program manager throw: the material is
// not made, and the client goes on.
TEST_F(MeshMaterialFile, ShaderThatCannotBeMadeGivesNoMaterial)
{
    writeGameFile("refused.mtl", R"({"Name": "Refused", "Shaders": {"Vertex": "r.vs", "Fragment": "r.fs"}})");
    // The table is shared by the whole process, so the real entry is saved first. The checks in
    // between are EXPECTs, which do not leave the function, so the line that restores it is
    // reached.
    const GLES2CallTable::CreateShaderEntry driver = GLES2Dispatch::table().CreateShader;
    GLES2Dispatch::table().CreateShader = &refuseShader;
    for (const auto create : {&PartMaterial::createFromMtl, &SkinMaterial::createFromMtl,
                              &StaticMeshMaterial::createFromMtl})
        EXPECT_FALSE(create("refused"));
    GLES2Dispatch::table().CreateShader = driver;
    EXPECT_EQ(countLogged("Material file refused.mtl: its shader program cannot be made"), 3u);
}
}
