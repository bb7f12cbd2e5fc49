// The nine-grid image by the geometry it appends: quads against nine_grid_model.py, the stretch
// and cut texts, colour gradients, the text-mode switch, and a polygon through the grid whose
// area shapely judges.
#include "tests/client/gui/ImageTestSupport.h"

#include "client/gui/GUIGeometryBuffer.h"
#include "client/gui/GUITextureTarget.h"
#include "tests/client/gui/CommandOutput.h"
#include "tests/client/gui/GUIGeometryTestSupport.h"
#include "tests/support/GoldenImageCompare.h"

#include "engine/rendercore/Material.h"
#include "engine/texture/Texture.h"

#include <CEGUI/GeometryBuffer.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/System.h>
#include <CEGUI/Vertex.h>
#include <CEGUI/XMLAttributes.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace GUI
{
namespace
{
// Each caller adds a command word and numbers after a space: "grid" prints the expected pieces,
// "area" the covered area of a polygon.
const std::string kNineGridModel = std::string("/usr/bin/python3 ") + PELORIN_NINE_GRID_MODEL;

// Keeps what images append.
class RecordingBuffer : public CEGUI::GeometryBuffer
{
public:
    // One recorded call. The vertices are copied out of the caller's array, so they can be read
    // after the image has finished drawing.
    struct Append
    {
        // Tells which overload was called: true for the one that passes a destination area.
        // destArea means something only then; otherwise it stays all zeros.
        bool freeForm = false;
        CEGUI::Rectf destArea{0, 0, 0, 0};
        CEGUI::Texture* texture = nullptr;
        std::vector<CEGUI::Vertex> vertices;
    };

    void draw() const override {}
    void setTranslation(const CEGUI::Vector3f&) override {}
    void setRotation(const CEGUI::Quaternion&) override {}
    void setPivot(const CEGUI::Vector3f&) override {}
    void setClippingRegion(const CEGUI::Rectf&) override {}
    void appendVertex(const CEGUI::Vertex& vertex) override { appendGeometry(&vertex, 1); }
    // The texture stored is the one active at this moment, so an image has to set its texture
    // before it appends.
    void appendGeometry(const CEGUI::Vertex* const vertices, CEGUI::uint count) override
    {
        appends.push_back({false, CEGUI::Rectf(0, 0, 0, 0), d_texture, {vertices, vertices + count}});
    }
    // Only the destination area and the vertices are kept; the second rectangle and the colours
    // are dropped.
    void appendGeometry(const CEGUI::Rectf& destArea, const CEGUI::Rectf&, const CEGUI::ColourRect&,
                        const CEGUI::Vertex* vertices, CEGUI::uint count) override
    {
        appends.push_back({true, destArea, d_texture, {vertices, vertices + count}});
    }
    void setActiveTexture(CEGUI::Texture* texture) override { d_texture = texture; }
    void reset() override { appends.clear(); }
    CEGUI::Texture* getActiveTexture() const override { return d_texture; }
    // Stays 0 whatever was appended. Tests have to look at appends, not at these counters.
    CEGUI::uint getVertexCount() const override { return 0; }
    CEGUI::uint getBatchCount() const override { return 0; }
    void setRenderEffect(CEGUI::RenderEffect*) override {}
    CEGUI::RenderEffect* getRenderEffect() override { return nullptr; }
    void setClippingActive(const bool) override {}
    bool isClippingActive() const override { return true; }

    std::vector<Append> appends;

private:
    CEGUI::Texture* d_texture = nullptr;
};

// A quad's rectangle and texture rectangle, from its first and third vertices.
struct Piece
{
    // Eight floats in the order the model prints them. piecesOf fills them by position and
    // expectPieces compares them by index, so a new or moved field means changing both, and
    // modelPieces too.
    float x0, y0, x1, y1, u0, v0, u1, v1;
};

// Turns each plain append into a Piece while checking that it is a flat, axis-aligned quad. The
// checks are EXPECT and not ASSERT because an ASSERT can't be used in a function that returns a
// value.
std::vector<Piece> piecesOf(const RecordingBuffer& buffer)
{
    std::vector<Piece> pieces;
    for (const RecordingBuffer::Append& append : buffer.appends)
    {
        EXPECT_FALSE(append.freeForm);
        EXPECT_EQ(append.vertices.size(), 6u);
        // An append of the wrong size has already been reported above; skipping it keeps the fixed
        // indices below within the vector.
        if (append.vertices.size() != 6)
            continue;
        // Vertices 0 and 2 are opposite corners, so these two give the whole rectangle. The loop
        // below then holds all six vertices to it, without tolerance.
        const CEGUI::Vertex& tl = append.vertices[0];
        const CEGUI::Vertex& br = append.vertices[2];
        pieces.push_back({tl.position.d_x, tl.position.d_y, br.position.d_x, br.position.d_y, tl.tex_coords.d_x,
                          tl.tex_coords.d_y, br.tex_coords.d_x, br.tex_coords.d_y});
        // The six corners in the order top-left, bottom-left, bottom-right, top-right, top-left, bottom-right.
        const float xs[6] = {tl.position.d_x, tl.position.d_x, br.position.d_x, br.position.d_x, tl.position.d_x,
                             br.position.d_x};
        const float ys[6] = {tl.position.d_y, br.position.d_y, br.position.d_y, tl.position.d_y, tl.position.d_y,
                             br.position.d_y};
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(append.vertices[std::size_t(i)].position.d_x, xs[i]) << i;
            EXPECT_EQ(append.vertices[std::size_t(i)].position.d_y, ys[i]) << i;
            EXPECT_EQ(append.vertices[std::size_t(i)].position.d_z, 0.0f) << i;
        }
    }
    return pieces;
}

// Runs the model and reads eight numbers per piece until the stream gives no more. Empty output
// gives an empty list, which is what a grid wholly outside its clip is compared with.
std::vector<Piece> modelPieces(const std::string& arguments)
{
    std::istringstream lines(GUITest::commandOutput(kNineGridModel + " grid " + arguments));
    std::vector<Piece> pieces;
    Piece p{};
    while (lines >> p.x0 >> p.y0 >> p.x1 >> p.y1 >> p.u0 >> p.v0 >> p.u1 >> p.v1)
        pieces.push_back(p);
    return pieces;
}

// Compares piece by piece at the same index, so the image has to append in the model's order as
// well as with its numbers. The size check comes first because the loop indexes both lists.
void expectPieces(const std::vector<Piece>& drawn, const std::vector<Piece>& expected)
{
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i)
    {
        SCOPED_TRACE("piece " + std::to_string(i));
        const float* a = &drawn[i].x0;
        const float* b = &expected[i].x0;
        for (int k = 0; k < 8; ++k)
            EXPECT_NEAR(a[k], b[k], 1e-5f) << k;
    }
}

