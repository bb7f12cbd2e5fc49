#pragma once

#include <string_view>

namespace ZEPH
{
// The process-wide set of section labels built at run time: the CPU timer keeps a label's
// pointer until its frame is folded, so a label made from changing text is interned first and
// the stored copy is timed. Labels are never freed. Any thread.
class CPUTimerLabels
{
public:
    // The stored copy of the text; equal texts give the same pointer.
    static const char* intern(std::string_view text);
};
}
