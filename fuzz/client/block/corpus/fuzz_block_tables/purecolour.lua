return {renderPass = 12, colorInMinimap = '00ff00', _quads = {{pos = {{x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 1}, {x = 0, y = 0, z = 1}}, texture = 'grass.png'}, 5}}
