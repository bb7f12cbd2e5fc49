// The skinned entity's effect passes: x-ray, edge, edge with depth and the ghost trail, each
// drawn from the bone rows (GPU skinning) or from the entity's skin buffers (CPU skinning).
#include "engine/model/SkinedEntity.h"

#include "engine/model/Mesh.h"
#include "engine/model/ModelTemplateStates.h"
#include "engine/model/SkinPassTemplates.h"
#include "engine/model/SubMesh.h"
#include "engine/render/GPUBuffer.h"
#include "engine/rendercore/Renderable.h"
#include "engine/scene/Camera.h"

namespace ZEPH
{
namespace
{

// A new material with a template's states, samplers and program.
Ref<Material> setUpFrom(const char* name, Material* source)
{
    // A missing template gives an empty Ref, which callers test before they touch the template
    // again.
    if (source == nullptr)
        return {};
    Ref<Material> material = Material::create(name);
    if (material)
        takeTemplateStates(*material, *source, TemplateSamplerUnits);
    return material;
}
}

// Describes the buffer with standardDeclaration() and StandardStride, so it is meant for position,
// normal and texture coordinate vertices. No buffer means no renderable, which lets callers pass
// the result of getSkinBuffer straight in.
Renderable* SkinedEntity::makeBufferPassRenderable(const Ref<Material>& material, ShaderProgram* program,
                                                   std::size_t index, GPUBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    return makePassRenderable(material, program, index, buffer, standardDeclaration(), StandardStride);
}

// Hands over the row pointer without testing it. Its callers, or theirs in turn, have already
// found getSubMeshBoneRows non-null for this sub-mesh; a new caller has to do the same.
void SkinedEntity::bindPassBoneRows(Material& material, std::size_t subMesh)
{
    material.addShaderParam("boneMatRows", SPT_VEC4, getSubMeshBoneRows(subMesh), getSubMeshBoneRowCount(subMesh), 0);
}

// Clones the template and binds the entity's combined matrix. The name is the prefix plus the
// mesh's name, so a mesh called "body" gives "MaterialSkinEdge-body" for each of its sub-meshes.
// With a source given, m_pMesh must not be null.
Ref<Material> SkinedEntity::clonePassMaterial(Material* source, const char* prefix)
{
    if (source == nullptr)
        return {};
    Ref<Material> material = source->clone(prefix + m_pMesh->getName());
    if (material)
        material->addShaderParam("matWVP", SPT_MAT4, &m_drawValues.worldViewProjection, 1, 0);
    return material;
}

// Unlike clonePassMaterial, this creates a material by name and copies the template's states onto
// it. It also binds the bone rows, so it suits passes skinned on the GPU; the sub-mesh must have
// rows.
Ref<Material> SkinedEntity::setUpSkinPassMaterial(const char* name, Material* source, std::size_t subMesh)
{
    Ref<Material> material = setUpFrom(name, source);
    if (material)
    {
        material->addShaderParam("matWVP", SPT_MAT4, &m_drawValues.worldViewProjection, 1, 0);
        bindPassBoneRows(*material, subMesh);
    }
    return material;
}

// Returns an empty Ref when the template, the mesh or the sub-mesh's bone rows are absent, so an
// entity without rows gets no x-ray material. The colour is bound from the member m_xrayColor,
// which lives as long as the entity.
Ref<Material> SkinedEntity::createXrayMaterial(std::size_t subMesh)
{
    Material* xray = SkinPassTemplates::find(&SkinPassTemplates::skinXray);
    if (xray == nullptr || m_pMesh == nullptr || getSubMeshBoneRows(subMesh) == nullptr)
        return {};
    Ref<Material> material = clonePassMaterial(xray, "MaterialSkinXray-");
    if (!material)
        return {};
    bindPassBoneRows(*material, subMesh);
    material->addShaderParam("xrayColor", SPT_VEC4, &m_xrayColor, 1, 0);
    return material;
}

// restartXray decides whether there is anything to build, and render types other than 0 get no
// x-ray renderables. The template is looked up here as well as in createXrayMaterial because its
// shader program is needed for the renderable.
void SkinedEntity::setXray(bool on, const Vector4& colour)
{
    if (!restartXray(on, colour) || m_nRenderType != 0)
        return;
    Material* xray = SkinPassTemplates::find(&SkinPassTemplates::skinXray);
    if (xray == nullptr)
        return;
    bool built = false;
    for (std::size_t i = 0; i < m_pMesh->getSubMeshCount(); ++i)
        if (Renderable* renderable = makePassRenderable(createXrayMaterial(i), xray->getShaderProgram(), i, false))
        {
            m_xrayRenderables.push_back(renderable);
            built = true;
        }
    // The materials are marked dirty just when at least one renderable was added; a call that
    // builds nothing leaves the flag alone.
    if (built)
        m_bMaterialsDirty = true;
}

// Builds one outline renderable per sub-mesh where possible. With CPU skinning the vertices in the
// skin buffer are already posed, so the static template is enough; otherwise the skin template
// poses the mesh's own vertices from the bone rows. A sub-mesh that fits neither case is passed
// over.
void SkinedEntity::setEdge(bool on, const Vector4& colour)
{
    if (!restartEdge(on, colour))
        return;
    Material* staticEdge = SkinPassTemplates::find(&SkinPassTemplates::staticEdge);
    Material* skinEdge = SkinPassTemplates::find(&SkinPassTemplates::skinEdge);
    for (std::size_t i = 0; i < m_pMesh->getSubMeshCount(); ++i)
    {
        Renderable* renderable = nullptr;
        if (m_bCpuSkinning && staticEdge != nullptr)
        {
            Ref<Material> material = clonePassMaterial(staticEdge, "MaterialSkinEdge-");
            if (material)
                material->addShaderParam("edgeColor", SPT_VEC4, &m_edgeColor, 1, 0);
            renderable = makeBufferPassRenderable(material, staticEdge->getShaderProgram(), i, getSkinBuffer(i));
        }
        else if (!m_bCpuSkinning && getSubMeshBoneRows(i) != nullptr)
        {
            // An absent skinEdge makes this Ref empty, so the body, which dereferences skinEdge,
            // is not entered without a template.
            if (Ref<Material> material = setUpSkinPassMaterial("MaterialEdge", skinEdge, i))
            {
                material->addShaderParam("edgeColor", SPT_VEC4, &m_edgeColor, 1, 0);
                renderable = makePassRenderable(material, skinEdge->getShaderProgram(), i, false);
            }
        }
        if (renderable != nullptr)
            m_edgeRenderables.push_back(renderable);
    }
}

// Makes two renderables per sub-mesh, a coloured one and a depth one, kept in separate lists
// because addEdgeDepthToQueue submits them in passes 0 and 2. Either may be missing without
// stopping the other. The depth material gets no edge colour.
void SkinedEntity::setEdgeWithDepth(bool on, const Vector4& colour, float width)
{
    if (!restartEdgeWithDepth(on, colour, width))
        return;
    for (std::size_t i = 0; i < m_pMesh->getSubMeshCount(); ++i)
    {
        Renderable* colourPass = nullptr;
        Renderable* depthPass = nullptr;
        if (m_bCpuSkinning)
        {
            Material* withDepth = SkinPassTemplates::find(&SkinPassTemplates::staticEdgeWithDepth);
            Material* depthOnly = SkinPassTemplates::find(&SkinPassTemplates::staticEdgeDepth);
            // clonePassMaterial returns an empty Ref for a null template, so this test also covers
            // the withDepth pointer used inside the block.
            if (Ref<Material> material = clonePassMaterial(withDepth, "MaterialSkinEdge-"))
            {
                material->addShaderParam("edgeColor", SPT_VEC4, &m_edgeDepthColor, 1, 0);
                colourPass = makeBufferPassRenderable(material, withDepth->getShaderProgram(), i, getSkinBuffer(i));
            }
            if (Ref<Material> material = clonePassMaterial(depthOnly, "MaterialSkinEdge2-"))
                depthPass = makeBufferPassRenderable(material, depthOnly->getShaderProgram(), i, getSkinBuffer(i));
        }
        else if (getSubMeshBoneRows(i) != nullptr)
        {
            // The outline is built for the requested width before the two makePassRenderable calls
            // below. Those are the calls that pass true as the last argument; the x-ray, plain
            // edge and ghost passes give false.
            m_pMesh->getSubMesh(std::int32_t(i))->buildOutline(width);
            Material* withDepth = SkinPassTemplates::find(&SkinPassTemplates::skinEdgeWithDepth);
            Material* depthOnly = SkinPassTemplates::find(&SkinPassTemplates::skinEdgeDepth);
            if (Ref<Material> material = setUpSkinPassMaterial("MaterialEdgeWithDepth", withDepth, i))
            {
                material->addShaderParam("edgeColor", SPT_VEC4, &m_edgeDepthColor, 1, 0);
                colourPass = makePassRenderable(material, withDepth->getShaderProgram(), i, true);
            }
            if (Ref<Material> material = setUpSkinPassMaterial("MaterialEdgeDepth", depthOnly, i))
                depthPass = makePassRenderable(material, depthOnly->getShaderProgram(), i, true);
        }
        if (colourPass != nullptr)
            m_edgeDepthColorRenderables.push_back(colourPass);
        if (depthPass != nullptr)
            m_edgeDepthRenderables.push_back(depthPass);
    }
}

// The renderables go first, because their materials were given the addresses of the palettes and
// their inputs the buffers freed here. The buffers are released with a delay rather than at once,
// since frames already submitted may still draw from them.
void SkinedEntity::releaseSkinGhosts()
{
    destroyGhosts();
    for (SkinGhost& ghost : m_skinGhosts)
        for (GPUBuffer* buffer : ghost.buffers)
            GPUBuffer::delayRelease(buffer, "SkinedEntity ghost");
    m_skinGhosts.clear();
}

// Rebuilds the whole trail: each ghost gets its own world matrix, colour and frozen pose, plus one
// renderable per sub-mesh. The previous trail is released even when the new call switches ghosts
// off or asks for none.
void SkinedEntity::setGhost(bool on, const Vector4& colour, std::int32_t interval, std::int32_t count)
{
    if (!restartGhost(on, colour, interval, count))
        return;
    releaseSkinGhosts();
    if (!on || count <= 0 || m_pMesh == nullptr)
        return;
    const std::size_t subMeshes = m_pMesh->getSubMeshCount();
    // Both vectors get their final size before the loop. The materials are given addresses inside
    // their elements, such as &ghost.world, and growing a vector later could move those elements.
    m_ghosts.resize(std::size_t(m_nGhostCount));
    m_skinGhosts.resize(std::size_t(m_nGhostCount));
    Material* staticGhost = SkinPassTemplates::find(&SkinPassTemplates::staticGhost);
    Material* skinGhost = SkinPassTemplates::find(&SkinPassTemplates::skinGhost);
    for (std::size_t g = 0; g < m_ghosts.size(); ++g)
    {
        ModelGhost& ghost = m_ghosts[g];
        SkinGhost& skin = m_skinGhosts[g];
        // One of the two arrays has an entry per sub-mesh and the other is empty, depending on the
        // skinning mode. updateSkinGhosts loops over both sizes and so needs no test of the mode.
        skin.buffers.assign(m_bCpuSkinning ? subMeshes : 0, nullptr);
        skin.palettes.assign(m_bCpuSkinning ? 0 : subMeshes, RowArray());
        // Other render types keep their ghost entries but get no renderables, so nothing of them
        // is queued.
        if (m_nRenderType != 0)
            continue;
        for (std::size_t k = 0; k < subMeshes; ++k)
        {
            ghost.world = m_worldMatrix;
            Material* source = m_bCpuSkinning ? staticGhost : skinGhost;
            if (source == nullptr)
                continue;
            Ref<Material> material = source->clone("MaterialSkinGhost-" + m_pMesh->getName());
            if (!material)
                continue;
            // World and view-projection are bound apart, unlike the single matWVP of the other
            // passes: a ghost stays where it was captured while the camera moves on.
            material->addShaderParam("matW", SPT_MAT4, &ghost.world, 1, 0);
            material->addShaderParam("matVP", SPT_MAT4, &Camera::getSharedViewProjection(), 1, 0);
            Renderable* renderable = nullptr;
            if (m_bCpuSkinning)
            {
                material->addShaderParam("ghostColor", SPT_VEC4, &ghost.color, 1, 0);
                // A sub-mesh without CPU vertices leaves its slot null; makeBufferPassRenderable
                // then returns null and no renderable is added.
                if (const ByteArray* vertices = getCpuVertices(k))
                    skin.buffers[k] = makeSkinBuffer(DynamicUsage, *vertices);
                renderable = makeBufferPassRenderable(material, source->getShaderProgram(), k, skin.buffers[k]);
            }
            else
            {
                const std::size_t entries = m_pMesh->getSubMesh(std::int32_t(k))->m_bonePalette.size();
                if (entries == 0)
                    continue;
                // Three rows per palette entry, so 20 entries take 60 rows. The array is sized
                // before data() is taken and updateSkinGhosts writes in place, which keeps that
                // address valid. The rows hold default values until the ghost's first turn.
                skin.palettes[k].assign(entries * 3, Vector4());
                material->addShaderParam("boneMatRows", SPT_VEC4, skin.palettes[k].data(),
                                         std::int32_t(skin.palettes[k].size()), 0);
                material->addShaderParam("ghostColor", SPT_VEC4, &ghost.color, 1, 0);
                renderable = makePassRenderable(material, source->getShaderProgram(), k, false);
            }
            if (renderable != nullptr)
                ghost.renderables.push_back(renderable);
        }
    }
}

// Run once per frame update, after skinning. Each ghost fades a little every time, and a ghost
// whose turn it is also captures the entity's present place and pose. The frame counter advances
// before the early return, so it runs on without ghosts too.
void SkinedEntity::updateSkinGhosts()
{
    ++m_nFrameCounter;
    if (m_nGhostCount <= 0 || m_nGhostInterval <= 0 || m_pMesh == nullptr)
        return;
    const float fade = ghostFade();
    for (std::size_t i = 0; i < m_ghosts.size() && i < m_skinGhosts.size(); ++i)
    {
        ModelGhost& ghost = m_ghosts[i];
        // Changed in place: the material was given this colour's address in setGhost and is not
        // bound again.
        ghost.color.w -= fade;
        if (!isGhostTurn(i))
            continue;
        ghost.world = m_worldMatrix;
        SkinGhost& skin = m_skinGhosts[i];
        for (std::size_t k = 0; k < skin.buffers.size(); ++k)
            if (const ByteArray* vertices = getCpuVertices(k); vertices != nullptr && skin.buffers[k] != nullptr)
                skin.buffers[k]->updateSubData(0, std::uint32_t(vertices->size()), vertices->data());
        for (std::size_t k = 0; k < skin.palettes.size() && k < m_pMesh->getSubMeshCount(); ++k)
        {
            const auto& entries = m_pMesh->getSubMesh(std::int32_t(k))->m_bonePalette;
            // Copies three rows per entry, with both ends checked. If entry 2 names bone 7, rows
            // 21 to 23 of m_boneRows go to rows 6 to 8 of the palette, provided m_boneRows has at
            // least (7 + 1) * 3 = 24 rows. An entry that points past the end leaves its rows as
            // they were.
            for (std::size_t e = 0; e < entries.size() && (e + 1) * 3 <= skin.palettes[k].size(); ++e)
                if ((std::size_t(entries[e]) + 1) * 3 <= m_boneRows.size())
                    for (std::size_t r = 0; r < 3; ++r)
                        skin.palettes[k][e * 3 + r] = m_boneRows[std::size_t(entries[e]) * 3 + r];
        }
        // Undoes the fade at the moment of capture. With the flag off, the colour keeps the alpha
        // it has faded to.
        if (m_bGhostColorReset)
            ghost.color = m_ghostColor;
    }
}
}
