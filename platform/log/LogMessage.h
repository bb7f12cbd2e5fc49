#pragma once

#include "platform/log/LogLevel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

namespace Platform
{
// One logged message as the kit hands it to every sink. The call-site texts are the caller's
// literals (__FILE__, __func__), kept by reference; the text uses the C heap, never the engine
// allocator, so that the allocator's own out-of-memory report can be logged.
struct LogMessage
{
    std::int64_t timeNs = 0; // creation time on the monotonic high-resolution clock
    std::thread::id threadId;
    std::string_view fileName; // the source path after its last '/', '\' or '('
    std::string_view filePath;
    std::int32_t line = 0;
    std::string_view function;
    LogLevel level = LogLevels::Info;
    std::string_view expression;
    std::string text;

    static std::string_view fileNameOf(std::string_view path);
    static std::int64_t nowNs();
};
}
