#pragma once

#include <cstdint>

namespace ZEPH
{
// The part of a mesh the render levels read: the level it is drawn in (0 ordinary meshes, 1 the
// gizmo meshes, 2 the first-person hand).
class Mesh
{
public:
    virtual ~Mesh() = default;
    std::int32_t getRenderLevel() const { return m_nRenderLevel; }
    void setRenderLevel(std::int32_t level) { m_nRenderLevel = level; }

private:
    std::int32_t m_nRenderLevel = 0;
};
}
