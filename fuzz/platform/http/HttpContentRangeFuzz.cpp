// A partial answer's "Content-Range" as a server sends it: only a range starting exactly at the
// local copy's end may continue the copy.
#include "platform/http/HttpContentRange.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view value(reinterpret_cast<const char*>(data), size);
    Platform::HttpResponse response;
    response.headers.set("Content-Range", value);
    std::uint64_t start = 0;
    const bool parsed = value.rfind("bytes ", 0) == 0 && size > 6 && value[6] >= '0' && value[6] <= '9';
    if (parsed)
    {
        for (std::size_t i = 6; i < size && value[i] >= '0' && value[i] <= '9' && start < UINT64_MAX / 10; ++i)
            start = start * 10 + static_cast<std::uint64_t>(value[i] - '0');
    }
    // A range that does not even start with its unit and a digit continues nothing.
    if (!parsed && Platform::contentRangeStartsAt(response, start))
        __builtin_trap();
    Platform::contentRangeStartsAt(response, 0);
    Platform::contentRangeStartsAt(response, UINT64_MAX);
    return 0;
}
