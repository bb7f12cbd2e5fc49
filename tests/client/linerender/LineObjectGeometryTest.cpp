/*
 * Builds lines from known curve points, runs a frame and checks the resulting vertex bytes,
 * indices and texture coordinates. The expected bytes come from a Python packer given the same
 * points, so the vertex layout is held against a second implementation. Each segment owns four
 * vertices of 52 bytes and six indices, so n points give 4 * (n - 1) vertices; the numbers in the
 * tests follow from that.
 */
#include "tests/client/linerender/LineRendererTestSupport.h"

#include <cfloat>
#include <cstdio>
#include <sstream>
#include <string>

namespace QUADRON
{
namespace
{
// The bytes Python's struct packs for the world points of a line, as hex.
std::string packedByPython(const std::vector<ZEPH::Vector3>& points, float repeat, float width,
                           const ZEPH::Color& color)
{
    std::ostringstream json;
    // Nine significant digits identify any float exactly; the stream's default of six would make
    // some bytes differ.
    json.precision(9);
    json << "{\"points\": [";
    for (std::size_t i = 0; i < points.size(); ++i)
        json << (i ? ", " : "") << "[" << points[i].x << ", " << points[i].y << ", " << points[i].z << "]";
    json << "], \"repeat\": " << repeat << ", \"width\": " << width << ", \"color\": [" << color.r << ", " << color.g
         << ", " << color.b << ", " << color.a << "]}";
    // The single quotes keep the shell away from the brackets and double quotes of the JSON, which
    // holds just fixed names and numbers and so no single quote of its own.
    const std::string command = std::string("python3 ") + PELORIN_LINE_VERTEX_PACKER + " '" + json.str() + "'";
    std::string hex;
    // If the command cannot be started the result stays empty and the caller's comparison fails.
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char chunk[4096];
        while (std::fgets(chunk, sizeof(chunk), pipe) != nullptr)
            hex += chunk;
        pclose(pipe);
    }
    // The packer's closing newline is no part of the hex and would spoil the comparison.
    while (!hex.empty() && hex.back() == '\n')
        hex.pop_back();
    return hex;
}

// Two lower-case digits per byte, high half first, as the packer writes them: 128 becomes "80".
std::string hexOf(const std::vector<std::uint8_t>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : bytes)
    {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// Reads the float at byte 12 of a 52-byte vertex; vertex 2 has it at 2 * 52 + 12 = 116. Copying
// avoids a misaligned float read. There is no range check, so callers assert the buffer size
// first.
float uOf(const std::vector<std::uint8_t>& bytes, std::size_t vertex)
{
    float u = 0.0f;
    std::memcpy(&u, bytes.data() + vertex * 52 + 12, 4);
    return u;
}

// The segments are 1 and 2 long, 3 together, so the middle point lies a third of the way along.
const std::vector<ZEPH::Vector3> kThreePoints = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
}

TEST_F(LineRendererTest, ThreePointsUploadEightVerticesAsPythonPacksThemAndTwoQuads)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto curve = std::make_shared<CountingCurve>();
    curve->points = kThreePoints;
    LineRenderer* node = line(curve);
    // 1.2 and -0.1 lie outside 0 to 1 to show the clamping, and 0.5 * 255 = 127.5 shows rounding
    // up to 128, hex 80.
    const ZEPH::Color colour{1.2f, 0.5f, -0.1f, 1.0f};
    node->setColor(colour);
    node->setWidth(0.25f);
    node->updateRender();

