-- The game's GUI layouts: a layout file loaded and put under the GUI's root window.
local guiLayout = {}

-- The window of the layout, or nil while the GUI has no root window or the file does not load.
function guiLayout.show(file)
    local system = GUISystem and GUISystem.Instance()
    local root = system and system:GetRootWindow()
    if root == nil then
        return nil
    end
    local window = GUIWindowManager.Instance():LoadWindowFromJSON(file)
    if window ~= nil then
        root:AddChildWindow(window, "", -1)
    end
    return window
end

return guiLayout
