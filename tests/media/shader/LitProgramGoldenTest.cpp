// The lit programs (blocks, parts, meshes) drawn into a 4 x 4 frame buffer of their own, against
// the pixels of their model (lit_model.py) over the same inputs, written byte by byte: the cases
// file that the model writes at build time. A case may ask for a second colour attachment (the
// G-buffer's two) or a depth texture, which is read back through a program of the test's.
#include "MediaShaderTest.h"
#include "tests/support/ModelCases.h"

#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/Renderable.h"
#include "engine/stream/Buffer.h"

#include <GLES3/gl32.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace ZEPH
{
namespace
{
constexpr GLsizei kLitTargetSize = 4;

const std::map<std::string, PixelFormat> kLitElementFormats = {
    {"RGBA16_UINT", PF_RGBA16_UINT},   {"RG16_UINT", PF_RG16_UINT},   {"RGBA8_UINT", PF_RGBA8_UINT},
    {"RGBA8_UNORM", PF_RGBA8_UNORM},   {"RGB32_FLOAT", PF_RGB32_FLOAT}, {"RG32_FLOAT", PF_RG32_FLOAT},
    {"RGBA32_FLOAT", PF_RGBA32_FLOAT}, {"R32_FLOAT", PF_R32_FLOAT},     {"RGB16_UINT", PF_RGB16_UINT},
};
const std::map<std::string, std::pair<ShaderParamType, std::int32_t>> kLitParamTypes = {
    {"int", {SPT_INT, 1}},   {"float", {SPT_FLOAT, 1}}, {"vec2", {SPT_VEC2, 2}},
    {"vec3", {SPT_VEC3, 3}}, {"vec4", {SPT_VEC4, 4}},   {"mat4", {SPT_MAT4, 16}},
};

struct CaseTexture
{
    GLint unit = 0;
    GLsizei width = 0;
    GLsizei height = 0;
    // 0 for a 2-D texture, -1 for a cube map (six faces, +X first).
    GLsizei layers = 0;
    // One float a texel (R32F, 2-D) rather than RGBA8.
    bool floats = false;
    std::vector<std::uint8_t> bytes;
};

struct CaseParam
{
    std::string name;
    std::string type;
    std::vector<float> values;
    std::vector<std::int32_t> ints;
};

struct LitCase
{
    std::string label;
    std::string program;
    int version = 3;
    int tolerance = 0;
    bool cullBack = false;
    bool alphaBlend = false;
    bool depth = false;
    int attachments = 1;
    std::vector<std::string> macros;
    RenderInput::VertexElements elements;
    std::uint32_t stride = 0;
    std::vector<std::uint8_t> vertices;
    std::vector<RenderInput::InstanceElement> instanceElements;
    std::uint32_t instanceCount = 0;
    std::vector<std::uint8_t> instances;
    std::vector<CaseTexture> textures;
    std::vector<CaseParam> params;
    std::vector<std::uint8_t> clear;
    std::vector<std::vector<std::uint8_t>> expected;
    std::vector<std::uint8_t> expectedDepth;
};

std::vector<LitCase> readLitCases()
{
    std::ifstream file(PELORIN_LIT_GOLDEN_CASES);
    std::vector<LitCase> cases;
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "case")
        {
            cases.emplace_back();
            LitCase& c = cases.back();
            std::string cull;
            std::string blend;
            fields >> c.label >> c.program >> c.version >> c.tolerance >> cull >> blend >> c.attachments;
            c.cullBack = cull == "back";
            c.alphaBlend = blend == "alpha";
            continue;
        }
        if (cases.empty())
            continue;
        LitCase& c = cases.back();
        std::string text;
        if (key == "macro")
        {
            fields >> text;
            c.macros.push_back(text);
        }
        else if (key == "element")
        {
            std::uint16_t semantic = 0;
            fields >> semantic >> text;
            c.elements.push_back({semantic, static_cast<std::uint16_t>(kLitElementFormats.at(text))});
        }
        else if (key == "vertices")
        {
            fields >> c.stride >> text;
            c.vertices = TestSupport::bytesOfHex(text);
        }
        else if (key == "instance")
        {
            RenderInput::InstanceElement element;
            std::string name;
            fields >> name >> element.location >> text;
            element.name = name.c_str();
            element.format = static_cast<std::uint16_t>(kLitElementFormats.at(text));
            c.instanceElements.push_back(element);
        }
        else if (key == "instances")
        {
            fields >> c.instanceCount >> text;
            c.instances = TestSupport::bytesOfHex(text);
        }
        else if (key == "texture")
        {
            CaseTexture texture;
            fields >> texture.unit >> texture.width >> texture.height >> texture.layers >> text;
            texture.bytes = TestSupport::bytesOfHex(text);
            c.textures.push_back(texture);
        }
        else if (key == "floats")
        {
            CaseTexture texture;
            texture.floats = true;
            fields >> texture.unit >> texture.width >> texture.height >> text;
            texture.bytes = TestSupport::bytesOfHex(text);
            c.textures.push_back(texture);
        }
        else if (key == "param")
        {
            CaseParam param;
            fields >> param.name >> param.type;
            for (float value = 0.0f; fields >> value;)
                param.values.push_back(value);
            for (float value : param.values)
                param.ints.push_back(static_cast<std::int32_t>(value));
            c.params.push_back(param);
        }
        else if (key == "clear")
        {
            fields >> text;
            c.clear = TestSupport::bytesOfHex(text);
        }
        else if (key == "expect")
        {
            fields >> text;
            c.expected.push_back(TestSupport::bytesOfHex(text));
        }
        else if (key == "depth")
        {
            fields >> text;
            c.depth = true;
            c.expectedDepth = TestSupport::bytesOfHex(text);
        }
    }
    return cases;
}

