// What a model entity draws: one material, render input and renderable per sub-mesh of its main
// and LOD meshes, with the material variant its render type, lighting and quality select.
#include "engine/model/ModelEntity.h"

#include "engine/log/Log.h"
#include "engine/model/BatchMemberData.h"
#include "engine/model/DecalRenderable.h"
#include "engine/model/MeshMaterialParams.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelMaterialVariants.h"
#include "engine/model/ModelParamSources.h"
#include "engine/model/ModelTemplateStates.h"
#include "engine/model/NoiseTextureHolder.h"
#include "engine/model/SubMesh.h"
#include "engine/partbatch/PartBatchRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Renderable.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/Texture.h"

#include <cstring>

namespace ZEPH
{
namespace
{
// In this mode the per-sub-mesh material is cloned straight from m_material, and no textures are
// set on it.
constexpr std::int32_t VoxelMode = 2;
// The value of m_nCubeFace that means no face; real faces are sent to the shader as face + 1, so
// that 0 stays free for this case.
constexpr std::int32_t NoCubeFace = 6;

// Without a Root the answer is false, which leads to createModelMaterial.
bool useNewMaterial()
{
    const Root* root = Root::Instance();
    return root != nullptr && root->getRenderSettings().world().useNewMaterial;
}

// These types can draw decal sub-meshes, get the isCube parameter, and keep their template's
// parameters under the new material setting.
bool isPartRenderType(std::int32_t type) { return type == 8 || type == 9; }

// Units 0 to 3 of the material: a texture without a sampler state, or with another descriptor,
// takes the material's own.
void updateMatSampleState(Material& material)
{
    for (std::int32_t unit = 0; unit < 4; ++unit)
    {
        Texture* texture = material.getTexture(unit);
        if (texture == nullptr)
            continue;
        const std::shared_ptr<SamplerState>& own = texture->getSamplerState();
        // A missing state is logged but not skipped: the test below then gives the texture the
        // material's state.
        if (!own)
            ZEPH_LOG_INFO("texture prt is nullptr, path: [%s]", texture->getFilePath().c_str());
        const std::shared_ptr<SamplerState>& wanted = material.getSamplerState(unit);
        if (!wanted)
            continue;
        // The state is set on the texture, so materials that share a texture also share whichever
        // state was set last. The comparison is bytewise over the whole descriptor.
        if (!own || std::memcmp(&own->getDesc(), &wanted->getDesc(), sizeof(SamplerState::SamplerDesc)) != 0)
            texture->setSamplerState(wanted, -1);
    }
}
}

// Makes material draw with the program and pipeline states of source. A state that source lacks
// leaves the one in material alone. samplerUnits is an exclusive bound: 2 copies units 0 and 1.
void takeTemplateStates(Material& material, const Material& source, std::int32_t samplerUnits)
{
    material.setSharedProgram(source.getShaderProgram());
    material.updateSortKey();
    if (const RasterizerState* state = source.getRasterizerState())
        material.setRasterizerState(state->getDesc());
    if (const BlendState* state = source.getBlendState())
        material.setBlendState(state->getDesc());
    if (const DepthStencilState* state = source.getDepthState())
        material.setDepthState(state->getDesc());
    for (std::int32_t unit = 0; unit < samplerUnits; ++unit)
        if (const std::shared_ptr<SamplerState> sampler = source.getSamplerState(unit))
            material.setSamplerState(unit, sampler->getDesc());
}

// Builds the renderables now and again after each reload of the mesh, with the same arguments. The
// observer captures this, so it has to be removed before the entity goes away.
void ModelEntity::createRenderable(bool isUiActor, bool fullLighting, std::int32_t mode, std::int32_t batchType)
{
    // The previous observer goes first, or a reload would also rebuild with the arguments of the
    // earlier call.
    removeMeshListener();
    if (m_pMesh != nullptr)
        m_meshListener = m_pMesh->addObserver(
            [this, isUiActor, fullLighting, mode, batchType](Resource* reloaded, Tamsel::EventState<Resource>&) {
                // Set before the rebuild, which reads the sub-meshes and the name through m_pMesh.
                m_pMesh = static_cast<Mesh*>(reloaded);
                noteDrawChange();
                // The old renderables draw the old sub-meshes: they go with their inputs, and
                // the bloom copies that share those inputs go too.
                destroyBloomRenderables();
                // buildMeshRenderables appends to its lists, so the old entries have to go before
                // the rebuild.
                deleteBuiltRenderables();
                buildRenderables(isUiActor, fullLighting, mode, batchType);
                prepareTexture(true, "ModelEntity::createRenderable::MeshReloadObserver", -1);
            });
    // Those of an earlier call go as a reload's do, or both sets would be queued.
    destroyBloomRenderables();
    deleteBuiltRenderables();
    buildRenderables(isUiActor, fullLighting, mode, batchType);
}

// Fills the main lists and those of whichever LOD meshes exist. On a quality mismatch or without a
// main mesh nothing is built, LOD meshes included, and the x-ray state and dirty flag stay as they
// were.
void ModelEntity::buildRenderables(bool isUiActor, bool fullLighting, std::int32_t mode, std::int32_t batchType)
{
    if (!isMaterialQualityMatch() || m_pMesh == nullptr)
        return;
    buildMeshRenderables(isUiActor, fullLighting, m_pMesh, m_renderables, m_inputs, mode, batchType);
    if (m_pLodMesh1 != nullptr)
        buildMeshRenderables(isUiActor, fullLighting, m_pLodMesh1, m_lodRenderables1, m_lodInputs1, mode, batchType);
    if (m_pLodMesh2 != nullptr)
        buildMeshRenderables(isUiActor, fullLighting, m_pLodMesh2, m_lodRenderables2, m_lodInputs2, mode, batchType);
    // Switching off clears the flag and stores the colour; it builds nothing and leaves the x-ray
    // list as it is.
    setXray(false, Vector4());
    // Makes the next updateBloom with bloom on copy the new renderables.
    m_bMaterialsDirty = true;
}

// Appends a renderable and its input for each sub-mesh that can be built. Failed sub-meshes are
// skipped, so list positions need not equal sub-mesh indices: if the second of three fails, the
// list holds sub-meshes 0 and 2 at positions 0 and 1.
void ModelEntity::buildMeshRenderables(bool isUiActor, bool fullLighting, Mesh* mesh, RenderableList& list,
                                       InputList& inputs, std::int32_t mode, std::int32_t batchType)
{
    // Done before the early returns, since the lists are about to change.
    forgetKeptQueueing();
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || mesh == nullptr)
        return;
    // The inputs are created for the program of m_material, while the materials drawn with them
    // are its clones.
    ShaderProgram* program = m_material->getShaderProgram();
    m_material->setModelEntity(this);
    // Before the base material: its UI-dependent bindings read the flag.
    m_nIsUiActor = isUiActor ? 1 : 0;
    // Built once per mesh, then cloned per sub-mesh so that each clone can carry its own textures
    // and parameters.
    Ref<Material> base = useNewMaterial() ? createNewModelMaterial(isUiActor, fullLighting)
                                          : createModelMaterial(isUiActor, fullLighting);
    if (!base)
        return;
    const std::size_t count = mesh->getSubMeshCount();
    // Grown only: the materials of every list are bound to these elements by address.
    if (m_nRenderType == 4)
    {
        // Growing must not move existing elements. A main mesh of two sub-meshes binds elements 0
        // and 1; a LOD mesh of three then adds element 2 while those two are still in use.
        while (m_lightMapScales.size() < count)
            m_lightMapScales.emplace_back();
        while (m_lightMapUVs.size() < count)
            m_lightMapUVs.emplace_back();
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        SubMesh& subMesh = *mesh->getSubMesh(std::int32_t(i));
        // The voxel clone bypasses base, yet base is still built above, and a failure there ends
        // the call in this mode too.
        Ref<Material> material = mode == VoxelMode ? m_material->clone("MaterialVoxel" + mesh->getName())
                                                   : base->clone("MaterialModel-" + mesh->getName());
        if (!material)
            continue;
        Renderable* renderable = nullptr;
        if (isPartRenderType(m_nRenderType))
        {
            // A negative side marks an ordinary sub-mesh, which gets the plain Renderable further
            // down.
            if (subMesh.m_side >= 0)
            {
                renderable = new DecalRenderable(subMesh, m_pSceneNode);
                // Fields of the sub-mesh are passed with a last argument of 0, whereas the locals
                // side and cube, gone at the end of the iteration, are passed with their byte
                // size. Keep that pairing when adding a parameter.
                material->modifyShaderParam("subMeshUVParam", SPT_VEC3, &subMesh.m_uvParam, 1, 0);
                material->modifyShaderParam("subMeshOffsetParam", SPT_VEC3, &subMesh.m_offsetParam, 1, 0);
                material->modifyShaderParam("subMeshAlpha", SPT_FLOAT, &subMesh.m_alpha, 1, 0);
                material->modifyShaderParam("subMeshColor", SPT_VEC4, subMesh.m_color, 1, 0);
                material->modifyShaderParam("alpha", SPT_FLOAT, &subMesh.m_alpha, 1, 0);
                const float side = float(subMesh.m_side);
                material->modifyShaderParam("isSubMesh", SPT_FLOAT, &side, 1, sizeof(side));
                subMesh.m_renderStates.applyTo(*material);
            }
            // Face 0 gives 1.0 and face 2 gives 3.0, while NoCubeFace gives 0.0, so the first face
            // can be told from no face.
            const float cube = m_nCubeFace == NoCubeFace ? 0.0f : float(m_nCubeFace + 1);
            material->modifyShaderParam("isCube", SPT_FLOAT, &cube, 1, sizeof(cube));
        }
        if (renderable == nullptr)
        {
            renderable = new Renderable(nullptr);
            // Set for plain renderables; a decal keeps the kind its constructor gave it.
            renderable->kind = mode;
        }
        RenderInput* input =
            renderer->createRenderInput(m_vertexDeclOverride.empty() ? subMesh.getDeclaration() : m_vertexDeclOverride,
                                        program);
        if (input == nullptr)
        {
            // No list holds the renderable yet, so it is freed here.
            delete renderable;
            continue;
        }
        input->name = mesh->getName();
        // The part queues hand a decal to the part batch renderer, which draws it after the part.
        if (dynamic_cast<DecalRenderable*>(renderable) != nullptr)
            input->batchingTag = PartBatchRenderer::DecalCategory;
        // This loop raises the flag but does not lower it: one program with the uniform is enough.
        if (program != nullptr && program->hasUniform("uvParam"))
            m_bHasUvParam = true;
        // A sub-mesh of another batch type gets no batch identity and keeps the input's initial
        // values.
        if (subMesh.m_batchType == batchType)
        {
            input->setCurrentBatchKind(batchType);
            input->staticBatchId = subMesh.m_batchKey.index;
            input->staticBatchName = subMesh.m_batchKey.name;
            giveBatchMemberData(*input, subMesh, getDiscardAlpha());
        }
        // With a twin, the buffers and index size come from the twin but the counts from the
        // sub-mesh itself, so the twin's buffers must cover those counts.
        const SubMesh& source = subMesh.getTwin() != nullptr ? *subMesh.getTwin() : subMesh;
        input->setBuffers(source.getVertexBuffer(), source.getVertexStride(), source.getIndexBuffer(),
                          source.getIndexSize());
        input->vertexCount = subMesh.getVertexCount();
        input->indexCount = subMesh.getIndexCount();
        if (mode != VoxelMode)
        {
            material->setTexture(0, subMesh.getDiffuseTexture());
            material->setTexture(1, subMesh.getTexture(1));
        }
        if (m_nRenderType == 4)
        {
            material->modifyShaderParam("LMScale", SPT_VEC3, &m_lightMapScales[i], 1, 0);
            material->modifyShaderParam("LMUV", SPT_VEC4, &m_lightMapUVs[i], 1, 0);
        }
        material->modifyShaderParamFromMtlFile(mesh->getMtlParams());
        // Has to follow the setTexture calls, because it reads the textures back from the
        // material.
        updateMatSampleState(*material);
        renderable->setMaterial(material.get());
        renderable->renderInput = input;
        renderable->node = m_pSceneNode;
        // After buildRenderables this is the last input built, which belongs to a LOD mesh if one
        // produced any.
        m_pLastInput = input;
        // Both lists are extended together, so inputs[k] is the input of list[k] for entries added
        // here.
        inputs.push_back(input);
        list.push_back(renderable);
    }
}

