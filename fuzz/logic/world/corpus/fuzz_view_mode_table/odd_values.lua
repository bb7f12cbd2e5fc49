return {viewModeConfig = {{viewFovAngle = 60.5, distance = "far", offset = 7, pos = "x"}, 5, {distance = 1}},
  viewFovAngle = 1e300, canSwitchView = "0"}
