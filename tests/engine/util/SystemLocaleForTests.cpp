// The code-page tests need a system character set that holds no CJK text, so that the
// double-byte pages are reached. The set is read once, on the first conversion, so it is pinned
// before main runs.
#include <cstdlib>

namespace
{
const bool g_bAsciiSystemLocale = setenv("LC_ALL", "C", 1) == 0;
}
