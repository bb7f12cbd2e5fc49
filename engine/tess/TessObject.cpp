/*
 * Builds quad geometry on the CPU, uploads it and draws it with one material whose render states
 * follow a set of flags. Data goes from beginPolygon through addQuad into a byte array;
 * uploadQuads turns that into a vertex buffer and a render input, which render draws. The material
 * must exist before states can be applied, so initialize makes it first. Vertex size, quad count
 * and bounding box describe the geometry being filled, and clear resets them together with the
 * drawing. Material parameters are bound by address, so the memory behind them has to stay in
 * place while the material is used.
 */
#include "engine/tess/TessObject.h"

#include "engine/model/Mesh.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessGPUBuffers.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace ZEPH
{
namespace
{
// Desc is deduced from what getDesc returns, without reference or const, so one template serves
// blend, depth and rasterizer states. A null state gives a default-constructed descriptor.
template <typename State, typename Desc = std::decay_t<decltype(std::declval<State>().getDesc())>>
Desc currentDesc(const State* state)
{
    return state != nullptr ? state->getDesc() : Desc();
}
}

BlendState::BlendDesc blendDescOf(const Material& material) { return currentDesc(material.getBlendState()); }

DepthStencilState::DepthStencilDesc depthDescOf(const Material& material)
{
    return currentDesc(material.getDepthState());
}

RasterizerState::RasterizerDesc rasterizerDescOf(const Material& material)
{
    return currentDesc(material.getRasterizerState());
}

TessObject::TessObject(TessManager* owner, const String& name)
    : AbstractRender(nullptr), m_pOwner(owner), m_pMesh(std::make_unique<Mesh>("TessObject")), m_strName(name)
{
    m_boundingBox.setEmpty();
}

TessObject::~TessObject()
{
    clear();
    m_pMesh.reset();
    // The base releases the material reference.
}

// initMaterial is virtual, so this runs after construction, when the derived class can supply its
// own material. The order matters: applyRenderStates returns without effect while there is no
// material.
void TessObject::initialize()
{
    initMaterial();
    applyRenderStates();
}

void TessObject::makeMaterial(const char* materialName, const char* programName)
{
    setMaterial(Material::create(materialName).get());
    Material* material = getMaterial();
    material->setShaderProgram(programName);
    // Render inputs are created for this program, so it has to be set before the first endPolygon.
    m_pProgram = material->getShaderProgram();
    material->addShaderParam("matWorld", SPT_MAT4, Matrix4::IDENTITY.m, 1, 0);
}

void TessObject::addViewParams(Material& material, bool fog, bool withAmbient)
{
    material.addShaderParam("matWVP", SPT_MAT4, Camera::getSharedViewProjection().m, 1, 0);
    if (fog)
    {
        // Three consecutive vectors: parameters, colour, eye position.
        static const float kNoFog[12] = {};
        // Without a scene manager the parameter points at the zeros, which are static because the
        // material keeps the address. Twelve floats are needed since three four-component vectors
        // are read.
        SceneManager* scene = SceneManager::Instance();
        material.addShaderParam("fogParam", SPT_VEC4, scene != nullptr ? scene->fog().param : kNoFog, 3, 0);
    }
    if (withAmbient)
        material.addShaderParam("ambient", SPT_VEC4, &ambient.x, 1, 0);
}

// Starts from the material's current descriptors and overwrites only what the flags decide, so
// their other fields survive. Writing a public flag or calling setBlendMode has no effect until
// this runs again; the switches below run it themselves.
void TessObject::applyRenderStates()
{
    Material* material = getMaterial();
    if (material == nullptr)
        return;
    auto blend = blendDescOf(*material);
    const auto blendWith = [&blend](BlendState::BlendFactor source, BlendState::BlendFactor destination,
                                    bool sameForAlpha) {
        blend.blendEnable = true;
        blend.srcBlend = source;
        blend.dstBlend = destination;
        if (sameForAlpha)
        {
            blend.srcAlphaBlend = source;
            blend.dstAlphaBlend = destination;
        }
    };
    // A fixed mode wins over the flags, and additive counts only together with alphaBlend. With an
    // adding blend operation, a source of 0.5 at alpha 0.5 over 0.25 gives 0.25 + 0.25 = 0.5 when
    // additive, and 0.25 + 0.125 = 0.375 when not. Replace leaves the alpha factors as they were.
    if (m_nBlendMode == BlendAdditiveAlpha)
        blendWith(BlendState::BF_SRC_ALPHA, BlendState::BF_ONE, true);
    else if (m_nBlendMode == BlendInverseDestination)
        blendWith(BlendState::BF_INV_DST_COLOR, BlendState::BF_ONE, true);
    else if (m_nBlendMode == BlendReplace)
        blendWith(BlendState::BF_ONE, BlendState::BF_ZERO, false);
    else if (alphaBlend)
        blendWith(BlendState::BF_SRC_ALPHA, additive ? BlendState::BF_ONE : BlendState::BF_INV_SRC_ALPHA, true);
    else
    {
        blend.blendEnable = false;
        blend.srcBlend = BlendState::BF_ONE;
        blend.dstBlend = BlendState::BF_ZERO;
    }
    blend.colorWriteMask = noColourWrite ? 0 : BlendState::CMASK_ALL;
    material->setBlendState(blend);

    auto depth = depthDescOf(*material);
    // Behind the scene the test is forced on and writing off, whatever the two flags say. The
    // "equal" in the comparison is needed there: the object lies at depth 1, the same value as a
    // buffer cleared to 1.
    depth.depthEnable = depthTest || m_bBehindScene;
    if (depth.depthEnable)
        depth.depthFunc = RenderState::CF_LESS_EQUAL;
    depth.writeDepth = depthWrite && !m_bBehindScene;
    material->setDepthState(depth);

    auto rasterizer = rasterizerDescOf(*material);
    rasterizer.cullMode = doubleSided ? RasterizerState::CULL_NONE : RasterizerState::CULL_BACK;
    material->setRasterizerState(rasterizer);
}

void TessObject::setBlend(bool on)
{
    alphaBlend = on;
    applyRenderStates();
}

void TessObject::setDepthTest(bool on)
{
    depthTest = on;
    applyRenderStates();
}

void TessObject::setDepthWrite(bool on)
{
    depthWrite = on;
    applyRenderStates();
}

void TessObject::setDrawnBehindScene(bool on)
{
    m_bBehindScene = on;
    applyRenderStates();
}

void TessObject::setSceneNode(SceneNode* sceneNode)
{
    m_pSceneNode = sceneNode;
    node = sceneNode;
    // Only an existing material is updated, and makeMaterial starts from the identity, so the node
    // reaches "matWorld" when it is set after initialize.
    if (Material* material = getMaterial())
    {
        const Matrix4& world = sceneNode != nullptr ? sceneNode->getWorldMatrix() : Matrix4::IDENTITY;
        material->modifyShaderParam("matWorld", SPT_MAT4, world.m, 1, 0);
    }
}

bool TessObject::canDraw() const
{
    return m_pSceneNode != nullptr && renderInput != nullptr && m_pSceneNode->isVisible();
}

void TessObject::render(Renderer& renderer)
{
    if (!canDraw())
        return;
    Material* material = getMaterial();
    if (material == nullptr || !material->active())
        return;
    // A range of 1 to 1 puts every fragment at the far end, whatever its real depth. The full
    // range is restored after the draw because later draws would otherwise inherit this one.
    if (m_bBehindScene)
        renderer.setDepthRange(1.0f, 1.0f);
    renderer.render(renderInput, true, false);
    if (m_bBehindScene)
        renderer.setDepthRange(0.0f, 1.0f);
}

void TessObject::beginPolygon()
{
    // clear zeroes the vertex size, so it must run before getVertexSize is stored. With 12-byte
    // vertices the first array takes 128 * 4 * 12 = 6144 bytes.
    clear();
    m_nVertexSize = getVertexSize();
    m_nQuadCapacity = GrowthQuads;
    m_pVertices.reset(new std::uint8_t[std::size_t(m_nQuadCapacity) * 4 * m_nVertexSize]);
    m_nQuadCount = 0;
    m_boundingBox.setEmpty();
}

void TessObject::writeQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d)
{
    writeQuadPositions(quadAt(m_nQuadCount), m_nVertexSize, a, b, c, d);
}

