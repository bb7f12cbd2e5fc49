// The merged skinned entity's life, its main materials and the per-instance values they read.
#include "engine/model/MergeActorSkinEntity.h"

#include "engine/rendercore/Material.h"
#include "engine/renderstage/VirtualLightParams.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/util/StringUtil.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
constexpr Color kMergeZeroColor{0.0f, 0.0f, 0.0f, 0.0f};

// Fills gaps only: a parameter already bound by the skinned entity's own set-up keeps its binding.
// The trailing 0 binds by address, so the value must live as long as the material, as a member of
// the entity does and a local does not.
void bindMergeParamIfMissing(Material& material, const char* name, std::uint32_t type, const void* value)
{
    if (!material.hasShaderParam(name))
        material.addShaderParam(name, type, value, 1, 0);
}

// Entries 0 to count - 1 for a negative index, else the one entry (ignored outside the array).
void writeInstanceColors(MergeActorSkinEntity::InstanceColors& colors, const Color& colour, std::int32_t count,
                 std::int32_t index)
{
    // The index alone picks the mode. Index 3 with count 10 writes entry 3 only, and index 20
    // writes nothing instead of falling through to the range fill.
    if (index >= 0)
    {
        if (index < MergeActorSkinEntity::InstanceCount)
            colors[std::size_t(index)] = colour;
        return;
    }
    // The clamp keeps the fill inside the array: a count of 5 fills entries 0 to 4, 30 fills all
    // 20, and a negative count fills none.
    std::fill_n(colors.begin(), std::clamp(count, 0, MergeActorSkinEntity::InstanceCount), colour);
}
}

MergeActorSkinEntity::MergeActorSkinEntity(SceneNode* node)
    : SkinedEntity(node)
{
    // A zero world matrix sends every vertex of its copy to one point, so a slot that has never
    // been written shows nothing.
    m_instanceMatrices.fill(Matrix4::ZERO);
    m_viewProjection = Matrix4::ZERO;
    m_multiCalColors.fill(kMergeZeroColor);
    m_customColors.fill(kMergeZeroColor);
    m_naturalColors.fill(kMergeZeroColor);
}

// The passes' materials read the snapshots and palettes: the renderables go first.
MergeActorSkinEntity::~MergeActorSkinEntity()
{
    // The snapshots and palettes belong to this class and are destroyed before the base destructor
    // runs, so leaving the ghosts to the base would be too late.
    destroyGhosts();
    m_ghostSnapshots.clear();
    m_ghostPalettes.clear();
}

void MergeActorSkinEntity::createRenderable(bool /*isUiActor*/, bool natural)
{
    SkinedEntity::createRenderable(false, true);
    // Stored before the set-up, which reads it to choose the colour array; setupActorMaterialEx
    // relies on the stored value later.
    m_bNaturalColors = natural;
    setUpMergedMaterials();
}

// The actor set-up clears the materials' parameters: without the merged ones put back, the
// instances' matrices are zero and the body is never seen. The atlas goes to the second texture
// unit as a face texture would.
void MergeActorSkinEntity::setupActorMaterialEx(Texture* texture)
{
    SkinedEntity::setupActorMaterialEx(texture);
    setUpMergedMaterials();
    // The merged mesh's coordinates point into the atlas: it is what the first unit samples.
    if (texture != nullptr)
        for (Renderable* renderable : m_renderables)
            if (Material* material = renderable != nullptr ? renderable->getMaterial() : nullptr)
                material->setTexture(0, texture);
}

// Must run after the base has made or reset the materials, since it edits the parameter lists they
// hold at that moment. Renderables that are null or have no material are skipped.
void MergeActorSkinEntity::setUpMergedMaterials()
{
    for (Renderable* renderable : m_renderables)
    {
        Material* material = renderable != nullptr ? renderable->getMaterial() : nullptr;
        if (material == nullptr)
            continue;
        // The single colours make way for the per-instance arrays that bindMergeParams adds under
        // their own names.
        material->removeShaderParam("customColor");
        material->removeShaderParam(m_bNaturalColors ? "naturalColor" : "multiCalColor");
        bindMergeParams(*material, m_bNaturalColors);
        material->active();
    }
}

void MergeActorSkinEntity::bindMergeParams(Material& material, bool natural)
{
    // A reference, not a copy: the addresses bound below must be those of the entity's own draw
    // values, so that later writes to them reach the material.
    DrawValues& v = m_drawValues;
    bindMergeParamIfMissing(material, "specularColor", SPT_VEC4, &v.specularColor);
    bindMergeParamIfMissing(material, "useOriginalcolor", SPT_INT, &v.originalColor);
    bindMergeParamIfMissing(material, "specularCoef", SPT_FLOAT, &v.specularCoef);
    bindMergeParamIfMissing(material, "specularStrength", SPT_FLOAT, &v.specularStrength);
    bindMergeParamIfMissing(material, "useReflect", SPT_INT, &v.reflect);
    bindMergeParamIfMissing(material, "useEdge", SPT_INT, &v.edge);
    bindMergeParamIfMissing(material, "edgeColor", SPT_VEC4, &v.edgeColor);
    bindMergeParamIfMissing(material, "reflectScale", SPT_FLOAT, &v.reflectScale);
    bindMergeParamIfMissing(material, "useReflectMaskTexture", SPT_INT, &v.reflectMaskTexture);
    bindMergeParamIfMissing(material, "isUiActor", SPT_INT, &m_nIsUiActor);
    bindMergeParamIfMissing(material, "material.roughness", SPT_FLOAT, &v.roughness);
    bindMergeParamIfMissing(material, "material.metalness", SPT_FLOAT, &v.metalness);
    if (!material.hasShaderParam("material.useBloom"))
    {
        // A copy: later bloom switches rebuild the materials.
        const float bloom = m_bUseBloom ? 1.0f : 0.0f;
        material.addShaderParam("material.useBloom", SPT_FLOAT, &bloom, 1, sizeof(float));
    }
    bindMergeParamIfMissing(material, "useShadow", SPT_FLOAT, &v.shadow);
    bindMergeParamIfMissing(material, "alphaColor", SPT_VEC4, &v.alphaColor);
    // All 20 entries are bound, however many nodes are in use. The arrays are stored inside the
    // entity, so their addresses hold for its lifetime; a container that reallocates would leave
    // the materials with stale pointers.
    material.addShaderParam("merge_worldProj", SPT_MAT4, m_instanceMatrices.data(), InstanceCount, 0);
    material.addShaderParam("merge_viewProj", SPT_MAT4, &m_viewProjection, 1, 0);
    material.addShaderParam("customColorArray", SPT_VEC4, m_customColors.data(), InstanceCount, 0);
    // Only one of the two arrays is bound. With natural set, setMultiCalColors still fills its
    // array, but these materials do not read it.
    if (natural)
        material.addShaderParam("naturalColorArray", SPT_VEC4, m_naturalColors.data(), InstanceCount, 0);
    else
        material.addShaderParam("multiCalColorArray", SPT_VEC4, m_multiCalColors.data(), InstanceCount, 0);
    bindSceneParams(material);
}

