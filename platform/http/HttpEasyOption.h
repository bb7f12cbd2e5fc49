#pragma once

#include <cstdint>
#include <functional>

namespace Platform
{
// One libcurl option set on a request's easy handle (a CURL*) before the transfer. The HTTP
// client runs them before its own settings, so address checks, peer verification, the allowed
// protocols, its callbacks and its own following of redirects (libcurl's is switched off again,
// or credentials would follow a redirect to another origin) always stand; the result of the
// setting is not looked at.
using HttpEasyOption = std::function<void(void* easyHandle)>;

// A 64-bit value passed unchanged: a pointer, a function pointer or a large integer, by the
// option's kind.
HttpEasyOption wideHttpOption(std::int32_t option, std::int64_t value);
// An unsigned 32-bit value, passed as a long.
HttpEasyOption narrowHttpOption(std::int32_t option, std::uint32_t value);
}
