#pragma once

#include "engine/resource/ResourceManager.h"
#include "engine/util/Singleton.h"

namespace ZEPH
{
// Shares skeletons by file name; made by the engine root at start-up.
class SkeletonManager : public ResourceManager, public Singleton<SkeletonManager>
{
public:
    SkeletonManager() = default;
    ~SkeletonManager() override = default;

protected:
    Resource* createImpl(const String& name, std::int32_t kind) override;
};
}
