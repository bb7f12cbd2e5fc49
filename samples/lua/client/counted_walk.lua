-- A short movement of its own for a counted run, set by the run folder: when the script
-- "lua/client/counted_walk_options.lua" is there, it returns a table of these, each optional;
-- without it nothing here acts. A sample folder ships none.
--   walkTicks     the main player walks forward (the way it faces) for this many logic ticks (a
--                 whole number > 0), WALK_SPEED blocks a tick, placed by this script each tick:
--                 the sample's player has no movement controller of its own
--   waitForOther  true: the walk begins once another player's entity has appeared
--   dig           true: once the player stands still after the walk, it digs the block in front
--                 of it (at its feet, or the ground below when that is air)
--   quitTicks     the game ends this many ticks after the walk (and the dig): os.exit(0)
--   quitFile      the game ends once a file of this name is in the run folder (checked every tick
--                 after the walk), for a run that another program ends
--   faceYaw       the player turns to this yaw (degrees) before the walk
--   report        true: every tick the other players' entity positions, every frame where they
--                 are drawn, and every block change go to the log
-- Log lines, all beginning "[Debug] pelsample: ":
--   "walked to <x> <y> <z>"          where the walk ended, once the player stood still
--   "dug <x> <y> <z>"
--   "tick <n> entity <id> at <x> <y> <z>"
--   "frame <n> entity <id> drawn at <x> <y> <z>"
--   "block <x> <y> <z> is <blockId>"

local shared = require("shared_game")

local walk = {}

local AIR = 0
-- Blocks a logic tick: a walker's 2 blocks a second at 20 ticks a second.
local WALK_SPEED = 0.1

local function readOptions()
    local found, options = pcall(require, "counted_walk_options")
    if not found or type(options) ~= "table" then
        return nil
    end
    local ticks = math.tointeger(options.walkTicks)
    if options.walkTicks ~= nil and (ticks == nil or ticks <= 0) then
        print("[Debug] pelsample: counted walk: walkTicks must be a whole number above 0; no walk")
        ticks = nil
    end
    local quit = math.tointeger(options.quitTicks)
    if options.quitTicks ~= nil and (quit == nil or quit < 0) then
        print("[Debug] pelsample: counted walk: quitTicks must be a whole number from 0; the game does not end")
        quit = nil
    end
    local yaw = tonumber(options.faceYaw)
    local quitFile = type(options.quitFile) == "string" and options.quitFile or nil
    if quitFile ~= nil and (io == nil or not string.match(quitFile, "^[%w_%-%.]+$")) then
        print("[Debug] pelsample: counted walk: quitFile must be a plain file name of the run folder; ignored")
        quitFile = nil
    end
    return {walkTicks = ticks, waitForOther = options.waitForOther == true, dig = options.dig == true,
            quitTicks = quit, report = options.report == true, faceYaw = yaw, quitFile = quitFile}
end

local function position3(p)
    return string.format("%.4f %.4f %.4f", p.x, p.y, p.z)
end

-- The block ahead along the walk's larger axis, at the feet or, when that is air, below.
local function blockInFront(map, from, to)
    local dx, dz = to.x - from.x, to.z - from.z
    local stepX, stepZ = 0, 0
    if math.abs(dx) >= math.abs(dz) then
        stepX = dx >= 0 and 1 or -1
    else
        stepZ = dz >= 0 and 1 or -1
    end
    local cell = {x = math.floor(to.x) + stepX, y = math.floor(to.y), z = math.floor(to.z) + stepZ}
    if map:getBlockConfigId(cell) == AIR then
        cell.y = cell.y - 1
    end
    return cell
end

local function sortedOthers()
    local ids = {}
    for id in pairs(shared.others()) do
        ids[#ids + 1] = id
    end
    table.sort(ids)
    return ids
end

function walk.install(world, map)
    local options = readOptions()
    if options == nil then
        return
    end
    local tick = 0
    -- "waiting", "walking", "stopping", "done"
    local phase = options.walkTicks ~= nil and "waiting" or "done"
    local walked, start, direction, last, quitAt = 0, nil, nil, nil, nil
    if options.walkTicks == nil and options.quitTicks ~= nil then
        quitAt = options.quitTicks
    end

    if options.report then
        world.enableMapEvent = true
        local sampleMapEvent = map_event
        function map_event(mapId, name, pos, chunk, newValue, oldValue, ...)
            if name == "mapBlockChange" then
                print(string.format("[Debug] pelsample: block %d %d %d is %d", pos.x, pos.y, pos.z, newValue))
            end
            return sampleMapEvent(mapId, name, pos, chunk, newValue, oldValue, ...)
        end

        local frame = 0
        local sampleRenderTick = handle_render_tick
        function handle_render_tick(frameSeconds, partialTick, ...)
            sampleRenderTick(frameSeconds, partialTick, ...)
            frame = frame + 1
            for _, id in ipairs(sortedOthers()) do
                print(string.format("[Debug] pelsample: frame %d entity %d drawn at %s", frame, id,
                    position3(shared.others()[id]:getRenderPosition(partialTick))))
            end
        end
    end

    local sampleInput = handle_input
    function handle_input(...)
        sampleInput(...)
        tick = tick + 1
        local game = Quadron.Instance()
        local player = game.player
        if phase == "waiting" and player ~= nil and (not options.waitForOther or next(shared.others()) ~= nil) then
            if options.faceYaw ~= nil then
                player:setRotationYaw(options.faceYaw, true)
            end
            phase, start = "walking", player:getPosition()
            -- Forward as the player control turns it: yaw 0 faces +Z.
            local theta = -math.rad(player:getRotationYaw())
            direction = {x = math.sin(theta), z = math.cos(theta)}
        end
        if phase == "walking" then
            walked = walked + 1
            player:setPosition({x = start.x + direction.x * WALK_SPEED * walked, y = start.y,
                                z = start.z + direction.z * WALK_SPEED * walked})
            if walked >= options.walkTicks then
                phase = "stopping"
            end
        elseif phase == "stopping" then
            local now = player:getPosition()
            if last ~= nil and now.x == last.x and now.y == last.y and now.z == last.z then
                print("[Debug] pelsample: walked to " .. position3(now))
                if options.dig then
                    local cell = blockInFront(map, start, now)
                    shared.setBlock(cell, AIR)
                    print(string.format("[Debug] pelsample: dug %d %d %d", cell.x, cell.y, cell.z))
                end
                phase = "done"
                if options.quitTicks ~= nil then
                    quitAt = tick + options.quitTicks
                end
            end
            last = now
        end
        if options.report then
            for _, id in ipairs(sortedOthers()) do
                print(string.format("[Debug] pelsample: tick %d entity %d at %s", tick, id,
                    position3(shared.others()[id]:getPosition())))
            end
        end
        if quitAt ~= nil and tick >= quitAt then
            os.exit(0)
        end
        if options.quitFile ~= nil and phase == "done" then
            local file = io.open(options.quitFile, "r")
            if file ~= nil then
                file:close()
                print("[Debug] pelsample: counted walk: " .. options.quitFile .. " is there, the game ends")
                os.exit(0)
            end
        end
    end
end

return walk
