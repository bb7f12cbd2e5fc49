/*
 * Keeps one enable bit per known level in a single atomic word that isEnabled tests. Changes to
 * one level are atomic or/and operations, so parallel ones do not undo each other; the other
 * setters replace the whole mask.
 */
#include "platform/log/LogLevelTable.h"

namespace Platform
{
namespace
{
constexpr LogLevel TableLevels[] = {LogLevels::Debug, LogLevels::Info, LogLevels::Warning, LogLevels::Error,
                                    LogLevels::Fatal, LogLevels::Contract, LogLevels::FatalSignal};
}

void LogLevelTable::setEnabled(const LogLevel& level, bool enabled) noexcept
{
    const int slot = slotOf(level.value);
    // A value outside the table has no bit: it is ignored here, and isEnabled answers false for
    // it.
    if (slot < 0)
        return;
    const std::uint32_t bit = 1u << slot;
    if (enabled)
        s_enabled.fetch_or(bit, std::memory_order_relaxed);
    else
        s_enabled.fetch_and(~bit, std::memory_order_relaxed);
}

void LogLevelTable::setLowestEnabled(const LogLevel& level) noexcept
{
    // For WARNING, slots 2 to 6 are set, giving 124; a value of 600 starts at ERROR and gives 120.
    std::uint32_t mask = 0;
    for (const LogLevel& tableLevel : TableLevels)
    {
        if (tableLevel.value >= level.value)
            mask |= 1u << slotOf(tableLevel.value);
    }
    s_enabled.store(mask, std::memory_order_relaxed);
}

void LogLevelTable::enableAll() noexcept { s_enabled.store(AllSlots, std::memory_order_relaxed); }

void LogLevelTable::disableAll() noexcept { s_enabled.store(0, std::memory_order_relaxed); }
}
