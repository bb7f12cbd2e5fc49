#pragma once

#include <ctime>

namespace Platform
{
// The calendar time of the local zone, safe to call from any thread.
class LocalTime
{
public:
    static std::tm now();
};
}
