#pragma once

#include "engine/util/Singleton.h"

namespace QUADRON
{
// The effects that the world's scripts place in the scene. The application creates and deletes
// it around each game; the effects themselves come with the effect system.
class WorldEffectManager : public ZEPH::Singleton<WorldEffectManager>
{
public:
    WorldEffectManager() = default;
    WorldEffectManager(const WorldEffectManager&) = delete;
    WorldEffectManager& operator=(const WorldEffectManager&) = delete;
};
}