    const std::vector<std::uint8_t> bytes = vertexBytes(node);
    ASSERT_EQ(bytes.size(), 8u * 52u);
    EXPECT_EQ(hexOf(bytes), packedByPython(kThreePoints, 3.0f, 0.25f, colour));
    // The colour clamps and rounds to ff 80 00 ff.
    EXPECT_EQ(hexOf({bytes.begin() + 48, bytes.begin() + 52}), "ff8000ff");
    // The second quad starts at vertex 4 and does not reuse 2 and 3, although both quads meet at
    // the middle point.
    EXPECT_EQ(indices(node), (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(node->getLineObject()->getRenderInput()->indexCount, 12u);
    EXPECT_EQ(node->getLineObject()->getRenderInput()->vertexStride, 52u);
    EXPECT_EQ(node->getLineObject()->getRenderInput()->vertexBuffer->getUsage(), 6u);
}

TEST_F(LineRendererTest, TextureCoordinatesRunOverTheRepeatLengthMeasuredBeforeTheTransform)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        const char* name;
        float segmentLength;
        float scale;
        float repeat;
        std::array<float, 3> u; // at the first, second and third point
    };
    // The points lie 0, 1 and 3 along the line. Segment length 0 repeats over the whole 3, and 0.5
    // gives 0, 2 and 6. Scaling by 2 stretches the distances to 0, 2 and 6 while the repeat stays
    // 3, hence 0, 2/3 and 2.
    const Case cases[] = {
        {"whole line", 0.0f, 1.0f, 3.0f, {0.0f, 1.0f / 3.0f, 1.0f}},
        {"segment length 0.5", 0.5f, 1.0f, 0.5f, {0.0f, 2.0f, 6.0f}},
        {"scaled by 2", 0.0f, 2.0f, 3.0f, {0.0f, 2.0f / 3.0f, 2.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto curve = std::make_shared<CountingCurve>();
        curve->points = kThreePoints;
        LineRenderer* node = line(curve);
        node->setScale({c.scale, c.scale, c.scale});
        node->setSegmentLength(c.segmentLength);
        node->updateRender();
        const std::vector<std::uint8_t> bytes = vertexBytes(node);
        ASSERT_EQ(bytes.size(), 8u * 52u);
        EXPECT_FLOAT_EQ(uOf(bytes, 0), c.u[0]);
        // Vertex 2 ends the first segment and vertex 4 starts the second. Both sit at the middle
        // point, so the texture runs on without a jump.
        EXPECT_FLOAT_EQ(uOf(bytes, 2), c.u[1]);
        EXPECT_FLOAT_EQ(uOf(bytes, 4), c.u[1]);
        EXPECT_FLOAT_EQ(uOf(bytes, 7), c.u[2]);
        // The packer takes world points, so the node's scale is applied here by hand.
        std::vector<ZEPH::Vector3> world;
        for (const ZEPH::Vector3& p : kThreePoints)
            world.push_back(p * c.scale);
        // Python's packing holds the mirrored far neighbours at both ends too.
        EXPECT_EQ(hexOf(bytes), packedByPython(world, c.repeat, 1.0f, ZEPH::Color(1, 1, 1, 1)));
    }
}

TEST_F(LineRendererTest, ALineWhosePointsCoincideGetsUZeroInsteadOfNaN)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto curve = std::make_shared<CountingCurve>();
    // The line's length is 0, so dividing by it would give 0 / 0. NaN equals nothing, so the
    // comparison with 0 below would catch it.
    curve->points = {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}};
    LineRenderer* node = line(curve);
    node->updateRender();
    const std::vector<std::uint8_t> bytes = vertexBytes(node);
    ASSERT_EQ(bytes.size(), 8u * 52u);
    for (std::size_t v = 0; v < 8; ++v)
        EXPECT_EQ(uOf(bytes, v), 0.0f) << "vertex " << v;
}

TEST_F(LineRendererTest, ACurveBeyondTheSixteenBitIndicesKeepsItsFirstPointsAndLogsOnce)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto curve = std::make_shared<CountingCurve>();
    // Version -1 rebuilds at each frame, so the second frame meets the oversized curve again and a
    // repeated log would be counted.
    curve->version = -1;
    for (std::size_t i = 0; i < LineObject::MaxPoints + 5; ++i)
        curve->points.push_back({float(i), 0.0f, 0.0f});
    LineRenderer* node = line(curve);
    node->updateRender();
    node->updateRender();
    const ZEPH::RenderInput* input = node->getLineObject()->getRenderInput();
    EXPECT_EQ(input->vertexCount, 4u * (LineObject::MaxPoints - 1));
    // The 10928 points logged are MaxPoints + 5, so 10923 are kept: 10922 segments of 6 indices
    // make 65532. One more segment would pass 65535. The last quad starts at 43684 and ends at
    // 43687.
    EXPECT_EQ(input->indexCount, 65532u);
    EXPECT_EQ(indices(node).back(), 43687u);
    int reports = 0;
    for (const std::string& text : loggedTexts())
        reports += text.find("LineRenderer: a curve of 10928 points") != std::string::npos;
    EXPECT_EQ(reports, 1);
}
}
