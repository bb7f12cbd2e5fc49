#pragma once

#include "engine/debug/Fnv1aHash.h"
#include "engine/debug/TimerNode.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <unordered_set>
#include <vector>

namespace ZEPH
{
// The persistent section tree of one timer with its own set of interned names. A frame's
// records are folded in by a walk: enterSection for a begin record, leaveSection for an end
// record, in record order.
class TimerTree
{
public:
    // Writes one node's fields after the tree has written its prefix; frames is how many of the
    // newest frames to cover.
    using NodePrinter = void (*)(std::ostream& stream, const TimerNode& node, std::uint32_t frames);

    TimerTree();
    TimerTree(const TimerTree&) = delete;
    TimerTree& operator=(const TimerTree&) = delete;

    TimerNode& getRoot() { return m_root; }
    const TimerNode& getRoot() const { return m_root; }

    // Equal texts give the same key; a key never moves.
    const String* intern(const char* name);

    void advance() { m_root.advanceTree(); }
    // Forgets every section and the root's frames (the timer was switched off).
    void discard();

    // Each node keeps TimerNode::FrameCount frames: a script's sections, opened without end or
    // under new names each time, would grow the tree by that much a section. A section nested
    // deeper than MaxNesting, or new once the tree holds MaxNodes nodes, is not a node of its own:
    // its time stays in the section it is opened in.
    static constexpr std::size_t MaxNesting = 128;
    static constexpr std::size_t MaxNodes = 1024;

    void startWalk();
    void enterSection(const char* name, std::int64_t stamp);
    // An end without an open section is ignored.
    void leaveSection(std::int64_t stamp);
    // The nodes below the root.
    std::size_t getNodeCount() const { return m_nNodes; }

    // Prints the root and every node below it in pre-order over min(frameCount, root frames)
    // frames (a negative frameCount means all); prints nothing when that is 0.
    void print(std::ostream& stream, int frameCount, NodePrinter printer) const;

private:
    void printNode(std::ostream& stream, const TimerNode& node, std::uint32_t depth, std::uint32_t frames,
                   NodePrinter printer) const;

    std::unordered_set<String, Fnv1aHash, std::equal_to<>, SA<String>> m_names;
    TimerNode m_root;
    TimerNode* m_pWalkNode = nullptr;
    std::vector<std::int64_t, SA<std::int64_t>> m_walkStarts;
    std::size_t m_nNodes = 0;
    // Sections open in the walk that were folded into the one open above them.
    std::size_t m_nFoldedDepth = 0;
};
}
