/*
 * Drives the checksum list reader and verifier over real files in a temporary folder. Hashes for
 * the list lines are mostly computed at run time with MD5, so the lists follow the file contents;
 * the fixture writes a list, the call under test reads it back by path, and the test then checks
 * the result and often the exact text of a log message. Recorder and folder belong to the fixture
 * object, which GoogleTest makes anew for each test, so messages and files pile up within a test
 * but not between tests. Two tests also run the system md5sum and need a POSIX shell.
 */
#include "engine/checksum/ChecksumUtil.h"

#include "tests/engine/log/MessageRecorder.h"
#include "tests/engine/stream/StreamTempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ZEPH
{
namespace
{
std::string md5Of(const std::string& content)
{
    MD5 md5(content.data(), content.size());
    const String text = md5.hexdigest();
    return std::string(text.data(), text.size());
}

std::string hexOf(const MD5::Digest& digest)
{
    const String text = toHexString(digest.data(), digest.size());
    return std::string(text.data(), text.size());
}

class ChecksumUtilTest : public ::testing::Test
{
protected:
    // Only composes the path and creates nothing, which lets a test ask for a list that does not
    // exist.
    String listPath(const std::string& name = "checksums.md5") const
    {
        return String((m_folder.path() / name).string().c_str());
    }

    // Writes the list and the files it should name.
    String writeList(const std::string& lines, const std::string& name = "checksums.md5")
    {
        m_folder.write(name, lines);
        return listPath(name);
    }

    bool logged(const std::string& text)
    {
        // Whole messages are compared, so a caller pins the full wording, while the order and
        // number of messages play no part.
        for (const auto& message : m_recorder.messages())
        {
            if (message.text == text)
                return true;
        }
        return false;
    }

    bool shell(const std::string& command) const
    {
        // md5sum resolves the names in a list against the working directory, hence the cd. With &&
        // the command does not run at all if the cd fails, and the single quotes keep blanks in
        // the folder path together.
        return std::system(("cd '" + m_folder.path().string() + "' && " + command).c_str()) == 0;
    }

    MessageRecorder m_recorder;
    StreamTempFolder m_folder;
};


TEST_F(ChecksumUtilTest, VerifiesAListThatMd5sumWroteInBothModes)
{
    m_folder.write("a.txt", "alpha\n");
    // The length of 3 is needed because the first byte is NUL; built from the literal alone, the
    // string would be empty.
    m_folder.write("sub/b.bin", std::string("\0\1\2", 3));
    // The first command creates the list in text mode (two blanks before the name), the second
    // appends a binary mode line (blank and star). The check for the star below proves that both
    // forms are really in the list.
    ASSERT_TRUE(shell("md5sum a.txt > checksums.md5 && md5sum -b sub/b.bin >> checksums.md5"));
    EXPECT_NE(m_folder.read("checksums.md5").find(" *sub/b.bin"), std::string::npos);
    EXPECT_EQ(ChecksumUtil::parseChecksumFile(listPath()).size(), 2u);
    EXPECT_TRUE(ChecksumUtil::verify(listPath()));
}

TEST_F(ChecksumUtilTest, AListWrittenHereIsAcceptedByMd5sum)
{
    // Covers a plain name, a subfolder with a CRLF ending that must be hashed untranslated, and a
    // file of zero bytes.
    const std::string files[][2] = {{"one.txt", "1"}, {"deep/two.txt", "two\r\n"}, {"empty", ""}};
    std::string lines;
    for (const auto& [name, content] : files)
    {
        m_folder.write(name, content);
        lines += md5Of(content) + "  " + name + "\n";
    }
    writeList(lines);
    // --quiet only drops the OK lines; a mismatch still gives a non-zero exit status, which is
    // what shell() tests.
    EXPECT_TRUE(shell("md5sum -c --quiet checksums.md5"));
    EXPECT_TRUE(ChecksumUtil::verifyMd5(listPath()));
}

TEST_F(ChecksumUtilTest, BadLinesAreLoggedAndTheNextLineIsStillRead)
{
    // Follows every bad line in the list, so finding it shows that reading resumes at the next
    // line.
    const std::string good = md5Of("x") + "  good.txt\n";
    struct Case
    {
        std::string line;
        const char* warning;
    };
    // An MD5 hash has 32 hex digits, so 31 and 33 sit just either side. The case with 31 letters
    // plus 'g' has the right length and can fail only on the digit. The last three lack a name:
    // nothing after two blanks, no blank at all, and a single blank.
    const Case cases[] = {
        {std::string(31, 'a') + "  short.txt\n", "failed to read a entry in the checksum file: size of hash is incorrect"},
        {std::string(33, 'a') + "  long.txt\n", "failed to read a entry in the checksum file: size of hash is incorrect"},
        {std::string(300, 'a') + "  huge.txt\n", "failed to read a entry in the checksum file: size of hash is incorrect"},
        {std::string(31, 'a') + "g  hex.txt\n", "failed to read a entry in the checksum file: hash is not a valid hex string"},
        {md5Of("x") + "  " + std::string(255, 'n') + "\n",
         "failed to read a entry in the checksum file: size of file name is too large"},
        {md5Of("x") + "  \n", "failed to read a entry in the checksum file: format of the line is incorrect"},
        {md5Of("x") + "\n", "failed to read a entry in the checksum file: format of the line is incorrect"},
        {md5Of("x") + " \n", "failed to read a entry in the checksum file: format of the line is incorrect"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        const ChecksumUtil::ChecksumMap entries = ChecksumUtil::parseChecksumFile(writeList(c.line + good));
        // Must be an ASSERT: with an empty map the begin() below could not be dereferenced.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries.begin()->first, "good.txt");
        EXPECT_TRUE(logged(c.warning));
        // Entries are counted from zero and the bad line comes first, hence entry 0.
        EXPECT_TRUE(logged("failed to parse entry 0, skip this entry"));
    }
}

TEST_F(ChecksumUtilTest, ReadsBlanksUppercaseDigitsAndCarriageReturns)
{
    std::string upper = md5Of("u");
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Combines an empty line, a line of blanks, blanks before a hash, a CR before the LF, blanks
    // inside a name and a last line without a newline. Only two entries may result, and the CR
    // must not end up in the name.
    const std::string lines = "\n   \n  " + upper + "  upper.txt\r\n" + md5Of("n") + " *name with blanks.txt";
    const ChecksumUtil::ChecksumMap entries = ChecksumUtil::parseChecksumFile(writeList(lines));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(hexOf(entries.at("upper.txt")), md5Of("u"));
    EXPECT_EQ(hexOf(entries.at("name with blanks.txt")), md5Of("n"));
}

TEST_F(ChecksumUtilTest, ALaterEntryForTheSameNameWins)
{
    m_folder.write("same.txt", "second");
    // The file holds "second", so the check passes only if the second hash replaced the first;
    // keeping the first would give a mismatch.
    writeList(md5Of("first") + "  same.txt\n" + md5Of("second") + "  same.txt\n");
    EXPECT_TRUE(ChecksumUtil::verifyMd5(listPath()));
    EXPECT_TRUE(logged("multiple entries are written in checksums for the same file: same.txt"));
}

TEST_F(ChecksumUtilTest, ABackslashNameFindsTheFile)
{
    m_folder.write("dir/inner/file.txt", "inside");
    // The file was created with forward slashes, so the lookup has to treat each backslash as a
    // folder separator.
    writeList(md5Of("inside") + "  dir\\inner\\file.txt\n");
    EXPECT_TRUE(ChecksumUtil::verifyMd5(listPath()));
}

TEST_F(ChecksumUtilTest, AMissingOrChangedFileFailsTheCheck)
{
    m_folder.write("present.txt", "here");
    writeList(md5Of("here") + "  present.txt\n" + md5Of("gone") + "  zz_missing.txt\n");
    EXPECT_FALSE(ChecksumUtil::verifyMd5(listPath()));
    EXPECT_TRUE(logged("checksum failed: file does not exist: zz_missing.txt"));

    // Names only the existing file, so this failure comes from the hash and not from the missing
    // file above.
    writeList(md5Of("not here") + "  present.txt\n");
    EXPECT_FALSE(ChecksumUtil::verifyMd5(listPath()));
    EXPECT_TRUE(logged("checksum failed: hash of file present.txt does not match"));
}

TEST_F(ChecksumUtilTest, NamesOutsideTheListsFolderFailTheCheck)
{
    // Each name reaches a file whose hash is right, so only the name itself can fail the check.
    m_folder.write("outside.txt", "out");
    const std::string outsidePath = (m_folder.path() / "outside.txt").string();
    // The list lies in pkg, one level below the file. The second name enters a folder before
    // climbing twice, so looking only at how a name starts would not catch it; the others use a
    // backslash and an absolute path.
    for (const std::string& name : {std::string("../outside.txt"), std::string("pkg/../../outside.txt"),
                                    std::string("..\\outside.txt"), outsidePath})
    {
        SCOPED_TRACE(name);
        m_folder.write("pkg/checksums.md5", md5Of("out") + "  " + name + "\n");
        EXPECT_FALSE(ChecksumUtil::verifyMd5(listPath("pkg/checksums.md5")));
        EXPECT_TRUE(logged("checksum failed: file is outside the package folder: " + name));
    }
}

TEST_F(ChecksumUtilTest, TheAlgorithmComesFromTheExtension)
{
    m_folder.write("a.txt", "a");
    const String other = writeList(md5Of("a") + "  a.txt\n", "checksums.txt");
    EXPECT_FALSE(ChecksumUtil::verify(other));
    EXPECT_TRUE(logged("cannot identify the hash algorithm of " + std::string(other.c_str())));
    // The line is the same in all three lists, so the file name alone decides: the extension is
    // matched with regard to case, and "MD5" is refused.
    EXPECT_FALSE(ChecksumUtil::verify(writeList(md5Of("a") + "  a.txt\n", "checksums.MD5")));
    EXPECT_TRUE(ChecksumUtil::verify(writeList(md5Of("a") + "  a.txt\n", "checksums.md5")));
}

TEST_F(ChecksumUtilTest, ListsWithoutEntriesVerify)
{
    // With no usable entry there is nothing to compare, and the result is true. The same holds for
    // a list that does not exist, so true means that no entry failed, not that one was checked.
    EXPECT_TRUE(ChecksumUtil::verifyMd5(writeList("not a checksum line\n\n")));
    EXPECT_TRUE(ChecksumUtil::parseChecksumFile(listPath("absent.md5")).empty());
    EXPECT_TRUE(ChecksumUtil::verifyMd5(listPath("absent.md5")));
}
}
}
