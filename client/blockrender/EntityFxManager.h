#pragma once

#include "client/blockrender/LifecycleJournal.h"
#include "engine/util/Singleton.h"

namespace QUADRON
{
// Block particles and effect renderables of the world, made with it. Its effects arrive with
// the block effects; update advances them and removes the finished ones, clear deletes them.
class EntityFxManager : public ZEPH::Singleton<EntityFxManager>
{
public:
    void update() { ++updateCount; }
    void clear() {}

    int updateCount = 0;

private:
    LifecycleNote m_note{"EntityFxManager"};
};
}
