/*
 * Writes zip archives with Platform::ZipFile, reads them back and holds the result against
 * Python's zipfile, so that a mistake shared by our writer and reader does not pass. An archive is
 * written and closed before another ZipFile or Python opens it, as they read it from disk. The
 * later tests have the MakeZips script damage archives, or put a size admission on the thread, and
 * check that a refused read fails without touching the caller's string.
 */
#include "platform/zip/ZipFile.h"

#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/RunPython.h"
#include "tests/support/StaleTempFolders.h"
#include "tests/support/TempFolderRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
class ZipFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = TestSupport::makeTempFolder("pelorin-zip-");
        TestSupport::registerTempFolder(folder);
        path = (folder / "t.zip").string();
    }
    void TearDown() override { TestSupport::removeTempFolder(folder); }

    std::filesystem::path folder;
    std::string path;
};
}

TEST_F(ZipFileTest, WritesCommitsAndReadsBackExactNames)
{
    {
        // The block ends this object before Python and a second ZipFile open the same path.
        Platform::ZipFile zip;
        ASSERT_TRUE(zip.open(path));
        EXPECT_FALSE(std::filesystem::exists(path)); // nothing written until something is added
        EXPECT_TRUE(zip.addDirectory("dir/"));
        EXPECT_TRUE(zip.write("dir/A.txt", "first", 5));
        // A second write under the same name replaces the first: entryNames lists it once below,
        // with the 8 bytes of "replaced".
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
    // Names are matched by case, and -1 stands for no such entry; the result must be checked
    // before it is cast to the unsigned index that read takes.
    EXPECT_EQ(zip.locate("dir/a.txt"), -1);
    const std::int64_t index = zip.locate("dir/A.txt");
    ASSERT_GE(index, 0);
    std::string content;
    EXPECT_TRUE(zip.read(std::uint64_t(index), content));
    EXPECT_EQ(content, "replaced");
    EXPECT_GT(zip.getModificationTime(std::uint64_t(index)), 0);
    EXPECT_FALSE(zip.read(999, content));
}

TEST_F(ZipFileTest, FilesAreAddedFromDiskAndReadBackInPieces)
{
    std::string content(10000, '\0');
    // The bytes run in a pattern of 253, which does not divide 4096: the first piece of a full
    // 4096 would start with 0, the second with 4096 * 7 % 253 = 83. Pieces dropped, repeated or
    // swapped would thus not compare equal.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 % 253);
    const std::string source = (folder / "source.bin").string();
    std::ofstream(source, std::ios::binary) << content;
    {
        Platform::ZipFile zip;
        ASSERT_TRUE(zip.open(path));
        EXPECT_TRUE(zip.writeFile("a/source.bin", source));
        // A missing source fails this call alone: the close still succeeds and the entry list
        // below has only a/source.bin.
        EXPECT_FALSE(zip.writeFile("missing.bin", (folder / "missing.bin").string()));
        EXPECT_TRUE(zip.close());
    }
    Platform::ZipFile zip;
    ASSERT_TRUE(zip.open(path));
    ASSERT_EQ(zip.entryNames(), (std::vector<std::string>{"a/source.bin"}));
    std::string joined;
    std::size_t largest = 0;
    EXPECT_TRUE(zip.readPieces(0, 4096, [&](const char* data, std::size_t size) {
        joined.append(data, size);
        largest = std::max(largest, size);
        return true;
    }));
    EXPECT_EQ(joined, content);
    EXPECT_LE(largest, 4096u);
    // A sink that stops ends the read as a failure.
    int calls = 0;
    // Returns true at the first piece (1 < 2) and false at the second (2 < 2), and the count of 2
    // proves that no piece follows a refusal.
    EXPECT_FALSE(zip.readPieces(0, 4096, [&](const char*, std::size_t) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(zip.readPieces(5, 4096, [](const char*, std::size_t) { return true; }));
}

TEST_F(ZipFileTest, ANewArchiveReplacesTheFileAndItsEntriesGetTheirFolders)
{
    {
        Platform::ZipFile old;
        ASSERT_TRUE(old.open(path));
        ASSERT_TRUE(old.write("old.txt", "old", 3));
        ASSERT_TRUE(old.close());
    }
    const std::string source = (folder / "source.bin").string();
    // The length 3 is needed, as the zero byte would otherwise end the string after "a".
    std::ofstream(source, std::ios::binary) << std::string("a\0b", 3);
    {
        Platform::ZipFile zip;
        // New starts empty even though old.txt is on disk, while an open without a mode keeps what
        // the file holds.
        ASSERT_TRUE(zip.open(path, Platform::ZipFile::OpenMode::New));
        EXPECT_EQ(zip.entryCount(), 0u) << "the old entries are gone";
        std::string bytes = "first";
        EXPECT_TRUE(zip.addData("a/b/c.txt", bytes));
        bytes = "clobbered"; // the archive keeps its own copy
        EXPECT_TRUE(zip.addData("a/b/c.txt", "second"));
        EXPECT_TRUE(zip.addFile("a/file.bin", source));
        // A name ending in a slash stands for a folder and cannot take data, nor can an empty
        // name; these refusals leave the archive fit to be closed.
        EXPECT_FALSE(zip.addData("a/b/", "x"));
        EXPECT_FALSE(zip.addData("", "x"));
        EXPECT_FALSE(zip.addFile("missing.bin", (folder / "missing.bin").string()));
        EXPECT_TRUE(zip.close());
    }
    // The test did not add a/ and a/b/ itself: they come from the names of the files, stand ahead
    // of them, and are listed once though three adds go below a/.
    EXPECT_EQ(TestSupport::runPython("import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
                                     "print(z.namelist(), z.read(\"a/b/c.txt\"), z.read(\"a/file.bin\"))",
                                     path),
              "['a/', 'a/b/', 'a/b/c.txt', 'a/file.bin'] b'second' b'a\\x00b'\n");
}

TEST_F(ZipFileTest, DamagedFilesAreRefused)
{
    std::ofstream(path, std::ios::binary) << "PK\x03\x04 not really a zip";
    Platform::ZipFile zip;
    EXPECT_FALSE(zip.open(path));
    EXPECT_EQ(zip.entryCount(), 0u);
    // A failed open leaves the object without an archive, so a write is refused too.
    EXPECT_FALSE(zip.write("a", "b", 1));
}

namespace
{
// Writes zips with Python's zipfile, one for each group of four arguments (path, target, mode,
// value): a stored entry "plain", a deflated "packed" and an empty "none"; then, in the target
// entry, mode "flip" flips the byte at offset value of its data, "claim" writes value as its
// uncompressed size (both headers) and "claimBoth" as its stored size too.
const char* const MakeZips = R"(
import struct, sys, zipfile
arguments = sys.argv[1:]
for i in range(0, len(arguments), 4):
    path, target, mode, value = arguments[i], arguments[i + 1], arguments[i + 2], int(arguments[i + 3])
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(zipfile.ZipInfo("plain"), b"stored content " * 8)
        info = zipfile.ZipInfo("packed"); info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, b"deflated content " * 40)
        z.writestr(zipfile.ZipInfo("none"), b"")
    data = bytearray(open(path, "rb").read())
    with zipfile.ZipFile(path) as z:
        local = z.getinfo(target).header_offset
    start = local + 30 + sum(struct.unpack_from("<HH", data, local + 26))
    central = struct.unpack_from("<I", data, data.rfind(b"PK\x05\x06") + 16)[0]
    while data[central + 46:central + 46 + struct.unpack_from("<H", data, central + 28)[0]] != target.encode():
        central += 46 + sum(struct.unpack_from("<HHH", data, central + 28))
    if mode == "flip":
        data[start + value] ^= 0x01
    else:
        struct.pack_into("<I", data, local + 22, value); struct.pack_into("<I", data, central + 24, value)
        if mode == "claimBoth":
            struct.pack_into("<I", data, local + 18, value); struct.pack_into("<I", data, central + 20, value)
    open(path, "wb").write(bytes(data))
)";

// For each zip named, the entries that Python's zipfile cannot read back intact, as one line
// each of names followed by '/'.
const char* const BadEntries = R"(
import sys, zipfile, zlib
for path in sys.argv[1:]:
    bad = ""
    z = zipfile.ZipFile(path)
    for name in z.namelist():
        try:
            z.read(name)
        except (zipfile.BadZipFile, zlib.error, EOFError):
            bad += name + "/"
    print(bad)
)";

// Builds the same line as the BadEntries script, so the two can be compared as text. "<failed>"
// equals no such line, since a line of names is empty or ends in a slash.
std::string badEntriesOfOurs(const std::string& path)
{
    Platform::ZipFile zip;
    if (!zip.open(path))
        return "<failed>";
    std::string bad;
    for (const char* name : {"plain", "packed", "none"})
    {
        std::string content = "untouched";
        if (!zip.read(std::uint64_t(zip.locate(name)), content))
        {
            bad.append(name).append("/");
            EXPECT_EQ(content, "untouched") << name;
        }
    }
    return bad;
}
}

