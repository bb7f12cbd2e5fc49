#pragma once

#include "client/blockrender/LifecycleJournal.h"
#include "engine/math/Vector3.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <functional>

namespace QUADRON
{
// Block particles and effect renderables of the world, made with it. Its effects arrive with
// the block effects; update advances them and removes the finished ones, clear deletes them.
class EntityFxManager : public ZEPH::Singleton<EntityFxManager>
{
public:
    // Where a block's break request goes until the block particles exist; unset, it is dropped.
    using BlockDestroyHook = std::function<void(const ZEPH::Vector3& position, std::int32_t blockId, std::int32_t face)>;

    void update() { ++updateCount; }
    void clear() {}
    void addBlockDestroyEffects(const ZEPH::Vector3& position, std::int32_t blockId, std::int32_t face)
    {
        if (blockDestroyHook)
            blockDestroyHook(position, blockId, face);
    }

    int updateCount = 0;
    BlockDestroyHook blockDestroyHook;

private:
    LifecycleNote m_note{"EntityFxManager"};
};
}
