/*
 * Flattens a template's body-part map into a plain list, answering false when the manager, the
 * template or its load fails.
 */
#include "engine/actor/ManagedActorTemplates.h"

#include "engine/actor/ActorTemplateDataManager.h"

namespace ZEPH
{
bool ManagedActorTemplates::getBodyParts(const String& fileName, std::vector<ActorBodyPartInfo>& parts)
{
    ActorTemplateDataManager* manager = ActorTemplateDataManager::Instance();
    if (manager == nullptr)
        return false;
    ActorTemplateData* data = manager->GetActorTemplateData(fileName, false);
    if (data == nullptr || !manager->LoadTemplate(fileName, data))
        return false;
    // Cleared only after the load succeeded, so a false answer leaves the caller's list untouched.
    parts.clear();
    for (const auto& [key, part] : data->BodyParts)
        parts.push_back({part->SlaveName, part->MasterName, part->DefaultUse});
    return true;
}
}
