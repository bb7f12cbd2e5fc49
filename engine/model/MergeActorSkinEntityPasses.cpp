// The merged skinned entity's effect passes: x-ray, edge, edge with depth and ghosts, each with
// a merge-aware program that places every instance by "merge_worldProj".
#include "engine/model/MergeActorSkinEntity.h"

#include "engine/model/Mesh.h"
#include "engine/model/ModelTemplateStates.h"
#include "engine/model/SkinPassTemplates.h"
#include "engine/model/SubMesh.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/Renderable.h"

#include <algorithm>

namespace ZEPH
{
// Used by the edge, depth and ghost passes. The x-ray pass tests the bone rows alone, so CPU
// skinning does not rule it out.
bool MergeActorSkinEntity::takesGpuPass(std::size_t subMesh) const
{
    return !getCpuSkinning() && getSubMeshBoneRows(subMesh) != nullptr;
}

// Returns null when the program, the template or the material can't be had, and callers then leave
// that sub-mesh out of the pass. The spec may be a temporary, but the matrices, rows and colour it
// points at are bound by address and must outlive the renderable.
Renderable* MergeActorSkinEntity::buildPassRenderable(const PassSpec& spec, std::size_t subMesh)
{
    ShaderProgramManager* programs = ShaderProgramManager::current();
    ShaderProgram* program = programs != nullptr ? programs->getShaderProgram(spec.program) : nullptr;
    if (program == nullptr || spec.passTemplate == nullptr)
        return nullptr;
    Ref<Material> material = Material::create(spec.materialName);
    if (!material)
        return nullptr;
    takeTemplateStates(*material, *spec.passTemplate, TemplateSamplerUnits);
    material->setSharedProgram(program);
    // Comes after the template's states and the program are in place, so that the key is not
    // worked out from a half-built material.
    material->updateSortKey();
    // Cleared before the pass adds its own parameters; clearing any later would drop the matrices
    // and rows again.
    material->clearShaderParams(6);
    if (spec.withWvp)
        material->addShaderParam("matWVP", SPT_MAT4, &m_drawValues.worldViewProjection, 1, 0);
    material->addShaderParam("merge_worldProj", SPT_MAT4, spec.worldProj, InstanceCount, 0);
    material->addShaderParam("merge_viewProj", SPT_MAT4, &m_viewProjection, 1, 0);
    // The row address and count are fixed here, so later poses must be written into the same
    // storage to show up in the pass.
    material->addShaderParam("boneMatRows", SPT_VEC4, spec.rows, spec.rowCount, 0);
    if (spec.colourName != nullptr)
        material->addShaderParam(spec.colourName, SPT_VEC4, spec.colour, 1, 0);
    return makePassRenderable(material, program, subMesh, spec.outline);
}

void MergeActorSkinEntity::setXray(bool on, const Vector4& colour)
{
    // restartXray stands first in the test so that it runs for every render type; a non-zero type
    // only prevents the new renderables.
    if (!restartXray(on, colour) || m_nRenderType != 0)
        return;
    for (std::size_t i = 0; i < m_pMesh->getSubMeshCount(); ++i)
    {
        if (getSubMeshBoneRows(i) == nullptr)
            continue;
        // The colour is bound from the member, not from the argument, which may be gone by the
        // time the pass draws. The live matrices and bone rows make the pass follow the body
        // without a rebuild.
        const PassSpec spec{"SkinedMeshForMergeActorXray", "MaterialSkinXray-" + m_pMesh->getName(),
                            SkinPassTemplates::find(&SkinPassTemplates::skinXray), false, true,
                            m_instanceMatrices.data(), getSubMeshBoneRows(i), getSubMeshBoneRowCount(i),
                            "xrayColor", &m_xrayColor};
        if (Renderable* renderable = buildPassRenderable(spec, i))
            m_xrayRenderables.push_back(renderable);
    }
    // Set once the loop has run, even if no sub-mesh yielded a renderable.
    m_bMaterialsDirty = true;
}

void MergeActorSkinEntity::setEdge(bool on, const Vector4& colour)
{
    if (!restartEdge(on, colour))
        return;
    for (std::size_t i = 0; i < m_pMesh->getSubMeshCount(); ++i)
    {
        if (!takesGpuPass(i))
            continue;
        const PassSpec spec{"SkinedMeshForMergeActorEdge", "MaterialEdge", SkinPassTemplates::find(&SkinPassTemplates::skinEdge),
                            false, true, m_instanceMatrices.data(), getSubMeshBoneRows(i),
                            getSubMeshBoneRowCount(i), "edgeColor", &m_edgeColor};
        if (Renderable* renderable = buildPassRenderable(spec, i))
            m_edgeRenderables.push_back(renderable);
    }
}

void MergeActorSkinEntity::setEdgeWithDepth(bool on, const Vector4& colour, float width)
{
    if (!restartEdgeWithDepth(on, colour, width))
        return;
    for (std::size_t i = 0; i < m_pMesh->getSubMeshCount(); ++i)
    {
        if (!takesGpuPass(i))
            continue;
        // The width goes into the outline geometry and not into a parameter, so a new width needs
        // the outline built again. It is built before the two passes that draw it.
        m_pMesh->getSubMesh(std::int32_t(i))->buildOutline(width);
        const PassSpec outline{"SkinedMeshForActorMergeEdgeWithDepth", "MaterialEdgeWithDepth",
                               SkinPassTemplates::find(&SkinPassTemplates::skinEdgeWithDepth), true, true,
                               m_instanceMatrices.data(), getSubMeshBoneRows(i), getSubMeshBoneRowCount(i),
                               "edgeColor", &m_edgeDepthColor};
        if (Renderable* renderable = buildPassRenderable(outline, i))
            m_edgeDepthColorRenderables.push_back(renderable);
        // The depth pass shares the outline but takes no colour, hence the null name and pointer.
        // Either pass can fail alone, so the two lists may differ in length and must not be paired
        // by index.
        const PassSpec depth{"SkinedMeshForActorMergeEdgeDepth", "MaterialEdgeDepth",
                             SkinPassTemplates::find(&SkinPassTemplates::skinEdgeDepth), true, true,
                             m_instanceMatrices.data(), getSubMeshBoneRows(i), getSubMeshBoneRowCount(i),
                             nullptr, nullptr};
        if (Renderable* renderable = buildPassRenderable(depth, i))
            m_edgeDepthRenderables.push_back(renderable);
    }
}

void MergeActorSkinEntity::setGhost(bool on, const Vector4& colour, std::int32_t interval, std::int32_t count)
{
    if (!restartGhost(on, colour, interval, count))
        return;
    // The old ghosts' materials point into the palettes and snapshots, so the renderables go
    // before either container is cleared or resized.
    destroyGhosts();
    m_ghostPalettes.clear();
    if (!on || count <= 0 || m_pMesh == nullptr)
    {
        m_ghostSnapshots.clear();
        return;
    }
    const std::size_t ghosts = std::size_t(m_nGhostCount);
    const std::size_t subMeshes = m_pMesh->getSubMeshCount();
    // All containers get their final size before any material is built, because the loop binds
    // addresses inside them and a later resize could move the elements. With 3 ghosts and 2
    // sub-meshes there are 3 snapshots, 6 palettes and at most 6 renderables.
    m_ghosts.resize(ghosts);
    m_ghostSnapshots.resize(ghosts);
    m_ghostPalettes.assign(ghosts, std::vector<RowArray>(subMeshes));
    if (m_nRenderType != 0)
        return;
    Material* ghostTemplate = SkinPassTemplates::find(&SkinPassTemplates::skinGhost);
    for (std::size_t g = 0; g < ghosts; ++g)
    {
        ModelGhost& ghost = m_ghosts[g];
        ghost.color = colour;
        // A copy, so the ghost stays where the instances stood. updateGhostPoses leaves these
        // matrices alone; the owner can write them through ghostSnapshots().
        m_ghostSnapshots[g].worldProj = m_instanceMatrices;
        for (std::size_t i = 0; i < subMeshes; ++i)
        {
            if (!takesGpuPass(i))
                continue;
            RowArray& palette = m_ghostPalettes[g][i];
            // Zero rows collapse the sub-mesh to a point, so a ghost stays unseen until its first
            // turn fills the palette. The size is settled here because the material keeps both the
            // pointer and the count.
            palette.assign(std::size_t(getSubMeshBoneRowCount(i)), Vector4(0.0f, 0.0f, 0.0f, 0.0f));
            const PassSpec spec{"SkinedMeshForMergeActorGhost", "MaterialSkinGhost-" + m_pMesh->getName(),
                                ghostTemplate, false, false, m_ghostSnapshots[g].worldProj.data(), palette.data(),
                                std::int32_t(palette.size()), "ghostColor", &ghost.color};
            if (Renderable* renderable = buildPassRenderable(spec, i))
                ghost.renderables.push_back(renderable);
        }
    }
}

void MergeActorSkinEntity::updateGhostPoses()
{
    // Counts on every call, even with ghosts off or without a mesh.
    ++m_nFrameCounter;
    if (!m_bGhostOn || m_nGhostCount <= 0 || m_nGhostInterval <= 0 || m_pMesh == nullptr)
        return;
    const float fade = ghostFade();
    for (std::size_t g = 0; g < m_ghosts.size(); ++g)
    {
        // Every ghost fades first and the one whose turn it is then gets the full colour back.
        // With a fade of 0.1, an alpha of 0.6 goes to 0.5 and 0.4, then returns to 0.6 on its
        // turn.
        m_ghosts[g].color.w -= fade;
        if (!isGhostTurn(g) || g >= m_ghostPalettes.size())
            continue;
        m_ghosts[g].color = m_ghostColor;
        for (std::size_t i = 0; i < m_ghostPalettes[g].size(); ++i)
        {
            RowArray& palette = m_ghostPalettes[g][i];
            // An empty palette marks a sub-mesh that took no GPU pass when the ghosts were made.
            // Copying in place keeps the bound address valid, and the smaller size wins: 48 rows
            // into a palette of 60 leave the last 12 as they were.
            if (const Vector4* rows = getSubMeshBoneRows(i); rows != nullptr && !palette.empty())
                std::copy_n(rows, std::min(palette.size(), std::size_t(getSubMeshBoneRowCount(i))), palette.begin());
        }
    }
}
}
