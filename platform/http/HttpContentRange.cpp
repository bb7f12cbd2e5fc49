/*
 * Decides from the Content-Range header alone whether a partial answer starts at the wanted byte.
 */
#include "platform/http/HttpContentRange.h"

#include <charconv>
#include <string>
#include <string_view>

namespace Platform
{
bool contentRangeStartsAt(const HttpHeaders& headers, std::uint64_t offset)
{
    const std::string* range = headers.find("Content-Range");
    constexpr std::string_view kUnit = "bytes ";
    if (range == nullptr || range->compare(0, kUnit.size(), kUnit) != 0)
        return false;
    const char* first = range->data() + kUnit.size();
    const char* last = range->data() + range->size();
    std::uint64_t start = 0;
    const auto [end, error] = std::from_chars(first, last, start);
    return error == std::errc() && end != last && *end == '-' && start == offset;
}

bool contentRangeStartsAt(const HttpResponse& response, std::uint64_t offset)
{
    return contentRangeStartsAt(response.headers, offset);
}
}
