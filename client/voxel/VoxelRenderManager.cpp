/*
 * Turns voxel mesh blocks into renderables and hands the visible ones to the "Terrain" render
 * queue. createBlockRenderable gives a block its geometry and material, render() culls, sorts and
 * queues blocks, and the queue's begin listener calls setUniforms for the values all blocks share.
 * Quality level and GLES version pick the shader program, so a new level means a new material for
 * every built block. The manager does not own the terrain it points to, so forgetTerrain has to be
 * called when that terrain goes away.
 */
#include "client/voxel/VoxelRenderManager.h"

#include "client/voxel/VoxelRenderable.h"
#include "client/voxel/VoxelSamplerStates.h"
#include "client/voxel/VoxelTerrainTexture.h"
#include "client/voxel/VoxelTerrainVertexElements.h"
#include "engine/config/WorldConfig.h"
#include "engine/math/Frustum.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/scenerender/ShadowMap.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "logic/instance/Scene.h"
#include "logic/voxel/terrain/VoxelMeshBlock.h"
#include "logic/voxel/terrain/VoxelProjectionTable.h"
#include "logic/voxel/terrain/VoxelTerrain.h"

#include <algorithm>

namespace QUADRON
{
namespace
{
constexpr const char* TerrainQueue = "Terrain";
// Written once: the low three bits 4.
constexpr std::uint32_t StaticUsage = 4;
// Unit 0 is taken by the terrain atlas, which setUniforms binds.
constexpr std::int32_t ShadowUnit = 1;
// The shader turns a 16-bit position p into p × this + the block's place.
constexpr float PositionScale = 1.0f / 3276.75f;
// One tile's size in the atlas, 1/7 by 1/3. The shader gets the same two values as uLayerScale, so
// tile corners and tile size have to change together.
constexpr float TileU = 0.14285715f;
constexpr float TileV = 0.33333334f;

// Returns a reference so that instance() and destroyInstance() can write the pointer as well as
// read it.
VoxelRenderManager*& current()
{
    static VoxelRenderManager* s_manager = nullptr;
    return s_manager;
}

bool inClientWorld()
{
    World* world = Scene::currentWorld();
    return world != nullptr && Scene::getWorldLink().isClient(*world);
}

// Without a Root the level is 0, which selects a program without shadows.
std::int32_t currentQualityLevel()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? root->getRenderSettings().getCurQualityLevel() : 0;
}

// Material id -> (a, b, u, v): (u, v) the top-left corner of its tile in the 7 × 3 atlas.
std::array<ZEPH::Vector4, VoxelRenderManager::MaterialCount> materialLayers()
{
    struct Row
    {
        float a, b;
        int column, row;
    };
    // The position in this table is the material id, so rows must not be reordered. Columns run
    // from 0 to 6 and rows from 0 to 2. Id 4 is {1, 1, 5, 1}, which becomes (1, 1, 0.714, 0.333).
    // A row left out would compile and read as zeros.
    static constexpr Row rows[VoxelRenderManager::MaterialCount] = {
        {0, 0, 0, 0}, {1, 1, 1, 2}, {1, 1, 2, 0}, {0, 0, 0, 0}, {1, 1, 5, 1}, {1, 1, 5, 0},
        {1, 1, 4, 1}, {1, 1, 2, 1}, {1, 1, 2, 2}, {1, 1, 3, 2}, {1, 1, 3, 1}, {1, 0, 0, 2},
        {1, 0, 6, 2}, {1, 0, 5, 2}, {1, 1, 1, 0}, {1, 1, 3, 2}, {1, 1, 6, 1}, {1, 1, 6, 0},
        {1, 1, 3, 0}, {1, 1, 0, 0}, {1, 1, 0, 1}, {1, 1, 1, 2}, {1, 1, 1, 1}, {1, 1, 4, 2},
    };
    std::array<ZEPH::Vector4, VoxelRenderManager::MaterialCount> layers{};
    for (std::size_t id = 0; id < layers.size(); ++id)
        layers[id] = ZEPH::Vector4(rows[id].a, rows[id].b, float(rows[id].column) * TileU, float(rows[id].row) * TileV);
    return layers;
}

// The value of the old material's parameter that its program reads as "uPositionTranslate".
ZEPH::Vector4 positionTranslateOf(const ZEPH::Material& material)
{
    ZEPH::ShaderProgram* program = material.getShaderProgram();
    if (program == nullptr)
        return {};
    const std::int32_t location = program->getUniformLocation("uPositionTranslate");
    // Parameters are matched by uniform location, which is why the name is first looked up in this
    // material's own program. The type and null tests have to come before the cast.
    for (const ZEPH::ShaderProgram::ShaderParam& param : material.getShaderParams())
    {
        if (param.physicalIndex == location && param.type == ZEPH::SPT_VEC4 && param.values != nullptr)
            return *static_cast<const ZEPH::Vector4*>(param.values);
    }
    return {};
}

void setUniform(ZEPH::ShaderProgram& program, const char* name, std::uint32_t type, const void* value,
                std::int32_t count)
{
    std::int32_t location = -1;
    // A name the program does not have is skipped, so setUniforms can serve programs that declare
    // different uniforms.
    if (program.findUniform(name, location))
        program.setUniform(location, value, type, count);
}
}

