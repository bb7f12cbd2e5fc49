/*
 * Collects the names of all resources an actor template leads to and turns them into local paths.
 * Effects and meshes are really loaded or prepared to learn what they use; one set gathers the
 * names from all sources, so a texture shared by two meshes appears once.
 */
#include "engine/actor/ActorResourceUtil.h"

#include "engine/actor/ActorEffectSystems.h"
#include "engine/actor/ActorTemplateData.h"
#include "engine/actor/ActorTemplateDataManager.h"
#include "engine/effect/EffectSystem.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/util/StringUtil.h"

#include <cstdint>
#include <set>

namespace ZEPH
{
namespace
{
// Ordered by bytes: a name before a longer one with the same beginning.
using NameSet = std::set<String>;

// Counts every effect system made for an examination, across calls, so no two share a name.
std::uint32_t s_nExaminedEffects = 0;

void addEffectResources(const String& file, NameSet& names)
{
    // Gives ResUtil.0, ResUtil.1 and so on. The counter has no lock, so examinations must not run
    // on two threads at once.
    const String name = StringUtil::Format("ResUtil.%u", s_nExaminedEffects++);
    EffectSystem* system = ActorEffectSystems::createEffectSystem(name, file, false);
    if (system == nullptr)
        return;
    system->prepare(true);
    // An effect that did not get prepared adds nothing, not even its own file, but is still
    // destroyed below.
    if (system->getState() == EffectSystem::ES_PREPARED)
    {
        StringVector resources;
        system->collectResources(resources);
        names.insert(resources.begin(), resources.end());
        names.insert(file);
    }
    // Only the names were wanted: the system does not outlive the examination.
    ActorEffectSystems::destroyEffectSystem(system);
}

void addMeshResources(MeshManager* meshes, const String& file, bool skinned, NameSet& names)
{
    if (meshes == nullptr)
        return;
    // The manager's count stays with the mesh, which stays loaded for the actor that follows.
    Mesh* mesh = skinned ? meshes->createSkinnedMesh(file, false, false, false)
                         : meshes->createMesh(file, false, false, false);
    // A mesh that fails to load is left out together with its textures.
    if (mesh == nullptr || !mesh->load())
        return;
    mesh->collectTextureNames(names);
    names.insert(file);
}
}

std::vector<String> ActorResourceUtil::getResourcesInActor(const String& actorFile)
{
    ActorTemplateDataManager* templates = ActorTemplateDataManager::Instance();
    const FileResourceManager* files = FileResourceManager::Instance();
    if (templates == nullptr || files == nullptr)
        return {};
    const ActorTemplateData* data = templates->GetActorTemplateData(actorFile, true);
    if (data == nullptr || data->Skeleton.empty())
        return {};

    NameSet names;
    // Skeleton and animations are entered unchecked; only the files of body parts are tested for
    // existence first.
    names.insert(data->Skeleton);
    names.insert(data->Anims.begin(), data->Anims.end());
    const auto exists = [files](const String& name) { return files->isResourceExist(name, true); };
    // May be null: addMeshResources then returns at once, and the result still holds skeleton,
    // animations and effects.
    MeshManager* meshes = MeshManager::Instance();
    for (const auto& [key, part] : data->BodyParts)
    {
        for (const auto& effect : part->Effects)
        {
            if (exists(effect->FileName))
                addEffectResources(effect->FileName, names);
        }
        for (const auto& skin : part->Skins)
        {
            if (exists(skin->MeshName))
                addMeshResources(meshes, skin->MeshName, true, names);
        }
        for (const auto& mesh : part->StaticMeshes)
        {
            if (exists(mesh->FileName))
                addMeshResources(meshes, mesh->FileName, false, names);
        }
    }

    std::vector<String> paths;
    paths.reserve(names.size());
    // The set is walked in the order of the names, so the paths follow that order and are not
    // sorted again as paths.
    for (const String& name : names)
        paths.push_back(files->GetResourceLocalFullPath(name));
    return paths;
}
}
