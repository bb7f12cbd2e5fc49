// The copy, GUI, polygon, text and post-processing programs drawn through materials into a
// 4 x 4 RGBA8 target, against the pixels of the programs' model (shader_model.py) over the same
// inputs: the cases file that the model writes at build time.
#include "MediaShaderTest.h"
#include "tests/support/ModelCases.h"
#include "tests/engine/gles2/GLES2ProgramDrawSupport.h"

#include "engine/image/PixelFormat.h"
#include "engine/math/Matrix4.h"
#include "engine/render/GPUBuffer.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"

#include <GLES3/gl3.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace ZEPH
{
namespace
{
// The same id creates the target in the test and begins and ends it in draw, so the three calls
// must keep using this one constant.
constexpr std::uint32_t kTargetId = 40;
// Also fixes the length of a case's expected bytes: 4 x 4 pixels of four channels make 64, and the
// test stops on any other length.
constexpr std::int32_t kTargetSize = 4;

// One "texture" line of a case, with the fields in the order unit, sampler, format, width, height,
// filter, then the bytes in hex. The bytes stay in the file's order here; makeTexture reorders its
// own copy.
struct GoldenTexture
{
    std::int32_t unit = 0;
    std::string sampler;
    PixelFormat format = PF_RGBA8_UNORM;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool linear = false;
    std::vector<std::uint8_t> bytes;
};

// A "case" line and the lines after it up to the next one. A key that the file leaves out keeps
// its empty default.
struct GoldenCase
{
    std::string label;
    std::string program;
    std::string layout;
    int tolerance = 0;
    std::vector<std::uint8_t> clear;
    std::vector<GoldenTexture> textures;
    // Four bytes a corner, in the order top-left, top-right, bottom-left, bottom-right. Layouts
    // other than "quad" read all sixteen; "gui" reads brightness the same way.
    std::vector<std::uint8_t> corners;
    std::vector<std::uint8_t> brightness;
    // The number of values picks the type at draw time: four are set as a vec4, any other count as
    // a float.
    std::vector<std::pair<std::string, std::vector<float>>> uniforms;
    std::vector<std::uint8_t> expected;
};

// A file that can't be opened gives an empty list rather than an error here, and the test asserts
// that the list isn't empty.
std::vector<GoldenCase> readCases()
{
    std::ifstream file(PELORIN_SHADER_GOLDEN_CASES);
    std::vector<GoldenCase> cases;
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "case")
        {
            cases.emplace_back();
            fields >> cases.back().label >> cases.back().program >> cases.back().layout >> cases.back().tolerance;
            continue;
        }
        // Lines before the first "case" have nothing to belong to and are skipped.
        if (cases.empty())
            continue;
        GoldenCase& c = cases.back();
        std::string hex;
        if (key == "texture")
        {
            GoldenTexture texture;
            std::string kind;
            std::string filter;
            fields >> texture.unit >> texture.sampler >> kind >> texture.width >> texture.height >> filter >> hex;
            // A kind other than a8 or r32f is taken as RGBA8.
            texture.format = kind == "a8" ? PF_A8_UNORM : kind == "r32f" ? PF_R32_FLOAT : PF_RGBA8_UNORM;
            texture.linear = filter == "linear";
            texture.bytes = TestSupport::bytesOfHex(hex);
            c.textures.push_back(texture);
        }
        else if (key == "vec4" || key == "float")
        {
            std::string name;
            fields >> name;
            std::vector<float> values;
            // Stops at the first field that doesn't parse as a number, normally the end of the
            // line, so "vec4" and "float" lines share this loop.
            for (float value = 0.0f; fields >> value;)
                values.push_back(value);
            c.uniforms.emplace_back(name, values);
        }
        else
        {
            // The remaining keys carry a single hex field. An unknown key or a blank line matches
            // none of them and is ignored.
            fields >> hex;
            if (key == "clear")
                c.clear = TestSupport::bytesOfHex(hex);
            else if (key == "corners")
                c.corners = TestSupport::bytesOfHex(hex);
            else if (key == "brightness")
                c.brightness = TestSupport::bytesOfHex(hex);
            else if (key == "expect")
                c.expected = TestSupport::bytesOfHex(hex);
        }
    }
    return cases;
}

