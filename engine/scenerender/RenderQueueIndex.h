#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ZEPH
{
class RenderQueue;

// The positions of a queue list's names, so that a name the list holds costs a few loads and one
// comparison, and no walk of the list. It follows the list it is asked about: a list that has
// grown, shrunk or moved since the last question is read again, a hit is checked against the
// list's entry, and a name not indexed is looked for by a walk (an unknown name costs what it
// cost before). The first queue of a name wins, as a walk from the front finds it. Main thread only.
class RenderQueueIndex
{
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // The position of the first non-null queue of that name, or npos.
    std::size_t find(const std::vector<RenderQueue*>& queues, std::string_view name);

private:
    // An open-addressed table of a power of two slots, at most half of them used; its keys are
    // the queues' own names.
    struct Slot
    {
        const RenderQueue* queue = nullptr;
        std::uint32_t position = 0;
        std::uint32_t hash = 0;
    };
    static std::uint32_t hashOf(std::string_view name);
    const Slot* slotOf(std::string_view name) const;
    void rebuild(const std::vector<RenderQueue*>& queues);

    std::vector<Slot> m_slots;
    const RenderQueue* const* m_pIndexedData = nullptr;
    std::size_t m_nIndexedSize = 0;
};
}
