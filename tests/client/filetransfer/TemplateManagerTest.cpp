/*
 * Downloads zip templates from a scripted server and checks what ends up on disk. Each request
 * takes the next answer from a queue, and the server notes its "Range" header, so a test can tell
 * a resumed download from a fresh one. Most tests call the download job directly on their own
 * thread and compare its message; the first goes through the singleton and the worker and has to
 * pump the promises. The last test leaves the server out and unpacks a hand-made archive. The
 * local file and the unpacked "Game" folder share one parent folder, which is why the checks look
 * at both.
 */
#include "client/filetransfer/TemplateManager.h"

#include "engine/http/HttpPromise.h"
#include "engine/thread/SafeWorkerThread.h"
#include "platform/zip/ZipFile.h"
#include "tests/client/filetransfer/TransferServer.h"
#include "tests/client/mappackage/MapPackageFiles.h"
#include "tests/client/mappackage/PackageServer.h"
#include "tests/engine/stream/StreamTempFolder.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <deque>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using MapPackageTest::PackageServer;
using MapPackageTest::Reply;
using GameClient::TemplateManager;

namespace
{
namespace fs = std::filesystem;

// A name that ends in '/' stands for a folder. Names must not be empty, since their last character
// is looked at.
struct Entry
{
    std::string name;
    std::string content; // ignored for folders
};

// A zip of the entries in order, written by libzip.
std::string makeZip(const fs::path& path, const std::vector<Entry>& entries)
{
    {
        // The archive is closed and its object gone before the bytes are read back below.
        Platform::ZipFile zip;
        EXPECT_TRUE(zip.open(path.string()));
        for (const Entry& entry : entries)
        {
            if (entry.name.back() == '/')
                EXPECT_TRUE(zip.addDirectory(entry.name));
            else
                EXPECT_TRUE(zip.write(entry.name, entry.content.data(), entry.content.size()));
        }
        EXPECT_TRUE(zip.close());
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only the bytes are needed from here on; the file on disk would be a leftover in the test's
    // folder.
    fs::remove(path);
    return bytes;
}

// A file that cannot be opened reads as "", the same as an empty one, so tests that care about the
// difference also ask whether the file exists.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Holds one good archive in memory and the queue of answers. The queue is filled by the test and
// emptied on the server's side, so both take m_lock.
class TemplateFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The 5000 noise bytes do not compress, which keeps the archive well above the 1000 bytes
        // at which the tests cut their partial copies.
        m_archive = makeZip(m_folder.path() / "made.zip",
                            {{"Game/", ""}, {"Game/main.lua", "print(1)"}, {"Game/big.bin", FileTransferTest::noiseBytes(5000)}});
        m_local = m_folder.path() / "dl" / "tpl.zip";
        fs::create_directories(m_local.parent_path());
        // Takes one answer for each request. With the queue empty the answer is a 404, so a
        // request that the test did not plan for shows up as a failure. The npos in the last field
        // means that the body is not cut short.
        m_server.setHandler([this](const std::string&) {
            std::lock_guard<std::mutex> guard(m_lock);
            Reply reply = m_answers.empty() ? Reply{404, "", "", std::string::npos} : m_answers.front();
            if (!m_answers.empty())
                m_answers.pop_front();
            return reply;
        });
    }
    void TearDown() override
    {
        TemplateManager::destroyInstance();
        ZEPH::WorkerThread::destroyDefault();
        ZEPH::HttpPromise::tickAll();
    }

