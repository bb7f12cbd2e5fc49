/*
 * Four threads intern the same 64 payloads for one function into a shared slot table, and the main
 * thread then compares the slot pointers they got. A thread writes just its own row of the result
 * array, so the table is what they compete for. The comparison runs after the joins, which makes
 * the rows readable without a lock.
 */
#include "engine/script/UpvalueSlots.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
int closure(lua_State*)
{
    return 0;
}
}

// States are made on several threads; each must get the one slot of a function, whoever fills it.
TEST(UpvalueSlotsThreads, ThreadsInterningTheSamePayloadsGetTheSameSlots)
{
    constexpr std::size_t PayloadCount = 64;
    constexpr std::size_t ThreadCount = 4;
    std::array<LUA_REGISTER::UpvalueSlot, PayloadCount> slots{};
    LUA_REGISTER::UpvalueSlotTable table(slots.data(), slots.size());
    std::array<std::array<const LUA_REGISTER::UpvalueSlot*, PayloadCount>, ThreadCount> seen{};
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < ThreadCount; ++t)
        threads.emplace_back(
            [&, t]
            {
                // Each thread walks the payloads from another start, so first fills race.
                for (std::size_t i = 0; i < PayloadCount; ++i)
                {
                    // The starts are 0, 17, 34 and 51; thread 1 wraps from payload 63 to 0 at i =
                    // 47, so it still visits all 64 once.
                    const std::uint64_t payload = (i + t * 17) % PayloadCount;
                    seen[t][payload] = table.intern(&closure, &payload, sizeof(payload));
                    // A slot that carries another function is recorded as null, so the checks
                    // after the join report it.
                    if (seen[t][payload] != nullptr && seen[t][payload]->closure != &closure)
                        seen[t][payload] = nullptr;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t payload = 0; payload < PayloadCount; ++payload)
    {
        SCOPED_TRACE(payload);
        ASSERT_NE(seen[0][payload], nullptr);
        for (std::size_t t = 1; t < ThreadCount; ++t)
            EXPECT_EQ(seen[t][payload], seen[0][payload]);
        std::uint64_t stored = 0;
        std::memcpy(&stored, seen[0][payload]->payload, sizeof(stored));
        EXPECT_EQ(stored, payload);
    }
}
