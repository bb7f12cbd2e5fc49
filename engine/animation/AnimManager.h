#pragma once

#include "engine/resource/ResourceManager.h"
#include "engine/util/Singleton.h"

namespace ZEPH
{
// Shares animations by file name; made by the engine root at start-up.
class AnimManager : public ResourceManager, public Singleton<AnimManager>
{
public:
    AnimManager() = default;
    ~AnimManager() override = default;

protected:
    Resource* createImpl(const String& name, std::int32_t kind) override;
};
}
