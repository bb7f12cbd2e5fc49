-- The loading page's script hooks. The page is the game's own layout, "Media/GUI/LoadingPage.json":
-- a strip along the bottom of the screen with a progress bar, loaded under the GUI's root window
-- the first time the client reports a loading step (the map's arrival, in the sample) and kept.
loadingUiPage = {}

local shown = nil

local function showPage()
    if shown ~= nil then
        return
    end
    local system = GUISystem.Instance()
    local root = system and system:GetRootWindow()
    if root == nil then
        return
    end
    shown = GUIWindowManager.Instance():LoadWindowFromJSON("Media/GUI/LoadingPage.json")
    if shown ~= nil then
        root:AddChildWindow(shown, "", -1)
    end
end

function loadingUiPage.loading_page(page, progress, speed)
    showPage()
end

function loadingUiPage.edit_mode()
end

-- The table is called as a function too: a press outside the pop-up's windows asks it to close
-- the open pop-up page ("close_pop_win"). The sample opens none, so there is nothing to close.
setmetatable(loadingUiPage, {__call = function(_, command) end})