    // Status, body and the "Content-Range" header (none when empty) of each answer in turn; 404
    // once they run out.
    void script(const std::vector<std::tuple<int, std::string, std::string>>& answers)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_answers.clear();
        // The header goes in as a raw line with its own line end; an empty range adds no header at
        // all.
        for (const auto& [status, body, range] : answers)
            m_answers.push_back(
                {status, body, range.empty() ? std::string() : "Content-Range: " + range + "\r\n", std::string::npos});
    }
    // For answers that script cannot express, such as a body that breaks off after a given number
    // of bytes.
    void scriptReplies(std::vector<Reply> answers)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_answers.assign(answers.begin(), answers.end());
    }
    // Runs the job on this thread; the promise's message when it failed, "" when it succeeded.
    std::string run()
    {
        // No worker takes part: the job blocks until the download and the unpacking are over, so
        // the message and the files can be checked right after it.
        TemplateManager::Job job;
        job.url = m_server.url("/tpl.zip").c_str();
        job.localPath = m_local.string().c_str();
        job.gone = std::make_shared<std::atomic<bool>>(false);
        ZEPH::HttpPromise promise;
        const bool done = TemplateManager::downloadJob(job, promise);
        // The return value and the promise must agree, since listeners learn the outcome from the
        // promise alone.
        EXPECT_EQ(done, promise.data()->progress > 1.0);
        return done ? std::string() : std::string(promise.data()->message.c_str());
    }
    // One item for each request since the server started, "" where no range was asked for. The
    // list keeps growing over several runs in one test.
    std::vector<std::string> ranges() const { return m_server.ranges(); }
    void writeLocal(const std::string& bytes)
    {
        std::ofstream out(m_local, std::ios::binary);
        out << bytes;
    }
    fs::path unpacked(const std::string& name) const { return m_local.parent_path() / name; }

    ZEPH::StreamTempFolder m_folder;
    PackageServer m_server;
    std::string m_archive;
    fs::path m_local;
    std::mutex m_lock;
    std::deque<Reply> m_answers;
};
}

