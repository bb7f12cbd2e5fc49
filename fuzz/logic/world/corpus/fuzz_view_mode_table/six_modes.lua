return {viewModeConfig = {{}, {}, {}, {enable = true}, {enable = true}, {distance = 2}}}
