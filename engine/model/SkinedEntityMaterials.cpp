// What a skinned entity draws: one material, render input and renderable per sub-mesh of its
// main and LOD meshes, with the variant its render type, skinning mode and lighting select, and
// its submission to the render queues.
#include "engine/model/SkinedEntity.h"

#include "engine/log/Log.h"
#include "engine/model/BatchMemberData.h"
#include "engine/model/MeshMaterialParams.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelParamSources.h"
#include "engine/model/ModelTemplateStates.h"
#include "engine/model/NoiseTextureHolder.h"
#include "engine/model/SkinMaterial.h"
#include "engine/model/SkinMaterialVariants.h"
#include "engine/model/SubMesh.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Renderable.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"

namespace ZEPH
{
namespace
{
// Picks the material name anew on each call, so a rebuild after enableNewLighting changes gets the
// other one. Without a Root the plain name is returned.
const char* skinMaterialName()
{
    const Root* root = Root::Instance();
    return root != nullptr && root->getRenderSettings().world().enableNewLighting ? "MaterialSkinnedEntityES3"
                                                                                   : "MaterialSkinnedEntity";
}
}

// Layout of the CPU-skinned vertices for render types other than 6. Position at 0, normal at 12
// and texture coordinates at 24 add up to 12 + 12 + 8 = 32 bytes, the same offsets
// createCpuBuffers writes and skinSubMeshOnCpu updates; change them together.
const RenderInput::VertexElements& SkinedEntity::standardDeclaration()
{
    static const RenderInput::VertexElements elements{{0, PF_RGB32_FLOAT}, {1, PF_RGB32_FLOAT}, {4, PF_RG32_FLOAT}};
    return elements;
}

// Layout for render type 6: a four-byte colour takes the place of the normal, so texture
// coordinates move to offset 16 and a vertex is 12 + 4 + 8 = 24 bytes.
const RenderInput::VertexElements& SkinedEntity::colourDeclaration()
{
    static const RenderInput::VertexElements elements{{0, PF_RGB32_FLOAT}, {2, PF_RGBA8_UNORM}, {4, PF_RG32_FLOAT}};
    return elements;
}

void SkinedEntity::createRenderable(bool isUiActor, bool fullLighting)
{
    // The listener of an earlier call holds that call's flags. It is taken off before a new one is
    // added, so a reload rebuilds with the latest isUiActor and fullLighting.
    removeMeshListener();
    if (m_pMesh != nullptr)
        m_meshListener =
            m_pMesh->addObserver([this, isUiActor, fullLighting](Resource* reloaded, Tamsel::EventState<Resource>&) {
                // The new mesh has to be in place before the rebuild below, because
                // buildSkinRenderables reads m_pMesh and not the observer's argument.
                m_pMesh = static_cast<Mesh*>(reloaded);
                noteDrawChange();
                // The old renderables draw the old sub-meshes; they go with their inputs.
                destroyBloomRenderables();
                deleteBuiltRenderables();
                buildSkinRenderables(isUiActor, fullLighting);
                prepareTexture(true, "SkinedEntity::createRenderable::MeshReloadObserver", -1);
            });
    // Those of an earlier call go as a reload's do, or both sets would be queued.
    destroyBloomRenderables();
    deleteBuiltRenderables();
    buildSkinRenderables(isUiActor, fullLighting);
}

// Runs one builder over the main mesh and then both LOD meshes, each with its own pair of lists. A
// LOD mesh that is null is simply passed over by the builder. When the material quality does not
// match, nothing is built and the dirty flag stays as it was.
void SkinedEntity::buildSkinRenderables(bool isUiActor, bool fullLighting)
{
    if (!isMaterialQualityMatch())
        return;
    const Root* root = Root::Instance();
    const bool newMaterial = root != nullptr && root->getRenderSettings().world().useNewMaterial;
    // Both builders have the same signature, so the setting is read once and all three meshes go
    // through the same one; a missing Root means the older path.
    const auto build =
        newMaterial ? &SkinedEntity::buildNewSkinMeshRenderables : &SkinedEntity::buildSkinMeshRenderables;
    (this->*build)(isUiActor, fullLighting, m_pMesh, m_renderables, m_inputs);
    (this->*build)(isUiActor, fullLighting, m_pLodMesh1, m_lodRenderables1, m_lodInputs1);
    (this->*build)(isUiActor, fullLighting, m_pLodMesh2, m_lodRenderables2, m_lodInputs2);
    m_bMaterialsDirty = true;
}

// Returns whether the name has a source, not whether something was bound. A known name whose data
// is absent, such as "boneMatRows" without rows, still returns true, so bindSkinVariant logs just
// the names that nothing here or in ModelParamSources recognises.
bool SkinedEntity::bindSkinParam(Material& material, const std::string& name, std::size_t subMesh)
{
    MeshParamWriter params(material);
    if (name == "boneMatRows")
    {
        // Without rows (CPU skinning, or no skeleton yet) the binding would read a null array.
        const Vector4* rows = getSubMeshBoneRows(subMesh);
        if (rows != nullptr)
            params.ref("boneMatRows", SPT_VEC4, rows, getSubMeshBoneRowCount(subMesh));
        return true;
    }
    // A UI actor is lit by the entity's own LightingMatrix, other entities by the scene's lights.
    // Both are bound as SPT_MAT4, so sixteen floats are taken starting at the given address.
    // m_nIsUiActor must be up to date here, which beginSkinMeshBuild sees to.
    if (name == "litParam")
    {
        const SceneManager* scene = SceneManager::Instance();
        if (m_nIsUiActor != 0)
            params.ref("litParam", SPT_MAT4, LightingMatrix.m);
        else if (scene != nullptr)
            params.ref("litParam", SPT_MAT4, &scene->lights().ambientLightIntensity);
        return true;
    }
    return ModelParamSources::bind(material, name, *this);
}

// Turns render type, skinning mode and three flags into a variant, asks that variant for its
// parameter names and binds them one by one. A combination without a variant leaves the material's
// parameters untouched. A name without a source is logged and the remaining names are still bound.
void SkinedEntity::bindSkinVariant(Material& material, bool fullLighting, std::size_t subMesh)
{
    ModelMaterialFlags flags;
    flags.noiseEdge = m_bUseNoiseEdge;
    flags.fullLighting = fullLighting;
    flags.pbr = meshNewLightingOn();
    const SkinMaterialVariant* variant = findSkinMaterialVariant(m_nRenderType, m_bCpuSkinning, flags);
    if (variant == nullptr)
        return;
    const std::vector<std::string> names = skinMaterialParamNames(*variant, m_nIsUiActor != 0);
    // Clearing comes before binding, so that the list ends up holding what the chosen variant
    // names; done afterwards it would throw the new bindings away.
    material.clearShaderParams(names.size());
    for (const std::string& name : names)
        if (!bindSkinParam(material, name, subMesh))
            ZEPH_LOG_ERROR("SkinedEntity::buildSkinMeshRenderables: no source for %s", name.c_str());
}

// Common start of both builders, run once per mesh. The callers have checked m_material, which is
// dereferenced here. It must come before the sub-mesh loop: bindSkinParam reads m_nIsUiActor, and
// createSkinRenderInput takes the CPU skin buffers made here.
ShaderProgram* SkinedEntity::beginSkinMeshBuild(bool isUiActor, bool fullLighting)
{
    m_nIsUiActor = isUiActor ? 1 : 0;
    ShaderProgram* program = m_material->getShaderProgram();
    prepareSceneParams(program, fullLighting);
    if (m_bCpuSkinning)
    {
        // The buffer layout picked here and the declaration picked in createSkinRenderInput hang
        // on the same test for type 6. If one changes without the other, the shader reads vertices
        // at the wrong offsets.
        if (m_nRenderType == 6)
            createCpuColorBuffers();
        else
            createCpuSkinBuffers();
    }
    return program;
}

// Units 0 and 1 are set for every mesh. The further units are filled for version 4 exactly, not
// for later numbers. The noise texture goes in last, and without a NoiseTextureHolder its unit is
// left as it was.
void SkinedEntity::applySkinTextures(Material& material, const Mesh& mesh, SubMesh& subMesh)
{
    material.setTexture(0, subMesh.getTexture(0));
    material.setTexture(1, subMesh.getTexture(1));
    if (mesh.getVersion() == 4)
        for (std::uint32_t unit = 2; unit < SubMesh::TextureUnitCount; ++unit)
            material.setTexture(std::int32_t(unit), subMesh.getTexture(unit));
    if (m_bUseNoiseEdge)
        if (NoiseTextureHolder* holder = NoiseTextureHolder::current())
            material.setTexture(NoiseUnit, holder->getNoiseTexture());
}

// With CPU skinning the vertices come from the entity's own buffer and the indices from the
// sub-mesh; otherwise both come from the sub-mesh. Returns null when the renderer gives no input,
// and the caller then skips that sub-mesh. The index must be below the mesh's sub-mesh count,
// since the pointer is dereferenced at once.
RenderInput* SkinedEntity::createSkinRenderInput(Renderer& renderer, ShaderProgram* program, const Mesh& mesh,
                                                 std::size_t subMeshIndex)
{
    SubMesh& subMesh = *mesh.getSubMesh(std::int32_t(subMeshIndex));
    RenderInput* input = nullptr;
    if (m_bCpuSkinning)
    {
        input = renderer.createRenderInput(m_nRenderType == 6 ? colourDeclaration() : standardDeclaration(), program);
        if (input != nullptr)
            input->setBuffers(getSkinBuffer(subMeshIndex), getCpuStride(), subMesh.getIndexBuffer(),
                              subMesh.getIndexSize());
    }
    else
    {
        // An override replaces the declaration but not the stride, which is still the sub-mesh's.
        // It therefore has to describe vertices of that same size.
        input = renderer.createRenderInput(
            m_vertexDeclOverride.empty() ? subMesh.getDeclaration() : m_vertexDeclOverride, program);
        if (input != nullptr)
            input->setBuffers(subMesh.getVertexBuffer(), subMesh.getVertexStride(), subMesh.getIndexBuffer(),
                              subMesh.getIndexSize());
    }
    if (input == nullptr)
        return nullptr;
    input->name = mesh.getName();
    input->vertexCount = subMesh.getVertexCount();
    input->indexCount = subMesh.getIndexCount();
    input->setCurrentBatchKind(subMesh.m_batchType);
    input->staticBatchId = subMesh.m_batchKey.index;
    input->staticBatchName = subMesh.m_batchKey.name;
    // A batch type of -1 marks a sub-mesh that is in no batch; it gets no member data.
    if (subMesh.m_batchType != -1)
        giveBatchMemberData(*input, subMesh, getDiscardAlpha());
    return input;
}

// Adds one entry to each list per call, so list and inputs keep the same length and entry n of one
// belongs to entry n of the other.
void SkinedEntity::appendSkinRenderable(Material& material, RenderInput* input, RenderableList& list,
                                        InputList& inputs)
{
    auto* renderable = new Renderable(nullptr);
    renderable->setMaterial(&material);
    renderable->renderInput = input;
    renderable->node = m_pSceneNode;
    list.push_back(renderable);
    inputs.push_back(input);
}

// Builds a material per sub-mesh by copying the template's states and then binding the variant's
// parameters. A sub-mesh that gets no material or no render input is skipped without stopping the
// rest.
void SkinedEntity::buildSkinMeshRenderables(bool isUiActor, bool fullLighting, Mesh* mesh, RenderableList& list,
                                            InputList& inputs)
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || mesh == nullptr || !m_material)
        return;
    ShaderProgram* program = beginSkinMeshBuild(isUiActor, fullLighting);
    for (std::size_t i = 0; i < mesh->getSubMeshCount(); ++i)
    {
        SubMesh& subMesh = *mesh->getSubMesh(std::int32_t(i));
        Ref<Material> material = Material::create(skinMaterialName());
        if (!material)
            continue;
        takeTemplateStates(*material, *m_material, TemplateSamplerUnits);
        applySkinTextures(*material, *mesh, subMesh);
        RenderInput* input = createSkinRenderInput(*renderer, program, *mesh, i);
        if (input == nullptr)
            continue;
        bindSkinVariant(*material, fullLighting, i);
        // The values from the mesh's material file go on after bindSkinVariant, because that call
        // clears the parameter list and would drop them.
        material->modifyShaderParamFromMtlFile(mesh->getMtlParams());
        appendSkinRenderable(*material, input, list, inputs);
    }
}