// The quad's two triangles, top-left, bottom-right, bottom-left and top-left, top-right,
// bottom-right, as the GUI indexes its quads; the corners' indices into top-left, top-right,
// bottom-left, bottom-right.
constexpr int kTriangleCorners[6] = {0, 3, 2, 0, 1, 3};
// Positions in clip space, where y points up, so the two top corners have y = 1.
constexpr float kCornerX[4] = {-1.0f, 1.0f, -1.0f, 1.0f};
constexpr float kCornerY[4] = {1.0f, 1.0f, -1.0f, -1.0f};

// The vertex bytes of the case's layout and the elements that declare them.
std::vector<std::uint8_t> vertexBytes(const GoldenCase& c, RenderInput::VertexElements& elements,
                                      std::uint32_t& stride)
{
    // "quad" has position and texture coordinates, "irregular" position and colour, "gui"
    // position, colour, texture coordinates and brightness. Any other name gets position, colour
    // and texture coordinates.
    const bool colour = c.layout != "quad";
    const bool uv = c.layout != "irregular";
    const bool brightness = c.layout == "gui";
    // The elements are listed in the order in which the loop below appends their bytes; a change
    // to one order needs the same change to the other.
    elements = {{0, PF_RGB32_FLOAT}};
    if (colour)
        elements.push_back({2, PF_RGBA8_UNORM});
    if (uv)
        elements.push_back({4, PF_RG32_FLOAT});
    if (brightness)
        elements.push_back({15, PF_RGBA8_UNORM});
    std::vector<std::uint8_t> bytes;
    const auto put = [&bytes](const void* data, std::size_t size) {
        const auto* from = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), from, from + size);
    };
    for (const int corner : kTriangleCorners)
    {
        const float position[3] = {kCornerX[corner], kCornerY[corner], 0.0f};
        put(position, sizeof(position));
        if (colour)
            put(&c.corners[corner * 4], 4);
        if (uv)
        {
            // Maps -1..1 to 0..1: the top-left corner (-1, 1) gets (0, 1) and the bottom-left one
            // (0, 0), so v grows upwards like y.
            const float texCoord[2] = {(kCornerX[corner] + 1.0f) / 2.0f, (kCornerY[corner] + 1.0f) / 2.0f};
            put(texCoord, sizeof(texCoord));
        }
        if (brightness)
            put(&c.brightness[corner * 4], 4);
    }
    // Six vertices of equal size were appended, so a sixth of the bytes is one vertex: 168 / 6 =
    // 28 for "gui", 120 / 6 = 20 for "quad".
    stride = static_cast<std::uint32_t>(bytes.size() / 6);
    return bytes;
}

class ShaderGoldenTest : public MediaShaderTest
{
protected:
    // The material that the texture is set on holds its only reference.
    Texture* makeTexture(const GoldenTexture& texture)
    {
        // A copy, so that the swap below leaves the case's own bytes as the model wrote them.
        Buffer data(static_cast<std::uint32_t>(texture.bytes.size()));
        std::memcpy(data.getData(), texture.bytes.data(), texture.bytes.size());
        if (texture.format == PF_RGBA8_UNORM)
        {
            // The device takes the bytes of an RGBA8 texture blue first, as the image decoder
            // gives them.
            for (std::size_t i = 0; i + 3 < texture.bytes.size(); i += 4)
                std::swap(data.getData()[i], data.getData()[i + 2]);
        }
        return m_pRenderer->createTexture2D(texture.format, 6, texture.width, texture.height, 1, data);
    }