void TessObject::addQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d)
{
    // This also holds right after clear, when both are zero, and the vertex size is then fetched
    // here. With 16-byte vertices a quad takes 64 bytes, so the step from 128 to 256 quads
    // allocates 16384 bytes and copies the 8192 in use.
    if (m_nQuadCount == m_nQuadCapacity)
    {
        if (m_nVertexSize == 0)
            m_nVertexSize = getVertexSize();
        const std::size_t quadBytes = std::size_t(4) * m_nVertexSize;
        std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[(m_nQuadCapacity + GrowthQuads) * quadBytes]);
        if (m_pVertices != nullptr)
            std::memcpy(grown.get(), m_pVertices.get(), m_nQuadCount * quadBytes);
        m_pVertices = std::move(grown);
        m_nQuadCapacity += GrowthQuads;
    }
    // writeQuad is virtual and finds its slot from the count, which is therefore raised only at
    // the end. Calls that colour or texture a quad come after addQuad and address the last one
    // written.
    writeQuad(a, b, c, d);
    // Grown in place: this runs for every quad of a layer.
    const Vector3 low(std::min(std::min(a.x, b.x), std::min(c.x, d.x)), std::min(std::min(a.y, b.y), std::min(c.y, d.y)),
                      std::min(std::min(a.z, b.z), std::min(c.z, d.z)));
    const Vector3 high(std::max(std::max(a.x, b.x), std::max(c.x, d.x)),
                       std::max(std::max(a.y, b.y), std::max(c.y, d.y)), std::max(std::max(a.z, b.z), std::max(c.z, d.z)));
    // An empty box has no extents to widen, so the first quad sets them.
    if (!m_boundingBox.isValid)
        m_boundingBox.setExtents(low, high);
    else
    {
        Vector3& lowest = m_boundingBox.vMin;
        Vector3& highest = m_boundingBox.vMax;
        lowest = Vector3(std::min(lowest.x, low.x), std::min(lowest.y, low.y), std::min(lowest.z, low.z));
        highest = Vector3(std::max(highest.x, high.x), std::max(highest.y, high.y), std::max(highest.z, high.z));
    }
    ++m_nQuadCount;
}

