#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

namespace ZEPH
{
// Copies of the CPU timer's section names, one a distinct text, each where it is until the table
// goes. Scripts name sections with any text they like: past maxNames names, or maxBytes of their
// text in all, a new name is counted under OverflowName instead, which the first such name logs.
// No lock: main-loop thread only.
class SectionNameTable
{
public:
    // One copy for the process: the name every table hands out past its bound.
    static const char OverflowName[];

    SectionNameTable(std::size_t maxNames, std::size_t maxBytes);

    const char* intern(std::string_view text);
    std::size_t size() const { return m_names.size(); }

private:
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    std::unordered_set<std::string, NameHash, std::equal_to<>> m_names;
    std::size_t m_nMaxNames;
    std::size_t m_nMaxBytes;
    std::size_t m_nBytes = 0;
    bool m_bOverflowLogged = false;
};
}