// A frame buffer of one or two RGBA8 colour textures and, when asked, a depth texture.
class CaseFrame
{
public:
    CaseFrame(int attachments, bool depth)
    {
        glGenFramebuffers(1, &m_frame);
        glBindFramebuffer(GL_FRAMEBUFFER, m_frame);
        std::vector<GLenum> buffers;
        for (int i = 0; i < attachments; ++i)
        {
            m_colours.push_back(makeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE));
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, m_colours.back(), 0);
            buffers.push_back(GL_COLOR_ATTACHMENT0 + i);
        }
        glDrawBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
        if (depth)
        {
            m_depth = makeTexture(GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_depth, 0);
        }
        glViewport(0, 0, kLitTargetSize, kLitTargetSize);
    }
    ~CaseFrame()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_frame);
        glDeleteTextures(static_cast<GLsizei>(m_colours.size()), m_colours.data());
        if (m_depth != 0)
            glDeleteTextures(1, &m_depth);
    }
    CaseFrame(const CaseFrame&) = delete;
    CaseFrame& operator=(const CaseFrame&) = delete;

    bool complete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }

    void clear(const std::vector<std::uint8_t>& colour)
    {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearColor(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, colour[3] / 255.0f);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    std::vector<std::uint8_t> colour(int attachment)
    {
        glReadBuffer(GL_COLOR_ATTACHMENT0 + attachment);
        std::vector<std::uint8_t> pixels(kLitTargetSize * kLitTargetSize * 4);
        glReadPixels(0, 0, kLitTargetSize, kLitTargetSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    GLuint depthTexture() const { return m_depth; }

private:
    static GLuint makeTexture(GLenum internal, GLenum format, GLenum type)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), kLitTargetSize, kLitTargetSize, 0, format, type, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return texture;
    }

    GLuint m_frame = 0;
    std::vector<GLuint> m_colours;
    GLuint m_depth = 0;
};