void TessObject::releaseDrawing()
{
    // The input lets go of its buffers before it is deleted and before the vertex buffer goes to
    // delayed release. Both members end up null, so canDraw fails until the next upload.
    if (renderInput != nullptr)
        renderInput->clearBuffers();
    delete renderInput;
    renderInput = nullptr;
    GPUBuffer::delayRelease(std::exchange(m_pVertexBuffer, nullptr), "TessObject");
}

void TessObject::clear()
{
    m_pVertices.reset();
    releaseDrawing();
    m_nQuadCount = m_nQuadCapacity = 0;
    m_nVertexSize = 0;
    m_boundingBox.setEmpty();
}

GPUBuffer* TessObject::quadIndexBuffer() const
{
    if (m_pOwner == nullptr)
        return nullptr;
    return wireframe ? m_pOwner->getQuadLineIndexBuffer() : m_pOwner->getQuadIndexBuffer();
}

// The old drawing goes first, so an early return leaves the object undrawn instead of showing
// stale geometry. Zero quads still make a render input, with no vertex buffer and zero counts. Six
// quads give 24 vertices and 36 triangle indices, or 48 line indices in wireframe.
void TessObject::uploadQuads(const RenderInput::VertexElements& elements, std::uint32_t quads)
{
    releaseDrawing();
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || m_pVertices == nullptr)
        return;
    if (quads != 0)
    {
        Buffer data(std::uint32_t(quads) * 4 * m_nVertexSize, m_pVertices.get(), false);
        m_pVertexBuffer = renderer->createVertexBuffer(TessGPUBuffers::DynamicUsage, data);
    }
    renderInput = renderer->createRenderInput(elements, m_pProgram);
    if (renderInput == nullptr)
        return;
    // The index buffer, index count and topology all depend on wireframe and have to agree, so a
    // change of the flag takes effect with the next upload.
    renderInput->setBuffers(m_pVertexBuffer, m_nVertexSize, quadIndexBuffer(), 2);
    renderInput->vertexCount = quads * 4;
    renderInput->indexCount = quads * indicesPerQuad();
    renderInput->topology = wireframe ? RenderInput::LineList : RenderInput::TriangleList;
}
}
