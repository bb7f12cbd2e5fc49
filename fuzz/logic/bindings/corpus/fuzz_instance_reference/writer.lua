local cache = {}
local w = {idKey = "id"}
w.writer = function(id, class, removed) cache[id] = cache[id] or {id = id} return cache[id] end
regInstanceWriter(w)
local o = push()
probe(o)
probe({id = 0})
pcall(probe, {id = liveId + 1})
print(w.var_get(o, rawget(FuzzInstance, "value")))
w.var_set(o, rawget(FuzzInstance, "value"), 9)