// Point-sampled, repeating: the block atlases wrap their animation strips.
GLuint uploadTexture(const CaseTexture& texture)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    const GLenum target = texture.layers == 0    ? GL_TEXTURE_2D
                          : texture.layers == -1 ? GL_TEXTURE_CUBE_MAP
                                                 : GL_TEXTURE_2D_ARRAY;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(texture.unit));
    glBindTexture(target, name);
    const std::size_t faceBytes = std::size_t(texture.width) * std::size_t(texture.height) * 4;
    if (texture.floats)
        glTexImage2D(target, 0, GL_R32F, texture.width, texture.height, 0, GL_RED, GL_FLOAT, texture.bytes.data());
    else if (texture.layers == 0)
        glTexImage2D(target, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.bytes.data());
    else if (texture.layers == -1)
        for (GLenum face = 0; face < 6; ++face)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, texture.bytes.data() + face * faceBytes);
    else
        glTexImage3D(target, 0, GL_RGBA8, texture.width, texture.height, texture.layers, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture.bytes.data());
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindSampler(static_cast<GLuint>(texture.unit), 0);
    return name;
}

// The depth texture's values as bytes in the red channel, drawn by a program of the test's.
constexpr const char* kDepthReadVertex = "#version 310 es\nin vec3 inPosition;\nout vec2 vUV;\n"
                                         "void main() { vUV = inPosition.xy * 0.5 + 0.5; "
                                         "gl_Position = vec4(inPosition, 1.0); }\n";
constexpr const char* kDepthReadPixel = "#version 310 es\nprecision highp float;\nin vec2 vUV;\n"
                                        "layout(binding = 0) uniform sampler2D depthSampler;\n"
                                        "out vec4 fragColor;\n"
                                        "void main() { fragColor = vec4(texture(depthSampler, vUV).r, 0.0, 0.0, 1.0); }\n";
}

class LitProgramGoldenTest : public MediaShaderTest
{
protected:
    std::unique_ptr<GPUBuffer> buffer(const std::vector<std::uint8_t>& bytes)
    {
        Buffer data(static_cast<std::uint32_t>(bytes.size()));
        std::memcpy(data.getData(), bytes.data(), bytes.size());
        return std::unique_ptr<GPUBuffer>(m_pRenderer->createBuffer(GPUBuffer::Vertex, 4, data));
    }

    // Draws the vertices through a material of the program with the case's states.
    void drawWith(ShaderProgram* program, const RenderInput::VertexElements& elements,
                  const std::vector<std::uint8_t>& vertices, std::uint32_t stride, const LitCase* c)
    {
        std::unique_ptr<GPUBuffer> vertexBuffer = buffer(vertices);
        std::unique_ptr<RenderInput> input(m_pRenderer->createRenderInput(elements, program));
        input->setVertexBuffer(vertexBuffer.get(), stride);
        input->vertexCount = static_cast<std::uint32_t>(vertices.size() / stride);
        Material* material = new Material("LitProgramGolden");
        material->setSharedProgram(program);
        DepthStencilState::DepthStencilDesc depth;
        depth.depthEnable = c != nullptr && c->depth;
        depth.writeDepth = depth.depthEnable;
        material->setDepthState(depth);
        RasterizerState::RasterizerDesc raster;
        raster.cullMode = c != nullptr && c->cullBack ? RasterizerState::CULL_BACK : RasterizerState::CULL_NONE;
        material->setRasterizerState(raster);
        if (c != nullptr && c->alphaBlend)
        {
            BlendState::BlendDesc blend;
            blend.blendEnable = true;
            blend.srcBlend = BlendState::BF_SRC_ALPHA;
            blend.dstBlend = BlendState::BF_INV_SRC_ALPHA;
            blend.srcAlphaBlend = BlendState::BF_ONE;
            blend.dstAlphaBlend = BlendState::BF_ZERO;
            material->setBlendState(blend);
        }
        if (c != nullptr)
        {
            for (const CaseParam& param : c->params)
            {
                const auto& [type, size] = kLitParamTypes.at(param.type);
                const std::int32_t count = static_cast<std::int32_t>(param.values.size()) / size;
                const void* value = type == SPT_INT ? static_cast<const void*>(param.ints.data())
                                                    : static_cast<const void*>(param.values.data());
                material->addShaderParam(param.name.c_str(), type, value, count,
                                         static_cast<std::int32_t>(param.values.size() * 4));
            }
        }
        std::shared_ptr<GPUBuffer> instanceBuffer;
        if (c != nullptr && c->instanceCount != 0)
        {
            instanceBuffer = buffer(c->instances);
            input->instanceElements.assign(c->instanceElements.begin(), c->instanceElements.end());
            input->instancing = true;
            input->instanceCount = c->instanceCount;
            input->instanceBuffer = instanceBuffer;
        }
        Renderable renderable(nullptr);
        renderable.renderInput = input.get();
        renderable.setMaterial(material);
        renderable.render(*m_pRenderer);
        renderable.setMaterial(nullptr);
    }

