#pragma once

#include <cstdint>

namespace Platform
{
// A log level: its value orders it, its name is what the text lines show.
struct LogLevel
{
    std::int32_t value;
    const char* name;
};

inline bool operator==(const LogLevel& a, const LogLevel& b) { return a.value == b.value; }

namespace LogLevels
{
inline constexpr LogLevel Debug{100, "DEBUG"};
inline constexpr LogLevel Info{300, "INFO"};
inline constexpr LogLevel Warning{500, "WARNING"};
inline constexpr LogLevel Error{800, "ERROR"};
inline constexpr LogLevel Fatal{1000, "FATAL"};
// The kit's own reports: a broken contract of the kit and a caught fatal signal.
inline constexpr LogLevel Contract{2000, "CONTRACT"};
inline constexpr LogLevel FatalSignal{3000, "FATAL_SIGNAL"};
}

// Everything from FATAL up ends the process once delivered.
inline constexpr bool isFatal(const LogLevel& level) { return level.value >= LogLevels::Fatal.value; }
}