TEST_F(ZipFileTest, CorruptedEntriesFailTheReadAsPythonFindsThem)
{
    // The plain entry holds 15 * 8 = 120 stored bytes, so offsets 0 and 119 are its first and
    // last. Claiming size 0 for the empty entry changes nothing and gives one archive without
    // damage.
    const struct
    {
        const char* target;
        const char* mode;
        int offset;
        const char* bad;
    } cases[] = {
        {"plain", "flip", 0, "plain/"},
        {"plain", "flip", 119, "plain/"},
        {"packed", "flip", 3, "packed/"},
        {"none", "claim", 0, ""}, // intact
    };
    std::string made, paths;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const std::string zip = (folder / (std::to_string(i) + ".zip")).string();
        made += " " + zip + " " + cases[i].target + " " + cases[i].mode + " " + std::to_string(cases[i].offset);
        paths += " " + zip;
    }
    ASSERT_EQ(TestSupport::runPython(MakeZips, made), "");
    std::istringstream python(TestSupport::runPython(BadEntries, paths));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(std::string(cases[i].target) + " at " + std::to_string(cases[i].offset));
        std::string judged;
        std::getline(python, judged);
        // Python's verdict is held against the table first; otherwise both readers could be wrong
        // alike unseen.
        EXPECT_EQ(judged, cases[i].bad);
        EXPECT_EQ(badEntriesOfOurs((folder / (std::to_string(i) + ".zip")).string()), judged);
    }

    Platform::ZipFile zip;
    // 3.zip comes from the fourth case, the intact one; its packed entry is 17 bytes written 40
    // times, 680 in all.
    ASSERT_TRUE(zip.open((folder / "3.zip").string()));
    std::string content;
    ASSERT_TRUE(zip.read(std::uint64_t(zip.locate("packed")), content));
    EXPECT_EQ(content.size(), 17u * 40);
}

