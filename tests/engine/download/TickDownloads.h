#pragma once

#include "engine/resource/ResourceDownloadManager.h"

#include <chrono>
#include <functional>
#include <thread>

namespace DownloadTest
{
// Ticks the download manager's main-thread side until the condition holds; the deadline only
// ends a hung run.
inline bool tickUntil(ZEPH::ResourceDownloadManager& downloads, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline)
    {
        downloads.processFinished();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}
}
