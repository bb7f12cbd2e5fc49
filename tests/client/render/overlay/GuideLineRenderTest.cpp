// Guide lines: the arrows' corners against guide_line_model.py, and the lines that draw nothing.
#include "client/render/overlay/GuideLineRender.h"
#include "engine/tesspass/TessRenderables.h"
#include "tests/client/objectrender/ObjectRenderTestSupport.h"
#include "tests/support/ModelCases.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace QUADRON
{
namespace
{
// One record of the model's file: the line to draw, where the eye is, and the quads and corners
// expected. The texture is not part of it, so the test fills that in before drawing.
struct ModelCase
{
    std::string name;
    std::string kind;
    GuideLineRender::ArrowLine line;
    ZEPH::Vector3 eye;
    float phase = 0.0f;
    std::size_t count = 0;
    // x, y, z, u, v of every corner.
    std::vector<std::array<float, 5>> corners;
};

// A "case" record opens a new entry, and the "count" and "corner" records after it go to the
// latest one. A file must therefore begin with a "case": back() on an empty vector is undefined.
std::vector<ModelCase> readModelCases()
{
    std::vector<ModelCase> cases;
    TestSupport::readModelRecords(PELORIN_GUIDE_LINE_CASES, [&cases](const std::string& key, std::istringstream& in) {
        if (key == "case")
        {
            ModelCase& c = cases.emplace_back();
            // Both are read as floats and converted below, so a count written as 4.0 parses whole.
            // Read as an integer it would stop at the point and shift every field after it.
            float face = 0.0f;
            float count = 0.0f;
            in >> c.name >> c.kind >> c.line.start.x >> c.line.start.y >> c.line.start.z >> c.line.end.x >>
                c.line.end.y >> c.line.end.z >> c.phase >> c.line.speed >> c.line.partialTick >> c.line.spacing >>
                count >> c.line.maxLength >> face >> c.eye.x >> c.eye.y >> c.eye.z;
            c.line.maxCount = std::int32_t(count);
            c.line.faceCamera = face != 0.0f;
            // The record has no flag for animation; a speed other than 0 stands for it.
            c.line.animate = c.line.speed != 0.0f;
        }
        else if (key == "count")
            in >> cases.back().count;
        else if (key == "corner")
        {
            std::array<float, 5>& corner = cases.back().corners.emplace_back();
            for (float& value : corner)
                in >> value;
        }
    });
    return cases;
}

class GuideLineRenderTest : public ObjectRenderTest
{
protected:
    // Uses the fixture's atlas as texture, because quadsDrawn() looks up the batch by that same
    // atlas. The start and the spacing keep their defaults.
    GuideLineRender::ArrowLine lineTo(const ZEPH::Vector3& end)
    {
        GuideLineRender::ArrowLine line;
        line.end = end;
        line.texture = &atlas;
        return line;
    }
    // The quads written this frame.
    std::uint16_t quadsDrawn() { return manager->getStandardRenderableClamped(&atlas, 1)->quadCount; }

    // Keeps its phases from one call to the next within a test; each test gets a new fixture and
    // so starts from fresh ones.
    GuideLineRender guides;
};
}

TEST_F(GuideLineRenderTest, ArrowCornersFollowTheModel)
{
    const std::vector<ModelCase> cases = readModelCases();
    // Without this an empty case file would leave the loop with nothing to do, and the test would
    // pass.
    ASSERT_EQ(cases.size(), 4u);
    for (const ModelCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Empties the batch of the case before, since its quad count is compared with this case's
        // count alone.
        manager->clear();
        // A renderer per case, so no arrow or path phase carries over from the one before.
        GuideLineRender fresh;
        fresh.setEye(c.eye);
        // The cases are const, so a lambda called on the spot copies the line and gives the copy
        // its texture. The "path" kind goes through the path call, every other kind through the
        // arrow call.
        const std::int32_t drawn = c.kind == "path" ? fresh.renderPathLine(7, [&] {
            GuideLineRender::ArrowLine line = c.line;
            line.texture = &atlas;
            return line;
        }())
                                                    : fresh.renderArrowLine([&] {
                                                          GuideLineRender::ArrowLine line = c.line;
                                                          line.texture = &atlas;
                                                          return line;
                                                      }());
        ASSERT_EQ(std::size_t(drawn), c.count);
        ZEPH::StandardRenderable* batch = manager->getStandardRenderableClamped(&atlas, 1);
        ASSERT_EQ(batch->quadCount, c.count);
        for (std::size_t corner = 0; corner < c.corners.size(); ++corner)
        {
            // A corner is 24 bytes: position at 0, colour at 12, UV at 16. Read as six floats,
            // element 3 is the colour's bits, which is why it is left out of the comparison below
            // and read again as an integer. Corner 5, the second of the second quad, starts at
            // byte 120.
            float vertex[6];
            std::memcpy(vertex, batch->quads + corner * 24, 24);
            std::uint32_t colour = 0;
            std::memcpy(&colour, batch->quads + corner * 24 + 12, 4);
            EXPECT_EQ(colour, 0xFFFFFFFFu);
            const float got[5] = {vertex[0], vertex[1], vertex[2], vertex[4], vertex[5]};
            for (int i = 0; i < 5; ++i)
                EXPECT_NEAR(got[i], c.corners[corner][std::size_t(i)], 2e-4f) << "corner " << corner << " field " << i;
        }
    }
}

TEST_F(GuideLineRenderTest, AShortLineDrawsOnlyWhenForcedAndAPathLineNever)
{
    GuideLineRender::ArrowLine line = lineTo(ZEPH::Vector3(0.0f, 0.0f, 2.4f));
    line.spacing = 0.5f;
    EXPECT_EQ(guides.renderArrowLine(line), 0);
    EXPECT_EQ(guides.renderPathLine(1, line), 0);
    line.force = true;
    EXPECT_EQ(guides.renderArrowLine(line), 4);
    EXPECT_EQ(guides.renderPathLine(1, line), 0);
    // Nothing clears the batch between the four calls, so a total of 4 means the forced arrow call
    // alone wrote quads.
    EXPECT_EQ(quadsDrawn(), 4);
}

TEST_F(GuideLineRenderTest, TheCountLimitsArrowsOnlyWhenAboveZero)
{
    GuideLineRender::ArrowLine line = lineTo(ZEPH::Vector3(0.0f, 0.0f, 15.0f));
    struct Case
    {
        std::int32_t maxCount;
        std::int32_t arrows;
        std::int32_t paths;
    };
    // 15 units at spacing 1: arrows every 1.1 from 0.5, paths every 1 from 0.5.
    for (const Case& c : {Case{0, 14, 15}, Case{-3, 14, 15}, Case{4, 4, 4}, Case{100, 14, 15}})
    {
        SCOPED_TRACE(c.maxCount);
        // Arrows fit at 0.5, 1.6 and so on up to 0.5 + 13 * 1.1 = 14.8, which makes 14; paths fit
        // at 0.5 to 14.5, which makes 15. A count of 0 or -3 sets no limit, 4 cuts both short, and
        // 100 is more than fits.
        line.maxCount = c.maxCount;
        EXPECT_EQ(guides.renderArrowLine(line), c.arrows);
        EXPECT_EQ(guides.renderPathLine(2, line), c.paths);
    }
}

TEST_F(GuideLineRenderTest, ASpacingThatIsNoPositiveNumberDrawsNothingAndReturns)
{
    GuideLineRender::ArrowLine line = lineTo(ZEPH::Vector3(3.0f, 4.0f, 12.0f));
    // Animation is on with a speed and a tick above 0, so a call that moved the phase before
    // turning the spacing away would show in the checks at the end.
    line.animate = true;
    line.speed = 2.0f;
    line.partialTick = 0.5f;
    // A walk along the line by a step of zero or less never reaches its end, so a missing check
    // could hang the test rather than fail it.
    for (const float spacing : {0.0f, -1.0f, -0.1f, -0.05f, std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(spacing);
        line.spacing = spacing;
        EXPECT_EQ(guides.renderArrowLine(line), 0);
        EXPECT_EQ(guides.renderPathLine(3, line), 0);
    }
    EXPECT_EQ(quadsDrawn(), 0);
    // The phases are left as they were, ready for a good spacing.
    EXPECT_EQ(guides.getArrowPhase(), 0.0f);
    EXPECT_EQ(guides.pathPhase(3), 0.0f);
}

TEST_F(GuideLineRenderTest, APathPhaseThatIsNoNumberStartsAgain)
{
    GuideLineRender::ArrowLine line = lineTo(ZEPH::Vector3(0.0f, 0.0f, 6.0f));
    line.speed = 1.0f;
    line.partialTick = 0.25f;
    // pathPhase() gives a reference, so the test can plant the bad value. The next draw starts
    // again from 0 and adds speed * partialTick = 1 * 0.25, the phase expected below.
    guides.pathPhase(9) = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(guides.renderPathLine(9, line), 6);
    EXPECT_FLOAT_EQ(guides.pathPhase(9), 0.25f);
    // A speed that is no number leaves the phase at 0 rather than spreading into the corners.
    line.speed = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(guides.renderPathLine(9, line), 6);
    EXPECT_EQ(guides.pathPhase(9), 0.0f);
}
}

namespace QUADRON
{
TEST(GuideLineMedia, TheArrowImageIsWhatItsGeneratorWrites)
{
    const std::string folder = std::string(::testing::TempDir());
    // The quotes keep paths with spaces whole in the shell. The generator needs python3 on the
    // search path.
    const std::string command = std::string("python3 '") + PELORIN_GUIDE_ARROW_SCRIPT + "' '" + folder + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string shipped = bytesOf(std::string(PELORIN_ENGINE_TEXTURE_DIR) + "/guide_arrow.png");
    // bytesOf() gives an empty string for a file it cannot open, so two absent images would
    // compare as equal without this check.
    EXPECT_FALSE(shipped.empty());
    // TempDir() ends in a separator, so the file name follows it directly.
    EXPECT_EQ(shipped, bytesOf(folder + "guide_arrow.png"));
    std::remove((folder + "guide_arrow.png").c_str());
}
}
