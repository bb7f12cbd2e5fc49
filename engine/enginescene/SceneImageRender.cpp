/*
 * Collects a frame's flat images into batches of one texture each and puts them in the scene's
 * render queue. addImage writes quads into a batch's memory, render uploads each batch once and
 * queues it, and clear deletes them for the next frame. Uploading empties the batch's memory, and
 * that empty state is what closes it to further quads. One index buffer, owned by
 * SceneImageRender, serves all batches and must outlive them.
 */
#include "engine/enginescene/SceneImageRender.h"

#include "engine/enginescene/SceneBuffer.h"
#include "engine/enginescene/SceneDrawStates.h"
#include "engine/image/PixelFormat.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t SharedIndexUsage = 6;
constexpr std::uint32_t FrameVertexUsage = 4;
const std::int32_t kImageUnit = 0;
// Three vectors of four zeros, matching the count of 3 with which fogParam is bound, for use
// without a scene manager.
const float kNoFog[12] = {};

// The formats take 12, 8 and 8 bytes, together the 28 of VertexBytes. Their order must match the
// seven floats that addQuad writes.
RenderInput::VertexElements imageVertexElements() { return {{0, PF_RGB32_FLOAT}, {4, PF_RG32_FLOAT}, {5, PF_RG32_FLOAT}}; }

Ref<Material> imageMaterial(Texture* texture)
{
    Ref<Material> material = Material::create("SceneImageRenderable");
    material->setShaderProgram("Scene_Image");
    material->updateSortKey();
    const SceneManager* manager = SceneManager::Instance();
    material->addShaderParam("matWVP", SPT_MAT4, Camera::getSharedViewProjection().m, 1, 0);
    material->addShaderParam("cameraPos", SPT_VEC3, &Camera::getSharedViewPosition().x, 1, 0);
    material->addShaderParam("fogParam", SPT_VEC4, manager != nullptr ? manager->fog().param : kNoFog, 3, 0);
    material->addShaderParam("texSampler", SPT_TEXTURE, &kImageUnit, 1, 0);
    material->setDepthState(lessEqualDepth(true));
    material->setBlendState(BlendState::BlendDesc{});
    material->setRasterizerState(twoSidedRasterizer());
    material->setTexture(0, texture);
    return material;
}
}

// Room for all quads is reserved at once: 20 * 4 * 28 = 2240 bytes. It must not start empty,
// because an empty store means already uploaded.
SceneImageRenderable::SceneImageRenderable(RenderQueue* queue, const String& textureName, GPUBuffer* sharedIndices)
    : Renderable(queue), m_strTextureName(textureName), m_pIndexBuffer(sharedIndices),
      m_vertexData(std::size_t(MaxQuads) * 4 * VertexBytes)
{
    if (TextureManager* textures = TextureManager::Instance())
        m_pTexture = textures->createTexture(textureName, TextureUsage, Texture::LT_RESOURCE, false, false);
    m_pMaterial = imageMaterial(m_pTexture);
    setMaterial(m_pMaterial.get());
    if (Renderer* renderer = Renderer::current())
    {
        m_pRenderInput.reset(renderer->createRenderInput(imageVertexElements(), m_pMaterial->getShaderProgram()));
        renderInput = m_pRenderInput.get();
    }
}

SceneImageRenderable::~SceneImageRenderable()
{
    // The base class's plain pointers to the render input and the material are cleared before
    // their owners let go. The index buffer is left alone, as it belongs to SceneImageRender.
    renderInput = nullptr;
    m_pRenderInput.reset();
    GPUBuffer::delayRelease(m_pVertexBuffer, "SceneImageRenderable");
    setMaterial(nullptr);
    m_pMaterial.reset();
    // The texture manager's reference taken at construction goes back with the renderable.
    if (m_pTexture != nullptr)
    {
        if (TextureManager* textures = TextureManager::Instance())
            textures->releaseResource(m_pTexture, true);
        m_pTexture = nullptr;
    }
}

