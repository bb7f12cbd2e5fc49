#pragma once

#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/rendercore/Material.h"
#include "engine/renderstage/RenderStage.h"
#include "engine/renderstage/RenderStageManager.h"
#include "engine/startup/EngineStartup.h"

#include <filesystem>
#include <GLES3/gl3.h>

#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ZEPH
{
// The scene passes' fixture with the engine's own "Blend_UI", "FilterAdditional" and
// "DeferredLighting" programs, the bloom's and the post-processing passes', the queues a frame draws, and a stage manager
// made by the test.
class RenderStageFrameTest : public ScenePassTest
{
protected:
    void SetUp() override
    {
        ScenePassTest::SetUp();
        if (m_pRenderer == nullptr)
            GTEST_FAIL() << "No EGL display";
        // The scene-colour frame asks the root whether the effects draw distortion.
        installEngineStartup(*m_pRoot);
        namespace fs = std::filesystem;
        const fs::path game = fs::path(m_tree.path()) / "game";
        for (const auto& entry : fs::recursive_directory_iterator(PELORIN_ENGINE_SHADERS))
        {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".vs" || extension == ".ps" || extension == ".glsl"))
                fs::copy_file(entry.path(), game / entry.path().filename(), fs::copy_options::overwrite_existing);
        }
        std::ostringstream definitions;
        definitions << "{\"ShderDefineGroup\": {";
        const char* separator = "";
        for (const char* name : {"Blend_UI", "FilterAdditional", "DeferredLighting", "GaussianBlur",
                                 "DualKawaseBlurDownSample", "DualKawaseBlurUpSample", "PPBrightPass",
                                 "PPBrightPassES3", "PPLDRComposition", "FetchBloomBlock",
                                 "FXAA", "DiffusionX", "DiffusionY", "BlurForEdge", "MotionBlur", "RadialBlur",
                                 "Vignette", "Glitch", "Lut", "PatternTorch", "PatternSpeedLine", "TopBottomCover"})
        {
            definitions << separator << "\"" << name << "\": {\"shader\": {\"vs\": \"" << name << ".vs\", \"ps\": \""
                        << name << ".ps\"}}";
            separator = ", ";
        }
        definitions << "}}";
        writeGameFile("StageShaders.json", definitions.str());
        ASSERT_TRUE(programs().loadFromFile((game / "StageShaders.json").string().c_str(), false));
        useQueues({"Background", "Scene", "PartModel_AlphaTest", "Ocean", "Effect", "FPV", "UI"});
    }

    void TearDown() override
    {
        Singleton<RenderStageManager>::destroy();
        ScenePassTest::TearDown();
    }

    RenderStageManager& makeStages()
    {
        RenderStageManager* stages = Singleton<RenderStageManager>::create();
        stages->initialize();
        return *stages;
    }

    RenderSwitches& switches() { return m_pRoot->getRenderSettings().switches(); }

    // The ids of the targets begun while the work runs, in order; each begin stamps its target
    // with the frame counter, which reads the id just made current.
    std::vector<std::uint32_t> begunTargets(const std::function<void()>& work,
                                            const std::function<void()>& atEachBegin = nullptr)
    {
        std::vector<std::uint32_t> begun;
        targets().switches().frameCounter = [&] {
            begun.push_back(targets().getCurrentTarget());
            if (atEachBegin)
                atEachBegin();
            return 0u;
        };
        work();
        targets().switches().frameCounter = nullptr;
        return begun;
    }

    // The RGBA bytes of the whole back buffer, rows from the bottom.
    std::vector<std::uint8_t> backBuffer()
    {
        m_pRenderer->bindFrameBuffer(0);
        Buffer pixels(0);
        EXPECT_TRUE(m_pRenderer->readPixels(0, 0, Width, Height, pixels));
        const auto* bytes = static_cast<const std::uint8_t*>(pixels.getData());
        return std::vector<std::uint8_t>(bytes, bytes + std::size_t(Width) * Height * 4);
    }

    // A colour material whose program writes the two G-buffer attachments as given (GLSL vec4
    // expressions) at the depth of its geometry, or at the depth expression when one is given.
    Material* gBufferFill(const char* name, const std::string& normalRough, const std::string& albedoMetal,
                          const std::string& depth = "")
    {
        static const char* vertex = "#version 300 es\nin vec3 inPosition;\n"
                                    "void main() { gl_Position = vec4(inPosition, 1.0); }\n";
        const std::string pixel = "#version 300 es\nprecision highp float;\n"
                                  "layout(location = 0) out vec4 normalRough;\n"
                                  "layout(location = 1) out vec4 albedoMetal;\n"
                                  "void main() {\n  normalRough = " + normalRough + ";\n  albedoMetal = " +
                                  albedoMetal + ";\n" + (depth.empty() ? "" : "  gl_FragDepth = " + depth + ";\n") +
                                  "}\n";
        ShaderProgram* program = programs().createShaderProgramFromSource(name, vertex, pixel.c_str());
        if (program == nullptr)
            return nullptr;
        Material* fill = colourMaterial(Color());
        fill->setSharedProgram(program);
        return fill;
    }

    // The back buffer against the model's image of that name, each channel within tolerance.
    ::testing::AssertionResult backBufferIs(const std::string& name, int tolerance = 2)
    {
        const std::vector<std::uint8_t> expected = modelImage(name);
        if (expected.empty())
            return ::testing::AssertionFailure() << "the model has no image " << name;
        const std::vector<std::uint8_t> actual = backBuffer();
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            if (std::abs(int(actual[i]) - int(expected[i])) > tolerance)
            {
                const std::size_t pixel = i / 4;
                return ::testing::AssertionFailure()
                       << name << ": pixel (" << pixel % Width << ", " << pixel / Width << ") channel " << i % 4
                       << " is " << int(actual[i]) << ", the model says " << int(expected[i]);
            }
        }
        return ::testing::AssertionSuccess();
    }

    static std::vector<std::uint8_t> modelImage(const std::string& name, const char* cases = PELORIN_STAGE_MODEL_CASES)
    {
        std::ifstream file(cases);
        std::string line;
        while (std::getline(file, line))
        {
            std::istringstream fields(line);
            std::string key;
            std::string caseName;
            int width = 0;
            int height = 0;
            std::string hex;
            fields >> key >> caseName >> width >> height >> hex;
            if (key != "case" || caseName != name)
                continue;
            std::vector<std::uint8_t> bytes;
            for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
                bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
            return bytes;
        }
        return {};
    }
};

// The value the linked program holds for a float uniform of up to four components.
inline std::vector<float> uniformOf(const Material& material, const char* name, int components)
{
    auto* program = static_cast<GLES2ShaderProgram*>(material.getShaderProgram());
    std::vector<float> values(4, -1.0f);
    if (program == nullptr)
        return {};
    const GLint location = glGetUniformLocation(program->getGLHandle(), name);
    if (location < 0)
        return {};
    glGetUniformfv(program->getGLHandle(), location, values.data());
    values.resize(components);
    return values;
}
}
