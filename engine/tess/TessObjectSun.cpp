/*
 * Draws a glow made of coloured triangles and a sun made of textured quads. The glow bypasses the
 * quad path: addVertex appends to the base's vertex array and endPolygon uploads it with the
 * owner's fan indices. The sun goes through the base's addQuad and uploadQuads, gets its texture
 * coordinates after each quad, and holds one texture reference until the texture changes or the
 * object is destroyed.
 */
#include "engine/tess/TessObjectSun.h"

#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SamplerState.h"
#include "engine/rendercore/Material.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessGPUBuffers.h"
#include "engine/tesspass/TessSectionRenderable.h"
#include "engine/tesspass/TessVertexLayouts.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::int32_t kSunUnit = 0;
}

// Gives null when there is no texture manager or no texture could be made. TessObject_Sun keeps
// the result until it passes it to releaseTextureReference.
Texture* loadTessObjectTexture(const String& name)
{
    TextureManager* textures = TextureManager::Instance();
    if (textures == nullptr)
        return nullptr;
    Texture* texture = textures->createTexture(name, SceneManager::SkyTextureUsage, Texture::LT_RESOURCE, false, false);
    if (texture != nullptr)
        texture->load();
    return texture;
}

TessObject_Glow::TessObject_Glow(TessManager* owner, const String& name) : TessObject(owner, name)
{
    alphaBlend = true;
}

void TessObject_Glow::initMaterial()
{
    makeMaterial("MaterialTessGlow", "Tess_Glow");
    addViewParams(*getMaterial(), false, true);
}

bool TessObject_Glow::addVertex(float x, float y, float z, std::uint32_t colour)
{
    // False means the vertex was dropped: the array is full, or it is missing because endPolygon
    // has freed it.
    if (m_pVertices == nullptr || m_nVertexCount >= MaxVertices)
        return false;
    std::uint8_t* vertex = m_pVertices.get() + std::size_t(m_nVertexCount) * VertexSize;
    const float xyz[3] = {x, y, z};
    std::memcpy(vertex, xyz, sizeof(xyz));
    // The colour sits right after the three position floats, at byte 12, as in the cloud's
    // vertices.
    std::memcpy(vertex + 12, &colour, 4);
    ++m_nVertexCount;
    return true;
}

void TessObject_Glow::endPolygon()
{
    // Released before the count is checked, so fewer than three vertices leave nothing to draw.
    releaseDrawing();
    Renderer* renderer = Renderer::current();
    if (renderer != nullptr && m_pVertices != nullptr && m_nVertexCount >= 3)
    {
        Buffer data(std::uint32_t(m_nVertexCount) * VertexSize, m_pVertices.get(), false);
        m_pVertexBuffer = renderer->createVertexBuffer(TessGPUBuffers::DynamicUsage, data);
        renderInput = renderer->createRenderInput(TessVertexLayouts::coloured(), m_pProgram);
        if (renderInput != nullptr)
        {
            renderInput->setBuffers(m_pVertexBuffer, VertexSize,
                                    m_pOwner != nullptr ? m_pOwner->getFanIndexBuffer() : nullptr, 2);
            renderInput->vertexCount = std::uint32_t(m_nVertexCount);
            // A fan of n vertices makes n - 2 triangles: 18 vertices give 16 triangles and 48
            // indices. The check for three vertices above keeps the subtraction positive.
            renderInput->indexCount = 3 * std::uint32_t(m_nVertexCount - 2);
            renderInput->topology = RenderInput::TriangleList;
        }
    }
    freeVertices();
    // addVertex places vertices by this count, so it has to return to zero for the next shape.
    m_nVertexCount = 0;
}

TessObject_Sun::TessObject_Sun(TessManager* owner, const String& name) : TessObject(owner, name)
{
    // Both flags are needed for adding light, since applyRenderStates looks at additive only under
    // alphaBlend.
    alphaBlend = true;
    additive = true;
}

TessObject_Sun::~TessObject_Sun() { releaseTextureReference(m_pTexture); }

// The poison circle calls this too, with its own material name, and so shares the sun's program
// and parameters.
void TessObject_Sun::initTexturedMaterial(const char* materialName)
{
    // Static, because the material takes its address and reads it after this function has
    // returned.
    static constexpr std::int32_t kUnit = kSunUnit;
    makeMaterial(materialName, "Tess_Sun");
    Material& material = *getMaterial();
    addViewParams(material, false, false);
    material.addShaderParam("texSampler", SPT_TEXTURE, &kUnit, 1, 0);
    material.addShaderParam("ambient", SPT_VEC4, &ambient.x, 1, 0);
}

void TessObject_Sun::initMaterial() { initTexturedMaterial("MaterialTessSun"); }

void TessObject_Sun::setQuadUVs(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d)
{
    // Texture coordinates go to the last quad added, so the call does nothing before the first
    // addQuad or after endPolygon has freed the vertices.
    if (m_nQuadCount == 0 || m_pVertices == nullptr)
        return;
    std::uint8_t* quad = quadAt(m_nQuadCount - 1);
    const Vector2* uvs[4] = {&a, &b, &c, &d};
    for (int i = 0; i < 4; ++i)
    {
        const float uv[2] = {uvs[i]->x, uvs[i]->y};
        std::memcpy(quad + i * VertexSize + 12, uv, sizeof(uv));
    }
}

void TessObject_Sun::endPolygon()
{
    uploadQuads(TessVertexLayouts::positionTexCoord(), m_nQuadCount);
    freeVertices();
}

// Call this after initialize: with no material yet the texture is only stored, and neither the
// sampler nor the texture unit is set.
void TessObject_Sun::setTexture(const String& name)
{
    // The new texture is fetched before the old reference goes, so the old one is still held
    // during the lookup.
    Texture* texture = loadTessObjectTexture(name);
    releaseTextureReference(m_pTexture);
    m_pTexture = texture;
    Material* material = getMaterial();
    if (material == nullptr)
        return;
    // Starting from the current sampler keeps its other settings, such as the address modes. Only
    // the filters change, to point sampling, which leaves enlarged texels with hard edges.
    SamplerState::SamplerDesc sampler;
    if (const auto current = material->getSamplerState(kSunUnit))
        sampler = current->getDesc();
    sampler.minFilter = sampler.magFilter = sampler.mipFilter = SamplerState::FO_POINT;
    material->setSamplerState(kSunUnit, sampler);
    if (m_pTexture != nullptr)
        material->setTexture(kSunUnit, m_pTexture);
}
}
