#pragma once

#include "engine/helpergeometry/SimplePrimitiveVertex.h"
#include "engine/math/Box.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/Ref.h"
#include "engine/memory/String.h"
#include "engine/render/RasterizerState.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class Camera;
class GPUBuffer;
class Material;
class QueryObjectManager;
class RenderInput;
class Renderer;
class SceneNode;

// A named piece of unlit editor or debug line geometry, built vertex by vertex between begin and
// end and drawn under a scene node by its manager. Mask bit 0 draws it before the translucent
// passes, bits 1 and 2 with the "HelperForEditor" queue. Main thread only.
class QueryObject : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    enum Kind : std::int32_t
    {
        LineList = 1,
        LineLoop = 2,
    };
    static constexpr std::uint32_t GrowthStep = 100;

    // Draws with the view-projection of the camera current now, while that camera lives.
    QueryObject(const String& name, QueryObjectManager* manager);
    virtual ~QueryObject();
    QueryObject(const QueryObject&) = delete;
    QueryObject& operator=(const QueryObject&) = delete;

    virtual void setMask(std::int32_t mask) { m_nMask = mask; }

    // Drops the previous geometry and starts a new one; kinds other than the two above draw
    // triangle lists.
    void begin(std::int32_t kind, float lineWidth);
    void position(const Vector3& point);
    void position(float x, float y, float z) { position(Vector3(x, y, z)); }
    // The colour of the last vertex placed; nothing before the first.
    void colour(const Color& value);
    // Four bytes already in memory order (red first).
    void colour(std::uint32_t packed);
    void index(std::uint16_t value);
    // Two triangles: a, b, c and c, d, a.
    void quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d);
    // A line list of rings by segments with one colour; fewer than 2 rings, no segment or more
    // vertices than 16-bit indices reach leave it empty.
    void buildWireSphere(float radius, std::uint32_t segments, std::uint32_t rings, const Color& colour);
    // The GPU data of what was built since begin.
    void end();
    void clear();

    // Null detaches; "worldMat" then reads the identity. A node destroyed later detaches it too.
    void attachSceneNode(SceneNode* node);
    void setBlendEnabled(bool enabled);
    void setDepthCheck(bool enabled);
    void setDepthWrite(bool enabled);
    void setCullMode(RasterizerState::CullMode mode);
    // The flags into the material's blend, depth-stencil and rasterizer descriptions.
    void applyStates();

    // Whether render of that mask draws it.
    bool isDrawnWith(std::int32_t mask) const;
    // Nothing once the camera it was made under is gone.
    void draw(Renderer& renderer);

    const String& getName() const { return m_strName; }
    std::int32_t getMask() const { return m_nMask; }
    std::int32_t getKind() const { return m_nKind; }
    bool isVisible() const { return m_bVisible; }
    void setVisible(bool visible) { m_bVisible = visible; }
    bool isIndexed() const { return m_bIndexed; }
    std::uint32_t getVertexCount() const { return m_nVertexCount; }
    std::uint32_t getIndexCount() const { return m_nIndexCount; }
    std::uint32_t getVertexCapacity() const { return m_nVertexCapacity; }
    std::uint32_t getIndexCapacity() const { return m_nIndexCapacity; }
    const SimplePrimitiveVertex* getVertices() const { return m_pVertices.get(); }
    const std::uint16_t* getIndices() const { return m_pIndices.get(); }
    const Box& getBoundingBox() const { return m_boundingBox; }
    SceneNode* getSceneNode() const { return m_sceneNodeLifetime.expired() ? nullptr : m_pSceneNode; }
    Material* getMaterial() const { return m_pMaterial.get(); }
    RenderInput* getRenderInput() const { return m_pRenderInput; }
    float getLineWidth() const { return m_fLineWidth; }

private:
    void releaseGpuData();

    bool m_bBlend = false;
    bool m_bDepthCheck = false;
    bool m_bDepthWrite = false;
    bool m_bBegun = false;
    bool m_bIndexed = false;
    bool m_bVisible = true;
    std::uint16_t m_nVertexSize = 0;
    std::uint32_t m_nIndexCount = 0;
    std::uint32_t m_nVertexCount = 0;
    std::uint32_t m_nVertexCapacity = 0;
    std::uint32_t m_nIndexCapacity = 0;
    std::int32_t m_nKind = LineList;
    std::int32_t m_nMask = 6;
    QueryObjectManager* m_pManager;
    SceneNode* m_pSceneNode = nullptr;
    std::weak_ptr<const SceneNode> m_sceneNodeLifetime;
    Ref<Material> m_pMaterial;
    RenderInput* m_pRenderInput = nullptr;
    GPUBuffer* m_pVertexBuffer = nullptr;
    GPUBuffer* m_pIndexBuffer = nullptr;
    std::unique_ptr<SimplePrimitiveVertex[]> m_pVertices;
    std::unique_ptr<std::uint16_t[]> m_pIndices;
    Box m_boundingBox;
    RasterizerState::CullMode m_nCullMode = RasterizerState::CULL_NONE;
    float m_fLineWidth = 1.0f;
    String m_strName;
    // The camera whose view-projection "viewProjMat" reads.
    std::weak_ptr<const Camera> m_camera;
};
}
