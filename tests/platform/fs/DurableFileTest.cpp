/*
 * Checks that replacing a file flushes both the new content and the folder that holds its name,
 * and that a failure leaves the old content in place. The binary defines its own fsync, which
 * counts files and folders apart and then calls the real one. The fixture gives each test a fresh
 * folder and zeroed counters, so the expected counts are totals since the start of that test.
 */
#include "platform/fs/DurableFile.h"
#include "tests/support/StaleTempFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <dlfcn.h>
#include <sys/stat.h>

namespace
{
int g_fileSyncs = 0;
int g_folderSyncs = 0;
}

// Every fsync of the binary comes here first, so the test sees which descriptors reach the disk.
extern "C" int fsync(int descriptor)
{
    using Fsync = int (*)(int);
    // RTLD_NEXT looks past this definition to the C library's; calling fsync by name here would
    // recurse without end.
    static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat info;
    // A descriptor fstat refuses is not counted but is still passed on, so the caller gets the
    // real error.
    if (::fstat(descriptor, &info) == 0)
        ++(S_ISDIR(info.st_mode) ? g_folderSyncs : g_fileSyncs);
    return real(descriptor);
}

namespace Platform
{
class DurableFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_root = TestSupport::makeTempFolder("pelorin-durable-");
        g_fileSyncs = g_folderSyncs = 0;
    }
    void TearDown() override
    {
        // With an error code the removal reports trouble without throwing out of the teardown.
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    std::string path(const char* name) const { return (m_root / name).string(); }

    static std::string contentOf(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path m_root;
};

TEST_F(DurableFileTest, ReplaceFlushesTheFileAndItsFolder)
{
    const std::string target = path("region.mca");
    std::ofstream(target) << "old";
    ASSERT_TRUE(DurableFile::replace(target, "new bytes", 9));
    EXPECT_EQ(contentOf(target), "new bytes");
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
    EXPECT_EQ(g_fileSyncs, 1);
    EXPECT_EQ(g_folderSyncs, 1);

    // A null pointer with size 0 is a valid request for an empty file. The counters run on from
    // the first replacement, so one more flush of each kind makes two.
    ASSERT_TRUE(DurableFile::replace(target, path("other.tmp"), nullptr, 0));
    EXPECT_EQ(contentOf(target), "");
    EXPECT_FALSE(std::filesystem::exists(path("other.tmp")));
    EXPECT_EQ(g_fileSyncs, 2);
    EXPECT_EQ(g_folderSyncs, 2);
}

TEST_F(DurableFileTest, CommitFlushesATemporaryWrittenElsewhere)
{
    const std::string target = path("table.csv");
    std::ofstream(target) << "old";
    std::ofstream(path("table.csv.tmp")) << "written by a stream";
    ASSERT_TRUE(DurableFile::commit(path("table.csv.tmp"), target));
    EXPECT_EQ(contentOf(target), "written by a stream");
    EXPECT_FALSE(std::filesystem::exists(path("table.csv.tmp")));
    EXPECT_EQ(g_fileSyncs, 1);
    EXPECT_EQ(g_folderSyncs, 1);

    // Without its temporary the commit has nothing to move, and the target must keep what the
    // previous commit gave it.
    EXPECT_FALSE(DurableFile::commit(path("missing.tmp"), target));
    EXPECT_EQ(contentOf(target), "written by a stream");
}

TEST_F(DurableFileTest, FailureLeavesTheOldFileAndNoTemporary)
{
    const std::string target = path("blob");
    std::ofstream(target) << "old";
    // The temporary's folder does not exist, and a temporary that is the target itself is refused.
    EXPECT_FALSE(DurableFile::replace(target, path("missing/blob.tmp"), "new", 3));
    EXPECT_FALSE(DurableFile::replace(target, target, "new", 3));
    // A target that is a non-empty folder cannot be renamed over.
    std::filesystem::create_directories(path("folder/inside"));
    // This form is given no temporary's name, so the default one beside the target is what has to
    // be gone afterwards.
    EXPECT_FALSE(DurableFile::replace(path("folder"), "new", 3));
    EXPECT_FALSE(std::filesystem::exists(path("folder.tmp")));
    EXPECT_EQ(contentOf(target), "old");
    // The two entries are "blob" and "folder"; a temporary left behind under some other name would
    // make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_root), std::filesystem::directory_iterator()), 2);
}
}
