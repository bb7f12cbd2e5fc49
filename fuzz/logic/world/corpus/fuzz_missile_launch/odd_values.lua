return {gravity = 'x', moveSpeed = 1e39, fromID = 2^40, startPos = 5, targetDir = 'up',
        startWait = -2147483648, rotationYaw = 0/0, followTargetPositionOffset = true,
        canHitEntityVector = 7, followTargetRotationOffset = {x = 'a', y = {}, z = 1/0}}