// Clones m_material and binds the parameters of the variant that matches the render type and
// flags. Without a matching variant the clone is returned with the parameters it came with.
Ref<Material> ModelEntity::createModelMaterial(bool isUiActor, bool fullLighting)
{
    Ref<Material> material = m_material->clone("MaterialModelTemplate-" + m_pMesh->getName());
    if (!material)
        return {};
    material->uiActor = isUiActor;
    prepareSceneParams(material->getShaderProgram(), fullLighting);
    ModelMaterialFlags flags;
    flags.aoMap = m_bUseAOMap;
    flags.noiseEdge = m_bUseNoiseEdge;
    flags.fullLighting = fullLighting;
    flags.pbr = meshNewLightingOn();
    const ModelMaterialVariant* variant = findModelMaterialVariant(m_nRenderType, flags);
    if (variant == nullptr)
        return material;
    const std::vector<std::string> names = modelMaterialParamNames(*variant, isUiActor);
    // The cloned parameters go before the variant's own are bound, so the two sets do not mix.
    material->clearShaderParams(names.size());
    if (variant->noiseTexture)
        if (NoiseTextureHolder* holder = NoiseTextureHolder::current())
            material->setTexture(NoiseUnit, holder->getNoiseTexture());
    // A name without a source is logged and the remaining names are still bound.
    for (const std::string& name : names)
        if (!ModelParamSources::bind(*material, name, *this))
            ZEPH_LOG_ERROR("ModelEntity::createModelMaterial: no source for %s", name.c_str());
    return material;
}