// Writes the numbers with one space between them and none at the ends, so callers add their own
// separators. std::to_string gives six decimals: {3, 2} becomes "3.000000 2.000000".
std::string joined(std::initializer_list<float> values)
{
    std::string text;
    for (float v : values)
        text += (text.empty() ? "" : " ") + std::to_string(v);
    return text;
}

// Half the absolute cross product of two sides, so the winding does not matter: (0,0), (0,10),
// (10,0) gives |0 * 0 - 10 * 10| / 2 = 50. As no area is negative, overlapping triangles add up to
// more than the shape they cover.
float triangleArea(const CEGUI::Vertex& a, const CEGUI::Vertex& b, const CEGUI::Vertex& c)
{
    return 0.5f * std::fabs((b.position.d_x - a.position.d_x) * (c.position.d_y - a.position.d_y) -
                            (c.position.d_x - a.position.d_x) * (b.position.d_y - a.position.d_y));
}
}

// Gives each test a 64 x 64 texture named "grid" and a way to make images on it. With no renderer
// SetUp stops early and leaves m_texture null, so each test checks m_pRenderer before anything
// else and fails there.
class NineGridImageTest : public GUIImageTest
{
protected:
    void SetUp() override
    {
        GUIImageTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        // image() refers to this texture by the name "grid", so it has to exist before the first
        // image is made.
        m_texture = &CEGUI::System::getSingleton().getRenderer()->createTexture("grid", CEGUI::Sizef(64, 64));
    }

