#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_set>

namespace ZEPH
{
// The names of a list of strings, each found in constant time: appending names that the list
// does not hold yet is linear in their number, not quadratic. It keeps positions, not views, so
// the list may grow (and move its strings) while the index lives.
template <typename List>
class ActorNameIndex
{
public:
    explicit ActorNameIndex(List& list)
        : m_list(list), m_positions(list.size() * 2 + 8, Hash{&list}, Equal{&list})
    {
        for (std::size_t i = 0; i < list.size(); ++i)
            m_positions.insert(i);
    }

    // Appends the name unless the list holds it; true when it was appended.
    template <typename Name>
    bool appendMissing(Name&& name)
    {
        if (m_positions.find(std::string_view(name.data(), name.size())) != m_positions.end())
            return false;
        m_list.push_back(std::forward<Name>(name));
        m_positions.insert(m_list.size() - 1);
        return true;
    }

private:
    static std::string_view viewOf(const List& list, std::size_t position)
    {
        return {list[position].data(), list[position].size()};
    }

    struct Hash
    {
        using is_transparent = void;
        const List* list;
        std::size_t operator()(std::size_t position) const { return (*this)(viewOf(*list, position)); }
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    struct Equal
    {
        using is_transparent = void;
        const List* list;
        bool operator()(std::size_t a, std::size_t b) const { return viewOf(*list, a) == viewOf(*list, b); }
        bool operator()(std::string_view name, std::size_t b) const { return name == viewOf(*list, b); }
        bool operator()(std::size_t a, std::string_view name) const { return viewOf(*list, a) == name; }
    };

    List& m_list;
    std::unordered_set<std::size_t, Hash, Equal> m_positions;
};
}
