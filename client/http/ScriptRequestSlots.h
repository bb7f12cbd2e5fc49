#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace QUADRON
{
// The requests of games' scripts under way at once, across the process. Each holds a connection
// (a descriptor) and its answer's bytes until it ends, up to its time-out when the host never
// answers; without a bound a script's loop of requests took every descriptor the process may
// open, and the client's own files and connections failed with it.
class ScriptRequestSlots
{
public:
    // Room for a game's burst of requests (a batch of 200 is answered whole) well inside the
    // 1024 descriptors a desktop gives a process by default.
    static constexpr std::size_t Most = 256;

    // Held while a copy lives; the request's completion lets it go first, so its room is free
    // again once its future is ready.
    using Slot = std::shared_ptr<const void>;

    // A slot for the request to url; null while Most are held, the refusal logged with the
    // address redacted (HttpUrl::redacted).
    static Slot take(std::string_view url);
    static std::size_t held();
};
}