    // An image over the texture's area with the attributes' stretch texts.
    std::unique_ptr<NineGridImage> image(const CEGUI::Rectf& area, const char* stretch = nullptr,
                                         const char* cutStretch = nullptr)
    {
        // Builds the image from attributes, as if read from XML. The area is cut to whole numbers
        // by int(), so pass whole texels.
        CEGUI::XMLAttributes attributes;
        attributes.add("name", "grid/image");
        attributes.add("texture", "grid");
        attributes.add("xPos", CEGUI::PropertyHelper<int>::toString(int(area.left())));
        attributes.add("yPos", CEGUI::PropertyHelper<int>::toString(int(area.top())));
        attributes.add("width", CEGUI::PropertyHelper<int>::toString(int(area.getWidth())));
        attributes.add("height", CEGUI::PropertyHelper<int>::toString(int(area.getHeight())));
        // A null text leaves the attribute out altogether, which makes an image without a grid of
        // its own.
        if (stretch != nullptr)
            attributes.add("stretch", stretch);
        if (cutStretch != nullptr)
            attributes.add("StaticImageCutStretch", cutStretch);
        return std::make_unique<NineGridImage>(attributes);
    }

    CEGUI::Texture* m_texture = nullptr;
};

TEST_F(NineGridImageTest, TheGridLaysCornersAtOneTexelPerPixelAndStretchesTheRest)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const CEGUI::ColourRect white(CEGUI::Colour(1, 1, 1, 1));
    struct Case
    {
        // Shown in the trace of a failing case.
        const char* what;
        const char* stretch;
        CEGUI::Rectf dest;
        // Says whether clip is handed to the image at all; where false, clip is unused and the
        // image gets a null pointer.
        bool clipped;
        CEGUI::Rectf clip;
        CEGUI::Vector2f offset;
        // The same numbers as the stretch text, in the same order, because the model takes them
        // already parsed. Negative ones are passed on unchanged, so the model has to treat them as
        // none too.
        ZEPH::Vector4 insets;
        // Columns times rows that have any size. Insets of 10 on a 12 x 12 area leave no middle,
        // so 2 x 2 = 4. With "30, 0, 10, 0" the first and third numbers exceed a width of 20, so
        // the middle column vanishes and 2 remain. The clip from 50 to 300 and -10 to 60 still
        // gives 9, since the grid is laid over the visible 150 x 60; cutting a grid of the full
        // 200 x 100 would leave only 4.
        std::size_t pieces;
    } cases[] = {
        {"nine pieces", "10, 10, 10, 10", {0, 0, 200, 100}, false, {}, {0, 0}, {10, 10, 10, 10}, 9},
        {"corners only", "10 10 10 10", {20, 30, 32, 42}, false, {}, {0, 0}, {10, 10, 10, 10}, 4},
        {"middle row", "20,0,0,0", {0, 0, 200, 100}, false, {}, {0, 0}, {20, 0, 0, 0}, 2},
        {"negative as none", "-5, 10, -5, 10", {0, 0, 200, 100}, false, {}, {0, 0}, {-5, 10, -5, 10}, 3},
        {"uneven insets share the room", "30, 0, 10, 0", {0, 0, 20, 50}, false, {}, {0, 0}, {30, 0, 10, 0}, 2},
        {"over the visible part", "10, 10, 10, 10", {0, 0, 200, 100}, true, {50, -10, 300, 60}, {0, 0},
         {10, 10, 10, 10}, 9},
        {"clipped, then offset", "10, 10, 10, 10", {0, 0, 200, 100}, true, {50, -10, 300, 60}, {5, 7},
         {10, 10, 10, 10}, 9},
        {"outside the clip", "10, 10, 10, 10", {0, 0, 200, 100}, true, {300, 0, 400, 60}, {0, 0},
         {10, 10, 10, 10}, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // A new image for each case, so an offset set here does not reach the next one.
        std::unique_ptr<NineGridImage> grid = image(CEGUI::Rectf(0, 0, 64, 64), test.stretch);
        grid->setOffset(test.offset);
        RecordingBuffer buffer;
        grid->render(buffer, test.dest, test.clipped ? &test.clip : nullptr, white);
        const std::vector<Piece> drawn = piecesOf(buffer);
        // Four dashes stand in for a missing clip, so that the offset and the insets keep their
        // places in the model's arguments.
        const std::string clip = test.clipped ? joined({test.clip.left(), test.clip.top(), test.clip.right(),
                                                        test.clip.bottom()})
                                              : "- - - -";
        // The order is destination, clip, offset, insets, then the fixed numbers for the 64 x 64
        // image and texture.
        expectPieces(drawn, modelPieces(joined({test.dest.left(), test.dest.top(), test.dest.right(),
                                                test.dest.bottom()}) +
                                        " " + clip + " " + joined({test.offset.d_x, test.offset.d_y}) + " " +
                                        joined({test.insets.x, test.insets.y, test.insets.z, test.insets.w}) +
                                        " 0 0 64 64 64 64"));
        // The count is written by hand in the table, a check that does not depend on the model's
        // answer.
        EXPECT_EQ(drawn.size(), test.pieces);
        for (const RecordingBuffer::Append& append : buffer.appends)
            EXPECT_EQ(append.texture, m_texture);
    }

    // The first case's numbers as the grid promises them.
    std::unique_ptr<NineGridImage> grid = image(CEGUI::Rectf(0, 0, 64, 64), "10, 10, 10, 10");
    RecordingBuffer buffer;
    grid->render(buffer, CEGUI::Rectf(0, 0, 200, 100), nullptr, white);
    const std::vector<Piece> drawn = piecesOf(buffer);
    // Pieces run row by row from the top left: 0 is a corner, 1 the top middle, 3 the left middle
    // and 4 the centre. The indices below need all nine.
    ASSERT_EQ(drawn.size(), 9u);
    EXPECT_FLOAT_EQ((drawn[0].x1 - drawn[0].x0), 10.0f);
    // Texture coordinates are fractions of the texture, so times 64 gives texels: 10 texels on 10
    // pixels, one to one.
    EXPECT_FLOAT_EQ((drawn[0].u1 - drawn[0].u0) * 64, 10.0f);
    // 200 - 10 - 10 = 180 across, and below 100 - 10 - 10 = 80 down.
    EXPECT_FLOAT_EQ(drawn[1].x1 - drawn[1].x0, 180.0f);
    EXPECT_FLOAT_EQ(drawn[3].y1 - drawn[3].y0, 80.0f);
    // The centre takes the texels left between the insets, 64 - 10 - 10 = 44 each way, and spreads
    // them over 180 x 80 pixels.
    EXPECT_FLOAT_EQ((drawn[4].u1 - drawn[4].u0) * 64, 44.0f);
    EXPECT_FLOAT_EQ((drawn[4].v1 - drawn[4].v0) * 64, 44.0f);
}

