#include "tests/engine/renderstage/RenderStageTestSupport.h"
#include "tests/engine/gles2/GLES2TestSupport.h"

#include "engine/image/ImageCodec.h"
#include "engine/thread/SafeWorkerThread.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// The screenshots of one frame of red bottom left and green top right (the frame the Pillow
// check, screenshot_check.py, expects), written into the writable folder: the one named by
// PELORIN_SCREENSHOT_FOLDER, which keeps them for that check, or the test's own.
class ScreenShotTaskTest : public RenderStageFrameTest
{
protected:
    void SetUp() override
    {
        RenderStageFrameTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        const char* kept = std::getenv("PELORIN_SCREENSHOT_FOLDER");
        m_folder = kept != nullptr ? std::string(kept) + "/" : std::string(m_tree.str("writable/").c_str());
        std::filesystem::create_directories(m_folder);
        m_pRoot->setWriteablePath(m_folder.c_str());
        ImageCodec::registerCodecs();
        WorkerThread::getDefault()->setRunInline(true);
        switches().enableRenderEdge = false;
        quad("Scene", colourMaterial(Color(1.0f, 0.0f, 0.0f, 1.0f)), -1.0f, -1.0f, 0.0f, 0.0f)->addToRenderQueue();
        quad("Scene", colourMaterial(Color(0.0f, 1.0f, 0.0f, 1.0f)), 0.0f, 0.0f, 1.0f, 1.0f)->addToRenderQueue();
    }

    void TearDown() override
    {
        if (m_pRenderer != nullptr)
        {
            WorkerThread::getDefault()->setRunInline(false);
            ImageCodec::unregisterCodecs();
        }
        RenderStageFrameTest::TearDown();
    }

    struct PngHeader
    {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        // 2 RGB, 6 RGBA; 0 for no file.
        int colourType = 0;
    };

    PngHeader header(const std::string& name) const
    {
        std::ifstream file(m_folder + name, std::ios::binary);
        std::vector<unsigned char> bytes(26);
        PngHeader found;
        if (!file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
            return found;
        const auto big = [&](std::size_t at) {
            return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
                   std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
        };
        found.width = big(16);
        found.height = big(20);
        found.colourType = bytes[25];
        return found;
    }

    std::string m_folder;
};

TEST_F(ScreenShotTaskTest, OneCaptureServesEveryRequestInOrderAndRefusedOnesSaveNothing)
{
    RenderStageManager& stages = makeStages();
    m_pRoot->pushScreenShotInfo("whole.png", 0, 0);
    m_pRoot->pushScreenShotInfo("big.png", 4096, 4096);
    m_pRoot->pushScreenShotInfo("half.png", 32, 24);
    m_pRoot->pushScreenShotInfo("band.png", 64, 16);
    m_pRoot->pushScreenShotInfo("../outside.png", 0, 0);
    m_pRoot->pushScreenShotInfo("/tmp/pelorin-screenshot-absolute.png", 0, 0);
    m_pRoot->pushScreenShotInfo("negative.png", -1, 10);
    m_pRoot->pushScreenShotInfo("unknown.xyz", 0, 0);
    {
        GLCallCounter counter;
        stages.render();
        EXPECT_EQ(counter.count("ReadPixels"), 1);
    }
    EXPECT_EQ(m_pRoot->getScreenShotInfoSize(), 0u);

    struct Case
    {
        const char* name;
        std::uint32_t width;
        std::uint32_t height;
    };
    const Case saved[] = {{"whole.png", 64, 48}, {"half.png", 32, 24}, {"band.png", 64, 16}};
    for (const Case& each : saved)
    {
        SCOPED_TRACE(each.name);
        const PngHeader png = header(each.name);
        EXPECT_EQ(png.width, each.width);
        EXPECT_EQ(png.height, each.height);
        EXPECT_EQ(png.colourType, 2) << "RGB without the bake switch";
    }
    for (const char* name : {"big.png", "negative.png", "unknown.xyz"})
        EXPECT_FALSE(std::filesystem::exists(m_folder + name)) << name;
    EXPECT_FALSE(std::filesystem::exists(m_folder + "../outside.png"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/pelorin-screenshot-absolute.png"));

    std::vector<std::string> lines;
    for (const std::string& text : loggedTexts())
    {
        if (text.rfind("ScreenShot", 0) == 0)
            lines.push_back(text);
    }
    const std::string folder = m_pRoot->getWriteablePath().c_str();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "ScreenShot to file '../outside.png' refused: it must be a name inside the writable folder '" +
                             folder + "'",
                         "ScreenShot to file '/tmp/pelorin-screenshot-absolute.png' refused: it must be a name inside "
                         "the writable folder '" + folder + "'",
                         "ScreenShot to file 'whole.png' [64 x 48] success",
                         "ScreenShot to file 'half.png' [32 x 24] success",
                         "ScreenShot to file 'band.png' [64 x 16] success",
                         "ScreenShot to file 'unknown.xyz' failed",
                     }));
}

TEST_F(ScreenShotTaskTest, TheBakeSwitchKeepsTheAlpha)
{
    RenderStageManager& stages = makeStages();
    m_pScene->sceneSettings().enableLightBake = true;
    m_pRoot->pushScreenShotInfo("alpha.png", 0, 0);
    stages.render();
    EXPECT_EQ(header("alpha.png").colourType, 6);
}

TEST_F(ScreenShotTaskTest, ALinkOutOfTheWritableFolderIsRefused)
{
    RenderStageManager& stages = makeStages();
    const std::string outside = m_tree.str("outside").c_str();
    std::filesystem::create_directories(outside);
    std::filesystem::create_directory_symlink(outside, m_folder + "link");
    m_pRoot->pushScreenShotInfo("link/through.png", 0, 0);
    stages.render();
    EXPECT_FALSE(std::filesystem::exists(outside + "/through.png"));
    std::filesystem::remove(m_folder + "link");
}
}
}
