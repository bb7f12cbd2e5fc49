#pragma once

#include "client/blockrender/LifecycleJournal.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <map>

namespace QUADRON
{
// The renderers of the world's objects. Only its map of first-person animations is here yet:
// emptied, its animations load again on next use.
class ObjectRenderManager : public ZEPH::Singleton<ObjectRenderManager>
{
public:
    void clearFirstPersonAnimations() { firstPersonAnimations.clear(); }

    std::map<ZEPH::String, ZEPH::String> firstPersonAnimations;

private:
    LifecycleNote m_note{"ObjectRenderManager"};
};
}