TEST_F(NineGridImageTest, StretchAndCutTextsApplyUnlessTheImageHasItsOwn)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const CEGUI::ColourRect white(CEGUI::Colour(1, 1, 1, 1));
    const CEGUI::Rectf dest(0, 0, 100, 100);
    // Hands the stretch and cut texts over at drawing time, not as attributes. The image is taken
    // as const and the buffer is new for each call, so one image can be drawn again with other
    // texts.
    auto drawnWith = [&](const NineGridImage& img, const char* stretch, const char* cut) {
        RecordingBuffer buffer;
        img.renderStretchCut(buffer, dest, nullptr, white, stretch, cut);
        return piecesOf(buffer);
    };

    // plain has no stretch attribute and own has insets of 10. Both draw nine pieces with
    // "5,5,5,5", so only the width of the first corner, 5 or 10, tells whose insets were used.
    const std::unique_ptr<NineGridImage> plain = image(CEGUI::Rectf(0, 0, 64, 64));
    const std::unique_ptr<NineGridImage> own = image(CEGUI::Rectf(0, 0, 64, 64), "10 10 10 10");
    // A stretch text makes a grid of an image without one; an image's own grid wins.
    std::vector<Piece> drawn = drawnWith(*plain, "5,5,5,5", "");
    ASSERT_EQ(drawn.size(), 9u);
    EXPECT_FLOAT_EQ(drawn[0].x1, 5.0f);
    drawn = drawnWith(*own, "5,5,5,5", "");
    ASSERT_EQ(drawn.size(), 9u);
    EXPECT_FLOAT_EQ(drawn[0].x1, 10.0f);
    // Three numbers are no grid: one quad over the whole area.
    for (const char* text : {"1, 2, 3", "a b c d", ""})
    {
        SCOPED_TRACE(text);
        drawn = drawnWith(*plain, text, "");
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_FLOAT_EQ(drawn[0].x1, 100.0f);
        EXPECT_FLOAT_EQ(drawn[0].u1, 1.0f);
    }

    // A cut on a file image shows texels 4 to 28; one whose own cut stretch is set ignores it.
    CEGUI::Texture& file = CEGUI::System::getSingleton().getRenderer()->createTexture("file", CEGUI::Sizef(32, 32));
    // Made by name instead of from attributes, so the texture and the area have to be set before
    // it is drawn.
    NineGridImage fileImage("file");
    fileImage.setTexture(&file);
    fileImage.setArea(CEGUI::Rectf(0, 0, 32, 32));
    drawn = drawnWith(fileImage, "", "4, 4, 4, 4");
    ASSERT_EQ(drawn.size(), 1u);
    // The cut takes 4 texels from each side of 32, so u runs from 4 / 32 = 0.125 and v ends at 28
    // / 32 = 0.875.
    EXPECT_FLOAT_EQ(drawn[0].u0 * 32, 4.0f);
    EXPECT_FLOAT_EQ(drawn[0].v1 * 32, 28.0f);
    // The temporary image lives until the end of this statement, and drawnWith returns its pieces
    // by value, so nothing refers to it afterwards.
    drawn = drawnWith(*image(CEGUI::Rectf(0, 0, 32, 32), nullptr, "1 1 1 1"), "", "4, 4, 4, 4");
    ASSERT_EQ(drawn.size(), 1u);
    // Neither cut shows: u starts at 0, not at 1 or 4 texels, and ends at the image's full 32 of
    // the texture's 64.
    EXPECT_FLOAT_EQ(drawn[0].u0, 0.0f);
    EXPECT_FLOAT_EQ(drawn[0].u1 * 64, 32.0f);
    // The cut is measured from the texture's origin, not from the image's place on it.
    drawn = drawnWith(*image(CEGUI::Rectf(16, 16, 48, 48)), "", "4 4 4 4");
    ASSERT_EQ(drawn.size(), 1u);
    // The image lies on texels 16 to 48 and is 32 wide, so the cut gives 4 to 32 - 4 = 28, where
    // counting from the image's own place would give 20 to 44.
    EXPECT_FLOAT_EQ(drawn[0].u0 * 64, 4.0f);
    EXPECT_FLOAT_EQ(drawn[0].u1 * 64, 28.0f);
}

