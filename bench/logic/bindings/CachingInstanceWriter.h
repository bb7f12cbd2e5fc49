#pragma once

namespace LogicBench
{
// The instance writer of the benchmarks: one script object per runtime id, made on first use,
// as the game scripts' writer keeps them. The chunk returns the registration table.
inline const char* const CachingInstanceWriter = R"(
    local cache = {}
    return {idKey = "id", writer = function(id, class, removed)
        local object = cache[id]
        if object == nil then
            object = {id = id}
            cache[id] = object
        end
        return object
    end}
)";
}