// The position is the middle of the image's bottom edge, and all four vertices repeat it beside
// their own corner offset. A size of 2 by 3 gives the offsets (1, 0), (1, 3), (-1, 3) and (-1, 0).
void SceneImageRenderable::addQuad(const Vector3& position, const Vector2& size)
{
    if (!canTakeQuad())
        return;
    const float halfWidth = size.x * 0.5f;
    const float corners[4][4] = {{halfWidth, 0.0f, 0.0f, 1.0f},
                                 {halfWidth, size.y, 0.0f, 0.0f},
                                 {-halfWidth, size.y, 1.0f, 0.0f},
                                 {-halfWidth, 0.0f, 1.0f, 1.0f}};
    std::uint8_t* out = m_vertexData.data() + std::size_t(m_nQuadCount) * 4 * VertexBytes;
    for (const auto& corner : corners)
    {
        const float vertex[7] = {position.x, position.y, position.z, corner[0], corner[1], corner[2], corner[3]};
        std::memcpy(out, vertex, VertexBytes);
        out += VertexBytes;
    }
    ++m_nQuadCount;
}

void SceneImageRenderable::upload()
{
    if (m_vertexData.empty())
        return;
    // The whole store is uploaded even if partly filled; the counts below limit the draw. Three
    // quads use 12 vertices and 18 indices.
    m_pVertexBuffer = makeSceneBuffer(GPUBuffer::Vertex, FrameVertexUsage, m_vertexData.data(), m_vertexData.size());
    if (m_pRenderInput)
    {
        m_pRenderInput->setBuffers(m_pVertexBuffer, VertexBytes, m_pIndexBuffer, 2);
        m_pRenderInput->vertexCount = std::uint32_t(4 * m_nQuadCount);
        m_pRenderInput->indexCount = std::uint32_t(6 * m_nQuadCount);
    }
    // Marks the batch as uploaded: another upload returns at once, and addImage opens a new batch
    // for the same texture.
    m_vertexData = {};
}

SceneImageRender::SceneImageRender()
{
    const std::vector<std::uint16_t> indices = sharedIndices();
    m_pIndexBuffer = makeSceneBuffer(GPUBuffer::Index, SharedIndexUsage, indices.data(), indices.size() * 2);
    if (const SceneManager* manager = SceneManager::Instance())
        m_pQueue = manager->getRenderQueue("Scene");
}

SceneImageRender::~SceneImageRender()
{
    // The batches hold a pointer to the index buffer, so they are deleted before it is released.
    clear();
    GPUBuffer::delayRelease(m_pIndexBuffer, "SceneImageRender");
}

std::vector<std::uint16_t> SceneImageRender::sharedIndices()
{
    std::vector<std::uint16_t> indices;
    indices.reserve(SharedIndexCount);
    // Quad 1 has a = 4 and gives 4, 6, 5, 4, 7, 6. The last quad starts at 76, so the highest
    // index is 79.
    for (std::uint16_t a = 0; a < 4 * SceneImageRenderable::MaxQuads; a += 4)
        indices.insert(indices.end(), {a, std::uint16_t(a + 2), std::uint16_t(a + 1), a, std::uint16_t(a + 3),
                                       std::uint16_t(a + 2)});
    return indices;
}

// Fills the first open batch with the same texture name, or starts another: 45 images of one
// texture make batches of 20, 20 and 5.
void SceneImageRender::addImage(const Vector3& position, const Vector2& size, const Texture& texture)
{
    for (SceneImageRenderable* renderable : m_renderables)
    {
        if (renderable->getTextureName() == texture.getName() && renderable->canTakeQuad())
        {
            renderable->addQuad(position, size);
            return;
        }
    }
    auto* renderable = new SceneImageRenderable(m_pQueue, texture.getName(), m_pIndexBuffer);
    m_renderables.push_back(renderable);
    renderable->addQuad(position, size);
}

void SceneImageRender::render()
{
    for (SceneImageRenderable* renderable : m_renderables)
    {
        // No vertex data means uploaded earlier, so rendering twice does not queue a batch again.
        if (renderable->getVertexData() == nullptr)
            continue;
        renderable->upload();
        // Without a renderer nothing was made to draw.
        if (renderable->renderInput != nullptr)
            renderable->addToRenderQueue();
    }
}

void SceneImageRender::clear()
{
    for (SceneImageRenderable* renderable : m_renderables)
        delete renderable;
    m_renderables.clear();
}
}