VoxelRenderManager* VoxelRenderManager::instance()
{
    // The pointer is set only after the constructor returns. Code run from the constructor must
    // therefore not call instance(), or it would start constructing a second manager.
    if (current() == nullptr)
        current() = new VoxelRenderManager();
    return current();
}

VoxelRenderManager* VoxelRenderManager::existing()
{
    return current();
}

void VoxelRenderManager::destroyInstance()
{
    // Deleting null does nothing, so a repeated call is harmless. A later instance() starts afresh
    // and has no terrain until setTerrain is called.
    delete current();
    current() = nullptr;
}

VoxelRenderManager::VoxelRenderManager()
{
    // Outside a client world the manager exists but has no listeners, no atlas and no material
    // table.
    if (!inClientWorld())
        return;
    m_visibleBlocks.reserve(32);
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    if (ZEPH::RenderQueue* queue = scene != nullptr ? scene->getRenderQueue(TerrainQueue) : nullptr)
    {
        m_beginListener = std::make_unique<VoxelRenderBeginListener>();
        m_endListener = std::make_unique<VoxelRenderEndListener>();
        // The queue gets plain pointers while the manager owns the listeners, so the destructor
        // has to take them off again.
        queue->beginListener = m_beginListener.get();
        queue->endListener = m_endListener.get();
    }
    // With no terrain set yet this only records the level, so it can run before the GLES version
    // that material creation needs is read.
    onQualityChanged(currentQualityLevel());
    m_materialLayers = materialLayers();
    m_nGlesVersion = ZEPH::WorldConfig::get().glesVersion;
    m_terrainTexture = VoxelTerrainTexture::create(m_nGlesVersion);
}

VoxelRenderManager::~VoxelRenderManager()
{
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    if (ZEPH::RenderQueue* queue = scene != nullptr ? scene->getRenderQueue(TerrainQueue) : nullptr)
    {
        // Cleared only while it is still this manager's listener; one installed by someone else
        // since then stays.
        if (queue->beginListener == m_beginListener.get())
            queue->beginListener = nullptr;
        if (queue->endListener == m_endListener.get())
            queue->endListener = nullptr;
    }
    ZEPH::TextureManager::giveBack(m_terrainTexture);
}

void VoxelRenderManager::forgetTerrain(VoxelTerrain* terrain)
{
    // If terrain B was set before terrain A went away, forgetting A must leave B in place.
    if (m_terrain == terrain)
        m_terrain = nullptr;
}

