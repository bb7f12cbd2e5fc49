// An address as a redirect's Location brings it: which origin it names decides where the
// caller's credentials may go. Its redacted form, which logs show, keeps no query or fragment.
#include "platform/http/HttpUrl.h"

#include <cstddef>
#include <cstdint>
#include <string>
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
    const std::string shown = Platform::HttpUrl::redacted(url);
    const std::size_t question = shown.find('?');
    if (shown.find('#') != std::string::npos || (question != std::string::npos && shown.substr(question) != "?***"))
        __builtin_trap();
    return 0;
}
