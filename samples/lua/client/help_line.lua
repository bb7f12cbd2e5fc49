-- The help line along the bottom of the screen, naming the keys, the selected block and the time
-- of day, and the cross-hair at the screen's centre: the game's own layout,
-- "Media/GUI/HelpLine.json", loaded under the GUI's root window once the map is shown.
local guiLayout = require("gui_layout")
local play = require("play")

helpLine = {}

local layout = nil

local function text()
    return string.format("WASD walk  Space jump  click: mouse, Esc: free  left dig  right place  1-5: %s  "
        .. "T: %s  F5 view", play.selectedBlock().name, play.timeName())
end

function helpLine.refresh()
    if layout == nil then
        return
    end
    local line = layout:GetChildByName("HelpText")
    if line ~= nil then
        line:SetText(text())
    end
end

function helpLine.show()
    if layout ~= nil then
        return
    end
    layout = guiLayout.show("Media/GUI/HelpLine.json")
    helpLine.refresh()
end

play.onChange = helpLine.refresh

return helpLine
