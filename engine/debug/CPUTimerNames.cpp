#include "engine/debug/CPUTimer.h"

#include <string>
#include <string_view>
#include <unordered_set>

namespace ZEPH
{
namespace
{
// Never shrinks: the characters of an entry stay where they are for the whole run.
struct NameHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
using NameSet = std::unordered_set<std::string, NameHash, std::equal_to<>>;
NameSet& internedNames()
{
    static auto* names = new NameSet();
    return *names;
}
}

const char* CPUTimer::internName(const char*& name)
{
    const std::string_view text = name != nullptr ? name : "";
    NameSet& names = internedNames();
    auto found = names.find(text);
    if (found == names.end())
        found = names.emplace(text).first;
    return found->c_str();
}
}
