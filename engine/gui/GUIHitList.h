#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class GUIWindow;

// The touch-target search below a root window laid out flat, in the order the search meets the
// windows (front-most first, a window's descendants before the window), with each window's hit
// area worked out: a search over a large tree then reads contiguous rectangles instead of
// walking the windows. The window tree builds it (GUIWindow::BuildHitList); it answers what the
// walk answers while the tree stays as it was built from. Main thread only.
class GUIHitList
{
public:
    // What a list is built from: the root, the windows' change count and the hit-test margin.
    struct Source
    {
        const GUIWindow* root = nullptr;
        std::uint64_t treeVersion = 0;
        float margin = 0.0f;
        bool operator==(const Source&) const = default;
    };
    // Asks a window that tests hits its own way.
    using HitTest = bool (*)(const GUIWindow& window, const Vector2& position);
    // How a window is hit at a point, as the list tests it.
    struct Shape
    {
        enum Kind : std::uint8_t { Never, Area, Custom };
        Kind kind = Never;
        // Area: hit inside area and outside pierce (an empty pierce holds no point).
        Rect area;
        Rect pierce;
    };

    bool IsBuiltFrom(const Source& source) const { return m_bBuilt && m_source == source; }
    // While a search runs: a custom test that searches again must not rebuild under it.
    bool IsSearching() const { return m_searchDepth != 0; }
    // Whether the last question came from the same source: a tree that changes between every
    // two touches is searched by walking it, without a build each time.
    bool IsSettled(const Source& source)
    {
        const bool settled = m_bAsked && m_asked == source;
        m_asked = source;
        m_bAsked = true;
        return settled;
    }

    // Building: Begin, the entries in search order, End.
    void Begin(const Source& source, HitTest custom);
    // Yields the window when it is hit.
    void AddTarget(GUIWindow* window, const Shape& shape);
    // Passes over what follows up to the matching CloseGate when the window is not hit: a
    // window that clips its children hides them where it is not hit.
    std::uint32_t OpenGate(GUIWindow* window, const Shape& shape);
    void CloseGate(std::uint32_t gate);
    void End() { m_bBuilt = true; }

    // The front-most target hit at the position, or null. False, leaving target alone, for a
    // position that is not finite: only the walk answers for it.
    bool Find(const Vector2& position, GUIWindow*& target) const;
    std::size_t GetEntryCount() const { return m_entries.size(); }

private:
    // What the search reads of every entry it passes: the areas of four entries, edge by edge,
    // so that one step tests four. A gate's or a custom entry's area holds every finite position,
    // so the search stops at it; the lanes past the last entry hold none.
    struct Block
    {
        float left[4];
        float top[4];
        float right[4];
        float bottom[4];
    };
    // What it reads of an entry whose area holds the position.
    struct Entry
    {
        GUIWindow* window;
        Rect area;
        Rect pierce;
        // Where a gate not hit goes on.
        std::uint32_t skip;
        bool custom;
        bool gate;
    };
    std::uint32_t Add(GUIWindow* window, const Shape& shape, bool gate);
    // The first entry from at on whose block area holds the position; the entry count if none.
    std::uint32_t NextInArea(std::uint32_t at, float x, float y) const;

    std::vector<Block> m_blocks;
    std::vector<Entry> m_entries;
    HitTest m_custom = nullptr;
    Source m_source;
    bool m_bBuilt = false;
    Source m_asked;
    bool m_bAsked = false;
    mutable std::uint32_t m_searchDepth = 0;
};
}