TEST_F(NineGridImageTest, AVerticalGradientSpansTheWholeGrid)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Alpha falls to a half while red and blue swap fully, so that each channel has its own slope
    // to check.
    const CEGUI::Colour top(1, 0, 0, 1), bottom(0, 0, 1, 0.5f);
    const CEGUI::ColourRect gradient(top, top, bottom, bottom);
    // The top and bottom insets differ, which puts the inner edges at y = 20 and y = 70 and not
    // evenly about the middle.
    const std::unique_ptr<NineGridImage> grid = image(CEGUI::Rectf(0, 0, 64, 64), "10, 20, 10, 30");
    RecordingBuffer buffer;
    grid->render(buffer, CEGUI::Rectf(0, 0, 200, 100), nullptr, gradient);
    ASSERT_EQ(buffer.appends.size(), 9u);
    for (const RecordingBuffer::Append& append : buffer.appends)
        for (const CEGUI::Vertex& v : append.vertices)
        {
            // The area starts at 0 and is 100 high, so this is the fraction of the way down. At y
            // = 20 red is 0.8, blue 0.2 and alpha 0.9; a gradient restarted in each piece would
            // already be fully blue at the lower edge of the top row.
            const float f = v.position.d_y / 100.0f;
            SCOPED_TRACE(std::to_string(v.position.d_x) + ", " + std::to_string(v.position.d_y));
            EXPECT_NEAR(v.colour_val.getRed(), 1.0f - f, 1e-5f);
            EXPECT_NEAR(v.colour_val.getBlue(), f, 1e-5f);
            EXPECT_NEAR(v.colour_val.getAlpha(), 1.0f - 0.5f * f, 1e-5f);
        }
}