const char* VoxelRenderManager::programName(std::int32_t qualityLevel, std::int32_t glesVersion)
{
    const bool es3 = glesVersion >= 3;
    // Level 0 or below with version 2 gives "VoxelTerrain"; level 2 with version 3 gives
    // "VoxelTerrainWithShadowES3".
    if (qualityLevel <= 0)
        return es3 ? "VoxelTerrainES3" : "VoxelTerrain";
    return es3 ? "VoxelTerrainWithShadowES3" : "VoxelTerrainWithShadow";
}

ZEPH::ShaderProgram* VoxelRenderManager::getShaderProgram() const
{
    ZEPH::ShaderProgramManager* programs = ZEPH::ShaderProgramManager::current();
    return programs != nullptr ? programs->getShaderProgram(programName(m_qualityLevel, m_nGlesVersion)) : nullptr;
}

// Each block needs a material of its own, because its place in the world is stored there as
// uPositionTranslate. The program is the one for the quality level at the time of the call.
ZEPH::Ref<ZEPH::Material> VoxelRenderManager::createBlockMaterial() const
{
    ZEPH::Ref<ZEPH::Material> material = ZEPH::Material::create("VoxelBlockMaterial");
    ZEPH::BlendState::BlendDesc blend;
    blend.blendEnable = false;
    blend.srcBlend = ZEPH::BlendState::BF_SRC_ALPHA;
    blend.dstBlend = ZEPH::BlendState::BF_INV_SRC_ALPHA;
    blend.srcAlphaBlend = ZEPH::BlendState::BF_SRC_ALPHA;
    blend.dstAlphaBlend = ZEPH::BlendState::BF_INV_SRC_ALPHA;
    material->setBlendState(blend);
    ZEPH::DepthStencilState::DepthStencilDesc depth;
    depth.depthEnable = true;
    depth.writeDepth = true;
    depth.depthFunc = ZEPH::RenderState::CF_LESS;
    material->setDepthState(depth);
    material->setShaderProgram(programName(m_qualityLevel, m_nGlesVersion));
    // Adds the parameter with the type and size that both callers then use to write the block's
    // real value through modifyShaderParam.
    const ZEPH::Vector4 noTranslate;
    material->addShaderParam("uPositionTranslate", ZEPH::SPT_VEC4, &noTranslate, 1, sizeof(noTranslate));
    // The parameter holds a texture unit number, not a texture; the depth texture and its sampler
    // are set on that same unit below.
    const std::int32_t shadowUnit = ShadowUnit;
    material->addShaderParam("uDepthMap", ZEPH::SPT_TEXTURE, &shadowUnit, 1, sizeof(shadowUnit));
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    material->setTexture(ShadowUnit, scene != nullptr ? scene->getShadowDepthTexture() : nullptr);
    material->setSamplerStateObject(ShadowUnit, terrainShadowSampler());
    return material;
}

void VoxelRenderManager::createBlockRenderable(VoxelRenderableSlots& slots, const VoxelMeshBlock& block,
                                               const std::vector<TerrainVertexDataInfo>& vertices,
                                               std::int32_t slot) const
{
    if (slot < 0 || slot >= VoxelMeshBlock::SlotCount)
        return;
    auto renderable = std::make_unique<VoxelRenderable>();
    ZEPH::Renderer* renderer = ZEPH::Renderer::current();
    // An empty mesh or a missing renderer still produces a renderable with a material but no
    // geometry, so the slot's old mesh is replaced either way.
    if (renderer != nullptr && !vertices.empty())
    {
        const std::uint32_t bytes = static_cast<std::uint32_t>(vertices.size() * sizeof(TerrainVertexDataInfo));
        ZEPH::Buffer data(bytes, const_cast<TerrainVertexDataInfo*>(vertices.data()), false);
        // Made for the program of the current level. refreshBlockMaterials later swaps the
        // material without remaking this input, so the vertex layout has to suit all four
        // programs.
        ZEPH::RenderInput* input = renderer->createRenderInput(terrainVertexElements(), getShaderProgram());
        renderable->setGeometry(input, renderer->createVertexBuffer(StaticUsage, data),
                                static_cast<std::uint32_t>(vertices.size()));
    }
    ZEPH::Ref<ZEPH::Material> material = createBlockMaterial();
    // xyz is the block's place and w the scale for packed positions. A packed 32767 is about 10
    // units, so with origin 16 and no offset that vertex lands near 26.
    const ZEPH::Vector4 translate(float(block.m_origin.x) + block.m_meshOffset.x,
                                  float(block.m_origin.y) + block.m_meshOffset.y,
                                  float(block.m_origin.z) + block.m_meshOffset.z, PositionScale);
    material->modifyShaderParam("uPositionTranslate", ZEPH::SPT_VEC4, &translate, 1, sizeof(translate));
    renderable->setMaterial(material.get());
    // The move destroys the renderable the slot held before.
    slots[static_cast<std::size_t>(slot)] = std::move(renderable);
}

