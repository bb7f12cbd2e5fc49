return {viewModeConfig = {{distance = 6}, {}, {enable = true}}, canSwitchView = false}
