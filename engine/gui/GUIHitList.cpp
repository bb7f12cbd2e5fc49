/*
 * Builds the flat list that a touch search reads, and runs the search over it. Begin empties the
 * list, then each Add appends one entry to m_entries and writes its edges to the matching lane of
 * m_blocks, so entry i sits in lane i % 4 of block i / 4. Find alternates between the two:
 * NextInArea jumps to the next entry whose block edges hold the point, and the entry then decides
 * between a hit, a gate to enter and a gate to pass over.
 */
#include "engine/gui/GUIHitList.h"

#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ZEPH
{
namespace
{
constexpr float Infinity = std::numeric_limits<float>::infinity();
constexpr std::uint32_t Lanes = 4;

// Counts a search for its whole run, however it is left.
class SearchScope
{
public:
    explicit SearchScope(std::uint32_t& depth) : m_depth(depth) { ++m_depth; }
    ~SearchScope() { --m_depth; }
    SearchScope(const SearchScope&) = delete;
    SearchScope& operator=(const SearchScope&) = delete;

private:
    std::uint32_t& m_depth;
};
}

void GUIHitList::Begin(const Source& source, HitTest custom)
{
    m_blocks.clear();
    m_entries.clear();
    m_custom = custom;
    m_source = source;
    // Until End sets this, IsBuiltFrom answers false, so a half-filled list is not taken for a
    // finished one.
    m_bBuilt = false;
}

std::uint32_t GUIHitList::Add(GUIWindow* window, const Shape& shape, bool gate)
{
    const auto at = static_cast<std::uint32_t>(m_entries.size());
    const bool custom = shape.kind == Shape::Custom;
    // skip starts as the next entry, which is where a plain target goes on when missed; CloseGate
    // moves it for a gate.
    m_entries.push_back({window, shape.area, custom ? Rect() : shape.pierce, at + 1, custom, gate});
    const std::uint32_t lane = at % Lanes;
    if (lane == 0)
        m_blocks.push_back({{Infinity, Infinity, Infinity, Infinity},
                            {Infinity, Infinity, Infinity, Infinity},
                            {-Infinity, -Infinity, -Infinity, -Infinity},
                            {-Infinity, -Infinity, -Infinity, -Infinity}});
    // A gate has to be met even by a point outside it, since missing it is what skips its
    // children.
    const Rect area = custom || gate ? Rect(-Infinity, -Infinity, Infinity, Infinity) : shape.area;
    Block& block = m_blocks.back();
    block.left[lane] = area.left;
    block.top[lane] = area.top;
    block.right[lane] = area.right;
    block.bottom[lane] = area.bottom;
    return at;
}

void GUIHitList::AddTarget(GUIWindow* window, const Shape& shape) { Add(window, shape, false); }

std::uint32_t GUIHitList::OpenGate(GUIWindow* window, const Shape& shape) { return Add(window, shape, true); }

// A gate at 2 with entries 3 to 6 inside is closed at size 7, so a miss goes on at 7.
void GUIHitList::CloseGate(std::uint32_t gate) { m_entries[gate].skip = static_cast<std::uint32_t>(m_entries.size()); }

std::uint32_t GUIHitList::NextInArea(std::uint32_t at, float x, float y) const
{
    const std::size_t blockCount = m_blocks.size();
#if defined(__SSE2__)
    const __m128 px = _mm_set1_ps(x);
    const __m128 py = _mm_set1_ps(y);
    // The lanes before at are passed over in their block.
    int lanesFrom = 0xF << (at % Lanes);
    // For at = 6 this starts in block 1 with the mask 0xF << 2, which leaves lanes 2 and 3,
    // entries 6 and 7.
    for (std::size_t index = at / Lanes; index < blockCount; ++index)
    {
        const Block& block = m_blocks[index];
        // left <= x < right and top <= y < bottom, as Rect::contains: false for a not-a-number edge.
        const __m128 inX =
            _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(block.left), px), _mm_cmplt_ps(px, _mm_loadu_ps(block.right)));
        const __m128 inY =
            _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(block.top), py), _mm_cmplt_ps(py, _mm_loadu_ps(block.bottom)));
        const int inside = _mm_movemask_ps(_mm_and_ps(inX, inY)) & lanesFrom;
        // The lowest set bit is the earliest entry, which keeps the front-most first order.
        if (inside != 0)
            return static_cast<std::uint32_t>(index * Lanes) + static_cast<std::uint32_t>(__builtin_ctz(inside));
        lanesFrom = 0xF;
    }
#else
    for (std::size_t index = at; index < blockCount * Lanes; ++index)
    {
        const Block& block = m_blocks[index / Lanes];
        const std::size_t lane = index % Lanes;
        if (block.left[lane] <= x && x < block.right[lane] && block.top[lane] <= y && y < block.bottom[lane])
            return static_cast<std::uint32_t>(index);
    }
#endif
    return static_cast<std::uint32_t>(m_entries.size());
}

bool GUIHitList::Find(const Vector2& position, GUIWindow*& target) const
{
    // An infinite x would fail x < Infinity even for a gate, so the blocks cannot answer for it.
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
        return false;
    const SearchScope searching(m_searchDepth);
    const auto count = static_cast<std::uint32_t>(m_entries.size());
    for (std::uint32_t at = NextInArea(0, position.x, position.y); at < count;)
    {
        const Entry& entry = m_entries[at];
        const bool hit = entry.custom ? m_custom(*entry.window, position)
                                      : entry.area.contains(position.x, position.y) &&
                                            !entry.pierce.contains(position.x, position.y);
        if (hit && !entry.gate)
        {
            target = entry.window;
            return true;
        }
        at = NextInArea(hit ? at + 1 : entry.skip, position.x, position.y);
    }
    target = nullptr;
    return true;
}
}
