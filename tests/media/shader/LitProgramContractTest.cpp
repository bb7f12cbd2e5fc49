// Every lit program (blocks, parts, meshes) against what its drawing code sends, compiled under
// each GL ES version its drawing code runs on and with each macro the engine sets on it: it links;
// its active attributes and uniforms are names its drawing code gives, with their GL types, its
// samplers on their units; those that carry the shading are active.
#include "LitProgramContracts.h"
#include "MediaShaderTest.h"

#include "tests/engine/gles2/GLES2ProgramInterface.h"

#include "engine/gles2/GLES2Shader.h"
#include "engine/gles2/GLES2ShaderProgram.h"

namespace ZEPH
{
namespace
{
constexpr const char* kVersionMacro = "ENGINE_GLES_VERSION";

std::string compileErrors(const ShaderProgram& program)
{
    std::string errors;
    for (std::uint32_t slot = 0; slot < 2; ++slot)
    {
        const auto* shader = static_cast<const GLES2Shader*>(program.getShader(slot));
        if (shader == nullptr)
            continue;
        char log[4096] = {};
        glGetShaderInfoLog(shader->getGLHandle(), sizeof(log), nullptr, log);
        errors += log;
    }
    char log[4096] = {};
    glGetProgramInfoLog(static_cast<const GLES2ShaderProgram&>(program).getGLHandle(), sizeof(log), nullptr, log);
    return errors + log;
}

void expectInterface(GLuint handle, const LitContract& contract, int version, bool baseMacros)
{
    const std::map<std::string, GLenum> active = activeProgramInterface(handle);
    for (const auto& [name, type] : active)
    {
        SCOPED_TRACE(name);
        const auto allowed = contract.allowed.find(name);
        if (allowed == contract.allowed.end())
        {
            ADD_FAILURE() << "not sent by its drawing code";
            continue;
        }
        const auto gles2 = contract.gles2Types.find(name);
        EXPECT_EQ(type, version == 2 && gles2 != contract.gles2Types.end() ? gles2->second : allowed->second);
        const auto unit = contract.units.find(name);
        if (unit == contract.units.end())
            continue;
        GLint bound = -1;
        glGetUniformiv(handle, glGetUniformLocation(handle, name.c_str()), &bound);
        EXPECT_EQ(bound, unit->second) << "initial binding";
    }
    if (!baseMacros)
        return;
    for (const std::string& needed : contract.required.at(version))
        EXPECT_EQ(active.count(needed), 1u) << needed << " is not active";
}
}

TEST_F(MediaShaderTest, LitProgramsLinkWithWhatTheirDrawingSendsUnderEveryVersionAndMacro)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    std::set<std::string> defined;
    for (const ShaderDefinition& definition : definitionsInFile(definitionsPath()))
        defined.insert(definition.name.c_str());
    for (const auto& [name, contract] : litContracts())
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(defined.count(name), 1u) << "missing from the definitions file";
        ShaderProgram* program = programs().findShaderProgram(name.c_str());
        ASSERT_NE(program, nullptr);
        for (const auto& [version, required] : contract.required)
        {
            for (const std::vector<std::string>& macros : contract.macroSets)
            {
                SCOPED_TRACE("GL ES " + std::to_string(version) + (macros.empty() ? "" : " " + macros.front()));
                program->setMacro(kVersionMacro, version);
                for (const std::string& macro : macros)
                    program->setMacro(macro.c_str(), -1);
                ASSERT_TRUE(program->bind()) << compileErrors(*program);
                expectInterface(static_cast<GLES2ShaderProgram*>(program)->getGLHandle(), contract, version,
                                macros.empty());
                for (const std::string& macro : macros)
                    program->removeMacro(macro.c_str());
            }
        }
        program->removeMacro(kVersionMacro);
    }
}
}

namespace ZEPH
{
// Skinned meshes split their sub-meshes at 70 bones: every program that the meshes' bones reach,
// the shadow casters' too, holds three rows for each of them.
TEST_F(MediaShaderTest, SkinnedProgramsHoldTheRowsOfSeventyBones)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    std::vector<std::string> skinned = {"ShadowSkinned", "ShadowSkinnedES3", "ShadowSkinnedMerge",
                                        "ShadowSkinnedMergeES3"};
    for (const auto& [name, contract] : litContracts())
    {
        if (contract.required.at(contract.required.rbegin()->first).count("boneMatRows") == 1)
            skinned.push_back(name);
    }
    EXPECT_GT(skinned.size(), 4u);
    for (const std::string& name : skinned)
    {
        SCOPED_TRACE(name);
        ShaderProgram* program = programs().findShaderProgram(name.c_str());
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->bind());
        const GLuint handle = static_cast<GLES2ShaderProgram*>(program)->getGLHandle();
        GLuint index = GL_INVALID_INDEX;
        const char* rows = "boneMatRows";
        glGetUniformIndices(handle, 1, &rows, &index);
        ASSERT_NE(index, GL_INVALID_INDEX);
        GLint size = 0;
        glGetActiveUniformsiv(handle, 1, &index, GL_UNIFORM_SIZE, &size);
        EXPECT_EQ(size, 70 * 3);
    }
}
}
