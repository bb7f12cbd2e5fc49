#pragma once

#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/Material.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "tests/engine/gles2/texture/GLES2TextureFixture.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
// The numbers a Python model prints, run as "python3 <arguments>".
inline std::vector<int> pythonModelValues(const std::string& arguments)
{
    std::vector<int> values;
    FILE* pipe = popen(("python3 " + arguments).c_str(), "r");
    if (pipe == nullptr)
        return values;
    int value = 0;
    while (std::fscanf(pipe, "%d", &value) == 1)
        values.push_back(value);
    pclose(pipe);
    return values;
}

// A renderer with its texture and program managers, the engine root and a scene manager: what a
// material reads when it is set up and bound.
class MaterialTest : public GLES2TextureTest
{
protected:
    void SetUp() override
    {
        GLES2TextureTest::SetUp();
        if (m_pRenderer != nullptr)
            m_pScene = Singleton<SceneManager>::create();
    }

    void TearDown() override
    {
        Material::clearCurrent();
        m_inputs.clear();
        m_buffers.clear();
        Singleton<SceneManager>::destroy();
        GLES2TextureTest::TearDown();
    }

    // A program drawn over positions only; the pixel shader is the test's.
    ShaderProgram* program(const char* name, const std::string& pixelBody)
    {
        static const char* vertex = "#version 300 es\nin vec3 inPosition;\nout vec2 position;\n"
                                    "void main() { position = inPosition.xy; gl_Position = vec4(inPosition, 1.0); }\n";
        const std::string pixel = "#version 300 es\nprecision highp float;\nin vec2 position;\n"
                                  "out vec4 fragColor;\n" +
                                  pixelBody;
        return ShaderProgramManager::current()->createShaderProgramFromSource(name, vertex, pixel.c_str());
    }

    // A width x height RGBA8 texture of the manager, from the bytes as the manager takes them.
    Texture* texture(const char* name, std::uint32_t width, std::uint32_t height,
                     const std::vector<std::uint8_t>& rgba)
    {
        Buffer pixels(rgba.size());
        std::memcpy(pixels.getData(), rgba.data(), rgba.size());
        return manager().createManual(name, Texture::TT_2D, PF_RGBA8_UNORM, 6, width, height, 1, 1, pixels, true);
    }
    Texture* texture(const char* name) { return texture(name, 1, 1, {255, 255, 255, 255}); }

    // A render input over the rectangle (left, bottom) to (right, top) in clip space.
    RenderInput* quad(ShaderProgram* program, float left, float bottom, float right, float top)
    {
        const float corners[] = {left, bottom, 0, right, bottom, 0, right, top, 0,
                                 left, bottom, 0, right, top,    0, left,  top, 0};
        Buffer bytes(sizeof(corners));
        std::memcpy(bytes.getData(), corners, sizeof(corners));
        m_buffers.emplace_back(m_pRenderer->createBuffer(GPUBuffer::Vertex, 4, bytes));
        m_inputs.emplace_back(m_pRenderer->createRenderInput({{0, PF_RGB32_FLOAT}}, program));
        m_inputs.back()->setVertexBuffer(m_buffers.back().get(), 12);
        return m_inputs.back().get();
    }

    // The program's current GL value of a float uniform (its first component).
    static std::vector<float> uniformValue(ShaderProgram* program, const char* name, std::size_t floats)
    {
        const GLuint handle = static_cast<GLES2ShaderProgram*>(program)->getGLHandle();
        std::vector<float> values(16, -1.0f);
        glGetUniformfv(handle, glGetUniformLocation(handle, name), values.data());
        values.resize(floats);
        return values;
    }

    SceneManager* m_pScene = nullptr;
    std::vector<std::unique_ptr<GPUBuffer>> m_buffers;
    std::vector<std::unique_ptr<RenderInput>> m_inputs;
};
}
