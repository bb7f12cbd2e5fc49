#pragma once

#include "tests/engine/log/MessageRecorder.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace ZEPH
{
// Polls until the condition holds; the limit is generous, for a loaded machine.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// How many delivered messages have exactly this text.
inline int countMessages(MessageRecorder& recorder, const std::string& text)
{
    int count = 0;
    for (const Platform::LogMessage& message : recorder.messages())
        count += message.text == text ? 1 : 0;
    return count;
}
}
