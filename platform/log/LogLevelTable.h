#pragma once

#include "platform/log/LogLevel.h"

#include <atomic>
#include <cstdint>

namespace Platform
{
// The per-level enable table. A call site tests its level here before it formats anything,
// so the test is one relaxed load and a bit test once the level is a constant.
class LogLevelTable
{
public:
    static bool isEnabled(const LogLevel& level) noexcept
    {
        const int slot = slotOf(level.value);
        return slot >= 0 && ((s_enabled.load(std::memory_order_relaxed) >> slot) & 1u) != 0;
    }

    static void setEnabled(const LogLevel& level, bool enabled) noexcept;
    // Disables every level of the table below the given one and enables the others.
    static void setLowestEnabled(const LogLevel& level) noexcept;
    static void enableAll() noexcept;
    static void disableAll() noexcept;

private:
    static constexpr int slotOf(std::int32_t value) noexcept
    {
        switch (value)
        {
        case LogLevels::Debug.value: return 0;
        case LogLevels::Info.value: return 1;
        case LogLevels::Warning.value: return 2;
        case LogLevels::Error.value: return 3;
        case LogLevels::Fatal.value: return 4;
        case LogLevels::Contract.value: return 5;
        case LogLevels::FatalSignal.value: return 6;
        default: return -1;
        }
    }

    static constexpr std::uint32_t AllSlots = (1u << 7) - 1u;
    static inline std::atomic<std::uint32_t> s_enabled{AllSlots};
};
}
