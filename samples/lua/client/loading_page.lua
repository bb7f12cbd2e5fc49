-- The loading page's script hooks. The page is the game's own layout, "Media/GUI/LoadingPage.json":
-- a strip along the bottom of the screen with a progress bar, loaded under the GUI's root window
-- the first time the client reports a loading step (the map's arrival, in the sample) and kept
-- until the map is shown.
local guiLayout = require("gui_layout")

loadingUiPage = {}

local shown = nil
local done = false

local function showPage()
    if shown ~= nil or done then
        return
    end
    shown = guiLayout.show("Media/GUI/LoadingPage.json")
end

-- The map is shown: the page goes, and no later loading step brings it back.
function loadingUiPage.hide()
    done = true
    if shown ~= nil then
        shown:SetVisible(false)
    end
end

function loadingUiPage.loading_page(page, progress, speed)
    showPage()
end

function loadingUiPage.edit_mode()
end

-- The client calls the table as a function with the command first ("loading_page" with the page
-- and the progress, "edit_mode", and "close_pop_win" for a press outside the pop-up's windows);
-- the call goes to the field of that name. The sample opens no pop-up: "close_pop_win" has none.
setmetatable(loadingUiPage, {__call = function(self, command, ...)
    local hook = rawget(self, command)
    if type(hook) == "function" then
        return hook(...)
    end
end})
