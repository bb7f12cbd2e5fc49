#pragma once

#include "GLES2TestSupport.h"

#include "engine/gles2/GLES2Shader.h"
#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/gles2/GLES2ShaderProgramManager.h"
#include "engine/resource/FileResourceManager.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include <filesystem>
#include <memory>
#include <string>

namespace ZEPH
{
// A renderer with the resource system over a temporary game folder that holds the tests' shader
// files (copied from the shaders folder beside the tests, flattened: includes open files by
// their bare names) and whatever a test writes there.
class GLES2ShaderTest : public GLES2RendererTest
{
protected:
    void SetUp() override
    {
        GLES2RendererTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        std::filesystem::create_directories(std::filesystem::path(m_tree.path()) / "game");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(gles2TestShaderFolder()))
        {
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), std::filesystem::path(m_tree.path()) / "game" /
                                                             entry.path().filename());
        }
        m_pRoots = std::make_unique<TestRootPaths>(m_tree.str("game"), m_tree.str("root/"), m_tree.str("cache"));
        m_pFiles = std::make_unique<FileResourceManager>("shadertest");
    }

    void TearDown() override
    {
        m_pFiles.reset();
        m_pRoots.reset();
        GLES2RendererTest::TearDown();
    }

    void writeGameFile(const std::string& name, const std::string& text) { m_tree.write("game/" + name, text); }

    ShaderProgramManager& programs() { return *ShaderProgramManager::current(); }

    // A program of two files, registered under name.
    GLES2ShaderProgram* makeProgram(const std::string& name, const std::string& vsFile, const std::string& psFile)
    {
        return static_cast<GLES2ShaderProgram*>(
            programs().createShaderProgram(name.c_str(), vsFile.c_str(), psFile.c_str()));
    }

    TempFolder m_tree;
    std::unique_ptr<TestRootPaths> m_pRoots;
    std::unique_ptr<FileResourceManager> m_pFiles;
};
}