    std::vector<std::uint8_t> readDepth(GLuint depthTexture)
    {
        ShaderProgram* reader = programs().createShaderProgramFromSource("LitGoldenDepthRead", kDepthReadVertex,
                                                                         kDepthReadPixel);
        EXPECT_NE(reader, nullptr);
        CaseFrame frame(1, false);
        frame.clear({0, 0, 0, 0});
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, depthTexture);
        glBindSampler(0, 0);
        const float corners[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, -1, 1, 0};
        std::vector<std::uint8_t> bytes(sizeof(corners));
        std::memcpy(bytes.data(), corners, sizeof(corners));
        drawWith(reader, {{0, PF_RGB32_FLOAT}}, bytes, 12, nullptr);
        return frame.colour(0);
    }

    void expectNear(const std::vector<std::uint8_t>& drawn, const std::vector<std::uint8_t>& model, int tolerance,
                    const std::string& what)
    {
        ASSERT_EQ(drawn.size(), model.size()) << what;
        for (std::size_t i = 0; i < drawn.size(); ++i)
        {
            EXPECT_LE(std::abs(int(drawn[i]) - int(model[i])), tolerance)
                << what << " pixel " << (i / 4) % kLitTargetSize << ", " << i / 4 / kLitTargetSize << " channel " << i % 4
                << ": drawn " << int(drawn[i]) << ", model " << int(model[i]);
        }
    }
};

TEST_F(LitProgramGoldenTest, LitProgramsDrawWhatTheirModelComputes)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const std::vector<LitCase> cases = readLitCases();
    ASSERT_FALSE(cases.empty()) << "no cases in " << PELORIN_LIT_GOLDEN_CASES;
    for (const LitCase& c : cases)
    {
        SCOPED_TRACE(c.label + " (" + c.program + ")");
        ShaderProgram* program = programs().findShaderProgram(c.program.c_str());
        ASSERT_NE(program, nullptr);
        program->setMacro("ENGINE_GLES_VERSION", c.version);
        for (const std::string& macro : c.macros)
            program->setMacro(macro.c_str(), -1);
        // Linked again before its render input looks up the attribute locations.
        ASSERT_TRUE(program->bind());
        std::vector<GLuint> textures;
        {
            // Made first: making its textures binds them on the active unit.
            CaseFrame frame(c.attachments, c.depth);
            ASSERT_TRUE(frame.complete());
            frame.clear(c.clear);
            for (const CaseTexture& texture : c.textures)
                textures.push_back(uploadTexture(texture));
            drawWith(program, c.elements, c.vertices, c.stride, &c);
            for (int i = 0; i < c.attachments; ++i)
                expectNear(frame.colour(i), c.expected.at(static_cast<std::size_t>(i)), c.tolerance,
                           "attachment " + std::to_string(i));
            if (c.depth)
                expectNear(readDepth(frame.depthTexture()), c.expectedDepth, c.tolerance, "depth");
        }
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        for (const std::string& macro : c.macros)
            program->removeMacro(macro.c_str());
        program->removeMacro("ENGINE_GLES_VERSION");
    }
}
}
