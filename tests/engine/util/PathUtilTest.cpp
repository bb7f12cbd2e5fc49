/*
 * Checks path handling in two layers: functions that work on the text of a path, and functions
 * that reach the file system. The text tests run tables of inputs and expected results through
 * expectEach. The file tests share a fixture that gives each test its own temporary folder,
 * prepares files with the standard library, calls PathUtil on full paths and then inspects the
 * outcome with the standard library again, so PathUtil does not vouch for itself. Several expected
 * values pin down details callers can see, such as trailing slashes and empty results, which a
 * rewrite must keep.
 */
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"
#include "tests/support/StaleTempFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace ZEPH
{
namespace
{
// One row of a table: the text handed to a function and the text it must return.
struct TextCase
{
    const char* input;
    const char* expected;
};

// Takes anything callable with a String, so both lambdas and PathUtil's own functions fit. The
// trace names the input of a failing row.
template <typename Function>
void expectEach(const TextCase* begin, const TextCase* end, Function function)
{
    for (const TextCase* c = begin; c != end; ++c)
    {
        SCOPED_TRACE(c->input);
        EXPECT_EQ(String(c->expected), function(String(c->input)));
    }
}

#define EXPECT_EACH(cases, function) expectEach(std::begin(cases), std::end(cases), function)
}

TEST(PathUtil, FormatFilePath)
{
    // Backslashes become slashes and repeated separators shrink to one, except for the pair at the
    // very start, as in a share name, and the pair after "http:" in either case.
    const TextCase cases[] = {
        {"a\\\\b//c\\", "a/b/c/"},
        {"\\\\srv\\share", "//srv/share"},
        {"//srv//share", "//srv/share"},
        {"http:\\\\host\\a", "http://host/a"},
        {"HTTP:\\\\host\\a", "HTTP://host/a"},
        {"http://host//a", "http://host/a"},
        {"https://host/a", "https:/host/a"},
        {"C:\\Game\\\\Res", "C:/Game/Res"},
        {"", ""},
        {"/", "/"},
    };
    // FormatFilePath edits its argument in place, so the lambda takes a copy and returns it.
    EXPECT_EACH(cases, [](String path) {
        PathUtil::FormatFilePath(path, false);
        return path;
    });
    String lower("C:\\Game\\A.PNG");
    PathUtil::FormatFilePath(lower, true);
    EXPECT_EQ(String("c:/game/a.png"), lower);
}

TEST(PathUtil, SimplifyPath)
{
    // In the first row b and a are cancelled by the first two "..", the third has nothing left to
    // cancel and is kept, giving "/../c/". Steps up at the start of a relative path are kept in
    // the same way.
    const TextCase cases[] = {
        {"/a/./b/../../../c/", "/../c/"},
        {"C:\\x\\..\\y", "C:/y"},
        {"a/b/../c", "a/c"},
        {"../../a", "../../a"},
        {"./a/./b/", "a/b/"},
        {"/", "/"},
        {"./", ""},     // never the root
        {"a/../", ""},
        {"", ""},
    };
    EXPECT_EACH(cases, PathUtil::SimplifyPath);
}

TEST(PathUtil, JoinWithBothSeparators)
{
    // A slash is added only where the left part is not empty and ends in neither separator. That
    // explains the cases with empty parts: "a" and "" give "a/", to which "c" is then added
    // directly, while "" and "b" give just "b".
    EXPECT_EQ(String("a/b"), PathUtil::Join(String("a"), String("b")));
    EXPECT_EQ(String("a/b"), PathUtil::Join(String("a/"), String("b")));
    EXPECT_EQ(String("a\\b"), PathUtil::Join(String("a\\"), String("b")));
    EXPECT_EQ(String("a/b\\c/"), PathUtil::Join("a", "b\\", "c/"));
    EXPECT_EQ(String("a/c"), PathUtil::Join("a", "", "c"));
    EXPECT_EQ(String("a/"), PathUtil::Join("a", ""));
    EXPECT_EQ(String("b"), PathUtil::Join("", "b"));
    EXPECT_EQ(String("x\\/y//z"), PathUtil::Join("x\\", "/y/", "/z")); // nothing else changes

    String joined = PathUtil::Join(String("Media\\"), String("Textures"), String("a.png"));
    PathUtil::FormatFilePath(joined, false);
    EXPECT_EQ(String("Media/Textures/a.png"), joined);
}

TEST(PathUtil, NameParts)
{
    // The extension starts at the last dot, and the flag decides whether the dot is returned with
    // it. Without a dot the result is empty even when the dot is asked for.
    EXPECT_EQ(String("gz"), PathUtil::GetFileExt("a.tar.gz", false));
    EXPECT_EQ(String(".gz"), PathUtil::GetFileExt("a.tar.gz", true));
    EXPECT_EQ(String(), PathUtil::GetFileExt("readme", true));

    // Here the flag keeps or drops the extension; the folder part goes whichever separator is
    // used.
    EXPECT_EQ(String("file"), PathUtil::GetFileName("C:/dir/file.txt", false));
    EXPECT_EQ(String("file.txt"), PathUtil::GetFileName("dir\\file.txt", true));
    EXPECT_EQ(String("file"), PathUtil::GetFileName("file", false));

    const TextCase dirPaths[] = {{"dir\\file.txt", "dir/"}, {"file.txt", ""}, {"/a//b/c", "/a/b/"}};
    EXPECT_EACH(dirPaths, PathUtil::GetFileDirPath);
    // A closing separator does not count as a level of its own: "a/b/c/" and "a\b\c" have the same
    // parent.
    const TextCase parents[] = {{"a/b/c/", "a/b/"}, {"a\\b\\c", "a/b/"}, {"a", ""}};
    EXPECT_EACH(parents, PathUtil::GetParentDir);
    // Only text that ends in a separator names a folder here, so "a/b" gives an empty result and
    // not "a".
    const TextCase lastDirs[] = {{"a/b/", "b"}, {"a\\b\\", "b"}, {"a/b", ""}};
    EXPECT_EACH(lastDirs, PathUtil::GetLastDirName);
    const TextCase lastDirsSlash[] = {{"a/b/", "b/"}, {"a/b", ""}};
    EXPECT_EACH(lastDirsSlash, PathUtil::GetLastDirNameSlash);
    const TextCase components[] = {{"a/b/", "b/"}, {"a/b.txt", "b.txt"}, {"b", "b"}};
    EXPECT_EACH(components, PathUtil::GetLastPathComponent);
    // Without a separator this returns nothing, whereas GetLastPathComponent above returns the
    // whole text "b".
    const TextCase afterSlash[] = {{"a\\b.txt", "b.txt"}, {"b.txt", ""}, {"a/", ""}};
    EXPECT_EACH(afterSlash, PathUtil::GetNameAfterLastSlash);

    // The base is matched without regard to case, separator style or a closing separator, but the
    // result keeps the spelling of the full path.
    EXPECT_EQ(String("Res/a.png"), PathUtil::GetRelativePath("C:/Game/Res/a.png", "c:/game"));
    EXPECT_EQ(String("Res/a.png"), PathUtil::GetRelativePath("C:/Game/Res/a.png", "c:\\game\\"));
    // A match must end at a folder boundary: "C:/Gamer" begins with "c:/game" but lies outside it.
    EXPECT_EQ(String(), PathUtil::GetRelativePath("C:/Gamer/a.png", "c:/game"));

    // The result also has its separators normalised, and a name without an extension gains one.
    EXPECT_EQ(String("a/b.dds"), PathUtil::ReplaceExtension("a\\b.png", ".dds"));
    EXPECT_EQ(String("a/b.dds"), PathUtil::ReplaceExtension("a\\b", ".dds"));

    EXPECT_EQ(String("@"), PathUtil::ResolveResourcePath("@res/x", "f"));
    EXPECT_EQ(String("plugin/ui/x"), PathUtil::ResolveResourcePath("/ui/x", "f"));
    // Of these five calls only this one uses the second argument, and of that only the file name:
    // "textures\f.png" adds "f.png".
    EXPECT_EQ(String("map1/f.png"), PathUtil::ResolveResourcePath("map1", "textures\\f.png"));
    EXPECT_EQ(String("/a"), PathUtil::ResolveResourcePath("/a", "f"));
    EXPECT_EQ(String("other"), PathUtil::ResolveResourcePath("other", "f"));

    const String stamp = PathUtil::GetTimeStampName();
    // The value follows the clock, so only its length and one fixed character can be compared.
    EXPECT_EQ(19u, stamp.size());
    EXPECT_EQ('_', stamp[4]);
}

TEST(PathUtil, RootsAndAbsolutePaths)
{
    struct Case
    {
        const char* path;
        bool absolute;
        bool relative;
        bool root;
    };
    // In these rows absolute and relative are opposites, while root is independent of them: "C:"
    // is relative and a root, "C:/" is absolute and a root. The empty path counts as absolute.
    const Case cases[] = {
        {"", true, false, false},         {"/", true, false, true},           {"C:", false, true, true},
        {"C:/", true, false, true},       {"C:/a", true, false, false},       {"/usr/x", true, false, false},
        {"a/b", false, true, false},      {"./a", false, true, false},        {"file", false, true, false},
        {"_x/y", true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.absolute, PathUtil::IsAbsolutePath(c.path));
        EXPECT_EQ(c.relative, PathUtil::IsRelativePath(c.path));
        EXPECT_EQ(c.root, PathUtil::IsRootPath(c.path));
    }
    const TextCase roots[] = {{"C:\\x\\y", "C:/"}, {"/x", "/"}, {"x/y", ""}, {"\\x", "/"}};
    EXPECT_EACH(roots, PathUtil::GetRootPath);

    EXPECT_EQ(String("/a/c"), PathUtil::GetFullPath("/a/b/../c"));
    const String current = PathUtil::GetCurrentDir();
    ASSERT_FALSE(current.empty());
    // The expected value is built from the current folder, so the test does not depend on where it
    // is started. In "x/z/../y" the ".." removes z.
    EXPECT_EQ(PathUtil::SimplifyPath(current + "/x/y"), PathUtil::GetFullPath("x/z/../y"));
    EXPECT_EQ(PathUtil::SimplifyPath(current + "/f.txt"), PathUtil::GetFullPath("./f.txt"));
}

TEST(PathUtil, DotNamesAndRootsExistWithoutTheSystem)
{
    // These are accepted by their spelling, which is why "C:" passes on a system without drives.
    // "missing/.." has a named part before the dots and has to be looked up, so it fails.
    for (const char* path : {"C:", "C:/", "/", ".", "..", ".hidden", "./", "missing/.."})
    {
        SCOPED_TRACE(path);
        // The conversion to std::string makes this compare characters; two char pointers would be
        // compared by address.
        const bool expected = std::string(path) != "missing/..";
        EXPECT_EQ(expected, PathUtil::IsDirExist(path));
    }
    EXPECT_FALSE(PathUtil::IsDirExist("./surely-missing-dir"));
    EXPECT_FALSE(PathUtil::IsFileExist(".hidden"));
    EXPECT_FALSE(PathUtil::IsFileExist("dir/"));
}

// One temporary folder per test, deleted afterwards.
class PathUtilFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        m_root = TestSupport::makeTempFolder("pelorin-pathutil-");
        // The closing slash lets path() simply append, and makes path("") the folder itself,
        // written with a trailing slash.
        m_strRoot = String(m_root.string().c_str()) + "/";
    }

    void TearDown() override
    {
        // With an error code remove_all reports a failure without throwing, so a file that cannot
        // be deleted does not fail the test.
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    String path(const char* relative) const { return m_strRoot + relative; }

    void write(const char* relative, const std::string& content) const
    {
        std::filesystem::create_directories((m_root / relative).parent_path());
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the next call. Parent folders are made first because opening a file does not
        // create them.
        std::ofstream(m_root / relative, std::ios::binary) << content;
    }

    std::string read(const char* relative) const
    {
        // A file that cannot be opened reads as an empty string, just like an empty one; use
        // exists() where the difference matters.
        std::ifstream file(m_root / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    bool exists(const char* relative) const { return std::filesystem::exists(m_root / relative); }

    // The tree under the root as sorted relative paths, directories with a trailing '/'.
    std::vector<std::string> tree(const char* relative) const
    {
        // The iterator gives entries in no fixed order, hence the sort. It lists a link to a
        // folder but does not go into it, so a tree with a looping link still ends. A missing
        // folder throws.
        std::vector<std::string> entries;
        const std::filesystem::path top = m_root / relative;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top))
            entries.push_back(std::filesystem::relative(entry.path(), top).string() + (entry.is_directory() ? "/" : ""));
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    static std::vector<std::string> sorted(const StringVector& list, const String& cut = String())
    {
        std::vector<std::string> entries;
        // Only the length of cut is used, not its text: with a cut of "/t/list", "/t/list/sub"
        // becomes "/sub". The min keeps substr in range for an item shorter than the cut.
        for (const String& item : list)
            entries.emplace_back(item.substr(std::min(cut.size(), item.size())).c_str());
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    // The same folder in two forms: m_root for the standard library's checks, m_strRoot for the
    // paths given to PathUtil.
    std::filesystem::path m_root;
    String m_strRoot;
};

TEST_F(PathUtilFiles, ExistenceAndSizes)
{
    write("f.bin", "12345");
    EXPECT_TRUE(PathUtil::IsFileExist(path("f.bin")));
    // A trailing slash asks for a folder, so the path is refused even though the file is there.
    EXPECT_FALSE(PathUtil::IsFileExist(path("f.bin/")));
    EXPECT_FALSE(PathUtil::IsFileExist(path("")));
    EXPECT_TRUE(PathUtil::IsDirExist(path("")));
    EXPECT_FALSE(PathUtil::IsDirExist(path("f.bin")));
    // The system takes backslashes as separators too.
    String backslashed = path("f.bin");
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    EXPECT_TRUE(PathUtil::IsFileExist(backslashed));

    // 77 is a marker: the failing call below must leave it untouched.
    std::uint64_t size = 77;
    EXPECT_TRUE(PathUtil::GetFileSize(path("f.bin"), size));
    EXPECT_EQ(5u, size);
    size = 77;
    EXPECT_FALSE(PathUtil::GetFileSize(path("missing"), size));
    EXPECT_EQ(77u, size);
    EXPECT_EQ(5u, PathUtil::GetFileLength(path("f.bin")));
    // GetFileLength has no way to report failure, so a folder and a missing file both give 0. Use
    // GetFileSize to tell these from an empty file.
    EXPECT_EQ(0u, PathUtil::GetFileLength(path("")));
    EXPECT_EQ(0u, PathUtil::GetFileLength(path("missing")));
}

TEST_F(PathUtilFiles, CreateEnsureAndRename)
{
    // Missing parents are created along the way and mixed or doubled separators are accepted.
    // Asking again for an existing folder counts as success.
    EXPECT_TRUE(PathUtil::CreateDir(path("a\\b//c")));
    EXPECT_TRUE(std::filesystem::is_directory(m_root / "a/b/c"));
    EXPECT_TRUE(PathUtil::CreateDir(path("a/b/c/")));
    EXPECT_TRUE(PathUtil::CreateDir(path(".cache/x")));
    EXPECT_TRUE(std::filesystem::is_directory(m_root / ".cache/x"));

    write("file", "x");
    // "file" is a regular file and cannot hold a folder.
    EXPECT_FALSE(PathUtil::CreateDir(path("file/sub")));

    // EnsureDir succeeds for "e/f" only when it is written with its closing separator.
    EXPECT_FALSE(PathUtil::EnsureDir(path("e/f")));
    EXPECT_TRUE(PathUtil::EnsureDir(path("e/f/")));
    EXPECT_TRUE(std::filesystem::is_directory(m_root / "e/f"));

    // The target folder e exists because EnsureDir created it above. The second rename fails
    // because the file has moved away.
    EXPECT_TRUE(PathUtil::RenameFile(path("file"), path("e\\renamed")));
    EXPECT_EQ("x", read("e/renamed"));
    EXPECT_FALSE(PathUtil::RenameFile(path("file"), path("again")));
}

TEST_F(PathUtilFiles, CopyFileAndCopyDir)
{
    write("src/one.txt", "first");
    write("src/sub/two.txt", "second");
    write("src/empty.txt", "");
    write("src/.hidden", "h");

    // Folders missing on the way to the target are created, and the next copy replaces the file
    // already there.
    EXPECT_TRUE(PathUtil::CopyFile(path("src/one.txt"), path("made/on/demand.txt")));
    EXPECT_EQ("first", read("made/on/demand.txt"));
    EXPECT_TRUE(PathUtil::CopyFile(path("src/sub/two.txt"), path("made/on/demand.txt")));
    EXPECT_EQ("second", read("made/on/demand.txt"));
    // A target without any folder part is refused.
    EXPECT_FALSE(PathUtil::CopyFile(path("src/one.txt"), "bare-name.txt"));
    EXPECT_FALSE(PathUtil::CopyFile(path("missing"), path("made/x")));
    // Copying a file onto itself keeps its content.
    EXPECT_FALSE(PathUtil::CopyFile(path("src/one.txt"), path("src//one.txt")));
    EXPECT_EQ("first", read("src/one.txt"));

    EXPECT_TRUE(PathUtil::CopyDir(path("src"), path("copy"), true, false));
    // With these flags the empty file is copied and the name starting with a dot is left out.
    EXPECT_EQ((std::vector<std::string>{"empty.txt", "one.txt", "sub/", "sub/two.txt"}), tree("copy"));
    EXPECT_EQ("second", read("copy/sub/two.txt"));
    EXPECT_FALSE(PathUtil::CopyDir(path("missing"), path("copy2"), true, false));
    EXPECT_FALSE(PathUtil::CopyDir(path("src"), path("src/inner"), true, false));
    EXPECT_FALSE(exists("src/inner"));

    EXPECT_TRUE(PathUtil::CopyPath(path("src/one.txt"), path("single/one.txt")));
    // CopyPath handles a file or a folder according to what the source is. For a folder its
    // contents land directly in the target: "tree/two.txt", not "tree/sub/two.txt".
    EXPECT_TRUE(PathUtil::CopyPath(path("src/sub"), path("tree")));
    EXPECT_EQ("second", read("tree/two.txt"));
    EXPECT_FALSE(PathUtil::CopyPath(path("missing"), path("x")));
}

// A copy into its own tree can copy its own copy again, level after level: the paths are
// compared as the system resolves them.
TEST_F(PathUtilFiles, CopyDirRefusesATargetInsideItsSourceHoweverEitherIsWritten)
{
    write("src/one.txt", "first");
    write("src/sub/two.txt", "second");
    write("other/keep.txt", "k");
    // "link" is a second name for src, and "other/into-sub" leads to src/sub; the cases below use
    // them to hide that source and target overlap.
    std::filesystem::create_directory_symlink(m_root / "src", m_root / "link");
    std::filesystem::create_directory_symlink(m_root / "src/sub", m_root / "other/into-sub");
    struct Case
    {
        const char* source;
        const char* target;
        const char* inside; // what the copy would have made, relative to the root
    };
    // In the last row, shortening the text would give "other/inner", outside the source. The
    // system follows the link first, so ".." leads from src/sub to src and the target is really
    // "src/inner".
    const Case cases[] = {
        {"src/.", "src/inner", "src/inner"},
        {"other/../src", "src/inner", "src/inner"},
        {"SRC", "src/inner", "src/inner"},
        {"link", "src/inner", "src/inner"},
        {"src", "link/inner", "src/inner"},
        {"src", "missing/../src/inner", "src/inner"},
        {"src", "other/into-sub/../inner", "src/inner"},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(std::string(item.source) + " -> " + item.target);
        EXPECT_FALSE(PathUtil::CopyDir(path(item.source), path(item.target), true, false));
        // Checked besides the return value, since a copy that failed halfway would also return
        // false but leave the folder behind.
        EXPECT_FALSE(exists(item.inside));
    }
    // A link inside the source that leads to the target is not followed into the copy.
    write("copy/seed.txt", "s");
    std::filesystem::create_directory_symlink(m_root / "copy", m_root / "src/to-copy");
    EXPECT_FALSE(PathUtil::CopyDir(path("src"), path("copy"), true, false));
    EXPECT_FALSE(exists("copy/to-copy"));
}

// A link back up the tree, or a second link to a folder, would have every walk enter the folder
// again (to the system's limit of 40 links a path, the paths multiplying with each link more):
// each folder is entered once.
TEST_F(PathUtilFiles, WalksEnterEachFolderOnceWhateverLinksLeadThere)
{
    // In "cycle" the link leads back to the top, so sub/up/sub/up could go on and on. In "twice"
    // the folder sub can be reached under two names.
    write("cycle/one.txt", "1");
    write("cycle/sub/two.txt", "2");
    std::filesystem::create_directory_symlink(m_root / "cycle", m_root / "cycle/sub/up");
    write("twice/one.txt", "1");
    write("twice/sub/two.txt", "2");
    std::filesystem::create_directory_symlink(m_root / "twice/sub", m_root / "twice/again");

    for (const char* top : {"cycle", "twice"})
    {
        SCOPED_TRACE(top);
        const String root = path(top) + "/";
        StringVector files;
        // The flags ask for files only, recursively and by bare name, so a folder entered twice
        // would show as a repeated name in the list.
        PathUtil::EnumFilesInDir(files, path(top), false, true, false, true, false);
        EXPECT_EQ((std::vector<std::string>{"one.txt", "two.txt"}), sorted(files));
        StringVector folders;
        PathUtil::EnumDirsInDir(folders, path(top), true);
        // Only the number is checked: in "twice" either sub or again may be met first, and that
        // one is listed.
        EXPECT_EQ(folders.size(), 1u);

        const std::string copy = std::string("copy-") + top;
        EXPECT_TRUE(PathUtil::CopyDir(path(top), path(copy.c_str()), true, false));
        const std::vector<std::string> copied = tree(copy.c_str());
        // The three entries are one.txt, the one folder entered and the two.txt inside it. The
        // count below makes sure one.txt did not come back through the link.
        EXPECT_EQ(copied.size(), 3u);
        EXPECT_EQ(std::count(copied.begin(), copied.end(), "one.txt"), 1);
    }
}

TEST_F(PathUtilFiles, DeleteFilesAndTrees)
{
    write("d/a.txt", "a");
    write("d/sub/b.txt", "b");
    write("f.txt", "f");

    EXPECT_TRUE(PathUtil::DelFile(path("f.txt")));
    EXPECT_FALSE(PathUtil::DelFile(path("f.txt")));
    EXPECT_FALSE(PathUtil::DelFile(path("d")));

    // DelDir empties the folder but keeps it, whereas DelPath below removes the folder as well.
    EXPECT_TRUE(PathUtil::DelDir(path("d/")));
    EXPECT_TRUE(exists("d"));
    EXPECT_TRUE(tree("d").empty());
    EXPECT_FALSE(PathUtil::DelDir(path("missing")));

    write("d/sub/c.txt", "c");
    EXPECT_TRUE(PathUtil::DelPath(path("d")));
    EXPECT_FALSE(exists("d"));
    write("g.txt", "g");
    EXPECT_TRUE(PathUtil::DelPath(path("g.txt")));
    EXPECT_FALSE(exists("g.txt"));
    EXPECT_FALSE(PathUtil::DelPath(path("missing")));
}

TEST_F(PathUtilFiles, DeletingATreeRemovesLinksNotTheirTargets)
{
    write("keep/precious.txt", "p");
    write("doomed/x.txt", "x");
    // Deleting through this link would take keep/precious.txt with it; only the link itself may
    // go.
    std::filesystem::create_directory_symlink(m_root / "keep", m_root / "doomed/link");
    EXPECT_TRUE(PathUtil::DelPath(path("doomed")));
    EXPECT_FALSE(exists("doomed"));
    EXPECT_EQ("p", read("keep/precious.txt"));
}

TEST_F(PathUtilFiles, EnumFilesInDirFlags)
{
    // The files differ so that each filter has something to act on: an empty one, a hidden one and
    // two levels of subfolders. "..dots" is expected in none of the lists, not even when hidden
    // files are included.
    write("list/a.txt", "a");
    write("list/empty.txt", "");
    write("list/.hidden", "h");
    write("list/..dots", "d");
    write("list/sub/b.txt", "b");
    write("list/sub/deeper/c.txt", "c");
    const String top = path("list");

    struct Case
    {
        const char* name;
        // In the same order as the arguments of EnumFilesInDir, so a row reads like the call.
        bool includeDirectories, recursive, fullPath, includeEmpty, includeHidden;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"plain", false, false, true, true, false, {"/a.txt", "/empty.txt"}},
        {"no empty", false, false, true, false, false, {"/a.txt"}},
        {"hidden", false, false, true, true, true, {"/.hidden", "/a.txt", "/empty.txt"}},
        {"directories", true, false, true, true, false, {"/a.txt", "/empty.txt", "/sub/"}},
        {"recursive", false, true, true, false, false, {"/a.txt", "/sub/b.txt", "/sub/deeper/c.txt"}},
        {"everything", true, true, true, true, false,
         {"/a.txt", "/empty.txt", "/sub/", "/sub/b.txt", "/sub/deeper/", "/sub/deeper/c.txt"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StringVector out;
        // The folder is passed with a trailing slash, yet after cutting off top the results start
        // with a single slash: the separator must not be doubled.
        PathUtil::EnumFilesInDir(out, top + "/", c.includeDirectories, c.recursive, c.fullPath, c.includeEmpty,
                                 c.includeHidden);
        EXPECT_EQ(c.expected, sorted(out, top));
    }

    // Bare names, also for files found in subdirectories; the list is added to, not replaced.
    StringVector names{String("kept")};
    PathUtil::EnumFilesInDir(names, top, false, true, false, true, false);
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt", "c.txt", "empty.txt", "kept"}), sorted(names));

    // A missing folder adds nothing to the list, whatever the flags ask for.
    StringVector none;
    PathUtil::EnumFilesInDir(none, path("missing"), true, true, true, true, true);
    EXPECT_TRUE(none.empty());

    StringVector dirs;
    PathUtil::EnumDirsInDir(dirs, top, false);
    // Folders come without a trailing slash here, while EnumFilesInDir lists them with one.
    EXPECT_EQ((std::vector<std::string>{"/sub"}), sorted(dirs, top));
    dirs.clear();
    PathUtil::EnumDirsInDir(dirs, top + "\\", true);
    EXPECT_EQ((std::vector<std::string>{"/sub", "/sub/deeper"}), sorted(dirs, top));
}
}

namespace ZEPH
{
// Without the UTF-8 locale paths reach the system in a double-byte page. "乗" is 0x81 0x5C in
// page 936, and 0x5C is '\', a separator to the file layer: "in/乗../../secret" stays in "in" as
// UTF-8 text but climbs out of it as the system would read it.
TEST_F(PathUtilFiles, ConversionThatWouldMakeASeparatorIsRefused)
{
    // The folder named by the single byte 0x81 is what makes the check meaningful. If the text
    // were converted and its 0x5C taken as a separator, the path would be "in/0x81/../../secret",
    // each part of it would exist, and the file outside "in" would be found.
    write("secret", "outside");
    write("in/\x81/kept", "");
    write("in/\xD6\xD0/file", "inside"); // "中" in page 936
    // The flag is static and shared with the other tests, so its value is kept and put back at the
    // end.
    const bool utf8 = PathUtil::utf8Locale;
    PathUtil::utf8Locale = false;
    // The conversion starts at the page that held the last text it converted (932 after another
    // case's Japanese, where "乗" is harmless): "僜", held by page 936 alone, puts it there.
    EXPECT_EQ(StringUtil::Utf8ToLocal("\xE5\x83\x9C"), String("\x83\x5C"));

    // The refusal is an empty string, and a lookup of such a path then reports no file.
    EXPECT_EQ(PathUtil::toSystemEncoding("in/\xE4\xB9\x97../../secret"), String());
    EXPECT_FALSE(PathUtil::IsFileExist(path("in/\xE4\xB9\x97../../secret")));
    // The bytes D6 D0 contain no separator, so this text is converted, and the lookup finds the
    // file created above under those bytes.
    EXPECT_EQ(PathUtil::toSystemEncoding("in/\xE4\xB8\xAD/file"), String("in/\xD6\xD0/file"));
    EXPECT_TRUE(PathUtil::IsFileExist(path("in/\xE4\xB8\xAD/file")));

    PathUtil::utf8Locale = true;
    // With the UTF-8 locale the text passes unchanged. "乗.." is then one ordinary name and not a
    // step up, so the path stays in "in", where there is no file secret.
    EXPECT_EQ(PathUtil::toSystemEncoding("in/\xE4\xB9\x97../../secret"), String("in/\xE4\xB9\x97../../secret"));
    EXPECT_FALSE(PathUtil::IsFileExist(path("in/\xE4\xB9\x97../../secret")));
    PathUtil::utf8Locale = utf8;
}
}
