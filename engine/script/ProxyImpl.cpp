#include "engine/script/ProxyImpl.h"

#include "engine/script/ClassTable.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/NativeCharge.h"

namespace LUA_REGISTER
{
namespace
{
const char* const NoClassMessage = "\n no class at first argument. (forgot ':' expression ?)";
}

void ProxyImpl::raiseNoProxy(lua_State* L, int idx)
{
    if (!lua_isuserdata(L, idx))
        raiseNoClassError(L);
    raiseTypeMismatch(L, idx);
}

void ProxyImpl::raiseNoClassError(lua_State* L)
{
    luaL_traceback(L, L, NoClassMessage, 1);
    lua_error(L);
    __builtin_unreachable();
}

void ProxyImpl::raiseTypeMismatch(lua_State* L, int idx)
{
    luaL_error(L, "type does not match. stack index %d", idx);
    __builtin_unreachable();
}

int ProxyImpl::collect(lua_State* L)
{
    if (void* object = UserdataBlock::retire(L, 1, Signature, sizeof(ProxyImpl)))
    {
        const NativeCharge::FinalisingScope finalising(L);
        static_cast<ProxyImpl*>(object)->~ProxyImpl();
    }
    return 0;
}

void ProxyImpl::raiseInvalidHandle(lua_State* L, int idx)
{
    luaL_error(L, "access object by invalid handle. stack index %d", idx);
    __builtin_unreachable();
}

void* ProxyImpl::castToOtherClass(const ClassInfo& target) const
{
    if (m_pObject == nullptr)
    {
        const DeclaredPointer found = handledObject();
        return found.pObject != nullptr ? found.pClass->castTo(target, found.pObject) : nullptr;
    }
    if (void* object = m_pClass->castTo(target, m_pObject))
        return object;
    const DeclaredPointer pushedAs = declared();
    if (pushedAs.pClass != m_pClass)
        return pushedAs.pClass->castTo(target, pushedAs.pObject);
    return nullptr;
}

const char* ProxyImpl::luaClassNameOf(const ClassInfo& declaredClass, const std::type_info& dynamicType)
{
    if (dynamicType == declaredClass.type())
        return declaredClass.luaClassName();
    return getLuaClassName(dynamicType);
}

void ProxyImpl::attachClassTable(lua_State* L, const char* luaClassName, const char* fallbackName)
{
    if (!pushObjectMetatable(L, luaClassName) && !pushObjectMetatable(L, fallbackName))
        lua_pushnil(L);
    setClassTableOrCollector(L);
}

void ProxyImpl::attachClassTable(lua_State* L, const char* className)
{
    if (setObjectMetatable(L, className))
        return;
    if (!pushObjectMetatable(L, className))
        lua_pushnil(L);
    setClassTableOrCollector(L);
}

void ProxyImpl::setClassTableOrCollector(lua_State* L)
{
    if (!lua_istable(L, -1))
    {
        // No class table: the proxy still gets its collector, or an owned copy or count would
        // never be released.
        lua_pop(L, 1);
        if (luaL_newmetatable(L, "LUA_REGISTER.unboundProxy"))
        {
            lua_pushcfunction(L, &ProxyImpl::collect);
            lua_setfield(L, -2, "__gc");
        }
    }
    lua_setmetatable(L, -2);
}
}
