#pragma once

#include <cstddef>
#include <vector>

namespace ZEPH
{
class Renderable;

// Draws the scene nodes of one camera render group: the scene resets it for each group, hands
// it the group's nodes and lets it draw them with the current renderer. Main thread only.
class CameraRenderGroupDrawer
{
public:
    void reset() { m_nodes.clear(); }
    // Null nodes are not taken.
    void addNode(Renderable* node);
    // Each taken node draws itself once; nothing without a current renderer.
    void draw();

    const std::vector<Renderable*>& getNodes() const { return m_nodes; }
    std::size_t getDrawCount() const { return m_nDrawCount; }

private:
    std::vector<Renderable*> m_nodes;
    std::size_t m_nDrawCount = 0;
};
}
