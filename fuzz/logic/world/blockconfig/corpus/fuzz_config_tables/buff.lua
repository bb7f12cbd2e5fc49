return {moveSpeed = 0.1, hurtTime = 5, ignoreClickPenetrate = 4294967297, maxHp = 'x', mass = '2', gravity = -0.5, touchdownPosY = 1}
