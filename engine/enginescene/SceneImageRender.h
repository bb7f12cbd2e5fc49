#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/Renderable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
class GPUBuffer;
class RenderInput;
class RenderQueue;
class Texture;

// Up to 20 images of one texture drawn with one vertex buffer and the scene's shared indices.
// Holds one reference of its texture, given back when it goes.
class SceneImageRenderable : public Renderable
{
public:
    static constexpr std::int32_t MaxQuads = 20;
    // Anchor (3 floats), corner offset (2), texture coordinate (2).
    static constexpr std::uint32_t VertexBytes = 28;
    static constexpr std::uint32_t TextureUsage = 36;

    SceneImageRenderable(RenderQueue* queue, const String& textureName, GPUBuffer* sharedIndices);
    ~SceneImageRenderable() override;

    void addQuad(const Vector3& position, const Vector2& size);
    // Makes the vertex buffer once and binds it with the shared indices.
    void upload();

    // Full, or already uploaded this frame.
    bool canTakeQuad() const { return m_nQuadCount < MaxQuads && !m_vertexData.empty(); }
    std::int32_t getQuadCount() const { return m_nQuadCount; }
    const String& getTextureName() const { return m_strTextureName; }
    Texture* getTexture() const { return m_pTexture; }
    const std::uint8_t* getVertexData() const { return m_vertexData.empty() ? nullptr : m_vertexData.data(); }

private:
    std::int32_t m_nQuadCount = 0;
    String m_strTextureName;
    Texture* m_pTexture = nullptr;
    GPUBuffer* m_pVertexBuffer = nullptr;
    GPUBuffer* m_pIndexBuffer;
    std::vector<std::uint8_t> m_vertexData;
    Ref<Material> m_pMaterial;
    std::unique_ptr<RenderInput> m_pRenderInput;
};

// The frame's images of far static meshes, grouped by texture; queued in "Scene" and deleted
// after the frame's scene render.
class SceneImageRender
{
public:
    static constexpr std::uint32_t SharedIndexCount = 120;

    SceneImageRender();
    virtual ~SceneImageRender();
    SceneImageRender(const SceneImageRender&) = delete;
    SceneImageRender& operator=(const SceneImageRender&) = delete;

    // Quad q of the shared indices is (a, a+2, a+1, a, a+3, a+2) with a = 4 q.
    static std::vector<std::uint16_t> sharedIndices();

    void addImage(const Vector3& position, const Vector2& size, const Texture& texture);
    void render();
    void clear();

    const std::vector<SceneImageRenderable*>& getRenderables() const { return m_renderables; }

private:
    std::vector<SceneImageRenderable*> m_renderables;
    GPUBuffer* m_pIndexBuffer = nullptr;
    RenderQueue* m_pQueue = nullptr;
};
}
