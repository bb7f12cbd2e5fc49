/*
 * Converts the current time with localtime_r, which fills a local buffer instead of shared
 * storage.
 */
#include "platform/log/LocalTime.h"

namespace Platform
{
std::tm LocalTime::now()
{
    const std::time_t seconds = std::time(nullptr);
    std::tm local = {};
    localtime_r(&seconds, &local);
    return local;
}
}