    // Draws the case into the target and reads it back, bottom row first.
    std::vector<std::uint8_t> draw(const GoldenCase& c)
    {
        RenderInput::VertexElements elements;
        std::uint32_t stride = 0;
        const std::vector<std::uint8_t> vertices = vertexBytes(c, elements, stride);
        Buffer data(static_cast<std::uint32_t>(vertices.size()));
        std::memcpy(data.getData(), vertices.data(), vertices.size());
        // Declared before quad, which is given the raw pointer, so the buffer is destroyed after
        // it.
        std::unique_ptr<GPUBuffer> buffer(m_pRenderer->createBuffer(GPUBuffer::Vertex, 4, data));
        ShaderProgram* program = programs().findShaderProgram(c.program.c_str());
        EXPECT_NE(program, nullptr);
        MaterialDraw quad(*m_pRenderer, program, elements, buffer.get(), stride);
        Material& material = quad.material();
        // With the identity matrix the corner positions are already clip positions and the quad
        // covers the whole target. The "quad" layout's programs are given no matrix.
        if (c.layout != "quad")
            material.addShaderParam("matWVP", SPT_MAT4, &Matrix4::IDENTITY, 1, sizeof(Matrix4));
        for (const auto& [name, values] : c.uniforms)
            material.addShaderParam(name.c_str(), values.size() == 4 ? SPT_VEC4 : SPT_FLOAT, values.data(), 1,
                                    static_cast<std::int32_t>(values.size() * sizeof(float)));
        for (const GoldenTexture& texture : c.textures)
        {
            SamplerState::SamplerDesc sampler;
            sampler.minFilter = sampler.magFilter = texture.linear ? SamplerState::FO_LINEAR : SamplerState::FO_POINT;
            sampler.mipFilter = SamplerState::FO_NONE;
            // Clamping keeps linear filtering at an edge from blending in texels of the opposite
            // edge.
            sampler.addrUMode = sampler.addrVMode = SamplerState::AM_CLAMP;
            // The sampler parameter's value is the unit number, and the sampler state and texture
            // below go to that same unit.
            material.addShaderParam(texture.sampler.c_str(), SPT_TEXTURE, &texture.unit, 1, sizeof(texture.unit));
            material.setSamplerState(texture.unit, sampler);
            material.setTexture(texture.unit, makeTexture(texture));
        }

        RenderTargetManager& targets = *m_pRenderer->getRenderTargetManager();
        // Bytes to the 0..1 range: 255 becomes 1.0 and 51 becomes 0.2. The case must give four
        // clear bytes.
        const Color clear(c.clear[0] / 255.0f, c.clear[1] / 255.0f, c.clear[2] / 255.0f, c.clear[3] / 255.0f);
        targets.beginRenderTarget(kTargetId, true, clear, false, 1.0f, false, 0);
        quad.draw(*m_pRenderer);
        std::vector<std::uint8_t> pixels(kTargetSize * kTargetSize * 4);
        // Has to come before endRenderTarget, since glReadPixels reads the framebuffer bound at
        // the time. A row is 16 bytes, which suits GL's default pack alignment of 4, so the rows
        // follow each other without padding.
        glReadPixels(0, 0, kTargetSize, kTargetSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        targets.endRenderTarget(kTargetId);
        return pixels;
    }
};

TEST_F(ShaderGoldenTest, ProgramsDrawWhatTheirModelComputes)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // One target serves all the cases; draw passes each case's own clear colour when it begins the
    // target.
    ASSERT_NE(m_pRenderer->getRenderTargetManager()->createRenderTarget(
                  kTargetId, RTCF_Fixed, float(kTargetSize), float(kTargetSize), 1, PF_RGBA8_UNORM, PF_UNKNOWN,
                  PF_UNKNOWN, PF_UNKNOWN, false, false, false, false, false),
              nullptr);
    const std::vector<GoldenCase> cases = readCases();
    // Without this a missing or empty cases file would pass, as the loop would have nothing to
    // check.
    ASSERT_FALSE(cases.empty()) << "no cases in " << PELORIN_SHADER_GOLDEN_CASES;
    for (const GoldenCase& c : cases)
    {
        SCOPED_TRACE(c.label + " (" + c.program + ")");
        // Checked before the loop, which indexes expected with the positions of the drawn bytes.
        ASSERT_EQ(c.expected.size(), std::size_t(kTargetSize * kTargetSize * 4));
        const std::vector<std::uint8_t> drawn = draw(c);
        for (std::size_t i = 0; i < drawn.size(); ++i)
        {
            // The bytes are widened to int so that the difference can be negative, and a tolerance
            // of 0 asks for equal bytes. Byte 27 is reported as pixel 2, 1 channel 3: 27 / 4 = 6,
            // then 6 % 4 = 2 and 6 / 4 = 1, with row 0 at the bottom.
            EXPECT_LE(std::abs(int(drawn[i]) - int(c.expected[i])), c.tolerance)
                << "pixel " << (i / 4) % kTargetSize << ", " << i / 4 / kTargetSize << " channel " << i % 4
                << ": drawn " << int(drawn[i]) << ", model " << int(c.expected[i]);
        }
    }
}
}
}
