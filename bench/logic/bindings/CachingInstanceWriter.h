#pragma once

#include <string>

namespace LogicBench
{
// The instance writer of the benchmarks: one script object per runtime id, made on first use,
// as the game scripts' writer keeps them. The chunk returns the registration table; fields are
// further entries of that table, ending in a comma.
inline std::string cachingInstanceWriter(const char* fields = "")
{
    return std::string(R"(
    local cache = {}
    return {idKey = "id", )") +
           fields + R"(writer = function(id, class, removed)
        local object = cache[id]
        if object == nil then
            object = {id = id}
            cache[id] = object
        end
        return object
    end}
)";
}

// The same writer registering its cache as "__objects", as the engine's writer does: objects
// already made are then handed out without calling it.
inline std::string keptObjectsInstanceWriter() { return cachingInstanceWriter("__objects = cache, "); }
}
