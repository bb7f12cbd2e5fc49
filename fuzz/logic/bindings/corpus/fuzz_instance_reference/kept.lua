local cache = {}
local w = {idKey = "id", __objects = cache}
w.writer = function(id, class, removed) cache[id] = cache[id] or {id = id} return cache[id] end
regInstanceWriter(w)
local o = push()
probe(push())
cache[liveId] = 5
pcall(probe, push())
pcall(function() for k, v in pairs(debug.getregistry()) do if rawequal(v, cache) then debug.getregistry()[k] = o end end end)
probe(push())
regInstanceWriter({idKey = "id", __objects = 1, writer = push})
push()
