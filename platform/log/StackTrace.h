#pragma once

#include <string>

namespace Platform
{
// The calling thread's stack as text, one frame a line, for fatal reports.
class StackTrace
{
public:
    static std::string capture(int framesToSkip = 0);
};
}
