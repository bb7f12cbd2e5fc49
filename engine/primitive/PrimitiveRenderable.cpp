/*
 * Gives a primitive its material, render input and vertex and index buffers, and refreshes its
 * shader parameters before it is queued. init must run first, because it settles the textured flag
 * that the vertex stride and the parameter list depend on. After that, upload swaps in new
 * geometry as often as the shape changes, and updateShaderParams takes the frame's world matrix.
 * The render input is owned here, while the base class sees it only through the raw renderInput
 * pointer.
 */
#include "engine/primitive/PrimitiveRenderable.h"

#include "engine/image/PixelFormat.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/primitive/PrimitiveGeometry.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"

namespace ZEPH
{
namespace
{
// Buffers the CPU rewrites: ropes and springs are rebuilt every frame.
constexpr std::uint32_t kPrimitiveBufferUsage = 6;
constexpr float kPrimitiveLightColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// Used both to bind the texture in init and as the texSampler value, so the two cannot disagree.
constexpr std::int32_t kPrimitiveTextureUnit = 0;
// The main light before a scene manager exists.
constexpr float kPrimitiveFallbackLight[4] = {0.16169041f, 0.80845207f, -0.5659164f, 1.0f};

// The const_cast is needed because wrap takes a mutable pointer. The result can be null, which
// upload checks for.
std::unique_ptr<GPUBuffer> primitiveBuffer(Renderer& renderer, std::uint32_t type, const void* bytes, std::size_t size)
{
    Buffer data;
    data.wrap(static_cast<std::uint32_t>(size), const_cast<void*>(bytes));
    return std::unique_ptr<GPUBuffer>(renderer.createBuffer(type, kPrimitiveBufferUsage, data));
}
}

PrimitiveRenderable::PrimitiveRenderable() : Renderable(nullptr), m_partRenderer(this) {}

PrimitiveRenderable::~PrimitiveRenderable()
{
    // Members are destroyed before the base class, so renderInput is cleared here; otherwise the
    // base destructor would run with a pointer to a render input already gone.
    releaseBuffers();
    renderInput = nullptr;
}

bool PrimitiveRenderable::init(std::int32_t primitiveKind)
{
    m_nKind = primitiveKind;
    Ref<Material> material(new Material("PrimitiveRenderable"));
    DepthStencilState::DepthStencilDesc depth;
    // Arrows and torques neither test nor write depth, so they show over whatever was drawn before
    // them. The other kinds keep the descriptor's defaults, which do both.
    if (primitiveKind == Arrow || primitiveKind == Torque)
        depth.depthEnable = depth.writeDepth = false;
    // These are the kinds whose geometry the manager builds with texture coordinates. The flag has
    // to agree with PrimitiveGeometry::textured, or the buffers would be read with the wrong
    // stride.
    m_bTextured = primitiveKind == Spring || primitiveKind == Cylinder || primitiveKind == Rope;
    material->setShaderProgram(m_bTextured ? "PrimitiveTexture" : "Primitive");
    material->updateSortKey();
    RasterizerState::RasterizerDesc rasterizer;
    rasterizer.polygonMode = RasterizerState::PM_FILL;
    rasterizer.cullMode = RasterizerState::CULL_BACK;
    rasterizer.frontFaceCCW = true;
    // Two three-float elements make 24 bytes; the texture coordinate adds 8 for 32, the two
    // strides bindBuffers chooses between.
    RenderInput::VertexElements elements = {{0, PF_RGB32_FLOAT}, {1, PF_RGB32_FLOAT}};
    if (m_bTextured)
    {
        material->activeTexture(kPrimitiveTextureUnit, "part_suliao.tga");
        elements.push_back({4, PF_RG32_FLOAT});
    }
    material->setRasterizerState(rasterizer);
    material->setDepthState(depth);
    setMaterial(material.get());
    if (Renderer* renderer = Renderer::current())
        m_pRenderInput.reset(renderer->createRenderInput(elements, material->getShaderProgram()));
    // With no current renderer this is null on a new primitive, and bindBuffers then returns
    // early.
    renderInput = m_pRenderInput.get();
    return true;
}

void PrimitiveRenderable::setDepthTest(bool enabled)
{
    // Starts from a default descriptor, so nothing init chose survives: an arrow passed through
    // here writes depth from then on.
    DepthStencilState::DepthStencilDesc depth;
    depth.depthEnable = enabled;
    depth.writeDepth = true;
    if (Material* material = getMaterial())
        material->setDepthState(depth);
}

void PrimitiveRenderable::releaseBuffers()
{
    // The render input was given raw pointers to these buffers, so it lets go of them before they
    // are deleted. The vertex count is left as it was.
    if (m_pRenderInput)
        m_pRenderInput->clearBuffers();
    m_pVertexBuffer.reset();
    m_pIndexBuffer.reset();
    m_nIndexCount = 0;
}

bool PrimitiveRenderable::upload(const PrimitiveGeometry& geometry, bool countVertices)
{
    // The old buffers go even when the new ones cannot be made, so a failed upload leaves no
    // geometry rather than an outdated shape. A rope of 691 vertices and 3672 indices uploads 691
    // * 32 = 22112 and 3672 * 2 = 7344 bytes.
    releaseBuffers();
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return false;
    m_pVertexBuffer = primitiveBuffer(*renderer, GPUBuffer::Vertex, geometry.vertices.data(),
                                      geometry.vertices.size() * sizeof(float));
    m_pIndexBuffer = primitiveBuffer(*renderer, GPUBuffer::Index, geometry.indices.data(),
                                     geometry.indices.size() * sizeof(std::uint16_t));
    if (!m_pVertexBuffer || !m_pIndexBuffer)
    {
        // One buffer without the other is of no use; dropping both keeps a null vertex buffer as
        // the sign that there is nothing to draw.
        releaseBuffers();
        return false;
    }
    m_nIndexCount = static_cast<std::uint32_t>(geometry.indices.size());
    if (countVertices)
        m_nVertexCount = geometry.vertexCount();
    bindBuffers();
    return true;
}

void PrimitiveRenderable::bindBuffers()
{
    if (!m_pRenderInput)
        return;
    m_pRenderInput->clearBuffers();
    m_pRenderInput->setBuffers(m_pVertexBuffer.get(), m_bTextured ? 32 : 24, m_pIndexBuffer.get(), 2);
    m_pRenderInput->vertexCount = m_nVertexCount;
}

void PrimitiveRenderable::updateShaderParams(const Matrix4& world)
{
    // Stored first so that matWorld is given the member's address and not that of the argument,
    // which renderOriented passes as a temporary.
    m_worldMatrix = world;
    Material* material = getMaterial();
    if (material == nullptr)
        return;
    Camera* camera = Camera::getActiveCamera();
    const Matrix4& projection = camera != nullptr ? camera->getProjectionMatrix() : Matrix4::IDENTITY;
    SceneManager* scene = SceneManager::Instance();
    const float* light = scene != nullptr ? scene->lights().mainLightDir : kPrimitiveFallbackLight;
    // The counts match the additions below: eight for every kind, and texSampler as the ninth for
    // textured ones.
    material->clearShaderParams(m_bTextured ? 9 : 8);
    material->addShaderParam("matWorld", SPT_MAT4, m_worldMatrix.m, 1, 0);
    material->addShaderParam("matView", SPT_MAT4, Camera::getSharedViewMatrix().m, 1, 0);
    material->addShaderParam("matProj", SPT_MAT4, projection.m, 1, 0);
    material->addShaderParam("scale", SPT_FLOAT, &scale, 1, 0);
    material->addShaderParam("mainLightDir", SPT_VEC3, light, 1, 0);
    material->addShaderParam("mainLightColor", SPT_VEC4, kPrimitiveLightColor, 1, 0);
    material->addShaderParam("viewPos", SPT_VEC3, &Camera::getSharedViewPosition(), 1, 0);
    material->addShaderParam("objectColor", SPT_VEC3, &objectColor, 1, 0);
    if (m_bTextured)
        material->addShaderParam("texSampler", SPT_TEXTURE, &kPrimitiveTextureUnit, 1, 0);
}
}