// Decides by the render type stored in m_material, not by m_nRenderType. Types 0, 3, 8, 9 and 10
// keep the clone as it is; type 4, for example, goes through createModelMaterial.
Ref<Material> ModelEntity::createNewModelMaterial(bool isUiActor, bool fullLighting)
{
    m_material->uiActor = isUiActor;
    const std::int32_t type = m_material->renderType;
    if (type != 0 && type != 3 && type != 10 && !isPartRenderType(type))
        return createModelMaterial(isUiActor, fullLighting);
    // The template brings its own parameters.
    Ref<Material> material = m_material->clone("MaterialModelTemplate-" + m_pMesh->getName());
    if (material)
        prepareSceneParams(material->getShaderProgram(), fullLighting);
    return material;
}

// Sets up the material shared by users of one program, once per quality level. After a setup at
// level 1, further calls at level 1 return early, and the first call at level 2 clears and fills
// it again.
void ModelEntity::prepareSceneParams(ShaderProgram* program, bool fullLighting)
{
    Material* shared = program != nullptr ? program->getSharedMaterial() : nullptr;
    if (shared == nullptr)
        return;
    const Root* root = Root::Instance();
    const std::int32_t level = root != nullptr ? root->getRenderSettings().getCurQualityLevel() : 0;
    if (shared->paramsInitialised && shared->paramsQualityLevel == level)
        return;
    // Set up at level 0, an ES3 lit program had no scene lights bound, and drew black above it.
    shared->clearShaderParams(0);
    initSceneParams(*shared, fullLighting);
    shared->paramsQualityLevel = level;
    // Comes last, once the new parameters are in place.
    program->rebindSharedMaterial();
}

