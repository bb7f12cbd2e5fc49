-- The sample played with others through a game server. The world is the sample's own in both
-- kinds of game; a server adds the other players and the blocks they change. Its texts come to
-- "handle_packet", words split by spaces:
--   "game_start <mapId> <x> <y> <z> <entityId>"        where this player starts, and its entity id
--   "entity_add <entityId> <x> <y> <z> <yaw> <name>"  another player's entity appears
--   "entity_remove <entityId>"                          that player left
-- and the server moves those entities and changes blocks with its own packets. This player's
-- block changes go to the server as "dig <x> <y> <z>" and "place <x> <y> <z> <blockId>".

local shared = {}

local AIR = 0
-- The other players' entity configuration: the defaults under a name of the sample's. The main
-- player keeps configuration 0.
local OTHER_PLAYER_CONFIG = 1

local world, map
-- The start the server gave before the main player was made.
local pendingStart
-- The other players' entities by id.
local others = {}

local function words(text)
    local list = {}
    for word in string.gmatch(text, "%S+") do
        list[#list + 1] = word
    end
    return list
end

local function multiPlayer()
    return not Quadron.Instance().singleGame
end

local function applyStart(start)
    local player = Quadron.Instance().player
    if player == nil then
        pendingStart = start
        return
    end
    pendingStart = nil
    player.objID = start.entityId
    player:setMapID(start.mapId)
    player:setPosition(start.position)
    print(string.format("[Debug] pelsample: playing entity %d", start.entityId))
end

local handlers = {}

function handlers.game_start(list)
    local mapId, x, y, z, entityId = tonumber(list[2]), tonumber(list[3]), tonumber(list[4]), tonumber(list[5]),
        math.tointeger(tonumber(list[6]))
    if not (mapId and x and y and z and entityId) then
        return false
    end
    applyStart({mapId = math.tointeger(mapId) or 1, position = {x = x, y = y, z = z}, entityId = entityId})
    return true
end

function handlers.entity_add(list)
    local entityId, x, y, z = math.tointeger(tonumber(list[2])), tonumber(list[3]), tonumber(list[4]),
        tonumber(list[5])
    if not (entityId and x and y and z) then
        return false
    end
    if others[entityId] ~= nil or world:getEntity(entityId) ~= nil then
        return true
    end
    local entity = EntityClient.CreateEntity(OTHER_PLAYER_CONFIG, world, 0, "")
    if entity == nil then
        return false
    end
    entity.objID = entityId
    entity:setMapID(1)
    entity:setPosition({x = x, y = y, z = z})
    others[entityId] = entity
    print(string.format("[Debug] pelsample: player %s appeared as entity %d", list[7] or "?", entityId))
    return true
end

function handlers.entity_remove(list)
    local entityId = math.tointeger(tonumber(list[2]))
    if entityId == nil then
        return false
    end
    local entity = others[entityId] or world:getEntity(entityId)
    others[entityId] = nil
    if entity ~= nil then
        -- Where it was last: a player who quits right after moving leaves before another tick shows it.
        local last = entity:getPosition()
        -- The map lets it go first (its lists, physics and scene), then the world.
        entity:setMapID(0)
        world:removeObject(entity)
        print(string.format("[Debug] pelsample: entity %d left at %.4f %.4f %.4f", entityId, last.x, last.y,
            last.z))
    end
    return true
end

-- A text the sample does not know is logged and dropped.
function handle_packet(data)
    local list = words(tostring(data))
    local handler = handlers[list[1] or ""]
    if handler == nil or not handler(list) then
        print(string.format("[Debug] pelsample: dropped a server text of %d bytes", #tostring(data)))
    end
end

-- The other players' entities by id (the table is the module's own: read, do not change).
function shared.others()
    return others
end

-- Sets the block here and, in a game with a server, tells the server.
function shared.setBlock(position, blockId)
    map:setBlockConfigId(position, blockId)
    if multiPlayer() then
        if blockId == AIR then
            world:SendScriptPacket(string.format("dig %d %d %d", position.x, position.y, position.z))
        else
            world:SendScriptPacket(string.format("place %d %d %d %d", position.x, position.y, position.z,
                blockId))
        end
    end
end

-- The loading pages that end a game with a server, and what the player is told.
local ENDING_PAGES = {
    [2] = "the game server cannot be reached",
    [3] = "the connection to the game server ended",
    [4] = "the game server sent this player away",
    [5] = "the game server does not answer",
    [9] = "the game server refused the login",
    [10] = "the game server refused the login token",
    [11] = "the game server could not read the player's data",
    [18] = "the game server sent this player away",
    [24] = "the game server is shutting down",
}

-- A game with a server that cannot go on says why and ends as closing the window does.
local function endOnRefusal()
    if type(loadingUiPage) ~= "table" then
        return
    end
    local sampleLoadingPage = rawget(loadingUiPage, "loading_page")
    rawset(loadingUiPage, "loading_page", function(page, ...)
        if sampleLoadingPage ~= nil then
            sampleLoadingPage(page, ...)
        end
        local reason = multiPlayer() and ENDING_PAGES[page]
        if reason then
            print("[Debug] pelsample: the game ends: " .. reason)
            CGame.Instance():exitGame(reason)
        end
    end)
end

function shared.install(theWorld, theMap)
    world, map = theWorld, theMap
    world:loadEntityConfig(OTHER_PLAYER_CONFIG, {fullName = "pelsample:other_player"})
    endOnRefusal()
    -- The start may come before the game makes the player.
    local sampleInit = on_init_game
    function on_init_game(...)
        sampleInit(...)
        if pendingStart ~= nil then
            applyStart(pendingStart)
        end
    end
    return shared
end

return shared