// Here the parameters come from the template's material file through SkinMaterial, not from a
// variant's name list. A template without such a file ends the build before anything is created,
// and since this runs per mesh the error can be logged more than once in one rebuild.
void SkinedEntity::buildNewSkinMeshRenderables(bool isUiActor, bool fullLighting, Mesh* mesh, RenderableList& list,
                                               InputList& inputs)
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || mesh == nullptr || !m_material)
        return;
    if (!m_material->materialFile)
    {
        ZEPH_LOG_ERROR("SkinedEntity::buildNewSkinMeshRenderables: template %s has no material file",
                       m_material->getName().c_str());
        return;
    }
    ShaderProgram* program = beginSkinMeshBuild(isUiActor, fullLighting);
    for (std::size_t i = 0; i < mesh->getSubMeshCount(); ++i)
    {
        SubMesh& subMesh = *mesh->getSubMesh(std::int32_t(i));
        auto* skin = new SkinMaterial(Material::StatelessTag, skinMaterialName());
        // The Ref takes the raw pointer before anything can fail, so both continue statements
        // below let go of the material without a delete.
        Ref<Material> material(skin);
        if (!skin->initFromMtl(m_material->materialFile))
            continue;
        skin->setModelEntity(this);
        skin->renderType = m_nRenderType;
        skin->setRenderLevel(fullLighting ? 0 : 1);
        skin->uiActor = isUiActor;
        skin->cpuSkinning = m_bCpuSkinning;
        // The palette's blocks (version 3 and later), else the skeleton's; none with CPU skinning.
        skin->boneRowsSource = m_bCpuSkinning ? nullptr : getSubMeshBoneRows(i);
        // A bone takes three rows, so 90 rows give a count of 30. With a null source the count is
        // zero, and the two fields stay consistent.
        skin->boneCount = skin->boneRowsSource != nullptr ? getSubMeshBoneRowCount(i) / 3 : 0;
        skin->lightingMatrixSource = &LightingMatrix;
        // Takes no arguments, so it can learn the render type, lighting level, skinning mode and
        // bone rows from the object alone; the fields are filled before it runs.
        skin->setupShaderParams();
        applySkinTextures(*skin, *mesh, subMesh);
        RenderInput* input = createSkinRenderInput(*renderer, program, *mesh, i);
        if (input == nullptr)
            continue;
        appendSkinRenderable(*skin, input, list, inputs);
    }
}