TEST_F(NineGridImageTest, ImagesDrawOutOfTheBuffersTextModeAndRestoreIt)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const CEGUI::ColourRect white(CEGUI::Colour(1, 1, 1, 1));
    CEGUI::Renderer& renderer = *CEGUI::System::getSingleton().getRenderer();
    // The cast to a reference throws if the renderer makes another kind of buffer, so the calls
    // below have the client's own type.
    auto& buffer = dynamic_cast<GUIGeometryBuffer&>(renderer.createGeometryBuffer());
    // One pass for the grid and one for the single quad. The cast gives the list's null the same
    // type as its text, which the deduction of the list needs.
    for (const char* stretch : {"10 10 10 10", static_cast<const char*>(nullptr)})
    {
        SCOPED_TRACE(stretch != nullptr ? stretch : "plain");
        // Emptied first, so that the records looked at below come from this pass alone.
        buffer.reset();
        buffer.setTextMode(true);
        image(CEGUI::Rectf(0, 0, 64, 64), stretch)->render(buffer, CEGUI::Rectf(0, 0, 200, 100), nullptr, white);
        // With no quads the loop below would check nothing and still pass.
        ASSERT_FALSE(buffer.getQuads().empty());
        for (const GUIGeometryBuffer::QuadRecord& quad : buffer.getQuads())
            EXPECT_FALSE(quad.textMode);
        EXPECT_TRUE(buffer.isTextMode());
    }
    // Restoring means putting back the earlier value: a buffer that was not in text mode must not
    // end up in it.
    buffer.setTextMode(false);
    image(CEGUI::Rectf(0, 0, 64, 64), "10 10 10 10")->render(buffer, CEGUI::Rectf(0, 0, 200, 100), nullptr, white);
    EXPECT_FALSE(buffer.isTextMode());
    renderer.destroyGeometryBuffer(buffer);
}