// Marks the material as initialised; the caller records the quality level, and both are needed for
// the early return there.
void ModelEntity::initSceneParams(Material& shared, bool fullLighting)
{
    shared.paramsInitialised = true;
    // The lights, fog, shadow and camera values every material reads, by address.
    shared.setupShaderParams();
    MeshParamWriter params(shared);
    params.unit("texSampler", 0);
    params.unit("texSampler_noise", NoiseUnit);
    // Some units serve several names: unit 1 is also texSamplerMapArray under full lighting, and
    // units 2 and 3 change names between the branches below.
    params.unit("texSampler_depthmap", 1);
    params.unit("lightMap", 6);
    if (fullLighting)
    {
        ModelParamSources::bind(shared, "imageSize", *this);
        params.unit("texSamplerMapArray", 1);
        params.unit("texSampler_reflect", 2);
        params.unit("texSampler_reflect_mask", 3);
    }
    else
    {
        params.unit("texSampler_01", 2);
        params.unit("texSampler_02", 3);
        params.unit("texSampler_03", 4);
    }
}

// Rebinds the main renderables, not the LOD ones. Render type 3 gets the reduced, light-only set.
void ModelEntity::setupActorMaterial()
{
    for (Renderable* renderable : m_renderables)
        if (Material* material = renderable->getMaterial())
            bindActorParams(*material, m_nRenderType == 3, nullptr);
    m_bMaterialsDirty = true;
}

