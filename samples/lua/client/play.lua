-- The sample's controls: the keys and the mouse of the window drive the main player through its
-- player control, the view, the blocks under the cross-hair and the time of day. The input comes
-- from a script input handler placed before the client's own, which it leaves every event to.
-- Every change of what the player does is written to the log as a "pelsample play:" line, the
-- record that the window-driven play test reads.
local blocks = require("blocks")

play = {}

-- Windows virtual-key codes, as the client's keyboard input carries them.
local KEY = {
    W = 87, A = 65, S = 83, D = 68,
    UP = 38, LEFT = 37, DOWN = 40, RIGHT = 39,
    SPACE = 32, ESCAPE = 27, F5 = 116, T = 84,
    ONE = 49,
}

-- The walk each held key asks for, as (forward, strafe); strafe is positive to the left.
local WALK = {
    [KEY.W] = {1, 0}, [KEY.UP] = {1, 0},
    [KEY.S] = {-1, 0}, [KEY.DOWN] = {-1, 0},
    [KEY.A] = {0, 1}, [KEY.LEFT] = {0, 1},
    [KEY.D] = {0, -1}, [KEY.RIGHT] = {0, -1},
}

-- T steps through these world times (a day is 24000 ticks): the sample's still noon, dusk and
-- night, when only the lamps light the blocks.
local TIMES = {
    {time = 6500, name = "noon"},
    {time = 12500, name = "dusk"},
    {time = 18000, name = "night"},
}

-- The input records' type and subtype numbers.
local MOUSE_INPUT, KEYBOARD_INPUT = 1, 2
local LEFT_DOWN, RIGHT_DOWN = 1, 3
local KEY_DOWN = 1

local FIRST_PERSON, BEHIND = 0, 1
local MOUSE_LOCKED = 2
-- How far a click reaches, in blocks, from the eye that far above the player's feet.
local REACH = 6
local EYE_HEIGHT = 1.6

local SOUND_GROUP_EFFECT = 1
local DIG_SOUND = "Media/Sound/sample_dig.wav"
local PLACE_SOUND = "Media/Sound/sample_place.wav"
local SELECT_SOUND = "Media/Sound/sample_select.wav"

local held = {}
local handSlot = 1
local timeSlot = 1
local lastReport = nil

-- Each line carries the world's tick, so that a reader can tell what happened in which step.
local function log(text)
    print("[Debug] pelsample play: tick " .. World.CurWorld:getTickCount() .. " " .. text)
end

local function sound(file)
    local audio = TdAudioEngine and TdAudioEngine.Instance()
    if audio then
        audio:play2dSound(file, false, SOUND_GROUP_EFFECT)
    end
end

local function quadron()
    return Quadron.Instance()
end

-- The map the player plays on, given at the start.
local map = nil

local function currentMap()
    return map
end

function play.selectedBlock()
    return blocks.hand[handSlot]
end

function play.timeName()
    return TIMES[timeSlot].name
end

-- The walk of the held keys: opposite keys cancel out.
local function updateWalk()
    local control = quadron():control()
    if control == nil then
        return
    end
    local forward, strafe = 0, 0
    for code, walk in pairs(WALK) do
        if held[code] then
            forward = forward + walk[1]
            strafe = strafe + walk[2]
        end
    end
    forward = math.max(-1, math.min(1, forward))
    strafe = math.max(-1, math.min(1, strafe))
    control:setMove(forward, strafe)
    log(string.format("move %d %d", forward, strafe))
end

local function switchView()
    local game = quadron()
    local view = game:getPersonView() == FIRST_PERSON and BEHIND or FIRST_PERSON
    game:setPersonView(view)
    -- Whether the player's figure is there to be seen: its actor made and not hidden.
    local player = game.player
    local figure = player ~= nil and player:isActorPrepared() and not player:getActorHide()
    log("view " .. view .. " figure " .. tostring(figure))
end

local function stepTime()
    timeSlot = timeSlot % #TIMES + 1
    World.CurWorld:setWorldTime(TIMES[timeSlot].time)
    log("time " .. TIMES[timeSlot].name)
    if play.onChange then
        play.onChange()
    end
end

local function selectBlock(slot)
    handSlot = slot
    sound(SELECT_SOUND)
    log("selected " .. blocks.hand[slot].name .. " " .. blocks.hand[slot].id)
    if play.onChange then
        play.onChange()
    end
end

local function blockAt(pos)
    local map = currentMap()
    return map and map:getBlockConfigId(pos)
