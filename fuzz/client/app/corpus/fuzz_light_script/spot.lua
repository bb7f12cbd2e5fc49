EngineSceneManager.Instance():setVirtualSpotLight(2,{x = 1, y = 2, z = 3},{x = 0, y = -1, z = 0},0.9,0.8,{1,1,1,1},{1,0,0,1},{1,1,1,1},1,0.09,0.032)
