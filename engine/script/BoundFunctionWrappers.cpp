#include "engine/script/BoundFunctionWrappers.h"

#include <mutex>
#include <unordered_set>

namespace LUA_REGISTER
{
namespace
{
struct WrapperList
{
    std::mutex mutex;
    std::unordered_set<lua_CFunction> wrappers;
};

// Made on first use: wrappers may be pushed while other translation units still initialise.
WrapperList& wrapperList()
{
    static WrapperList list;
    return list;
}
}

void BoundFunctionWrappers::add(lua_CFunction wrapper)
{
    WrapperList& list = wrapperList();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.wrappers.insert(wrapper);
}

bool BoundFunctionWrappers::contains(lua_CFunction function)
{
    WrapperList& list = wrapperList();
    std::lock_guard<std::mutex> lock(list.mutex);
    return list.wrappers.count(function) != 0;
}
}