TEST_F(NineGridImageTest, APolygonThroughTheGridCoversItsPartInside)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const CEGUI::ColourRect white(CEGUI::Colour(1, 1, 1, 1));
    const CEGUI::Rectf dest(0, 0, 200, 100);
    struct Case
    {
        const char* what;
        // Points in the destination's coordinates, before the offset. The triangle reaches outside
        // the grid and has to be cut at its border; the arrow lies wholly inside but is concave,
        // so treating it as convex would cover too much.
        std::vector<CEGUI::Vector2f> polygon;
    } cases[] = {
        {"a triangle across the border", {{-20, 50}, {220, 110}, {150, -30}}},
        {"a concave arrow", {{10, 10}, {40, 90}, {100, 40}, {160, 90}, {190, 10}, {100, 30}}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        const std::unique_ptr<NineGridImage> grid = image(CEGUI::Rectf(0, 0, 64, 64), "10, 10, 10, 10");
        grid->setOffset(CEGUI::Vector2f(3, 2));
        RecordingBuffer buffer;
        // The offset is not added to the polygon here; the image has to apply it to the polygon
        // and the grid alike.
        grid->renderPolygon(buffer, test.polygon, dest, nullptr, white);
        ASSERT_FALSE(buffer.appends.empty());
        float drawnArea = 0.0f;
        for (const RecordingBuffer::Append& append : buffer.appends)
        {
            EXPECT_TRUE(append.freeForm);
            // The loop below reads three vertices at a time, so a count that is no multiple of 3
            // ends the test first.
            ASSERT_EQ(append.vertices.size() % 3, 0u);
            // Unsigned areas are summed over all appends: a part drawn twice makes the sum too
            // large, a gap makes it too small.
            for (std::size_t i = 0; i < append.vertices.size(); i += 3)
                drawnArea += triangleArea(append.vertices[i], append.vertices[i + 1], append.vertices[i + 2]);
            for (const CEGUI::Vertex& v : append.vertices)
            {
                // Each append has to stay inside the destination area it names itself, give or
                // take a thousandth of a pixel for rounding.
                EXPECT_GE(v.position.d_x, append.destArea.left() - 1e-3f);
                EXPECT_LE(v.position.d_x, append.destArea.right() + 1e-3f);
                EXPECT_GE(v.position.d_y, append.destArea.top() - 1e-3f);
                EXPECT_LE(v.position.d_y, append.destArea.bottom() + 1e-3f);
            }
        }
        // The polygon moves with the image's offset, as the grid does.
        std::string points;
        // The first point of the triangle, (-20, 50), goes to the model as (-17, 52), and the
        // rectangle 0 0 200 100 as 3 2 203 102.
        for (const CEGUI::Vector2f& p : test.polygon)
            points += " " + joined({p.d_x + 3, p.d_y + 2});
        const std::string expected = GUITest::commandOutput(kNineGridModel + " area 3 2 203 102 --polygon" + points);
        // std::stof throws on text without a number, so an empty answer is caught here with a
        // plain failure.
        ASSERT_FALSE(expected.empty());
        EXPECT_NEAR(drawnArea, std::stof(expected), 0.05f);
    }
}

