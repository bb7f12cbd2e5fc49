-- The sample game's entry: its blocks, one small map made current, and the world set ticking.
-- Only what the client binds today is called here.

local world = World.CurWorld

-- Block 1: a plain solid stone block.
world:loadBlockConfig(1, {
    fullName = "pelsample:stone",
    miningHardness = 1.5,
    explosionResistance = 6,
    needSave = true,
}, true)

-- One small map, shown around the spawn point.
world:createMap(1, "pelsample_map", false)
Quadron.Instance():setCurMap(1, {x = 0, y = 64, z = 0})
print("[Debug] pelsample: map 1 is current")

-- The local player (entity configuration 0: the defaults), seen from behind.
Quadron.Instance():createMainPlayer(0, 1, "pelsample_player")

-- A single-player game has no server to tell it the game has begun: the world ticks from now.
CGame.Instance():setGetServerInfo(true)
