#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
// A body part of an actor template as the actor manager's script queries read it.
struct ActorBodyPartInfo
{
    String name;
    String masterName;
    bool defaultUse = false;
};

// The actor templates, for the default-body-part query.
class ActorTemplateSource
{
public:
    virtual ~ActorTemplateSource() = default;
    // The body parts of the template of that file in the template's order, the template loaded
    // first when it is not; false when there is no template of that file.
    virtual bool getBodyParts(const String& fileName, std::vector<ActorBodyPartInfo>& parts) = 0;
};

// The merged actors, for the member-count query.
class MergeActorSource
{
public:
    virtual ~MergeActorSource() = default;
    // The number of member actors of the merged actor of that id; false when there is none.
    virtual bool getMemberCount(std::int32_t id, std::int32_t& count) const = 0;
};
}
