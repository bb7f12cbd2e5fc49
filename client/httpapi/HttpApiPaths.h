#pragma once

#include "engine/memory/String.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace GameClient
{
// The paths of the platform's social web services, by the request names that scripts give
// instead of addresses. Constant for the life of the process. A path may hold "%s" markers that
// the request's arguments fill.
class HttpApiPaths
{
public:
    struct Entry
    {
        std::string_view name;
        std::string_view path;
    };

    // Exact, case-sensitive lookup.
    static std::optional<std::string_view> find(std::string_view name);
    // Every entry, ordered by name.
    static const Entry* begin();
    static const Entry* end();
    static std::size_t size();

    // The path's "%s" markers in order take the arguments, each percent-encoded as one path
    // segment, in one pass (a marker inside an argument is text); arguments left over are
    // ignored, markers left over stay.
    static ZEPH::String fillPath(std::string_view path, const std::vector<ZEPH::String>& arguments);
};
}
