/*
 * Gives the region part its type identity and registers it with the class database and the script
 * engine. The type keys, isA and the script parent go straight to MovableNode, so the C++ base
 * BodilessNode in between is not named by any of them.
 */
#include "logic/nodes/RegionPart.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/world/CollisionClassNames.h"

namespace QUADRON
{
RegionPart::RegionPart() { setName(staticTypeName().str()); }

void RegionPart::registerClass()
{
    INSTANCE_BINDER::registerInstanceClassOnce<RegionPart, MovableNode>("RegionPart", true, [](lua_State* L) {
        LUA_REGISTER::setLuaClassName(typeid(RegionPart), "RegionPart");
        const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
        LUA_REGISTER::class_def<RegionPart>("RegionPart", L).parent<MovableNode>(parent.c_str());
    });
}

// Not QUADRON_DEFINE_INSTANCE_TYPE: the name is the one CollisionClassNames shares with the region sweeps.
const ZEPH::StringName& RegionPart::staticTypeName() { return CollisionClassNames::regionPart(); }

const Instance::TypeKeys& RegionPart::getTypeKeys()
{
    // Built on the first call from the parent's keys and this name, then kept for the life of the
    // process; isKindOf searches this set.
    static const TypeKeys s_keys = derivedTypeKeys(staticTypeName(), MovableNode::getTypeKeys());
    return s_keys;
}

const ZEPH::StringName& RegionPart::getTypeName() const { return staticTypeName(); }

bool RegionPart::isKindOf(const ZEPH::StringName& key) const { return containsTypeKey(getTypeKeys(), key); }

bool RegionPart::isA(const ZEPH::String& className) const
{
    // Compares text and hands a mismatch up to the parent, so the names MovableNode accepts are
    // accepted here too.
    return className == staticTypeName().str() || MovableNode::isA(className);
}
}
