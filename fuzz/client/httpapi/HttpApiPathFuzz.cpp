// A web-service path filled with script arguments: the template, then the arguments, each
// after a zero byte. Whatever the arguments hold, the filled path has exactly the template's
// separators ('/', '?', '#'), and "%s" markers past the arguments stay.
#include "client/httpapi/HttpApiPaths.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace
{
std::size_t separators(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(),
                                                  [](char c) { return c == '/' || c == '?' || c == '#'; }));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = input.find('\0');
    const std::string_view path = input.substr(0, end);
    std::vector<ZEPH::String> arguments;
    for (std::size_t start = end; start != std::string_view::npos && start < input.size();)
    {
        const std::size_t next = input.find('\0', start + 1);
        const std::string_view argument = input.substr(start + 1, next == std::string_view::npos ? next : next - start - 1);
        arguments.emplace_back(argument.data(), argument.size());
        start = next;
    }
    const ZEPH::String filled = GameClient::HttpApiPaths::fillPath(path, arguments);
    if (separators(std::string_view(filled.data(), filled.size())) != separators(path))
        __builtin_trap();
    return 0;
}
