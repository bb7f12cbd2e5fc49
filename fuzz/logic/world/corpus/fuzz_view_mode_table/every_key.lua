return {viewModeConfig = {{enable = 1, enableCollisionDetect = false, viewFovAngle = 60, lockBodyRotation = 0,
  lockViewPos = true, lockSlideScreen = true, horizontalFollow = 1, cameraHorizontalFollowWaitTime = 2000,
  distance = 8.5, offset = {x = 1, y = 2, z = 3}, pos = {x = -1}, liftMinHeight = 0.5, maxPitch = 45,
  minPitch = -45, maxYaw = 10, minYaw = -10}}, canSwitchView = 1}
