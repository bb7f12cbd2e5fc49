/*
 * Holds one indicator mesh's placement and colour and, if the engine can supply mesh and material,
 * the node and model entity that draw it. Construction tries once to build these; on failure the
 * part stays usable but undrawn, so the methods that touch the entity check it first. Each frame
 * the owner updates the transform and then queues the part. Colour is kept here and passed on to
 * the entity, which feeds it to the shader along with the matrix.
 */
#include "client/world/CameraIndicatorPart.h"

#include "engine/math/Matrix3.h"
#include "engine/math/Vector4.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/ModelParamSources.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

namespace QUADRON
{
namespace
{
ZEPH::Vector4 asVector(const ZEPH::Color& colour) { return ZEPH::Vector4(colour.r, colour.g, colour.b, colour.a); }

// Depth-tested and written, back faces culled (the indicator meshes turn counter-clockwise seen
// from outside), blended by alpha for the translucent highlights.
ZEPH::Ref<ZEPH::Material> indicatorMaterial(const ZEPH::String& meshName)
{
    ZEPH::Ref<ZEPH::Material> material = ZEPH::Material::create("CameraIndicator-" + meshName);
    // An empty reference, here or for a missing shader program, makes createEntity give up on
    // drawing the part.
    if (!material)
        return {};
    material->setShaderProgram(CameraIndicatorPart::ProgramName);
    if (material->getShaderProgram() == nullptr)
        return {};
    ZEPH::BlendState::BlendDesc blend;
    blend.blendEnable = true;
    blend.srcBlend = ZEPH::BlendState::BF_SRC_ALPHA;
    blend.dstBlend = ZEPH::BlendState::BF_INV_SRC_ALPHA;
    material->setBlendState(blend);
    ZEPH::DepthStencilState::DepthStencilDesc depth;
    // Less-or-equal lets a surface at the same depth as one already drawn still pass.
    depth.depthFunc = ZEPH::RenderState::CF_LESS_EQUAL;
    material->setDepthState(depth);
    ZEPH::RasterizerState::RasterizerDesc rasterizer;
    rasterizer.cullMode = ZEPH::RasterizerState::CULL_BACK;
    rasterizer.frontFaceCCW = true;
    material->setRasterizerState(rasterizer);
    return material;
}
}

CameraIndicatorPart::CameraIndicatorPart(const ZEPH::String& meshName, const ZEPH::Vector3& scale,
                                         const ZEPH::Vector3& position)
    : m_strMeshName(meshName), m_scale(scale), m_position(position)
{
    createEntity();
}

CameraIndicatorPart::~CameraIndicatorPart()
{
    // Queued this frame and gone before the editor stage draws: nothing may point at it then.
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::RenderQueue* queue = scene != nullptr ? scene->getRenderQueue(QueueName) : nullptr;
    // The renderables belong to the entity, so they have to leave the queue before it is reset.
    if (queue != nullptr && m_pEntity != nullptr)
        for (ZEPH::Renderable* renderable : m_pEntity->getRenderables())
            queue->removeRenderable(renderable);
    // The entity refers to both node and mesh, so it goes first and the mesh reference is handed
    // back last.
    m_pEntity.reset();
    m_pNode.reset();
    releaseMesh();
}

void CameraIndicatorPart::createEntity()
{
    ZEPH::MeshManager* meshes = ZEPH::MeshManager::Instance();
    if (meshes == nullptr)
        return;
    m_pMesh = meshes->createMesh(m_strMeshName, false, false, false);
    // A mesh that does not load leaves the part undrawn; the mesh manager has said why.
    const ZEPH::Ref<ZEPH::Material> material = indicatorMaterial(m_strMeshName);
    // Any of the three failing returns the mesh reference at once and leaves m_pEntity null, which
    // is what isDrawable() reports.
    if (m_pMesh == nullptr || !m_pMesh->load() || !material)
    {
        releaseMesh();
        return;
    }
    m_pNode = std::make_unique<ZEPH::SceneNode>();
    // Placed by matrix alone: its matrix of components, built once now, never replaces the one set.
    m_pNode->getWorldMatrix();
    m_pEntity = std::make_unique<ZEPH::ModelEntity>(m_pNode.get());
    m_pEntity->setMeshes(m_pMesh, nullptr, nullptr);
    m_pEntity->setMaterial(material);
    m_pEntity->createRenderable(false, true, 0, -1);
    for (ZEPH::Renderable* renderable : m_pEntity->getRenderables())
    {
        // Bound on the material each renderable actually draws with, so that matrix and colour are
        // supplied by this part's own entity.
        if (ZEPH::Material* drawn = renderable->getMaterial())
        {
            ZEPH::ModelParamSources::bind(*drawn, "matWVP", *m_pEntity);
            ZEPH::ModelParamSources::bind(*drawn, "customColor", *m_pEntity);
        }
    }
    // Passes on the colour the part already holds; later changes go through setColour, which
    // updates both.
    m_pEntity->setCustomColor(asVector(m_colour));
}

void CameraIndicatorPart::releaseMesh()
{
    // Clearing the pointer afterwards makes a second call harmless, as when creation failed and
    // the destructor runs later.
    if (m_pMesh == nullptr)
        return;
    if (ZEPH::MeshManager* meshes = ZEPH::MeshManager::Instance())
        meshes->releaseResource(m_pMesh, false);
    m_pMesh = nullptr;
}

void CameraIndicatorPart::setTint(const ZEPH::Color& tint)
{
    // Multiplied channel by channel: the white base leaves the tint's colour alone and its 0.7
    // alpha turns an opaque tint translucent. The result replaces the former colour, so repeated
    // tints do not build up.
    setColour(ZEPH::Color(tint.r * TranslucentColour.r, tint.g * TranslucentColour.g, tint.b * TranslucentColour.b,
                          tint.a * TranslucentColour.a));
}

void CameraIndicatorPart::setColour(const ZEPH::Color& colour)
{
    m_colour = colour;
    if (m_pEntity != nullptr)
        m_pEntity->setCustomColor(asVector(m_colour));
}

void CameraIndicatorPart::applySelectColor()
{
    if (m_colour != SelectedColour)
        setColour(SelectedColour);
}

void CameraIndicatorPart::setScreenAnchor(const ZEPH::Vector2& point)
{
    m_screenAnchor = point;
    m_bScreenAnchorSet = true;
}

void CameraIndicatorPart::clearScreenAnchor(bool keep)
{
    // With keep set, the anchor and its flag both stay as they are.
    if (keep)
        return;
    m_screenAnchor = ZEPH::Vector2(0.0f, 0.0f);
    m_bScreenAnchorSet = false;
}

void CameraIndicatorPart::setPressed(const ZEPH::Vector2& position)
{
    m_bPressed = true;
    m_pressedPosition = position;
}

void CameraIndicatorPart::updateIndicatorTransform(const ZEPH::Matrix4& viewProjection)
{
    // Row vectors: a point times the world matrix, whose rows are the turned, scaled axes.
    const ZEPH::Matrix3 turn(m_orientation);
    ZEPH::Matrix4 world = ZEPH::Matrix4::IDENTITY;
    const float scale[3] = {m_scale.x, m_scale.y, m_scale.z};
    // The indices of turn are swapped because its columns hold the turned axes, while world needs
    // them as rows. With scale (2, 3, 4) and a quarter turn taking x to y, the first row is (0, 2,
    // 0). Scaling by row stretches the mesh along its own axes, before the turn.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            world.m[row * 4 + column] = scale[row] * turn.m[column][row];
    world.setTranslation(m_position);
    // Computed before the entity check, so getWorldViewProjection() is also right for a part that
    // cannot be drawn.
    m_worldViewProjection = world * viewProjection;
    if (m_pEntity == nullptr)
        return;
    // The node gets its matrix before the entity's frame update, so that the update works with
    // this frame's placement.
    m_pNode->setWorldMatrix(world);
    m_pEntity->updateFrame(&viewProjection, false, true);
}

void CameraIndicatorPart::addToEditorQueue()
{
    // Visibility is tested only here; a hidden part still takes transforms and is ready when
    // shown.
    if (!m_bVisible || m_pEntity == nullptr)
        return;
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    if (ZEPH::RenderQueue* queue = scene != nullptr ? scene->getRenderQueue(QueueName) : nullptr)
        m_pEntity->addToRenderQueue(queue, 0, true, false);
}
}
