return {gravity = 0.1, moveSpeed = 0.5, pitch = 10, fromID = 3, startPos = {x = 1, y = 2, z = 3},
        targetDir = {x = 1, y = 0, z = 0}, targetID = 4, startWait = 2, rotationYaw = 90,
        followTargetPosition = true, followTargetPositionOffset = {x = 0, y = 1, z = 0},
        followTargetRotation = 1, followTargetRotationOffset = {x = 1, y = 0, z = 0},
        canHitEntityVector = {1, 2, 3}}
