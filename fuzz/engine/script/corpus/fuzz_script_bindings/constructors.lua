local t = FuzzThing.new('a', 2)
local v = FuzzValue.new(1.5, {0, nil, 1}, 3)
local e = FuzzEngineValue.new(v)
t:take(kept)
t.peer = kept
kept:take(t)
local c = t:copy()
v = v:turned(2):turned(1)
return t.name, t.flag, t.other, t:base(), v.angle, e.angle, c.name
