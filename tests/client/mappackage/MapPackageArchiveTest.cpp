/*
 * Runs map package unpacking, zipping and checksum checking on real files in a temporary folder.
 * Most zips come from Python's zipfile through writeZip, so python3 must be installed; some are
 * then damaged or given false sizes before unpack reads them. The tests judge a call by its result
 * and by what it leaves on disk. In the other direction, a zip written by zipFolder is read back
 * by Python.
 */
#include "client/mappackage/MapPackageArchive.h"

#include "client/mappackage/MapPackageCheck.h"
#include "tests/client/mappackage/MapManagerFixture.h"
#include "tests/client/mappackage/MapPackageFiles.h"
#include "tests/engine/stream/StreamTempFolder.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace GameClient
{
namespace
{
namespace fs = std::filesystem;
using Result = MapPackageArchive::UnpackResult;

ZEPH::String zs(const fs::path& path)
{
    return ZEPH::String(path.c_str());
}

TEST(MapPackageArchive, EntryNamesMustStayInsideTheFolder)
{
    // Dots are refused only as a whole ".." component, so "a..b/c" and "..lua" pass although both
    // contain two dots in a row.
    for (const char* name : {"main.lua", "a/b/c.lua", "folder/", "./x.lua", "a..b/c", "..lua", "x\\y.lua"})
        EXPECT_TRUE(MapPackageArchive::isSafeEntryName(name)) << name;
    // A ".." component is refused wherever it stands: "a/.." is out even though it would lead back
    // to the folder itself. The backslash forms are held to the same rule as the slash forms, and
    // a drive letter is refused in either case.
    for (const char* name : {"", "..", "../x", "a/../../x", "a/..", "/etc/x", "\\x", "a\\..\\..\\x", "C:x", "c:\\x"})
        EXPECT_FALSE(MapPackageArchive::isSafeEntryName(name)) << name;
}

class MapPackageArchiveTest : public ::testing::Test
{
protected:
    fs::path zipPath() const { return m_folder.path() / "package.zip"; }
    // Not created here: tests that need the folder beforehand create it, the others leave that to
    // unpack.
    fs::path target() const { return m_folder.path() / "map"; }

    ZEPH::StreamTempFolder m_folder;
};

TEST_F(MapPackageArchiveTest, UnpackCreatesFoldersAndCopiesLargeEntriesWhole)
{
    // Larger than one piece, so the copy takes several.
    std::string large(MapPackageArchive::kPieceSize * 2 + 17, '\0');
    // 31 and 251 share no factor, so the pattern repeats only after 251 bytes. Unless the piece
    // size is a multiple of 251, pieces that are swapped or written twice make the comparison
    // fail.
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 31 % 251);
    // The zip has no entries for "deep/" or "deep/er/", so unpack has to derive these folders from
    // the file's name.
    ASSERT_TRUE(MapPackageTest::writeZip(zipPath().string(), {{"empty/", std::nullopt},
                                                              {"deep/er/large.bin", large},
                                                              {"win\\style.lua", "w"},
                                                              {"zero.txt", ""}}));
    EXPECT_EQ(MapPackageArchive::unpack(zs(zipPath()), zs(target())), Result::Unpacked);
    EXPECT_TRUE(fs::is_directory(target() / "empty"));
    EXPECT_EQ(MapPackageTest::readFile((target() / "deep/er/large.bin").string()), large);
    // The backslash in the entry's name became a folder separator, not a character of the file
    // name.
    EXPECT_EQ(MapPackageTest::readFile((target() / "win/style.lua").string()), "w");
    // There are no bytes to copy for this entry, yet its file must appear.
    EXPECT_TRUE(fs::exists(target() / "zero.txt"));
}

TEST_F(MapPackageArchiveTest, FailuresAreReportedAndABrokenZipDeletesTheFolder)
{
    fs::create_directories(target());
    // This file stays until the last step, where the whole folder has to go with it.
    MapPackageTest::writeFile((target() / "old.lua").string(), "old");
    EXPECT_EQ(MapPackageArchive::unpack(zs(m_folder.path() / "missing.zip"), zs(target())), Result::NotAZip);
    // Trying to open a missing zip must not create one in its place.
    EXPECT_FALSE(fs::exists(m_folder.path() / "missing.zip"));

    // A file entry where a folder stands cannot be written.
    fs::create_directories(target() / "taken.lua");
    ASSERT_TRUE(MapPackageTest::writeZip(zipPath().string(), {{"taken.lua", "x"}}));
    EXPECT_EQ(MapPackageArchive::unpack(zs(zipPath()), zs(target())), Result::WriteFailed);

    // An entry whose bytes fail the zip's check leaves no half-written file behind.
    const std::string noise = MapManagerTesting::noise(6000, 3);
    // Noise does not compress, so deflate keeps it as raw bytes and a stretch from its middle can
    // be found in the zip again.
    ASSERT_TRUE(MapPackageTest::writeZip(zipPath().string(), {{"damaged.bin", noise}}));
    std::string damaged = MapPackageTest::readFile(zipPath().string());
    const std::size_t at = damaged.find(noise.substr(3000, 64));
    ASSERT_NE(at, std::string::npos) << "the noise is not stored as it is";
    // Flipping one bit of raw content leaves the zip's structure readable. The damage shows only
    // in the entry's CRC, when its bytes have already been unpacked.
    damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
    MapPackageTest::writeFile(zipPath().string(), damaged);
    EXPECT_EQ(MapPackageArchive::unpack(zs(zipPath()), zs(target())), Result::WriteFailed);
    EXPECT_FALSE(fs::exists(target() / "damaged.bin"));

    // The first four bytes are a true local header signature, so looking at the start of the file
    // is not enough to accept it.
    MapPackageTest::writeFile(zipPath().string(), "PK\x03\x04 not a zip");
    EXPECT_FALSE(MapPackageArchive::unzipPackage(zs(zipPath()), zs(target())));
    EXPECT_FALSE(fs::exists(target()));
}

TEST_F(MapPackageArchiveTest, APackageWhoseEntriesClaimMoreThanTheBoundInAllWritesNothing)
{
    LogCapture::install();
    // Each entry stays below the bound of one entry; together they pass the package's.
    ASSERT_TRUE(MapPackageTest::writeZip(zipPath().string(), {{"a.bin", "a"}, {"b.bin", "b"}, {"c.bin", "c"}}));
    // Each entry holds one byte but claims 4,026,531,840. That still fits the 32-bit size field.
    ASSERT_TRUE(MapPackageTest::claimEntrySizes(zipPath().string(), 0xF0000000u));
    fs::create_directories(target());
    EXPECT_EQ(MapPackageArchive::unpack(zs(zipPath()), zs(target())), Result::TooLarge);
    // The claimed sizes have to be added up before the first entry is written, or "a.bin" would be
    // here already.
    EXPECT_TRUE(fs::is_empty(target()));
    // 3 * 4,026,531,840 is 12,079,595,520, which would wrap in 32 bits; hence the 64-bit factor.
    EXPECT_EQ(LogCapture::countContaining("would unpack to " + std::to_string(3 * std::uint64_t(0xF0000000u)) +
                                          " bytes, more than the bound (" +
                                          std::to_string(MapPackageArchive::kMaxUnpackedBytes) + " bytes)"),
              1u);
}

TEST_F(MapPackageArchiveTest, ZipFolderAddsTheVisibleFilesUnderTheirRelativeNames)
{
    // The zip exists before zipFolder runs: "kept.txt" has to survive, and the old "a.lua" has to
    // be replaced.
    ASSERT_TRUE(MapPackageTest::writeZip(zipPath().string(), {{"kept.txt", "kept"}, {"a.lua", "old"}}));
    fs::create_directories(target() / "sub");
    MapPackageTest::writeFile((target() / "a.lua").string(), "new");
    MapPackageTest::writeFile((target() / "sub/b.lua").string(), "b");
    MapPackageTest::writeFile((target() / ".secret").string(), "s");
    // The folder is passed with a trailing slash, which must not shift the relative names.
    ASSERT_TRUE(MapPackageArchive::zipFolder(zs(target().string() + "/"), zs(zipPath())));

    // Comparing the full sorted name list also catches a second "a.lua" entry and the dot file;
    // testzip returns None when the CRCs match.
    const std::string check =
        "python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
        "ok = z.testzip() is None and sorted(z.namelist()) == ['a.lua', 'kept.txt', 'sub/b.lua'] "
        "and z.read('a.lua') == b'new' and z.read('kept.txt') == b'kept'; sys.exit(0 if ok else 1)\" '" +
        zipPath().string() + "'";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST_F(MapPackageArchiveTest, TheCheckKeepsFilesTheListNamesWithEitherSeparator)
{
    fs::create_directories(target() / "sub");
    MapPackageTest::writeFile((target() / "sub/b.lua").string(), "b");
    MapPackageTest::writeFile((target() / "c.lua").string(), "c");
    MapPackageTest::writeFile((target() / "stray.lua").string(), "s");
    MapPackageTest::writeFile((target() / "checksums.md5").string(),
                              MapPackageTest::checksumList({{"sub\\b.lua", "b"}, {"c.lua", "c"}}));
    // With false, the files are checked but those missing from the list stay.
    EXPECT_TRUE(MapPackageCheck::checkMd5(zs(target()), false));
    EXPECT_TRUE(fs::exists(target() / "stray.lua"));

    // With true, a passing check also deletes the files the list does not name, and then the list
    // itself is gone too.
    EXPECT_TRUE(MapPackageCheck::checkMd5(zs(target()), true));
    EXPECT_TRUE(fs::exists(target() / "sub/b.lua"));
    EXPECT_TRUE(fs::exists(target() / "c.lua"));
    EXPECT_FALSE(fs::exists(target() / "stray.lua"));
    EXPECT_FALSE(fs::exists(target() / "checksums.md5"));

    MapPackageTest::writeFile((target() / "c.lua").string(), "changed");
    // The list has to be written anew because the check above removed it. It holds the sum of "c"
    // while the file now reads "changed".
    MapPackageTest::writeFile((target() / "checksums.md5").string(), MapPackageTest::checksumList({{"c.lua", "c"}}));
    EXPECT_FALSE(MapPackageCheck::checkMd5(zs(target()), true));
    fs::remove(target() / "checksums.md5");
    // A missing list is a failure, not a package with nothing to check.
    EXPECT_FALSE(MapPackageCheck::checkMd5(zs(target()), false));
}
}
}