// Binds the addresses of the scene manager's own light values, so a change of light needs no new
// set-up here. Without a scene manager the material simply goes without these parameters.
void MergeActorSkinEntity::bindSceneParams(Material& material)
{
    SceneManager* scene = SceneManager::Instance();
    if (scene == nullptr)
        return;
    SceneState::LightBlock& lights = scene->lights();
    material.addShaderParam("lightSpaceMatrix", SPT_MAT4, scene->shadowMatrices(), SceneState::ShadowCascadeCount, 0);
    material.addShaderParam("ambientLight.equatorColor", SPT_VEC3, lights.ambientEquatorColor, 1, 0);
    material.addShaderParam("ambientLight.skyColor", SPT_VEC3, lights.ambientSkyColor, 1, 0);
    material.addShaderParam("ambientLight.intensity", SPT_FLOAT, &lights.ambientLightIntensity, 1, 0);
    material.addShaderParam("dirLight.direction", SPT_VEC3, lights.dirLightDir, 1, 0);
    material.addShaderParam("dirLight.color", SPT_VEC3, lights.dirLightColor, 1, 0);
    material.addShaderParam("dirLight.intensity", SPT_FLOAT, &lights.dirLightIntensity, 1, 0);
    addVirtualLightParams(material, lights);
    const SceneState::AreaLight& area = lights.areaLight;
    // Gives "areaLights[0]", to which the member names are appended, as in
    // "areaLights[0].position"; a single area light is bound.
    const String name = StringUtil::Format("areaLights[%d]", 0);
    const std::pair<const char*, const float*> vectors[] = {
        {".position", area.position}, {".direction", area.direction}, {".color", area.color}};
    for (const auto& [member, value] : vectors)
        material.addShaderParam(name + member, SPT_VEC3, value, 1, 0);
    const std::pair<const char*, const float*> scalars[] = {
        {".intensity", &area.intensity}, {".constant", &area.constant},   {".linear", &area.linear},
        {".quadratic", &area.quadratic}, {".cutOff", &area.cutOff},       {".outerCutOff", &area.outerCutOff}};
    for (const auto& [member, value] : scalars)
        material.addShaderParam(name + member, SPT_FLOAT, value, 1, 0);
    material.addShaderParam(name + ".size", SPT_VEC2, area.size, 1, 0);
    material.addShaderParam(name + ".viewMatrix", SPT_MAT4, &Camera::getSharedViewMatrix(), 1, 0);
    material.addShaderParam("blinn", SPT_INT, &lights.blinn, 1, 0);
    material.addShaderParam("hdr", SPT_INT, &lights.hdr, 1, 0);
    material.addShaderParam("reinhard", SPT_INT, &lights.reinhard, 1, 0);
    material.addShaderParam("exposure", SPT_FLOAT, &lights.exposure, 1, 0);
    material.addShaderParam("gamma", SPT_FLOAT, &lights.gamma, 1, 0);
}

void MergeActorSkinEntity::setCustomColors(const Color& colour, std::int32_t count, std::int32_t index)
{
    writeInstanceColors(m_customColors, colour, count, index);
}

void MergeActorSkinEntity::setMultiCalColors(const Color& colour, std::int32_t count, std::int32_t index)
{
    writeInstanceColors(m_multiCalColors, colour, count, index);
}

void MergeActorSkinEntity::setNaturalColors(const Color& colour, std::int32_t count, std::int32_t /*index*/)
{
    // The passed index is dropped and -1 selects the range fill, so count 3 with index 7 writes
    // entries 0 to 2 and leaves entry 7 alone.
    writeInstanceColors(m_naturalColors, colour, count, -1);
}

// Entries without a node keep their previous matrix: after 5 nodes, a call with 3 rewrites entries
// 0 to 2 and leaves 3 and 4 as they were. A null node also leaves its entry alone, and nodes past
// the twentieth are ignored.
void MergeActorSkinEntity::setInstanceMatrices(const std::vector<SceneNode*>& nodes)
{
    const std::size_t count = std::min(nodes.size(), MaxInstances);
    for (std::size_t i = 0; i < count; ++i)
        if (nodes[i] != nullptr)
            m_instanceMatrices[i] = nodes[i]->getWorldMatrix();
    // Copied into the member the materials point at. A camera change later in the frame is not
    // seen until the next call, so call this once the camera is final.
    m_viewProjection = Camera::getSharedViewProjection();
}
}
