// Two items of one pack-mass batch, each with its own matrix and colour, drawn by the skinned
// pass in one draw call on the surfaceless frame buffer, against a Python projection of their
// corners. On a mismatch the drawn frame is written beside the test run.
#include "tests/engine/tesspass/TessPassFixtures.h"
#include "tests/support/RunOwnFiles.h"

#include "client/objectrender/PackMassRenderable.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/SkinedRenderQueue.h"
#include "engine/tesspass/TessVertexLayouts.h"
#include "tests/support/StaleTempFolders.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using QUADRON::PackMassRenderable;

// The tess manager lives strictly inside the base fixture's span: it is created after the base
// SetUp and destroyed before the base TearDown. Batches are locals of the test body, so they are
// gone before either teardown step.
class PackMassPictureTest : public ZEPH::TessRenderableFactory
{
protected:
    void SetUp() override
    {
        TessRenderableFactory::SetUp();
        ZEPH::Singleton<ZEPH::TessManager>::create();
    }
    void TearDown() override
    {
        ZEPH::Singleton<ZEPH::TessManager>::destroy();
        TessRenderableFactory::TearDown();
    }

    // The unit square at depth 0 facing +z, white: the batch writes colour and index.
    static std::vector<std::uint8_t> unitSquare()
    {
        ZEPH::VertexWriter writer;
        // The corners run counter-clockwise from the origin, and x and y serve twice: as the
        // position and again after the colour.
        for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}})
            writer.floats({x, y, 0.0f, 0.0f, 0.0f, 1.0f}).rgba(0xFFFFFFFF).floats({x, y, 0.0f});
        return writer.bytes();
    }
};

TEST_F(PackMassPictureTest, TwoItemsOfOneBatchLandWhereTheirMatricesPutThemInTheirColours)
{
    ASSERT_NE(m_pRenderer, nullptr);
    ZEPH::SkinedRenderQueue pass(0);
    prepare(pass, program("mcSkined_Solid"), ZEPH::TessVertexLayouts::skinned());
    // Unlit: the item's colour is what the frame shows.
    m_frame.ambient = ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f);
    m_frame.mainLightColor = ZEPH::Color(0.0f, 0.0f, 0.0f, 1.0f);

    // Row-major, applied to row vectors: a scaled square low on the left, and a smaller one
    // turned a quarter about z on the right.
    const ZEPH::Matrix4 left(0.4f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, -0.8f, -0.7f,
                             0.0f, 1.0f);
    // A corner (x, y) lands at (0.7 - 0.3y, 0.5x - 0.2), so (1, 0) goes to (0.7, 0.3) and the
    // square covers x 0.4 to 0.7 and y -0.2 to 0.3. The left one covers x -0.8 to -0.4, so the two
    // never overlap.
    const ZEPH::Matrix4 turned(0.0f, 0.5f, 0.0f, 0.0f, -0.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.7f,
                               -0.2f, 0.0f, 1.0f);
    const std::uint32_t orange = 0xFFC83214u;
    const std::uint32_t blue = 0xFF1E8CDCu;

    // A single white texel, so the texture does not tint the item colours.
    PackMassRenderable batch(texture({0xFFFFFFFF}), 0);
    ASSERT_NE(batch.getSkinedRenderable(), nullptr);
    // Indices for two quads, one for each item added below.
    batch.getSkinedRenderable()->indexBuffer = quadIndices(2, false);
    batch.begin();
    std::vector<std::uint8_t> first = unitSquare();
    std::vector<std::uint8_t> second = unitSquare();
    ASSERT_TRUE(batch.addItem(first.data(), 1, orange, left));
    ASSERT_TRUE(batch.addItem(second.data(), 1, blue, turned));
    batch.end();
    pass.addRenderable(batch.getSkinedRenderable());

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    {
        // The recorder's scope holds only the render call; one recorded draw for two items shows
        // that they were batched.
        ZEPH::DrawStateRecorder recorder;
        pass.render(0, &ZEPH::Matrix4::IDENTITY);
        EXPECT_EQ(recorder.draws().size(), 1u);
    }
    std::vector<std::uint8_t> drawn(std::size_t(Width) * Height * 4);
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());

    const std::filesystem::path folder = TestSupport::makeTempFolder("pack-mass-");
    std::string command = std::string("python3 ") + PELORIN_PACK_MASS_MODEL + " " + (folder / "model.bin").string() +
                          " " + std::to_string(Width) + " " + std::to_string(Height);
    for (const auto& [matrix, colour] : {std::pair{left, orange}, {turned, blue}})
    {
        for (const float value : matrix.m)
        {
            char number[32];
            // Nine significant digits bring any float back exactly, so the script works from the
            // same matrices as the batch. The leading space separates the arguments.
            std::snprintf(number, sizeof number, " %.9g", double(value));
            command += number;
        }
        command += " " + std::to_string(colour);
    }
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream modelFile(folder / "model.bin", std::ios::binary);
    const std::vector<std::uint8_t> model{std::istreambuf_iterator<char>(modelFile), {}};
    std::filesystem::remove_all(folder);
    // The loop below indexes the model by the drawn frame's size, so unequal sizes must stop here.
    ASSERT_EQ(model.size(), drawn.size());

    int judged = 0;
    int wrong = 0;
    for (std::size_t pixel = 0; pixel < drawn.size() / 4; ++pixel)
    {
        const std::uint8_t* expected = &model[pixel * 4];
        // Zero alpha in the model marks a pixel that is not compared.
        if (expected[3] == 0)
            continue;
        ++judged;
        for (int channel = 0; channel < 4; ++channel)
            if (std::abs(int(drawn[pixel * 4 + channel]) - int(expected[channel])) > 1)
            {
                // Only the first five wrong pixels are reported, but all are counted. The break
                // leaves the channel loop, so a pixel with several bad channels counts once.
                if (wrong++ < 5)
                    ADD_FAILURE() << "pixel " << pixel % Width << ", " << pixel / Width << " channel " << channel
                                  << ": drawn " << int(drawn[pixel * 4 + channel]) << ", model "
                                  << int(expected[channel]);
                break;
            }
    }
    // Without this floor, a model that leaves out nearly every pixel would pass with nothing
    // compared.
    EXPECT_GT(judged, Width * Height * 3 / 4);
    if (wrong == 0)
        return;
    const std::string actualPath = TestSupport::runOwnPath("pack-mass-actual.ppm");
    ADD_FAILURE() << wrong << " pixels differ, see " << actualPath;
    std::ofstream file(actualPath, std::ios::binary);
    file << "P6\n" << Width << " " << Height << "\n255\n";
    // glReadPixels gives the bottom row first and PPM wants the top one first, so rows are written
    // in reverse. Three of the four bytes are written, as P6 has no alpha.
    for (std::int32_t y = Height - 1; y >= 0; --y)
        for (std::int32_t x = 0; x < Width; ++x)
            file.write(reinterpret_cast<const char*>(&drawn[(std::size_t(y) * Width + x) * 4]), 3);
}
}
