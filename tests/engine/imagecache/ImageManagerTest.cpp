/*
 * Checks the parts of the image manager that need no download: loading the saved address table,
 * testing for cached files and opening images. The tests put files into the fixture's temporary
 * folders, call the manager directly, and compare its results and the growth of the matching log
 * lines.
 */
#include "tests/engine/imagecache/ImageManagerTestSupport.h"

#include "engine/image/Image.h"
#include "engine/util/PathUtil.h"
#include "tests/engine/system/LogCapture.h"

#include <filesystem>
#include <regex>

using namespace ZEPH;

// The three tables hold the same rows in different shapes: the saved form, swapped columns with
// bare line feeds plus an empty and a one-field line, and an extra leading column. All must give
// the same two entries.
TEST_F(ImageManagerTest, TablesLoadByColumnNameAndDropRowsWhoseFileHasGone)
{
    writeCacheFile("one.png", "1");
    writeCacheFile("two.png", "2");
    struct Case
    {
        const char* table;
    } cases[] = {
        {"ImageUrl\tImageName\r\nhttp://h/1\tone.png\r\nhttp://h/2\ttwo.png\r\nhttp://h/3\tgone.png\r\n"},
        {"ImageName\tImageUrl\none.png\thttp://h/1\n\ntwo.png\thttp://h/2\ngone.png\thttp://h/3\nshort\n"},
        {"Extra\tImageName\tImageUrl\r\nx\tone.png\thttp://h/1\r\ny\ttwo.png\thttp://h/2\r\nz\tgone.png\thttp://h/3\r\n"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.table);
        // The manager replaced here saves its own table when it goes.
        m_pManager = std::make_unique<ImageManager>();
        // Written only after the previous manager is gone, because its save would otherwise
        // replace this table with the one from the case before.
        writeCacheFile("UrlConfig.csv", test.table);
        const std::size_t missing = LogCapture::countContaining("url image is missing : " + cacheFolder() + "gone.png");
        ASSERT_TRUE(m_pManager->loadUrlConfig());
        EXPECT_EQ(LogCapture::countContaining("url image is missing : " + cacheFolder() + "gone.png"), missing + 1);
        const ImageManager::AddressTable expected = {{"http://h/1", "one.png"}, {"http://h/2", "two.png"}};
        EXPECT_EQ(m_pManager->getAddressTable(), expected);
    }
}

TEST_F(ImageManagerTest, AMissingTableOrCacheFolderIsAnError)
{
    const std::size_t before = LogCapture::countContaining("Can not open url config file " + cacheFolder() + "UrlConfig.csv");
    EXPECT_FALSE(m_pManager->loadUrlConfig());
    EXPECT_EQ(LogCapture::countContaining("Can not open url config file " + cacheFolder() + "UrlConfig.csv"), before + 1);
    EXPECT_TRUE(m_pManager->getAddressTable().empty());

    const std::size_t folder = LogCapture::countContaining("url image root dir is missing : ");
    EXPECT_FALSE(ImageManager::imageExists(String((m_tree.path() + "/nowhere/").c_str()), "a.png"));
    EXPECT_EQ(LogCapture::countContaining("url image root dir is missing : "), folder + 1);
    // Nothing was cached, so shut-down writes no table.
    m_pManager.reset();
    // The folder itself is absent too, so neither the failed load nor shut-down creates it.
    EXPECT_FALSE(std::filesystem::exists(cacheFolder()));
}

TEST_F(ImageManagerTest, OpenImageTriesTheDatNameAndRefusesWhatDoesNotDecode)
{
    // Only the name with ".dat" added exists, and it holds plain PNG bytes, so the request for
    // pic.png succeeds through the second name alone.
    m_tree.write("game/icons/pic.png.dat", imageBytes(m_tree.path(), "png"));
    std::unique_ptr<Image> image(m_pManager->openImage("icons/pic.png"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 3u);

    EXPECT_EQ(m_pManager->openImage("icons/none.png"), nullptr);
    m_tree.write("game/icons/bad.png", "not an image at all");
    const std::size_t before = LogCapture::countContaining("ImageManager::openImage CreateFromMemory failed");
    // A file that is found but does not decode gives null, as a missing one does; the log line is
    // what tells this case.
    EXPECT_EQ(m_pManager->openImage("icons/bad.png"), nullptr);
    EXPECT_EQ(LogCapture::countContaining("ImageManager::openImage CreateFromMemory failed"), before + 1);
}
