#include "engine/debug/CPUTimerLabels.h"

#include <mutex>
#include <string>
#include <unordered_set>

namespace ZEPH
{
namespace
{
struct LabelHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
}

const char* CPUTimerLabels::intern(std::string_view text)
{
    static std::mutex s_lock;
    // Nodes never move, so a stored label keeps its address while the set grows.
    static std::unordered_set<std::string, LabelHash, std::equal_to<>> s_labels;
    std::lock_guard<std::mutex> guard(s_lock);
    auto found = s_labels.find(text);
    if (found == s_labels.end())
        found = s_labels.emplace(text).first;
    return found->c_str();
}
}
