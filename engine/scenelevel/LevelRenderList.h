#pragma once

#include <cstdint>
#include <vector>

namespace ZEPH
{
class AbstractScene;
class Material;
class Renderable;

// The renderables of one render level for the group being drawn, drawn in the order they were
// filed.
class LevelRenderList
{
public:
    LevelRenderList(std::int32_t level, AbstractScene* scene) : m_nLevel(level), m_pScene(scene) {}

    // A renderable without a material is not taken.
    void add(Renderable* renderable, Material* material);
    void reset() { m_renderables.clear(); }
    void draw();

    std::int32_t getLevel() const { return m_nLevel; }
    AbstractScene* getScene() const { return m_pScene; }
    const std::vector<Renderable*>& getRenderables() const { return m_renderables; }

private:
    std::int32_t m_nLevel;
    AbstractScene* m_pScene;
    std::vector<Renderable*> m_renderables;
};
}
