#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/memory/String.h"
#include "engine/math/Vector2.h"
#include "engine/render/BlendState.h"
#include "engine/render/DepthStencilState.h"
#include "engine/render/RasterizerState.h"
#include "engine/render/RenderInput.h"
#include "engine/scenelevel/AbstractRender.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace ZEPH
{
class GPUBuffer;
class Material;
class Mesh;
class ShaderProgram;
class TessManager;

// A sky-type object of the tess manager's background or overlay list: a small quad mesh with
// one material and one render input, drawn under its scene node. The manager makes it by kind,
// initialises it and deletes it through this base; the world renderer fills its geometry
// (beginPolygon, addQuad, endPolygon) and moves its node.
class TessObject : public AbstractRender
{
public:
    // How colour blends over what is drawn: by the alpha-blend and additive flags, or fixed.
    enum BlendMode : std::int32_t
    {
        BlendByFlags = 0,
        BlendAdditiveAlpha = 1,
        BlendInverseDestination = 2,
        BlendReplace = 3,
    };
    static constexpr std::uint32_t GrowthQuads = 128;

    TessObject(TessManager* owner, const String& name);
    ~TessObject() override;

    // Draws while a node is set and visible and the geometry is uploaded.
    void render(Renderer& renderer) override;
    Mesh* getMesh(std::int32_t) const override { return m_pMesh.get(); }
    virtual void beginPolygon();
    virtual void writeQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d);
    virtual void setQuadColors(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
    virtual void setQuadUVs(const Vector2&, const Vector2&, const Vector2&, const Vector2&) {}
    virtual void endPolygon() = 0;
    // Work while the volumetric clouds' low-resolution target is bound; nothing by default.
    virtual void renderExtraPass() {}
    virtual void initMaterial() = 0;
    virtual std::uint16_t getVertexSize() = 0;
    // The sky boxes draw between the scene's groups, the other background objects before them.
    virtual bool isSkybox() const { return false; }
    // The volumetric clouds draw in the last pass, the other overlay objects in the second.
    virtual bool isVolumetricCloud() const { return false; }

    void initialize();
    // The material's blend, depth-stencil and rasterizer descriptors from the flags.
    void applyRenderStates();
    void setBlend(bool on);
    void setDepthTest(bool on);
    void setDepthWrite(bool on);
    // Drawn behind everything the scene draws: at the far end of the depth range under a
    // less-or-equal test that writes no depth, so that on a cleared depth buffer it covers the
    // frame as an untested draw does and after opaque geometry it shades only the pixels that
    // geometry left uncovered.
    void setDrawnBehindScene(bool on);
    bool isDrawnBehindScene() const { return m_bBehindScene; }
    void setBlendMode(std::int32_t mode) { m_nBlendMode = mode; }
    // "matWorld" reads the node's world matrix, the identity without one.
    void setSceneNode(SceneNode* sceneNode);
    SceneNode* getSceneNode() const { return m_pSceneNode; }
    // Grows the CPU quads by 128 when full.
    void addQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d);
    void clear();

    std::uint32_t getQuadCount() const { return m_nQuadCount; }
    std::uint32_t getQuadCapacity() const { return m_nQuadCapacity; }
    const Box& getBoundingBox() const { return m_boundingBox; }
    const String& getName() const { return m_strName; }
    RenderInput* getRenderInput() const { return renderInput; }
    GPUBuffer* getVertexBuffer() const { return m_pVertexBuffer; }
    const std::uint8_t* getVertices() const { return m_pVertices.get(); }

    bool wireframe = false;
    bool alphaBlend = false;
    bool additive = false;
    bool noColourWrite = false;
    bool depthTest = false;
    bool depthWrite = false;
    bool doubleSided = true;
    // Bound as "ambient".
    Vector4 ambient{1.0f, 1.0f, 1.0f, 1.0f};

protected:
    // A new material of that name on the program, with "matWorld" at the identity.
    void makeMaterial(const char* materialName, const char* programName);
    // "matWVP" at the current camera's view-projection and, when asked, "fogParam" at the
    // scene's fog and "ambient" at the ambient colour, all by address.
    void addViewParams(Material& material, bool fog, bool withAmbient);
    // The draw of the uploaded geometry: a render input for the elements over a vertex buffer
    // of the first quads, and the quad triangle or (wireframe) line indices.
    void uploadQuads(const RenderInput::VertexElements& elements, std::uint32_t quads);
    // The shared index buffer for quads: lines in wireframe, else triangles.
    GPUBuffer* quadIndexBuffer() const;
    std::uint32_t indicesPerQuad() const { return wireframe ? 8u : 6u; }
    bool canDraw() const;
    std::uint8_t* quadAt(std::uint32_t quad) const
    {
        return m_pVertices.get() + std::size_t(quad) * 4 * m_nVertexSize;
    }
    void freeVertices() { m_pVertices.reset(); }
    void releaseDrawing();

    std::uint16_t m_nVertexSize = 0;
    std::uint32_t m_nQuadCount = 0;
    std::uint32_t m_nQuadCapacity = 0;
    ShaderProgram* m_pProgram = nullptr;
    TessManager* m_pOwner;
    SceneNode* m_pSceneNode = nullptr;
    GPUBuffer* m_pVertexBuffer = nullptr;
    std::unique_ptr<std::uint8_t[]> m_pVertices;
    Box m_boundingBox;
    std::int32_t m_nBlendMode = BlendByFlags;

private:
    std::unique_ptr<Mesh> m_pMesh;
    String m_strName;
    bool m_bBehindScene = false;
};

// The material's current descriptors, the defaults where it has no state yet.
BlendState::BlendDesc blendDescOf(const Material& material);
DepthStencilState::DepthStencilDesc depthDescOf(const Material& material);
RasterizerState::RasterizerDesc rasterizerDescOf(const Material& material);

// Positions of a quad's four corners, each vertexSize bytes apart, at the start of each vertex.
inline void writeQuadPositions(std::uint8_t* quad, std::uint16_t vertexSize, const Vector3& a, const Vector3& b,
                               const Vector3& c, const Vector3& d)
{
    for (const Vector3* corner : {&a, &b, &c, &d})
    {
        const float xyz[3] = {corner->x, corner->y, corner->z};
        std::memcpy(quad, xyz, sizeof(xyz));
        quad += vertexSize;
    }
}
}
