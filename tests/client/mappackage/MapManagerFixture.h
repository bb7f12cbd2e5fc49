#pragma once

// The map manager's fixture: a game root and a temp root in a fresh folder, a package server,
// and the manager singleton, made for the game "demo" and destroyed after the test once the
// default worker has run every job posted.

#include "client/mappackage/MapManager.h"

#include "engine/http/HttpPromise.h"
#include "engine/thread/SafeWorkerThread.h"
#include "tests/client/mappackage/MapPackageFiles.h"
#include "tests/client/mappackage/PackageServer.h"
#include "tests/engine/stream/StreamTempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace GameClient
{
namespace MapManagerTesting
{
using MapPackageTest::Reply;
namespace fs = std::filesystem;

// Bytes that do not compress, so a package is well over the 1000 bytes that a resume skips.
inline std::string noise(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (char& c : bytes)
    {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return bytes;
}

inline const std::vector<std::pair<std::string, std::string>> kMapFiles = {
    {"main.lua", "print('hello')\n"},
    {"scripts/game/rules.lua", "return {}\n"},
    {"models/block.bin", noise(6000, 7)},
};

// Waits until the default worker has run every job posted before.
inline void drainDefaultWorker()
{
    std::promise<void> done;
    ZEPH::WorkerThread::getDefault()->postJob([&done] { done.set_value(); });
    done.get_future().wait();
}

// drainDefaultWorker that gives up after the bound, so that a job stuck in a transfer fails the
// test instead of hanging it.
inline bool defaultWorkerDrainsWithin(std::chrono::seconds bound)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> drained = done->get_future();
    ZEPH::WorkerThread::getDefault()->postJob([done] { done->set_value(); });
    return drained.wait_for(bound) == std::future_status::ready;
}

class MapManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = m_folder.path() / "game";
        m_temp = m_folder.path() / "gameTmp";
        createManager("demo");
    }
    void TearDown() override
    {
        drainDefaultWorker();
        MapManager::destroy();
        ZEPH::HttpPromise::tickAll();
    }

    void createManager(const std::string& name)
    {
        MapManager* manager = MapManager::create(ZEPH::String(m_root.c_str()), ZEPH::String(m_temp.c_str()),
                                                 ZEPH::String(name.c_str()));
        manager->mapUrl = ZEPH::String(m_server.url("/maps/pkg.zip").c_str());
        manager->mapVersion = 7;
    }
    MapManager& manager() { return *MapManager::Instance(); }

    fs::path mapFolder() const { return m_root / "demo"; }
    fs::path tempFolder() const { return m_temp / "demo"; }
    fs::path packageFile() const { return tempFolder() / "demo.zip"; }
    fs::path downloadFile() const { return tempFolder() / "demo.zip.7.download"; }
    fs::path versionFile() const { return tempFolder() / "version"; }

    std::string packageBytes(const std::vector<std::pair<std::string, std::string>>& files = kMapFiles)
    {
        const std::string path = (m_folder.path() / "made.zip").string();
        EXPECT_TRUE(MapPackageTest::writePackage(path, files));
        const std::string bytes = MapPackageTest::readFile(path);
        fs::remove(path);
        return bytes;
    }

    void serveWhole(const std::string& package)
    {
        m_server.setHandler([package](const std::string&) { return Reply{200, package, "", std::string::npos}; });
    }

    struct JobOutcome
    {
        std::optional<bool> success; // none while the promise is neither complete nor failed
        std::string message;
    };
    // Runs the download job on this thread and reads its promise.
    JobOutcome runJob()
    {
        ZEPH::HttpPromise promise;
        manager().downloadGameImpl(promise);
        JobOutcome outcome;
        {
            std::lock_guard<std::mutex> guard(promise.data()->mutex);
            if (promise.data()->progress > 1.0)
                outcome.success = true;
            else if (promise.data()->progress < 0.0)
                outcome.success = false;
            outcome.message = std::string(promise.data()->message.c_str());
        }
        ZEPH::HttpPromise::tickAll();
        return outcome;
    }

    bool md5sumAccepts() const
    {
        const std::string command =
            "cd '" + mapFolder().string() + "' && md5sum -c --quiet checksums.md5 >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    ZEPH::StreamTempFolder m_folder;
    MapPackageTest::PackageServer m_server;
    fs::path m_root;
    fs::path m_temp;
};
}
}
