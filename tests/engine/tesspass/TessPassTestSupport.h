#pragma once

#include "tests/engine/gles2/GLES2ShaderTestSupport.h"
#include "tests/support/CurrentTestCamera.h"

#include "engine/math/Matrix4.h"
#include "engine/render/GPUBuffer.h"
#include "engine/tesspass/TessFrameValues.h"
#include "engine/texture/Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
// Forwards every indexed draw to the driver and notes the GL state it was drawn with.
class DrawStateRecorder
{
public:
    struct Draw
    {
        GLenum mode;
        GLsizei count;
        bool depthTest;
        float lineWidth;
        GLuint unit0;
        GLuint unit1;
    };

    DrawStateRecorder();
    ~DrawStateRecorder();
    DrawStateRecorder(const DrawStateRecorder&) = delete;
    DrawStateRecorder& operator=(const DrawStateRecorder&) = delete;

    const std::vector<Draw>& draws() const;
};

// A renderer with the engine's shader definitions and the tests' own programs, a camera in a
// known place, and small buffers and textures made on demand.
class TessPassTest : public GLES2ShaderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    String gamePath(const std::string& name) { return m_tree.str("game/" + name); }
    ShaderProgram* program(const char* name) { return programs().getShaderProgram(name); }

    GPUBuffer* vertexBuffer(const std::vector<std::uint8_t>& bytes);
    // 6 indices a quad as two triangles, or 8 as its four edges.
    GPUBuffer* quadIndices(std::uint32_t quads, bool lines);
    // 1 x 1 RGBA8, or 2 x 2 from four colours (bottom row first).
    Texture* texture(const std::vector<std::uint32_t>& rgba);
    // The texts logged at WARNING or above since the set-up.
    std::vector<std::string> loggedProblems();
    // The floats GL holds for a uniform of the linked program.
    std::vector<float> uniformValue(ShaderProgram* program, const char* name, std::size_t count);

    // Program, render input and default states; depth testing off and both faces drawn, so that
    // the pictures do not depend on winding.
    template <typename Pass>
    void prepare(Pass& pass, ShaderProgram* shaderProgram, const RenderInput::VertexElements& elements)
    {
        ASSERT_NE(shaderProgram, nullptr);
        pass.setShaderProgram(shaderProgram);
        pass.initRenderInput(elements);
        pass.initSamplerState(SamplerState::SamplerDesc());
        pass.initBlendState(BlendState::BlendDesc());
        DepthStencilState::DepthStencilDesc depth;
        depth.depthEnable = false;
        pass.initDepthStencilState(depth);
        RasterizerState::RasterizerDesc rasterizer;
        rasterizer.cullMode = RasterizerState::CULL_NONE;
        pass.initRasterizerState(rasterizer);
        pass.setFrameValues(&m_frame);
    }

    // Current for the case, which aims it; the next case starts from the camera current before.
    TestSupport::CurrentTestCamera m_camera;
    TessFrameValues m_frame;
    std::size_t m_nLoggedAtStart = 0;
    std::vector<std::unique_ptr<GPUBuffer>> m_buffers;
    std::vector<std::unique_ptr<Texture>> m_textures;
};

// Vertex bytes written field by field.
class VertexWriter
{
public:
    VertexWriter& floats(std::initializer_list<float> values);
    VertexWriter& rgba(std::uint32_t colour);
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};
}
