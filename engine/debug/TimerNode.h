#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
// One frame of a section: its total time and how often it ran. A count of -1 marks a frame
// whose GPU data was thrown away.
struct TimerFrame
{
    std::uint64_t time = 0;
    std::int32_t count = 0;

    bool isValid() const { return count >= 0; }
};

// A node of a timer tree: one section name under its parent section, with a ring of the last
// FrameCount frames. Each node advances on its own, so rings of different nodes are not aligned:
// a node made during a frame starts at that frame.
class TimerNode : public AllocatedObject<>
{
public:
    static constexpr std::uint32_t FrameCount = 5000;

    TimerNode(const String* key, TimerNode* parent);
    TimerNode(const TimerNode&) = delete;
    TimerNode& operator=(const TimerNode&) = delete;

    // The interned name (empty at a root); children are matched by this pointer.
    const String* getKey() const { return m_pKey; }
    const String& getName() const;
    TimerNode* getParent() const { return m_pParent; }
    const std::vector<std::unique_ptr<TimerNode>, SA<std::unique_ptr<TimerNode>>>& getChildren() const
    {
        return m_children;
    }

    // Opens the next frame slot, zeroed.
    void advance();
    // advance() for this node and all below it, parents first.
    void advanceTree();

    TimerFrame& current() { return m_frames[(m_nHead + FrameCount - 1) % FrameCount]; }
    const TimerFrame& current() const { return m_frames[(m_nHead + FrameCount - 1) % FrameCount]; }
    // distance 0 is the current frame; it has data while distance < getFilled().
    const TimerFrame& frame(std::uint32_t distance) const
    {
        return m_frames[(m_nHead + 2 * FrameCount - 1 - distance % FrameCount) % FrameCount];
    }
    bool hasData(std::uint32_t distance) const { return distance < m_nFilled; }
    std::uint32_t getFilled() const { return m_nFilled; }
    void resetFilled() { m_nFilled = 0; }

    TimerNode* findChild(const String* key) const;
    // Makes a child for key, advanced once so its first slot is the current frame.
    TimerNode* addChild(const String* key);
    void removeChildren() { m_children.clear(); }

    // Marks the current frame of this node and all below it as thrown away.
    void invalidateCurrentTree();

private:
    const String* m_pKey;
    std::vector<TimerFrame, SA<TimerFrame>> m_frames;
    std::uint32_t m_nHead = 0;
    std::uint32_t m_nFilled = 0;
    std::vector<std::unique_ptr<TimerNode>, SA<std::unique_ptr<TimerNode>>> m_children;
    TimerNode* m_pParent;
};
}
