/*
 * Runs whole uploads, with and without packing, and checks both ends: what the server received and
 * what the promise reported. Two tests install a watcher that samples the promise's progress on
 * the server's thread for each piece of the body, which shows the progress during sending and not
 * only at its end. The samples are therefore shared between threads and sit behind a local mutex.
 * Calls to zipGameFile and uploadJob run on the test's own thread, so their results are there when
 * they return.
 */
#include "tests/client/filetransfer/FileTransferFixture.h"

using FileTransferTest::FileTransferFixture;
using FileTransferTest::progressOf;
using FileTransferTest::zipNames;
using GameClient::FileTransfer;
namespace fs = std::filesystem;

// The same upload is made twice, answered 200 and then 500. Both rounds must deliver the same
// entries and leave no archive; only the final progress differs.
TEST_F(FileTransferFixture, PackingSendsTheGameUnderItsNameAndDeletesTheArchiveWhateverTheAnswer)
{
    for (int status : {200, 500})
    {
        SCOPED_TRACE(status);
        // The promise's progress as the server sees it while the body arrives.
        std::vector<double> seen;
        std::mutex seenLock;
        // Pieces that arrive before startUpload has returned and the pointer is set are not
        // sampled, as the pointer is still null.
        m_server.setWatcher([&seen, &seenLock] {
            std::lock_guard<std::mutex> guard(seenLock);
            if (ZEPH::HttpPromise* promise = FileTransferFixture::s_pWatched.load())
                seen.push_back(progressOf(*promise));
        });
        FileTransfer* transfer = FileTransfer::getInstance();
        transfer->setUploadParams(m_archive.c_str(), m_server.url("/up/" + std::to_string(status)).c_str(), "Game",
                                  FileTransfer::kPackMode);
        ZEPH::HttpPromise promise = transfer->startUpload();
        s_pWatched = &promise;
        // Exactly 1.0 still counts as running: all bytes are sent, but the answer is outstanding.
        // The end shows as a value above 1 for success or below 0 for failure, so polling needs no
        // callbacks here.
        while (progressOf(promise) >= 0.0 && progressOf(promise) <= 1.0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The watcher refers to this round's locals, so it is taken away before they go out of
        // scope.
        m_server.setWatcher(nullptr);
        s_pWatched = nullptr;
        std::lock_guard<std::mutex> guard(seenLock);

        EXPECT_EQ(progressOf(promise) > 1.0, status == 200);
        EXPECT_FALSE(fs::exists(m_archive));
        const std::vector<FileTransferTest::Received> received = m_server.received();
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.back().method, "PUT");
        // The game name is joined with a backslash, while folders below it keep their slash. The
        // folder "a" has no entry of its own, and the dot names are absent.
        EXPECT_EQ(zipNames(received.back().body, m_folder.path() / "sent.zip"),
                  (std::vector<std::string>{"Game\\a/b.txt", "Game\\big.bin", "Game\\c.txt"}));
        // Sending starts where packing ended and climbs towards 1.
        ASSERT_GT(seen.size(), 2u);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_GE(seen.front(), 0.2);
        EXPECT_LE(seen.back(), 1.0);
        // With a base of 0.2, half the bytes sent gives 0.2 + 0.8 * 0.5 = 0.6, so the last sample
        // must come from the second half of the body.
        EXPECT_GT(seen.back(), 0.6);
    }
}

TEST_F(FileTransferFixture, PackingReportsAFifthByListedEntriesAndModeZeroSendsTheFileAsItIs)
{
    ZEPH::HttpPromise packing;
    ASSERT_EQ(FileTransfer::zipGameFile((m_folder.path() / "Game").string().c_str(), "Game", m_archive.c_str(), packing),
              FileTransfer::kPackedProgress);
    EXPECT_DOUBLE_EQ(progressOf(packing), 0.2);
    // a/, a/b.txt, big.bin, c.txt: dot names are not listed.
    EXPECT_FLOAT_EQ(packing.data()->total, 4.0f);
    const std::uintmax_t size = fs::file_size(m_archive);

    std::vector<double> seen;
    std::mutex seenLock;
    ZEPH::HttpPromise sending;
    // A true result says only that the upload ended; whether it succeeded is in m_finished.
    ASSERT_TRUE(uploadAndWait(m_archive, "/up/200", 0));
    EXPECT_TRUE(*m_finished);
    EXPECT_TRUE(fs::exists(m_archive));
    ASSERT_EQ(m_server.received().size(), 1u);
    EXPECT_EQ(m_server.received().back().body.size(), size);
    // Installed after the first upload, so that only the second one adds samples.
    m_server.setWatcher([&seen, &seenLock, &sending] {
        std::lock_guard<std::mutex> guard(seenLock);
        seen.push_back(progressOf(sending));
    });

    // Large enough that the first bytes arrive while most are still to send: no base of 0.2.
    const std::string big = m_folder.write("large.bin", FileTransferTest::noiseBytes(32 * 1024 * 1024));
    FileTransfer::Job job;
    job.filePath = big.c_str();
    job.url = m_server.url("/up/201").c_str();
    job.gameName = "Game";
    // Zero lets the transfer run; any other value would stop it.
    job.uploadState = std::make_shared<std::atomic<std::int32_t>>(0);
    // The job returns the HTTP status, which the server takes from the end of the path: "/up/201"
    // is answered with 201. That counts as a success just as 200 does.
    EXPECT_EQ(FileTransfer::uploadJob(job, sending), 201);
    m_server.setWatcher(nullptr);
    std::lock_guard<std::mutex> guard(seenLock);
    EXPECT_GT(progressOf(sending), 1.0);
    EXPECT_TRUE(fs::exists(big));
    ASSERT_GT(seen.size(), 2u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LT(seen.front(), 0.5);
}

TEST_F(FileTransferFixture, APackingFailureSendsNothing)
{
    // A folder where the archive should go: it cannot be written, nor is it deleted.
    fs::create_directories(m_archive);
    ASSERT_TRUE(uploadAndWait(m_archive, "/up/200", FileTransfer::kPackMode));
    EXPECT_FALSE(*m_finished);
    // The server records every PUT it has read, so an empty list shows that the failed packing led
    // to no request.
    EXPECT_TRUE(m_server.received().empty());
    EXPECT_TRUE(fs::is_directory(m_archive));

    // A file that cannot be opened: nothing sent either.
    ASSERT_TRUE(uploadAndWait((m_folder.path() / "missing.bin").string(), "/up/200", 0));
    EXPECT_FALSE(*m_finished);
    EXPECT_TRUE(m_server.received().empty());
}
