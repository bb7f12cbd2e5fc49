#include "tests/client/filetransfer/FileTransferFixture.h"

// The scripts' upload state, set on the main thread, stops the transfer on the worker.
using FileTransferTest::FileTransferFixture;
using GameClient::FileTransfer;

TEST_F(FileTransferFixture, TheUploadStateStopsARunningUploadAndTheHandlerHearsFalse)
{
    m_folder.write("big.bin", FileTransferTest::noiseBytes(16 * 1024 * 1024));
    const std::string path = (m_folder.path() / "big.bin").string();
    FileTransfer* transfer = FileTransfer::getInstance();
    transfer->setUploadParams(path.c_str(), m_server.url("/stall").c_str(), "Game", 0);
    ZEPH::HttpPromise promise = transfer->startUpload();
    bool failed = false;
    promise.setFailureCallback([&failed](const ZEPH::String&) { failed = true; });
    ASSERT_TRUE(m_server.waitUntilStalled());
    transfer->setUploadState(1);
    for (int i = 0; i < 2000 && !failed; ++i)
    {
        ZEPH::HttpPromise::tickAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(promise.data()->message, ZEPH::String(("failed to upload: " + path).c_str()));
    // The state stays until the next upload's parameters clear it.
    EXPECT_EQ(transfer->getUploadState(), 1);
    transfer->setUploadParams(path.c_str(), m_server.url("/up/200").c_str(), "Game", 0);
    EXPECT_EQ(transfer->getUploadState(), 0);
}
