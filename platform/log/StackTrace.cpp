/*
 * Turns the calling thread's stack into text: backtrace collects up to 64 addresses,
 * backtrace_symbols describes them, and each description has its C++ name demangled where
 * possible.
 */
#include "platform/log/StackTrace.h"

#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>

namespace Platform
{
namespace
{
// backtrace_symbols gives "module(mangled+offset) [address]"; show the name demangled.
std::string demangledFrame(const char* symbol)
{
    // "app(_Z3foov+0x1a)" becomes "app(foo()+0x1a)". A frame without a name, such as "app(+0x1a)",
    // or one that does not demangle is returned as it came.
    std::string frame(symbol);
    const std::size_t open = frame.find('(');
    const std::size_t plus = frame.find('+', open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1)
        return frame;
    const std::string mangled = frame.substr(open + 1, plus - open - 1);
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    if (status == 0 && demangled != nullptr)
        frame = frame.substr(0, open + 1) + demangled + frame.substr(plus);
    std::free(demangled);
    return frame;
}
}

std::string StackTrace::capture(int framesToSkip)
{
    constexpr int MaxFrames = 64;
    void* frames[MaxFrames];
    const int count = backtrace(frames, MaxFrames);
    char** symbols = backtrace_symbols(frames, count);
    std::string text;
    // Skipping 2 starts at frame 3, which is printed as #0.
    const int first = 1 + (framesToSkip > 0 ? framesToSkip : 0); // this function is not shown
    for (int i = first; i < count; ++i)
    {
        text += "\t#" + std::to_string(i - first) + " ";
        // The symbol list is null when memory runs out; the frame still gets its line.
        text += symbols != nullptr ? demangledFrame(symbols[i]) : std::string("?");
        text += "\n";
    }
    // The array and its strings are one allocation, so a single free releases them.
    std::free(symbols);
    return text;
}
}
