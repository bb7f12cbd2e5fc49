-- The sample game's entry: its blocks, one small map of terrain made current, and the world set
-- ticking. Only what the client binds today is called here.

local world = World.CurWorld

-- Game instances (the player among them) reach the scripts as objects that the game's instance
-- writer makes; the sample takes the engine's plain writer, which the run folder's assembly puts
-- beside these scripts.
require("InstanceWriter").register(world)

-- The block textures are the game's own files, made by scripts/make-sample-block-textures.py
-- (rerun it to remake them); names are relative to the game's folder.
local function texture(name)
    return "Media/Textures/Block/" .. name .. ".png"
end

-- Face order of "texture": -Y, +Y, -Z, +Z, -X, +X.
local function cube(name)
    local t = texture(name)
    return {t, t, t, t, t, t}
end

local blocks = require("blocks")
local AIR, STONE, DIRT, GRASS, WOOD, LAMP = blocks.AIR, blocks.STONE, blocks.DIRT, blocks.GRASS, blocks.WOOD, blocks.LAMP

-- Air has a configuration of its own too: entities read the block they stand in every tick. It is
-- never drawn.
world:loadBlockConfig(AIR, {
    fullName = "pelsample:air",
    renderable = false,
    clickPenetrate = true,
    blockObjectOnCollision = false,
    blockCameraOnCollision = false,
    collidableWithObj = false,
}, false)

-- The last argument loads the textures now, so the first frame finds them registered.
world:loadBlockConfig(STONE, {
    fullName = "pelsample:stone",
    miningHardness = 1.5,
    explosionResistance = 6,
    needSave = true,
    texture = cube("stone"),
}, true)
world:loadBlockConfig(DIRT, {
    fullName = "pelsample:dirt",
    miningHardness = 0.5,
    needSave = true,
    texture = cube("dirt"),
}, true)
world:loadBlockConfig(GRASS, {
    fullName = "pelsample:grass",
    miningHardness = 0.6,
    needSave = true,
    texture = {texture("dirt"), texture("grass_top"), texture("grass_side"), texture("grass_side"),
               texture("grass_side"), texture("grass_side")},
}, true)
world:loadBlockConfig(WOOD, {
    fullName = "pelsample:wood",
    miningHardness = 2,
    explosionResistance = 3,
    needSave = true,
    texture = cube("wood"),
}, true)
-- The lamp gives full block light in all three channels.
world:loadBlockConfig(LAMP, {
    fullName = "pelsample:lamp",
    miningHardness = 0.3,
    needSave = true,
    lightEmitted = 15,
    texture = cube("lamp"),
}, true)

-- The spawn point, from which the map is shown, lies on the grass; the terrain covers the 4 x 4
-- chunks around it.
local SPAWN = {x = 0, y = 64, z = 0}
local LOW, HIGH = -32, 31
local SURFACE = SPAWN.y - 1

-- The sample's day stands still half an hour past noon (a day is 24000 ticks, 1000 an hour; 6000
-- puts the sun overhead, where the fog's sun side flips from frame to frame), so every start
-- shows the same sky.
world:setWorldTime(6500)
world:setWorldTimeSpeed(0)

local map = world:createMap(1, "pelsample_map#MEMORY#", false)

local function fill(x1, y1, z1, x2, y2, z2, id)
    map:fillBlocksConfigId({x = x1, y = y1, z = z1}, {x = x2, y = y2, z = z2}, id)
end

-- Ground: three layers of stone, two of dirt, grass on top.
fill(LOW, SURFACE - 5, LOW, HIGH, SURFACE - 3, HIGH, STONE)
fill(LOW, SURFACE - 2, LOW, HIGH, SURFACE - 1, HIGH, DIRT)
fill(LOW, SURFACE, LOW, HIGH, SURFACE, HIGH, GRASS)

-- South (+Z): a stepped grass hill, four terraces.
for step = 1, 4 do
    fill(-10 + 2 * step, SURFACE + step, 6 + 2 * step, 10 - 2 * step, SURFACE + step, 24 - 2 * step, GRASS)
end

-- East (+X): a wooden post with the lamp on top, and a second lamp on the ground.
fill(6, SURFACE + 1, 0, 6, SURFACE + 3, 0, WOOD)
map:setBlockConfigId({x = 6, y = SURFACE + 4, z = 0}, LAMP)
map:setBlockConfigId({x = 3, y = SURFACE + 1, z = 3}, LAMP)

-- West (-X): a stone wall.
fill(-8, SURFACE + 1, -6, -8, SURFACE + 3, 6, STONE)

-- North (-Z): wooden stairs climbing away.
for step = 1, 3 do
    fill(-2, SURFACE + 1, -5 - step, 2, SURFACE + step, -5 - step, WOOD)
end

-- The client world object knows its world only once this script has run, so the map is shown and
-- the player made when the client says the game is initialised.
function on_init_game()
    Quadron.Instance():setCurMap(1, SPAWN)
    print("[Debug] pelsample: map 1 is current")
    -- The local player (entity configuration 0: the defaults but for the game's own figure). The
    -- figure's template names its skeleton, skin and animations by their file names alone, so its
    -- folder is searched as a folder of the game's resources.
    local groups = ResourceGroupManager.Instance()
    if groups ~= nil then
        local gameFolder = CGame.Instance():getGameRootDir() .. "/pelsample"
        groups:addResourceLocation("", gameFolder .. "/Media/Actor", "FileSystem", "General", false)
    end
    -- Its collider is the figure's size, so that it fits through a gap of one block.
    world:loadEntityConfig(0, {actorName = "player.actor", collider = {type = "Box", extent = {x = 0.6, y = 1.8, z = 0.6}}})
    local player = Quadron.Instance():createMainPlayer(0, 1, "pelsample_player")
    -- No server places the player in a single-player game: it stands at the spawn point.
    player:setMapID(1)
    player:setPosition(SPAWN)
    -- The map is shown: the keys and the mouse play from now on.
    loadingUiPage.hide()
    play.start(map)
    helpLine.show()
end

-- A single-player game has no server to tell it the game has begun: the world ticks from now.
CGame.Instance():setGetServerInfo(true)

-- A game server's players share this world (shared_game.lua); a counted run may walk (counted_walk.lua).
require("shared_game").install(world, map)
require("counted_walk").install(world, map)
