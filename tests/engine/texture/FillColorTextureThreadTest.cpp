/*
 * Checks the file side of the grids: encode writes one to disk, and decode has a worker thread
 * read it back into the static store under the texture's name. The test thread learns of the
 * result only by polling that store. Failed encodes must leave no new file and must not harm an
 * old one.
 */
#include "engine/texture/FillColorTexture.h"

#include "engine/thread/SafeWorkerThread.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolderRegistry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace ZEPH;

namespace
{
const Color kDecodeRed(1, 0, 0, 1);
const Color kDecodeBlue(0, 0, 1, 1);
const Color kDecodeWhite(1, 1, 1, 1);
}

TEST(FillColorTextureThread, DecodedGridsArriveFromTheWorkerUnderTheTextureName)
{
    TempFolder folder;
    // No renderer: the texture is never made, the file work needs none.
    FillColorTexture fill("decoded", 4, 4);
    const ColorGrid grid = {{kDecodeWhite, kDecodeRed}, {kDecodeWhite, kDecodeWhite}};
    const std::string path = folder.path() + "/grid.bin";
    ASSERT_TRUE(fill.encode(grid, kDecodeWhite, String(path.c_str())));
    EXPECT_EQ(fileBytes(path).size(), 12u);

    const auto waitForGrid = [] {
        // Polls for at most 2000 * 5 ms = 10 seconds, so a grid that never arrives fails the test
        // instead of hanging it.
        for (int i = 0; i < 2000 && !FillColorTexture::hasDecodeColorInfo("decoded"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return FillColorTexture::hasDecodeColorInfo("decoded");
    };
    // A stale blue grid is stored first. Decode has to drop it before returning, or the wait would
    // end at once and the comparison would see blue.
    FillColorTexture::addDecodeColorInfo("decoded", {{kDecodeBlue}});
    fill.decode(String(path.c_str()), kDecodeWhite);
    ASSERT_TRUE(waitForGrid());
    EXPECT_EQ(FillColorTexture::getDecodeColorInfo("decoded"), grid);

    fill.decode(String((folder.path() + "/missing.bin").c_str()), kDecodeWhite);
    // A missing file still stores an entry, an empty grid, so a waiting caller is released. The
    // lookup of an unknown name is empty too; only hasDecodeColorInfo tells the two apart.
    ASSERT_TRUE(waitForGrid());
    EXPECT_TRUE(FillColorTexture::getDecodeColorInfo("decoded").empty());
    FillColorTexture::clearColorInfo("decoded");
    EXPECT_FALSE(FillColorTexture::hasDecodeColorInfo("decoded"));
    EXPECT_TRUE(FillColorTexture::getDecodeColorInfo("never").empty());

    // A grid the file cannot hold writes nothing.
    const std::string refused = folder.path() + "/refused.bin";
    const ColorGrid tooMany(1, std::vector<Color>(ColorGridFile::MaxColoredCells + 1, kDecodeRed));
    EXPECT_FALSE(fill.encode(tooMany, kDecodeWhite, String(refused.c_str())));
    EXPECT_FALSE(std::filesystem::exists(refused));
    WorkerThread::destroyDefault();
}

TEST(FillColorTextureThread, AnEncodeCutByAFullDiskKeepsTheSavedGridWhole)
{
    TempFolder folder;
    FillColorTexture fill("cut", 4, 4);
    const std::string path = folder.path() + "/grid.bin";
    // One red cell takes 6 + 1 + 2 + 3 = 12 bytes, which becomes the size limit below.
    ASSERT_TRUE(fill.encode({{kDecodeRed}}, kDecodeWhite, String(path.c_str())));
    const std::string saved = fileBytes(path);
    // 64 coloured cells need 6 + 9 + 2 + 192 = 209 bytes, so the write is bound to hit the limit
    // partway.
    const ColorGrid larger(8, std::vector<Color>(8, kDecodeBlue));

    EXPECT_UNDER_FILE_SIZE_LIMIT(saved.size(), {
        EXPECT_FALSE(fill.encode(larger, kDecodeWhite, String(path.c_str())));
        EXPECT_EQ(fileBytes(path), saved);
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    });
}
