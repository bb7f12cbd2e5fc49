regInstanceWriter({idKey = 1.5, writer = push})
pcall(push)
local t = {} t[1.5] = "12"
probe(t)
pcall(probe, 3)
