#include "engine/checksum/MD5.h"
#include "engine/exception/Exception.h"
#include "engine/resource/ArchiveManager.h"
#include "engine/resource/FileSystemArchive.h"
#include "engine/resource/FileSystemArchiveFactory.h"
#include "engine/resource/RelativePathFileSystemArchiveFactory.h"
#include "engine/resource/ZipArchiveFactory.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ZEPH;

namespace
{
std::vector<std::string> sorted(const StringVector& names)
{
    std::vector<std::string> out;
    for (const String& name : names)
        out.emplace_back(name.c_str());
    std::sort(out.begin(), out.end());
    return out;
}

class Archives : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        folder.write("data/a.png", "A");
        folder.write("data/sub/b.png", "BB");
        folder.write("data/x.mesh.dat", "mesh bytes");
        manager.addArchiveFactory(&fileSystem);
        manager.addArchiveFactory(&pak);
        manager.addArchiveFactory(&byPath);
    }

    TempFolder folder;
    FileSystemArchiveFactory fileSystem;
    ZipArchiveFactory pak;
    RelativePathFileSystemArchiveFactory byPath;
    ArchiveManager manager;
};
}

TEST_F(Archives, FolderKindsListTopLevelOrAllPaths)
{
    Archive* top = manager.load("data", folder.str(), "FileSystem", 0);
    Archive* paths = manager.load("data2", folder.str(), "FileSystemIndexByPath", 0);
    paths->setName("data"); // same folder, other kind
    EXPECT_EQ(sorted(top->list(true, false)), (std::vector<std::string>{"a.png", "x.mesh.dat"}));
    EXPECT_EQ(sorted(paths->list(true, false)), (std::vector<std::string>{"a.png", "sub/b.png", "x.mesh.dat"}));
}

TEST_F(Archives, FullPathsJoinBaseFolderNameAndFile)
{
    FileSystemArchive archive("data", "FileSystem", "C:/game", false, 0);
    EXPECT_EQ(archive.getFullPath("a.png"), "C:/game/data/a.png");
    EXPECT_EQ(archive.getFullPath("/abs/a.png"), "/abs/a.png");
    EXPECT_EQ(archive.getFullPath("D:/x.png"), "D:/x.png");
    Archive* packed = manager.load("none.pak", "", "Pak", 0);
    EXPECT_EQ(packed->getFullPath("a.png"), "");
}

TEST_F(Archives, OpenFallsBackToDatAndChecksMD5)
{
    Archive* archive = manager.load("data", folder.str(), "FileSystem", 0);
    auto stream = archive->open("x.mesh", "");
    ASSERT_TRUE(stream);
    EXPECT_EQ(contentOf(*stream), "mesh bytes");
    EXPECT_EQ(stream->getName(), "x.mesh");

    const String good = MD5(String("A")).hexdigest();
    EXPECT_TRUE(archive->open("a.png", good));
    EXPECT_TRUE(archive->open("a.png", good.substr(0, 31) + "")); // not 32 characters: no check
    const String wrong(32, '0');
    EXPECT_EQ(archive->open("a.png", wrong), nullptr);
    EXPECT_EQ(LogCapture::countContaining("MD5 dont match to file: " + std::string(folder.path()) + "/data/a.png " +
                                          good.c_str() + " " + wrong.c_str()),
              1u);
    EXPECT_THROW(archive->open("missing.png", ""), Exception);
}

TEST_F(Archives, ManagerKeepsFirstArchiveAndFactoryAndRefusesUnknownTypes)
{
    Archive* first = manager.load("data", folder.str(), "FileSystem", 0);
    EXPECT_EQ(manager.load("data", "", "FileSystemIndexByPath", 3), first);

    FileSystemArchiveFactory second;
    const std::size_t before = LogCapture::countContaining("ArchiveFactory for archive type FileSystem registered.");
    manager.addArchiveFactory(&second);
    EXPECT_EQ(LogCapture::countContaining("ArchiveFactory for archive type FileSystem registered."), before + 1);

    try
    {
        manager.load("other", "", "Zip7", 0);
        FAIL();
    }
    catch (const Exception& error)
    {
        EXPECT_EQ(error.getMessage(),
                  "Error: Cannot find an archive factory  to deal with archive of type Zip7 in ArchiveManager::load");
    }
}

TEST_F(Archives, FindMatchesWildcardsIgnoringCase)
{
    const String base = folder.str("data");
    FileSystemArchive archive(base, "FileSystem", "", false, 0);
    EXPECT_EQ(sorted(archive.find("*.PNG", false, false)), (std::vector<std::string>{"a.png"}));
    EXPECT_EQ(sorted(archive.find("sub/*", false, false)), (std::vector<std::string>{"sub/b.png"}));
    EXPECT_EQ(sorted(archive.find("*", false, true)), (std::vector<std::string>{"sub"}));
}
