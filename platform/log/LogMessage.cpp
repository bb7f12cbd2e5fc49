#include "platform/log/LogMessage.h"

#include <chrono>

namespace Platform
{
std::string_view LogMessage::fileNameOf(std::string_view path)
{
    const std::size_t last = path.find_last_of("/\\(");
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

std::int64_t LogMessage::nowNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}
}
