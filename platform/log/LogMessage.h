#pragma once

#include "platform/log/LogLevel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace Platform
{
// One logged message as the kit hands it to every sink. The call-site texts are the caller's
// literals (__FILE__, __func__), kept by reference, or the message's own copy of them when they
// would not outlive the call; the text uses the C heap, never the engine allocator, so that
// the allocator's own out-of-memory report can be logged.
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
    // The copy that the location views point into, when they do not point at literals; shared
    // by copies of the message, so the views stay valid in each.
    std::shared_ptr<const std::string> ownedLocation;

    // Copies the file path and the function into ownedLocation and points the views there.
    void keepOwnLocation();

    static std::string_view fileNameOf(std::string_view path);
    static std::int64_t nowNs();
};
}