void VoxelRenderManager::refreshBlockMaterials(VoxelRenderableSlots& slots) const
{
    for (std::unique_ptr<VoxelBlockRenderable>& slot : slots)
    {
        if (!slot)
            continue;
        ZEPH::Renderable* renderable = slot->engineRenderable();
        ZEPH::Ref<ZEPH::Material> material = createBlockMaterial();
        // The block is not at hand here, so its place is read back from the old material. This has
        // to happen before setMaterial replaces that material.
        const ZEPH::Vector4 translate =
            renderable->getMaterial() != nullptr ? positionTranslateOf(*renderable->getMaterial()) : ZEPH::Vector4();
        material->modifyShaderParam("uPositionTranslate", ZEPH::SPT_VEC4, &translate, 1, sizeof(translate));
        renderable->setMaterial(material.get());
    }
}

void VoxelRenderManager::refreshAllBlocks()
{
    if (m_terrain == nullptr)
        return;
    for (const std::unique_ptr<VoxelMeshBlock>& block : m_terrain->getMeshMap()->blocks())
    {
        // The mesh map may hold empty entries and blocks without renderable slots; both are passed
        // over.
        if (block && block->renderable_slots() != nullptr)
            refreshBlockMaterials(*block->renderable_slots());
    }
}

void VoxelRenderManager::onQualityChanged(std::int32_t level)
{
    if (level == m_qualityLevel)
        return;
    // Stored before the refresh, because createBlockMaterial reads it to choose the program. Going
    // from 1 to 2 rebuilds the materials too, although the program name stays the same.
    m_qualityLevel = level;
    refreshAllBlocks();
}

// Draws nothing itself: it fills the terrain queue, whose own run does the drawing.
void VoxelRenderManager::render()
{
    if (m_terrain == nullptr)
        return;
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::RenderQueue* queue = scene != nullptr ? scene->getRenderQueue(TerrainQueue) : nullptr;
    const ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    // Cleared before the next test, so that block pointers from an earlier call do not linger when
    // the queue or camera is missing.
    m_visibleBlocks.clear();
    if (queue == nullptr || camera == nullptr)
        return;
    ZEPH::Frustum frustum;
    frustum.setFromViewProjection(camera->getViewProjectionMatrix());
    m_terrain->cullMeshBlocks(frustum, m_visibleBlocks);
    m_order.sort(m_visibleBlocks, camera->getPosition());
    for (VoxelMeshBlock* block : m_visibleBlocks)
    {
        // A null ends the list rather than marking a gap; blocks after it are not queued.
        if (block == nullptr)
            break;
        // Only slot 0 is queued, and a block that has nothing built there is skipped.
        VoxelBlockRenderable* slot = block->get_renderable(0);
        if (slot == nullptr)
            continue;
        ZEPH::Renderable* renderable = slot->engineRenderable();
        renderable->setQueue(queue);
        queue->addRenderable(renderable);
    }
}

