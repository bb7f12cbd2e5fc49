#pragma once

#include "engine/actor/ActorQuerySources.h"

namespace ZEPH
{
// The actor templates of the template manager, for the actor manager's script queries: the
// template of a file is found or loaded through the manager, and read in the order of its merged
// body parts. Finds nothing while there is no manager.
class ManagedActorTemplates : public ActorTemplateSource
{
public:
    bool getBodyParts(const String& fileName, std::vector<ActorBodyPartInfo>& parts) override;
};
}