// The base class goes first. The rows are then bound to whatever materials the renderables hold
// after it, which a binding made earlier could miss.
void SkinedEntity::setupActorMaterial()
{
    ModelEntity::setupActorMaterial();
    bindActorBoneRows();
}

void SkinedEntity::setupActorMaterialEx(Texture* texture)
{
    ModelEntity::setupActorMaterialEx(texture);
    bindActorBoneRows();
}

// Goes over the main mesh's renderables, not the LOD lists. An entity without bone rows passes
// through unchanged, since bindSkinParam skips the binding in that case.
void SkinedEntity::bindActorBoneRows()
{
    for (std::size_t i = 0; i < m_renderables.size(); ++i)
        if (Material* material = m_renderables[i]->getMaterial())
            bindSkinParam(*material, "boneMatRows", i);
}

// Queues the renderables of the chosen LOD, then the plain edge, then the ghosts. Bloom is brought
// up to date before the choice is made.
void SkinedEntity::addSkinToRenderQueue(RenderQueue* queue)
{
    if (queue == nullptr)
        return;
    updateBloom();
    // Chosen, not swapped in: the entity's own lists stay as they are.
    const RenderableList& chosen = chooseLodRenderables();
    // One sort place is worked out for the whole entity and shared by its sub-meshes. With nothing
    // to draw the search is saved.
    const SortPlace place = chosen.empty() ? SortPlace() : findSortPlace();
    for (Renderable* renderable : chosen)
    {
        placeForSorting(*renderable, place);
        queue->addRenderable(renderable);
    }
    // When the edge with depth is on as well, it wins: the plain edge is left out here and
    // addEdgeDepthToQueue supplies the outline.
    if (m_bEdgeOn && !m_bEdgeDepthOn)
        appendToNamedQueue("Edge", m_edgeRenderables);
    // Ghosts that are switched off are destroyed here, during submission, so none can reach the
    // loop below.
    if (!m_bGhostOn || m_nGhostCount <= 0)
    {
        destroyGhosts();
        return;
    }
    for (const ModelGhost& ghost : m_ghosts)
        for (Renderable* renderable : ghost.renderables)
            queue->addRenderable(renderable);
}

// Fills the "EdgeWithDepth" queue one step per call: pass 0 adds the coloured outline, pass 1 the
// entity itself, pass 2 the depth renderables, and other numbers add nothing. In pass 1
// addSkinToRenderQueue does not add the plain edge, because m_bEdgeDepthOn is true by then.
void SkinedEntity::addEdgeDepthToQueue(std::int32_t pass)
{
    if (!m_bEdgeDepthOn)
        return;
    RenderQueue* queue = getRenderQueueCached("EdgeWithDepth");
    if (queue == nullptr)
        return;
    if (pass == 0)
        for (Renderable* renderable : m_edgeDepthColorRenderables)
            queue->addRenderable(renderable);
    else if (pass == 2)
        for (Renderable* renderable : m_edgeDepthRenderables)
            queue->addRenderable(renderable);
    else if (pass == 1)
        addSkinToRenderQueue(queue);
}
}
