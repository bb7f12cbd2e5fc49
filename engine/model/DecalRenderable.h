#pragma once

#include "engine/math/Vector3.h"
#include "engine/rendercore/Renderable.h"

#include <cstdint>

namespace ZEPH
{
class SceneNode;
class SubMesh;

// The renderable of one CSG face of a model entity: it follows its scene node and draws as a
// decal instance of the part batch renderer, or by itself when asked to.
class DecalRenderable : public Renderable
{
public:
    DecalRenderable(const SubMesh& face, SceneNode* node);
    ~DecalRenderable() override = default;

    void render(Renderer& renderer) override;

    const Vector3& getFaceNormal() const { return m_faceNormal; }
    const Vector3& getFaceColor() const { return m_faceColor; }
    std::uint8_t getCSGFlag() const { return m_csgFlag; }
    SceneNode* getNode() const { return m_pNode; }

    // Draw with the renderable's own material instead of the part batch renderer.
    bool ownDraw = false;

private:
    Vector3 m_faceNormal;
    Vector3 m_faceColor;
    SceneNode* m_pNode;
    std::uint8_t m_csgFlag;
};
}
