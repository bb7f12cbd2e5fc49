// An address as a redirect's Location brings it: which origin it names decides where the
// caller's credentials may go.
#include "platform/http/HttpUrl.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    Platform::HttpUrl::Origin origin;
    if (Platform::HttpUrl::originOf(url, origin))
    {
        if (origin.scheme != "http" && origin.scheme != "https")
            __builtin_trap();
        if (!Platform::HttpUrl::sameOrigin(url, url))
            __builtin_trap();
    }
    Platform::HttpUrl::sameOrigin(url, "https://api.example/");
    return 0;
}
