-- The global functions the client calls. The sample answers most of them by doing nothing; a
-- game of its own fills them in.

-- The sound played when the single-player game starts: the game's "Media/Sound/sample_start.mp3",
-- listed as sound 1 in its "Media/Setting/sound.csv".
local START_SOUND = "Media/Sound/sample_start.mp3"
local SOUND_GROUP_EFFECT = 1

-- Once a logic step: the player's place goes to the log when it changed (play.lua).
function handle_tick()
    play.report()
end

-- Once a rendered frame, before the world is drawn, with the frame's seconds and the part of the
-- logic step gone by.
function handle_render_tick(frameSeconds, partialTick)
end

-- Once a logic step, with the milliseconds since the previous one.
function handle_input(elapsedMs)
end

function on_error(tag, text)
    print("on_error", tag, text)
end

function ui_event(name, window, ...)
end

-- Once a frame, to fill the debug lines and the grid with lines of the game's own.
function draw_lua_render()
end

function grid_lua_render()
end

function start_single()
    local audio = TdAudioEngine and TdAudioEngine.Instance()
    if audio then
        audio:play2dSound(START_SOUND, false, SOUND_GROUP_EFFECT)
    end
end

function release_game()
end

function showErrorMessage(text)
end

function on_exit_game(connected)
end

function audio_engine_event(name, ...)
end

function key_event(name, pressing)
end

function client_event(name, ...)
end

function player_event(player, name, ...)
end

function entity_event(entity, name, ...)
    return false
end

function map_event(mapId, name, ...)
    return false
end

function object_call(object, name, ...)
end

function part_operation_event(name, ...)
end

function on_quality_level_change(level)
end
