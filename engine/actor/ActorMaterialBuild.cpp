/*
 * Fills the manager's m_entries with the built-in actor materials, one for each row of
 * actorMaterialRows(), so an ActorMaterial value indexes both. initActorMaterials builds them from
 * the settings in the rows and also collects shader program names; initActorMaterialsFromFiles
 * loads material files instead. Either way an entry that can't be made stays an empty Ref while
 * the loop goes on, so a user of the table has to expect empty entries. Both finish with
 * createFaceRender, once the table is filled.
 */
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorMaterialTable.h"
#include "engine/exception/Exception.h"
#include "engine/log/Log.h"
#include "engine/model/PartMaterial.h"
#include "engine/model/SkinMaterial.h"
#include "engine/model/StaticMeshMaterial.h"
#include "engine/rendercore/ActorFaceRender.h"
#include "engine/root/Root.h"

namespace ZEPH
{
namespace
{
// The programs the shadow and bake macros of the ES3 lighting go to.
void fillActorProgramSet(ActorManager::ProgramNameSet& programs)
{
    // Without a Root there are no settings to read, and the set is left as it came in.
    const Root* root = Root::Instance();
    if (root == nullptr)
        return;
    const RenderSettings& settings = root->getRenderSettings();
    if (settings.world().glesVersion < 3 || !settings.world().enableNewLighting)
        return;
    if (settings.getDeferredRendering())
    {
        for (const char* name : {"DeferredLighting", "SkinedMeshForActorHighDeferES3",
                                 "SkinedMeshForActorHighAlphaTestDeferES3", "StaticMeshForActorHighDeferES3",
                                 "StaticMeshForActorHighAlphaTestDeferES3", "StaticMeshForPartTransparentDeferES3",
                                 "StaticMeshForPartTransparentDeferUV2ES3", "StaticMeshForSubMeshDeferES3"})
            programs.emplace(name);
    }
    if (settings.world().meshPartBatch)
    {
        for (const char* name : {"StaticMeshForPartTransparentES3Batch", "StaticMeshForPartTransparentBatchDeferES3"})
            programs.emplace(name);
    }
    // The groups add up rather than exclude each other: the forward programs go in under deferred
    // rendering too. With deferred rendering and part batching both on, that is 8 + 2 + 7 = 17
    // names.
    for (const char* name : {"SkinedMeshForActorHighES3", "SkinedMeshForActorHighAlphaTestES3",
                             "StaticMeshForActorHighES3", "StaticMeshForActorHighAlphaTestES3",
                             "StaticMeshForPartTransparentES3", "StaticMeshForPartTransparentUV2ES3",
                             "StaticMeshForSubMeshES3"})
        programs.emplace(name);
}

Ref<Material> materialFromRow(const ActorMaterialRow& row)
{
    Ref<Material> material = Material::create(row.codeName);
    if (!material)
        return material;
    material->setRenderLevel(row.renderLevel);
    // A blend or depth code without a description leaves the state the new material was created
    // with.
    if (const auto blend = actorBlendDesc(row.blend))
        material->setBlendState(*blend);
    if (const auto depth = actorDepthDesc(row.depth))
        material->setDepthState(*depth);
    // The string is read in pairs, a slot digit followed by a sampler code: "0x2y" would look up x
    // for slot 0 and y for slot 2. Testing both characters ends the loop at the terminator and
    // drops an unpaired last character. A code without a description skips its slot only.
    for (const char* code = row.samplers; code[0] != '\0' && code[1] != '\0'; code += 2)
    {
        if (const auto sampler = actorSamplerDesc(code[1]))
            material->setSamplerState(code[0] - '0', *sampler);
    }
    // A program the manager lacks is reported there; the entry is kept without one.
    material->setShaderProgram(row.program);
    // Comes last, after render level, states and program have been set.
    material->updateSortKey();
    return material;
}

Ref<Material> materialFromFile(const ActorMaterialRow& row)
{
    // A file naming shader files that can't be made must not stop the renderer's start.
    try
    {
        switch (row.kind)
        {
        case ActorMaterialClass::Skin:
            return SkinMaterial::createFromMtl(row.entry);
        case ActorMaterialClass::StaticMesh:
            return StaticMeshMaterial::createFromMtl(row.entry);
        case ActorMaterialClass::Part:
            return PartMaterial::createFromMtl(row.entry);
        }
    }
    catch (const Exception&)
    {
        ZEPH_LOG_ERROR("Built-in material %s.mtl names shaders that can't be made", row.entry);
    }
    // Reached after a caught exception, or for a kind without a case above; the caller stores the
    // empty Ref.
    return Ref<Material>();
}
}

void ActorManager::initActorMaterials()
{
    fillActorProgramSet(m_actorPrograms);
    for (std::size_t i = 0; i < kActorMaterialCount; ++i)
        m_entries[i] = materialFromRow(actorMaterialRows()[i]);
    createFaceRender();
}

void ActorManager::initActorMaterialsFromFiles()
{
    constexpr std::size_t editor = static_cast<std::size_t>(ActorMaterial::StaticMaterial_editor_transparent);
    for (std::size_t i = 0; i < kActorMaterialCount; ++i)
    {
        // The editor entry is left out here and made after all the others, outside the loop.
        if (i != editor)
            m_entries[i] = materialFromFile(actorMaterialRows()[i]);
    }
    m_entries[editor] = materialFromFile(actorMaterialRows()[editor]);
    std::size_t made = 0;
    // Only entries that hold a material count, so a lower first number in the log tells how many
    // files failed.
    for (const Ref<Material>& entry : m_entries)
        made += entry ? 1 : 0;
    ZEPH_LOG_INFO("Built-in actor materials: %zu of %zu made from material files", made, kActorMaterialCount);
    createFaceRender();
}
}