TEST_F(TemplateFixture, WithoutALocalFileOneGetFetchesAndUnpacksTheTemplate)
{
    script({{200, m_archive, ""}});
    std::optional<bool> finished;
    TemplateManager* manager = TemplateManager::getInstance();
    manager->setDownloadParams(m_server.url("/tpl.zip").c_str(), m_local.string().c_str());
    // The progress handler may be null; only the end is of interest here.
    ASSERT_TRUE(manager->download(nullptr, [&finished](bool success) { finished = success; }));
    for (int i = 0; i < 2000 && !finished; ++i)
    {
        ZEPH::HttpPromise::tickAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(finished.has_value());
    EXPECT_TRUE(*finished);
    // A single request without a range: with no local file there is nothing to resume.
    EXPECT_EQ(ranges(), std::vector<std::string>{""});
    EXPECT_EQ(readFile(unpacked("Game/main.lua")), "print(1)");
    // The archive is removed once it has been unpacked.
    EXPECT_FALSE(fs::exists(m_local));
}

TEST_F(TemplateFixture, APartialCopyIsResumedOnlyByA206FromItsEnd)
{
    const std::string head = m_archive.substr(0, 1000);
    const std::string tail = m_archive.substr(1000);
    // The last position in the header is inclusive: for an archive of 6000 bytes this gives "bytes
    // 1000-5999/6000".
    const std::string totalRange = "bytes 1000-" + std::to_string(m_archive.size() - 1) + "/" + std::to_string(m_archive.size());
    struct Case
    {
        const char* what;
        std::vector<std::tuple<int, std::string, std::string>> answers;
        // The ranges that the requests of this case must carry, in order; "" is a request for the
        // whole file.
        std::vector<std::string> ranges;
    };
    // Each case starts with the first 1000 bytes on disk, so its first request asks for
    // "bytes=1000-". Only a 206 that starts at 1000 can be joined to them. A 200 already carries
    // the whole file and needs no second request, while a 416 or a 206 that starts at 10 leads to
    // a second request without a range.
    const std::vector<Case> cases = {
        {"206 from the local size: appended", {{206, tail, totalRange}}, {"bytes=1000-"}},
        {"200 to the ranged request: replaces", {{200, m_archive, ""}}, {"bytes=1000-"}},
        {"416, then a 200: replaces", {{416, "", ""}, {200, m_archive, ""}}, {"bytes=1000-", ""}},
        {"206 from elsewhere: fetched whole", {{206, m_archive.substr(10), "bytes 10-99999/100000"}, {200, m_archive, ""}},
         {"bytes=1000-", ""}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The folder unpacked by the case before would otherwise satisfy the checks below.
        fs::remove_all(unpacked("Game"));
        writeLocal(head);
        // The server's list runs on over all cases, so only what comes after this count belongs to
        // the current one.
        const std::size_t before = ranges().size();
        script(c.answers);
        EXPECT_EQ(run(), "");
        const std::vector<std::string> all = ranges();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.ranges);
        EXPECT_TRUE(fs::exists(unpacked("Game/big.bin")));
        // Comparing every byte shows that head and tail were joined at the right place. The
        // comparison sits inside EXPECT_TRUE so that a failure does not print 5000 binary bytes.
        EXPECT_TRUE(readFile(unpacked("Game/big.bin")) == FileTransferTest::noiseBytes(5000));
        EXPECT_FALSE(fs::exists(m_local));
    }
}

TEST_F(TemplateFixture, FailuresNameTheirCauseAndKeepWhatTheyShould)
{
    // 404 to both attempts: the partial copy stays for the next try.
    writeLocal(m_archive.substr(0, 1000));
    // The first 404 answers the ranged request, the second the request for the whole file that
    // follows it.
    script({{404, "", ""}, {404, "", ""}});
    EXPECT_EQ(run(), "Failed to download the template. HTTP status code: 404");
    EXPECT_EQ(ranges(), (std::vector<std::string>{"bytes=1000-", ""}));
    EXPECT_TRUE(readFile(m_local) == m_archive.substr(0, 1000));

    // Not an archive: the local file goes, the folder's other files stay.
    fs::remove(m_local);
    // Lies in the folder that the archive would be unpacked into, so it shows that cleaning up
    // after a failure takes only the template's own files.
    m_folder.write("dl/keep.txt", "kept");
    script({{200, "this is no zip", ""}});
    EXPECT_EQ(run(), "failed to unzipGameGile, path:" + m_local.string());
    EXPECT_FALSE(fs::exists(m_local));
    EXPECT_EQ(readFile(unpacked("keep.txt")), "kept");
}

TEST_F(TemplateFixture, AnAnswerThatBreaksOffWritesNothing)
{
    // Two answers are scripted, because a ranged request that does not work out may be followed by
    // one for the whole file.
    writeLocal(m_archive.substr(0, 1000));
    // Announces the whole archive, sends 7 bytes of it, then the connection ends.
    scriptReplies({{200, m_archive, "", 7}, {200, m_archive, "", 7}});
    const std::string message = run();
    // rfind from position 0 can match only at the start, so this is a prefix test; the rest of the
    // message is left open.
    EXPECT_EQ(message.rfind("Error occured: code: ", 0), 0u) << message;
    // The 7 bytes that did arrive were neither appended to the partial copy nor put in its place.
    EXPECT_TRUE(readFile(m_local) == m_archive.substr(0, 1000));
}

TEST_F(TemplateFixture, ALocalFileTheSystemCannotWriteFailsTheTemplate)
{
    script({{200, m_archive, ""}});
    // A folder where the archive would be written before it becomes the local file.
    fs::create_directories(fs::path(m_local.string() + ".part"));
    // The download itself succeeds here. The name with ".part" is taken by a folder and cannot be
    // opened as a file, and the message names the final path, not the temporary one.
    EXPECT_EQ(run(), "failed to write downloaded map to file: " + m_local.string());
    EXPECT_FALSE(fs::exists(m_local));
    EXPECT_FALSE(fs::exists(unpacked("Game")));
    fs::remove(fs::path(m_local.string() + ".part"));
}

TEST_F(TemplateFixture, AnEntryThatFailsItsCheckFailsTheTemplateAndLeavesNoFileOfIt)
{
    // One byte inside big.bin's stored bytes flipped: every byte arrives, the CRC check fails.
    std::string damaged = m_archive;
    const std::string noise = FileTransferTest::noiseBytes(5000);
    // The noise can be found in the archive only if the entry is stored uncompressed, which the
    // assertion below makes sure of.
    const std::size_t at = damaged.find(noise.substr(2000, 64));
    ASSERT_NE(at, std::string::npos) << "big.bin is not stored as it is";
    // This is byte 2010 of big.bin. Flipping its lowest bit keeps every size and offset as it was,
    // so only the checksum can tell.
    damaged[at + 10] = static_cast<char>(damaged[at + 10] ^ 0x01);
    script({{200, damaged, ""}});
    EXPECT_EQ(run(), "failed to unzipGameGile, path:" + m_local.string());
    // Nor is anything written before it kept: the folder and main.lua go too.
    EXPECT_FALSE(fs::exists(unpacked("Game")));
    EXPECT_FALSE(fs::exists(m_local));
}

TEST_F(TemplateFixture, ATemplateWhoseEntriesClaimMoreThanTheBoundInAllWritesNothing)
{
    const fs::path bomb = m_folder.path() / "bomb.zip";
    ASSERT_TRUE(MapPackageTest::writeZip(bomb.string(), {{"Game/", std::nullopt}, {"Game/a.bin", "a"},
                                                         {"Game/b.bin", "b"}, {"Game/c.bin", "c"}}));
    // 0xF0000000 is 4026531840, which still fits a 32-bit size field. Three files at that size add
    // up to 12079595520 bytes, although each really holds a single byte.
    ASSERT_TRUE(MapPackageTest::claimEntrySizes(bomb.string(), 0xF0000000u));
    // Has to be in place before the run, or the refusal that is counted below would not be
    // captured.
    LogCapture::install();
    script({{200, readFile(bomb), ""}});
    EXPECT_EQ(run(), "failed to unzipGameGile, path:" + m_local.string());
    // Refused before any entry: not even the folder was made.
    EXPECT_EQ(LogCapture::countContaining("bytes, more than the bound"), 1u);
    EXPECT_FALSE(fs::exists(unpacked("Game")));
    EXPECT_FALSE(fs::exists(m_local));
}

// An entry that must not be written is skipped without failing the rest: the unpacking still
// returns true and the good entries arrive.
TEST(TemplateUnpack, EntriesOutsideTheFolderOrBeforeTheirFolderAreNotWritten)
{
    ZEPH::StreamTempFolder folder;
    const fs::path destination = folder.path() / "inside" / "dest";
    fs::create_directories(destination);
    const fs::path archive = folder.path() / "t.zip";
    {
        Platform::ZipFile zip;
        ASSERT_TRUE(zip.open(archive.string()));
        // The order matters: "early/x.txt" comes before its folder and is left out, though
        // "early/" itself is made afterwards. The other refused names climb out with "..", with
        // either kind of slash, or start at the root.
        const std::vector<std::pair<std::string, std::string>> files = {
            {"early/x.txt", "x"},   {"early/", ""},          {"../up.txt", "u"},   {"..\\up2.txt", "u"},
            {"a/../../up3.txt", "u"}, {"/abs.txt", "a"},     {"sub/", ""},         {"sub\\back.txt", "b"},
            {"top.txt", "t"},
        };
        for (const auto& [name, content] : files)
        {
            if (name.back() == '/')
                ASSERT_TRUE(zip.addDirectory(name));
            else
                ASSERT_TRUE(zip.write(name, content.data(), content.size()));
        }
        ASSERT_TRUE(zip.close());
    }
    EXPECT_TRUE(TemplateManager::unzipGameFile(archive.string().c_str(), destination.string().c_str()));
    EXPECT_TRUE(fs::is_directory(destination / "early"));
    EXPECT_FALSE(fs::exists(destination / "early" / "x.txt"));
    // A backslash in an entry name separates folders, so "sub\back.txt" lands inside "sub", whose
    // entry came before it.
    EXPECT_EQ(readFile(destination / "sub" / "back.txt"), "b");
    EXPECT_EQ(readFile(destination / "top.txt"), "t");
    EXPECT_FALSE(fs::exists(destination.parent_path() / "up.txt"));
    EXPECT_FALSE(fs::exists(destination.parent_path() / "up2.txt"));
    EXPECT_FALSE(fs::exists(folder.path() / "up3.txt"));
    EXPECT_FALSE(fs::exists(destination / "abs.txt"));
    // The machine may have a file of that name already; only one with this entry's content counts
    // as a failure.
    EXPECT_FALSE(fs::exists("/abs.txt") && readFile("/abs.txt") == "a");

    EXPECT_FALSE(TemplateManager::unzipGameFile((folder.path() / "missing.zip").string().c_str(),
                                                destination.string().c_str()));
}