// Uses the full parameter set whatever the render type. A null texture gives the same set without
// texSampler2.
void ModelEntity::setupActorMaterialEx(Texture* texture)
{
    for (Renderable* renderable : m_renderables)
        if (Material* material = renderable->getMaterial())
            bindActorParams(*material, false, texture);
    // Bloom copies are clones of these materials and have to be made again.
    m_bMaterialsDirty = true;
}

// Replaces states and parameters on an existing material. The sampler units copied match the
// samplers bound: two without a second texture, three with one.
void ModelEntity::bindActorParams(Material& material, bool lightOnly, Texture* secondTexture)
{
    takeTemplateStates(material, *m_material, secondTexture != nullptr ? 3 : 2);
    // With a second texture and a scene manager, eleven parameters are bound below; the light-only
    // set is much smaller.
    material.clearShaderParams(11);
    MeshParamWriter params(material);
    params.unit("texSampler", 0);
    const SceneManager* scene = SceneManager::Instance();
    // Stays null without a scene manager, and litParam is then left unbound.
    const float* lit = nullptr;
    if (scene != nullptr)
        lit = m_nIsUiActor != 0 ? scene->lights().uiActorMainLightDir : scene->lights().mainLightDir;
    if (lightOnly)
    {
        ModelParamSources::bind(material, "naturalColor", *this);
        if (lit != nullptr)
            params.ref("litParam", SPT_VEC4, lit, 3);
    }
    else
    {
        params.unit("texMaskSampler", 1);
        if (secondTexture != nullptr)
            params.unit("texSampler2", 2);
        params.ref("darkRadio", SPT_FLOAT, &m_factor.y);
        params.ref("camPos", SPT_VEC3, &Camera::getSharedViewPosition().x);
        ModelParamSources::bind(material, "naturalColor", *this);
        params.ref("ambientColor", SPT_VEC4, &m_ambientColor);
        params.ref("colorParams", SPT_VEC4, &m_colorParams);
        if (lit != nullptr)
            params.ref("litParam", SPT_VEC4, lit, 4);
    }
    ModelParamSources::bind(material, "matWorld", *this);
    ModelParamSources::bind(material, "matWVP", *this);
    // Unit 2 is the one texSampler2 was given above.
    if (secondTexture != nullptr)
        material.setTexture(2, secondTexture);
}

// Acts when the flag changes. The new value is stored before the checks, so a change that arrives
// while there are no renderables is used up, and repeating it later does nothing.
void ModelEntity::refreshShaderProgram(bool flag)
{
    if (flag == m_bShaderRefreshFlag)
        return;
    m_bShaderRefreshFlag = flag;
    if (m_renderables.empty() || !m_material || m_material->getShaderProgram() == nullptr)
        return;
    // The name is held in a local, so the loop does not depend on the old program object while
    // programs are being replaced.
    const String programName = m_material->getShaderProgram()->getName();
    for (Renderable* renderable : m_renderables)
        if (Material* material = renderable->getMaterial())
            material->setShaderProgram(programName, true);
    m_bMaterialsDirty = true;
}
}
