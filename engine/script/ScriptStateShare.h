#pragma once

#include <lua.hpp>

#include <atomic>
#include <cstddef>
#include <memory>

namespace LUA_REGISTER
{
// What one script state holds of something the whole process bounds (blocking calls, pings,
// shared memories): the client's state and a world's own live side by side (the world editor
// makes its state while the client's still stands), so each holds at most its share, half the
// process's bound, and one state holding its share never refuses the other. Safe from any thread.
class ScriptStateShare
{
public:
    static constexpr std::size_t of(std::size_t processMost) { return processMost / 2; }

    // One thing held, given back when the hold goes or giveBack is called; it may outlast its
    // state (a call left running on a thread of its own). Empty when refused.
    class Hold
    {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept = default;
        Hold& operator=(Hold&& other) noexcept;
        ~Hold() { giveBack(); }

        explicit operator bool() const { return m_pHeld != nullptr; }
        void giveBack();

    private:
        friend class ScriptStateShare;
        explicit Hold(std::shared_ptr<std::atomic<std::size_t>> held) : m_pHeld(std::move(held)) {}

        std::shared_ptr<std::atomic<std::size_t>> m_pHeld;
    };

    // A hold on one more of the things counted under key (one key for each kind) for L's state,
    // empty when the state holds its share of processMost already.
    static Hold take(lua_State* L, const void* key, std::size_t processMost);
};
}
