#pragma once

#include "engine/gles2/GLES2Renderer.h"
#include "engine/gles2/GLES2Shader.h"
#include "engine/render/GPUBuffer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/Renderable.h"
#include "engine/stream/Buffer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace ZEPH
{
// The vertex shader the quad below is drawn with.
constexpr const char* kFullWindowQuadVertex = "#version 300 es\nin vec3 inPosition;\n"
                                              "void main() { gl_Position = vec4(inPosition, 1.0); }\n";

// The source GL holds for a shader.
inline std::string glShaderSourceOf(const Shader* shader)
{
    const GLuint name = static_cast<const GLES2Shader*>(shader)->getGLHandle();
    GLint length = 0;
    glGetShaderiv(name, GL_SHADER_SOURCE_LENGTH, &length);
    std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderSource(name, length, nullptr, text.data());
    return text.c_str();
}

// A render input of the program's over the vertices, drawn through a material of the program
// that draws both faces and neither tests nor writes depth; parameters, textures and samplers
// are the caller's.
class MaterialDraw
{
public:
    MaterialDraw(GLES2Renderer& renderer, ShaderProgram* program, const RenderInput::VertexElements& elements,
                 GPUBuffer* vertices, std::uint32_t stride)
        : m_renderable(nullptr)
    {
        m_pInput.reset(renderer.createRenderInput(elements, program));
        m_pInput->setVertexBuffer(vertices, stride);
        m_pMaterial = new Material("MaterialDraw");
        m_pMaterial->setSharedProgram(program);
        DepthStencilState::DepthStencilDesc noDepth;
        noDepth.depthEnable = false;
        noDepth.writeDepth = false;
        m_pMaterial->setDepthState(noDepth);
        RasterizerState::RasterizerDesc bothFaces;
        bothFaces.cullMode = RasterizerState::CULL_NONE;
        m_pMaterial->setRasterizerState(bothFaces);
        m_renderable.renderInput = m_pInput.get();
        m_renderable.setMaterial(m_pMaterial);
    }
    ~MaterialDraw() { m_renderable.setMaterial(nullptr); }
    MaterialDraw(const MaterialDraw&) = delete;
    MaterialDraw& operator=(const MaterialDraw&) = delete;

    Material& material() { return *m_pMaterial; }
    void draw(GLES2Renderer& renderer) { m_renderable.render(renderer); }

private:
    std::unique_ptr<RenderInput> m_pInput;
    Material* m_pMaterial = nullptr;
    Renderable m_renderable;
};

// A renderable covering the window, drawn through a material of the program's own (both faces,
// positions only), on a cleared colour and depth buffer.
class FullWindowQuad
{
public:
    FullWindowQuad(GLES2Renderer& renderer, ShaderProgram* program)
        : m_pVertices(windowCorners(renderer)), m_draw(renderer, program, {{0, PF_RGB32_FLOAT}}, m_pVertices.get(), 12)
    {
        // Depth as a material has it by default.
        m_draw.material().setDepthState(DepthStencilState::DepthStencilDesc());
    }

    void clearAndDraw(GLES2Renderer& renderer)
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClearDepthf(1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_draw.draw(renderer);
    }
    void draw(GLES2Renderer& renderer) { m_draw.draw(renderer); }

private:
    static GPUBuffer* windowCorners(GLES2Renderer& renderer)
    {
        const float corners[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, -1, 1, 0};
        Buffer bytes(sizeof(corners));
        std::memcpy(bytes.getData(), corners, sizeof(corners));
        return renderer.createBuffer(GPUBuffer::Vertex, 4, bytes);
    }

    std::unique_ptr<GPUBuffer> m_pVertices;
    MaterialDraw m_draw;
};
}