// Sets what is the same for the whole terrain, once per run of the queue; each block's place comes
// from its own material. It does nothing until there is a terrain and a quality level other than
// -1.
void VoxelRenderManager::setUniforms()
{
    if (m_terrain == nullptr || m_qualityLevel == -1)
        return;
    ZEPH::ShaderProgram* program = getShaderProgram();
    // The program has to be bound before the uniforms below are set on it.
    if (program == nullptr || !program->bind())
        return;
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    const ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    if (camera != nullptr)
    {
        setUniform(*program, "matVP", ZEPH::SPT_MAT4, camera->getViewProjectionMatrix().m, 1);
        setUniform(*program, "viewPos", ZEPH::SPT_VEC3, &camera->getPosition(), 1);
    }
    if (scene != nullptr)
    {
        if (const ZEPH::Camera* light = scene->getDepthMapCamera())
            setUniform(*program, "matLightSpaceMatrix", ZEPH::SPT_MAT4, light->getViewProjectionMatrix().m, 1);
        setUniform(*program, "lightDir", ZEPH::SPT_VEC3, scene->lights().mainLightDir, 1);
    }
    const ZEPH::Root* root = ZEPH::Root::Instance();
    const float useShadow = root != nullptr ? root->getRenderSettings().shadow().getEnableRealtimeShadow() : 0.0f;
    setUniform(*program, "useShadow", ZEPH::SPT_FLOAT, &useShadow, 1);
    static constexpr float lightColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    setUniform(*program, "lightColor", ZEPH::SPT_VEC4, lightColor, 1);
    // These are 1/1792 and 1/768, which over 7 × 3 tiles makes 256 texels per tile each way. An
    // atlas of another size needs other values.
    static constexpr float invTextureSize[2] = {0.00055803574f, 0.0013020834f};
    setUniform(*program, "uInvTextureSize", ZEPH::SPT_VEC2, invTextureSize, 1);
    if (scene != nullptr && *scene->getShadowMap() != nullptr && root != nullptr)
    {
        // The clamp keeps the setting within levels 0 to 3, so a value of 5 reads the size of
        // level 3. A 2048 texel map sends 1/2048 twice.
        const std::int32_t level = std::clamp(root->getRenderSettings().shadow().getShadowType(), 0, 3);
        const float size = float((*scene->getShadowMap())->getTextureSize(level));
        const float invDepthMapSize[2] = {1.0f / size, 1.0f / size};
        setUniform(*program, "uInvDepthMapSize", ZEPH::SPT_VEC2, invDepthMapSize, 1);
    }
    if (m_terrainTexture != nullptr && ZEPH::Renderer::current() != nullptr)
    {
        ZEPH::Renderer::current()->bindTexture(0, m_terrainTexture->getType(), m_terrainTexture->getDeviceName());
        // The sampler uniform takes the unit the atlas was just bound to.
        const std::int32_t unit = 0;
        setUniform(*program, "gDiffuseMap", ZEPH::SPT_TEXTURE, &unit, 1);
    }
    const VoxelProjectionTable& table = VoxelProjectionTable::get();
    // The count is in vectors, not floats, so both tables must hold at least 26 entries.
    setUniform(*program, "uProjectionTangents", ZEPH::SPT_VEC3, table.m_tangents.data(), 26);
    setUniform(*program, "uProjectionBitangent", ZEPH::SPT_VEC3, table.m_bitangents.data(), 26);
    setUniform(*program, "uMaterialLayer", ZEPH::SPT_VEC4, m_materialLayers.data(), MaterialCount);
    static constexpr float layerScale[2] = {TileU, TileV};
    setUniform(*program, "uLayerScale", ZEPH::SPT_VEC2, layerScale, 1);
    // Comes after all the setUniform calls so that it covers every value set above.
    program->bindUniforms();
}

// Runs as the terrain queue's begin listener, which puts the shared uniforms in place at the start
// of the queue's run.
void VoxelRenderBeginListener::onRender(bool)
{
    VoxelRenderManager::instance()->setUniforms();
}

void VoxelRenderEndListener::onRender(bool)
{
    VoxelRenderManager::instance();
}
}
