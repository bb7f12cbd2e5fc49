/*
 * Supplies a message's file name, its own copy of the location texts, and its time stamp.
 */
#include "platform/log/LogMessage.h"

#include <chrono>

namespace Platform
{
std::string_view LogMessage::fileNameOf(std::string_view path)
{
    // "src/log/A.cpp" gives "A.cpp"; a path with no separator is returned whole.
    const std::size_t last = path.find_last_of("/\\(");
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

void LogMessage::keepOwnLocation()
{
    std::string copy;
    copy.reserve(filePath.size() + function.size());
    copy.append(filePath).append(function);
    auto owned = std::make_shared<const std::string>(std::move(copy));
    // The views are taken from the shared string, not from copy: moving a short string changes
    // where its characters live.
    const std::string_view all(*owned);
    const std::size_t pathLength = filePath.size();
    filePath = all.substr(0, pathLength);
    fileName = fileNameOf(filePath);
    function = all.substr(pathLength);
    ownedLocation = std::move(owned);
}

std::int64_t LogMessage::nowNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}
}
