#include "platform/zip/ZipFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace
{
class ZipFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("pelorin-zip-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(folder);
        path = (folder / "t.zip").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::string path;
};
}

TEST_F(ZipFileTest, WritesCommitsAndReadsBackExactNames)
{
    {
        Platform::ZipFile zip;
        ASSERT_TRUE(zip.open(path));
        EXPECT_FALSE(std::filesystem::exists(path)); // nothing written until something is added
        EXPECT_TRUE(zip.addDirectory("dir/"));
        EXPECT_TRUE(zip.write("dir/A.txt", "first", 5));
        EXPECT_TRUE(zip.write("dir/A.txt", "replaced", 8));
        EXPECT_TRUE(zip.close());
    }
    // Python's zipfile judges the file we wrote.
    const std::string check = "python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
                              "sys.exit(0 if z.testzip() is None and z.read('dir/A.txt')==b'replaced' else 1)\" " +
                              path;
    EXPECT_EQ(std::system(check.c_str()), 0);

    Platform::ZipFile zip;
    ASSERT_TRUE(zip.open(path));
    EXPECT_EQ(zip.entryNames(), (std::vector<std::string>{"dir/", "dir/A.txt"}));
    EXPECT_EQ(zip.locate("dir/a.txt"), -1);
    const std::int64_t index = zip.locate("dir/A.txt");
    ASSERT_GE(index, 0);
    std::string content;
    EXPECT_TRUE(zip.read(std::uint64_t(index), content));
    EXPECT_EQ(content, "replaced");
    EXPECT_GT(zip.getModificationTime(std::uint64_t(index)), 0);
    EXPECT_FALSE(zip.read(999, content));
}

TEST_F(ZipFileTest, DamagedFilesAreRefused)
{
    std::ofstream(path, std::ios::binary) << "PK\x03\x04 not really a zip";
    Platform::ZipFile zip;
    EXPECT_FALSE(zip.open(path));
    EXPECT_EQ(zip.entryCount(), 0u);
    EXPECT_FALSE(zip.write("a", "b", 1));
}
