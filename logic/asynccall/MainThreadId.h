#pragma once

#include <cstdint>

namespace QUADRON
{
// The id of the thread that ran the program's static initialisation: the main thread, where
// records, GPU objects and scripts are touched. Work that must stay there compares the two.
std::int64_t getMainThreadId();
std::int64_t getCurrentThreadId();
inline bool isMainThread() { return getCurrentThreadId() == getMainThreadId(); }
}