TEST_F(NineGridImageTest, DrawnIntoATargetTheGridKeepsItsCornersAndStretchesItsMiddle)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Each of the nine parts of the 64 x 64 texture (10 texels from each side) has its own colour,
    // and the centre a 4-texel checker, so a corner drawn stretched or a centre squeezed shows.
    std::vector<std::uint8_t> texels;
    // Texels 0 to 9 are part 0, 10 to 53 part 1 and 54 to 63 part 2, the same split as insets of
    // 10 on 64. The two have to change together.
    const auto part = [](int t) { return t < 10 ? 0 : t < 54 ? 1 : 2; };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const int cx = part(x), cy = part(y);
            // Whole-number division makes squares of 4 texels: x = 12, y = 16 gives 3 + 4 = 7, odd
            // and so dark. The checker shows in the blue channel only.
            const bool dark = cx == 1 && cy == 1 && ((x / 4 + y / 4) % 2) == 1;
            // Red tells the column and green the row, each 40, 140 or 240, so no two of the nine
            // parts look alike.
            texels.insert(texels.end(), {std::uint8_t(40 + cx * 100), std::uint8_t(40 + cy * 100),
                                         std::uint8_t(dark ? 40 : 230), 255});
        }
    auto& texture = static_cast<GUITexture&>(renderer().createTexture("painted"));
    texture.loadFromMemory(texels.data(), CEGUI::Sizef(64, 64), CEGUI::Texture::PF_RGBA);
    texture.getTexture()->setSamplerState(material(ZEPH::GUIMaterial_CullNoneLineSample)->getSamplerState(0), 0);
    NineGridImage grid("painted");
    grid.setTexture(&texture);
    grid.setArea(CEGUI::Rectf(0, 0, 64, 64));

    auto& target = *static_cast<GUITextureTarget*>(renderer().createTextureTarget());
    // The size is shared by the camera, the clip polygon and the read-back below. The 200 x 100
    // grid sits in its middle, with 28 pixels free at the left and right and 14 above and below.
    target.declareRenderSize(CEGUI::Sizef(256, 128));
    GUITest::useUICamera(gui(), 256, 128);
    auto& buffer = static_cast<GUIGeometryBuffer&>(renderer().createGeometryBuffer());
    // Covers the whole target, so the clip polygon takes nothing away from the grid.
    buffer.setClipPolygon({{0, 0}, {0, 128}, {256, 128}, {256, 0}});
    grid.renderStretch(buffer, CEGUI::Rectf(28, 14, 228, 114), nullptr, CEGUI::ColourRect(CEGUI::Colour(1, 1, 1, 1)),
                       "10, 10, 10, 10");
    // Clearing comes before drawing, or it would wipe the grid, and the pixels are read only once
    // the target is deactivated.
    target.activate();
    target.clear();
    target.draw(buffer);
    target.deactivate();

    const std::string rgba = pixels(static_cast<GUITexture&>(target.getTexture()));
    // Four bytes per pixel, 131072 in all. The comparison below relies on full rows.
    ASSERT_EQ(rgba.size(), 256u * 128u * 4u);
    const std::vector<std::uint8_t> rows(rgba.begin(), rgba.end());
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_NINE_GRID_GOLDENS) + "/nine-grid.png",
                                           std::string(PELORIN_NINE_GRID_DRAWN) + "/nine-grid.ppm",
                                           TestSupport::rgbRowsFromTop(rows, 256, 128), 256, 128, "1%", 0));
    renderer().destroyGeometryBuffer(buffer);
    renderer().destroyTextureTarget(&target);
}

TEST(NineGridImage, EarClippingCoversAConcavePolygonWithoutOverlap)
{
    // Wound so that its convex corners turn the way the ears are looked for.
    const std::vector<CEGUI::Vector2f> arrow = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 5}};
    // Needs neither a renderer nor an image, so this is a plain TEST outside the fixture.
    const std::vector<CEGUI::Vector2f> triangles = NineGridImage::triangulate(arrow);
    // A simple polygon of n corners splits into n - 2 triangles: 5 corners give 3 triangles, or 9
    // points.
    ASSERT_EQ(triangles.size(), 9u);
    float area = 0.0f;
    for (std::size_t i = 0; i < triangles.size(); i += 3)
    {
        CEGUI::Vertex a, b, c;
        a.position = CEGUI::Vector3f(triangles[i].d_x, triangles[i].d_y, 0);
        b.position = CEGUI::Vector3f(triangles[i + 1].d_x, triangles[i + 1].d_y, 0);
        c.position = CEGUI::Vector3f(triangles[i + 2].d_x, triangles[i + 2].d_y, 0);
        // The triangles have to add up to the polygon without overlap. A fan from the first corner
        // would also have three triangles, but with 50 + 50 + 25 = 125 it would cover the notch.
        area += triangleArea(a, b, c);
    }
    // The square less the notch of 25.
    EXPECT_FLOAT_EQ(area, 75.0f);
    // Fewer than three points hold no triangle; the answer is an empty list, not an error.
    EXPECT_TRUE(NineGridImage::triangulate({{0, 0}, {1, 1}}).empty());
}
}
