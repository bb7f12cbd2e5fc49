#include "engine/script/AutoRunner.h"

#include "engine/log/Log.h"

namespace LUA_REGISTER
{
std::vector<AutoRunner::Entry>& AutoRunner::list()
{
    static std::vector<Entry> entries;
    return entries;
}

void AutoRunner::add(Entry entry)
{
    list().push_back(std::move(entry));
}

void AutoRunner::addOnce(void (*entry)(lua_State*))
{
    for (const Entry& present : list())
    {
        const auto* function = present.target<void (*)(lua_State*)>();
        if (function != nullptr && *function == entry)
            return;
    }
    list().push_back(entry);
}

const std::vector<AutoRunner::Entry>& AutoRunner::getList()
{
    return list();
}

void AutoRunner::doRegister(lua_State* L)
{
    ZEPH_LOG_INFO("AutoRunner::doRegister");
    // By index: an entry that appends another must not invalidate the walk.
    const std::vector<Entry>& entries = list();
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i](L);
}
}
