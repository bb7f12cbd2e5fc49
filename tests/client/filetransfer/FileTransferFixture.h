/*
 * Drives uploads against a local HTTP server and waits for their outcome. The path goes from the
 * files that SetUp writes, through the FileTransfer singleton, to the server, which keeps what
 * arrived for the test to compare. Results come back as promise callbacks, so a test has to pump
 * the promises; waitForEnd does that until the end handler fills the optional. Progress can also
 * be read straight from a promise, under its own mutex.
 */
#pragma once

// The upload tests' fixture: a game folder with dot names, an archive path beside it and a
// transfer server; the transfer and the default worker go after each test.

#include "client/filetransfer/FileTransfer.h"

#include "engine/http/HttpPromise.h"
#include "engine/thread/SafeWorkerThread.h"
#include "tests/client/filetransfer/TransferServer.h"
#include "tests/engine/stream/StreamTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace FileTransferTest
{
using GameClient::FileTransfer;
namespace fs = std::filesystem;

// The entry names of a zip as Python's zipfile lists them, sorted.
inline std::vector<std::string> zipNames(const std::string& zipBytes, const fs::path& scratch)
{
    {
        // The inner scope closes the stream, and so flushes it, before Python opens the file.
        std::ofstream out(scratch, std::ios::binary);
        out << zipBytes;
    }
    const std::string command =
        "python3 -c \"import sys,zipfile; print('\\n'.join(zipfile.ZipFile(sys.argv[1]).namelist()))\" '" +
        scratch.string() + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::vector<std::string> names;
    if (pipe == nullptr)
        return names;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe) != nullptr)
    {
        std::string name(line);
        // fgets keeps the line end. The lone newline that Python prints for an archive without
        // entries becomes an empty name and is dropped below.
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
            name.pop_back();
        if (!name.empty())
            names.push_back(name);
    }
    ::pclose(pipe);
    std::sort(names.begin(), names.end());
    return names;
}

// Pumps the promises until the handler saw the end.
inline bool waitForEnd(const std::optional<bool>& finished)
{
    // At most 2000 rounds of 5 ms, so about ten seconds: an upload that never ends gives false
    // instead of hanging the test run.
    for (int i = 0; i < 2000 && !finished; ++i)
    {
        ZEPH::HttpPromise::tickAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return finished.has_value();
}

inline double progressOf(const ZEPH::HttpPromise& promise)
{
    // The worker may be writing the progress while a test or the server's watcher reads it.
    std::lock_guard<std::mutex> guard(promise.data()->mutex);
    return promise.data()->progress;
}

class FileTransferFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.write("Game/a/b.txt", "b");
        m_folder.write("Game/c.txt", "c");
        m_folder.write("Game/big.bin", FileTransferTest::noiseBytes(3 * 1024 * 1024));
        m_folder.write("Game/.hidden", "h");
        m_folder.write("Game/a/.dot.txt", "d");
        m_folder.write("Game/.git/config", "g");
        m_folder.write("Game/.git/objects/o", "o");
        m_archive = (m_folder.path() / "Game.zip").string();
    }
    void TearDown() override
    {
        // A PUT held at "/stall" waits for this, up to 20 seconds. Released first, it does not
        // hold up the end of the worker below.
        m_server.release();
        FileTransfer::destroyInstance();
        ZEPH::WorkerThread::destroyDefault();
        ZEPH::HttpPromise::tickAll();
    }

    // Starts the upload with the fixture's handlers; true when it ended.
    bool uploadAndWait(const std::string& path, const std::string& urlPath, std::int32_t mode)
    {
        FileTransfer* transfer = FileTransfer::getInstance();
        transfer->setUploadParams(ZEPH::String(path.c_str()), ZEPH::String(m_server.url(urlPath).c_str()), "Game", mode);
        // A test may upload more than once; a result left from the earlier upload would end the
        // wait at once.
        m_finished.reset();
        EXPECT_TRUE(transfer->upload([this](double progress, float) { m_progress.push_back(progress); },
                                     [this](bool success) { m_finished = success; }));
        return waitForEnd(m_finished);
    }

    // Atomic because the test sets it while the server's thread reads it from the watcher; null
    // means there is no promise to sample.
    static inline std::atomic<ZEPH::HttpPromise*> s_pWatched{nullptr};
    ZEPH::StreamTempFolder m_folder;
    TransferServer m_server;
    std::string m_archive;
    std::vector<double> m_progress;
    std::optional<bool> m_finished;
};
}
