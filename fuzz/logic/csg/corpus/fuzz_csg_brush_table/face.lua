importBrush({vertices = {{x = 0, y = 0, z = 0}, {x = 1}, {y = 1}}, uvs = {{x = 0, y = 0}, {x = 1}, {y = 1}},
             colors = {3}, uv2s = {}, lightmapUVs = {1, 2, 3}, uv3s = {{x = 0/0}, {}, {}}})