end

local function logBlock(what, pos)
    log(string.format("%s %d %d %d block %d", what, pos.x, pos.y, pos.z, blockAt(pos) or -1))
end

-- The block under the cross-hair, with the face the ray entered it by; nil and what the pick
-- found when no block is in reach.
local function pickedBlock()
    local hit = quadron():getHitInfo()
    if hit == nil or hit.type ~= "BLOCK" or hit.blockPos == nil then
        return nil, nil, hit and hit.type or "nothing"
    end
    local player = quadron().player
    local pos = hit.blockPos
    if player ~= nil then
        local feet = player:getPosition()
        local dx, dy, dz = pos.x + 0.5 - feet.x, pos.y + 0.5 - (feet.y + EYE_HEIGHT), pos.z + 0.5 - feet.z
        if dx * dx + dy * dy + dz * dz > REACH * REACH then
            return nil, nil, string.format("the block %d %d %d, out of reach", pos.x, pos.y, pos.z)
        end
    end
    return pos, hit.sideNormal or hit.normal
end

local function dig()
    local pos, _, found = pickedBlock()
    if pos == nil then
        log("dig: nothing in reach (" .. found .. ")")
        return
    end
    currentMap():setBlockConfigId(pos, blocks.AIR)
    sound(DIG_SOUND)
    logBlock("dug", pos)
end

local function round(value)
    return math.floor(value + 0.5)
end

local function place()
    local pos, normal, found = pickedBlock()
    if pos == nil or normal == nil then
        log("place: nothing in reach (" .. (found or "no face") .. ")")
        return
    end
    local target = {x = pos.x + round(normal.x), y = pos.y + round(normal.y), z = pos.z + round(normal.z)}
    if blockAt(target) ~= blocks.AIR then
        log("place: the face is covered")
        return
    end
    currentMap():setBlockConfigId(target, blocks.hand[handSlot].id)
    sound(PLACE_SOUND)
    logBlock("placed", target)
end

local function takeMouse()
    CGame.Instance():hideMouse()
    log("mouse taken")
end

local function giveMouse()
    CGame.Instance():showMouse()
    log("mouse given back")
end

local function onKey(code, down)
    if WALK[code] then
        if (held[code] or false) ~= down then
            held[code] = down or nil
            updateWalk()
        end
        return
    end
    if not down then
        return
    end
    if code == KEY.SPACE then
        local control = quadron():control()
        log("jump " .. tostring(control ~= nil and control:jump()))
    elseif code == KEY.F5 then
        switchView()
    elseif code == KEY.T then
        stepTime()
    elseif code == KEY.ESCAPE then
        giveMouse()
    elseif code >= KEY.ONE and code < KEY.ONE + #blocks.hand then
        selectBlock(code - KEY.ONE + 1)
    end
end

local function onMouse(subtype)
    if subtype ~= LEFT_DOWN and subtype ~= RIGHT_DOWN then
        return
    end
    -- The first click into the window only takes the mouse for looking around.
    if CGame.Instance():getMouseState() ~= MOUSE_LOCKED then
        takeMouse()
        return
    end
    if subtype == LEFT_DOWN then
        dig()
    else
        place()
    end
end

-- Offered every input before the client's handlers; answers false so that they see it too (the
-- scene's handler turns the locked mouse's moves into the view's turn).
local handler = {}
function handler:handleInput(input)
    if input.type == KEYBOARD_INPUT then
        onKey(input.code, input.subtype == KEY_DOWN)
    elseif input.type == MOUSE_INPUT then
        onMouse(input.subtype)
    end
    return false
end

-- The player's place when it changed since the last report, and whether it stands on the ground.
function play.report()
    local player = quadron().player
    if player == nil then
        return
    end
    local pos = player:getPosition()
    local game = quadron()
    local text = string.format("pos %.3f %.3f %.3f yaw %.1f pitch %.1f ground %s", pos.x, pos.y, pos.z,
        game:getViewerYaw(), game:getViewerPitch(), tostring(player.onGround))
    if text ~= lastReport then
        lastReport = text
        log(text)
    end
end

function play.start(playedMap)
    map = playedMap
    local input = InputSystem and InputSystem.Instance()
    if input == nil then
        log("no input system: the keys and the mouse do nothing")
        return
    end
    input:addHandler(handler, 100)
    local player = quadron().player
    log(string.format("controls ready speed %.3f", player and player:getSpeed() or 0))
end

return play
