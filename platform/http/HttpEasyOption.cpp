/*
 * Wraps a libcurl option and its value in a function that sets it on a handle later, once for each
 * hop; a pointer given as value must therefore stay valid until the last hop.
 */
#include "platform/http/HttpEasyOption.h"

#include <curl/curl.h>

namespace Platform
{
HttpEasyOption wideHttpOption(std::int32_t option, std::int64_t value)
{
    return [option, value](void* easyHandle) {
        CURL* easy = static_cast<CURL*>(easyHandle);
        const auto code = static_cast<CURLoption>(option);
        // The variadic setter reads the type the option's kind names.
        if (option >= CURLOPTTYPE_OFF_T)
            curl_easy_setopt(easy, code, static_cast<curl_off_t>(value));
        else if (option >= CURLOPTTYPE_FUNCTIONPOINT)
            curl_easy_setopt(easy, code, reinterpret_cast<void (*)()>(static_cast<std::intptr_t>(value)));
        else if (option >= CURLOPTTYPE_OBJECTPOINT)
            curl_easy_setopt(easy, code, reinterpret_cast<void*>(static_cast<std::intptr_t>(value)));
        else
            curl_easy_setopt(easy, code, static_cast<long>(value));
    };
}

// Fits only options that take a long: curl_easy_setopt reads its argument by the option's kind.
HttpEasyOption narrowHttpOption(std::int32_t option, std::uint32_t value)
{
    return [option, value](void* easyHandle) {
        curl_easy_setopt(static_cast<CURL*>(easyHandle), static_cast<CURLoption>(option), static_cast<long>(value));
    };
}
}