TEST_F(ZipFileTest, FalseEntrySizesAreRefusedWithoutAllocatingThem)
{
    // 0xF0000000 is 3.75 GiB, far above the 256 MiB allowed below, so a reader that reserved the
    // stated size would fail there. claimBoth makes the two sizes of a stored entry agree, so
    // comparing them finds nothing. The last case states 16 where the stream gives 680.
    const struct
    {
        const char* target;
        const char* mode;
        std::uint32_t size;
    } cases[] = {
        {"plain", "claim", 0xF0000000u},
        {"plain", "claimBoth", 0xF0000000u},
        {"packed", "claim", 0xF0000000u},
        {"none", "claim", 0xF0000000u},
        {"packed", "claim", 16}, // fewer bytes than the stream gives
    };
    std::string made;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        made += " " + (folder / (std::to_string(i) + ".zip")).string() + " " + cases[i].target + " " + cases[i].mode +
                " " + std::to_string(cases[i].size);
    ASSERT_EQ(TestSupport::runPython(MakeZips, made), "");

    EXPECT_WITHIN_ADDRESS_SPACE(std::size_t(256) << 20, {
        for (std::size_t i = 0; i < std::size(cases); ++i)
        {
            SCOPED_TRACE(std::string(cases[i].target) + " " + cases[i].mode + " " + std::to_string(cases[i].size));
            Platform::ZipFile zip;
            ASSERT_TRUE(zip.open((folder / (std::to_string(i) + ".zip")).string()));
            std::string content = "untouched";
            EXPECT_FALSE(zip.read(std::uint64_t(zip.locate(cases[i].target)), content));
            EXPECT_EQ(content, "untouched");
        }
    });
}

// A bounded reader's admission hears each entry's stated size first; an entry it refuses is
// neither read whole nor in pieces, and the innermost admission of a thread is the one asked.
TEST_F(ZipFileTest, AnEntryTheThreadsAdmissionRefusesIsNotRead)
{
    // Exactly the bound: size < 1000 refuses 1000 bytes, and 999 would pass.
    const std::string content(1000, 'z');
    {
        Platform::ZipFile zip;
        ASSERT_TRUE(zip.open(path));
        EXPECT_TRUE(zip.addData("a.bin", content));
        EXPECT_TRUE(zip.close());
    }
    Platform::ZipFile zip;
    ASSERT_TRUE(zip.open(path));
    std::vector<std::uint64_t> asked;
    std::string read = "untouched";
    {
        // Both admissions write to asked, so a read that consulted the outer one as well would
        // leave extra entries.
        const Platform::ZipFile::SizeAdmission admitsAll([&](std::uint64_t size) {
            asked.push_back(size);
            return true;
        });
        {
            const Platform::ZipFile::SizeAdmission admitsBelow1000([&](std::uint64_t size) {
                asked.push_back(size);
                return size < 1000;
            });
            EXPECT_FALSE(zip.read(0, read));
            EXPECT_EQ(read, "untouched");
            bool sinkCalled = false;
            EXPECT_FALSE(zip.readPieces(0, 64, [&](const char*, std::size_t) { return sinkCalled = true; }));
            EXPECT_FALSE(sinkCalled);
        }
        // The inner admission has ended with its block, so the outer one answers again and lets
        // the entry in.
        EXPECT_TRUE(zip.read(0, read));
        EXPECT_EQ(read, content);
    }
    // One 1000 each for the refused read, the refused readPieces and the admitted read.
    EXPECT_EQ(asked, (std::vector<std::uint64_t>{1000, 1000, 1000}));
    // With no admission left the read goes through unasked, and the count stays at 3.
    EXPECT_TRUE(zip.read(0, read));
    EXPECT_EQ(asked.size(), 3u);
}
