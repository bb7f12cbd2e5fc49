return {triggers = {{cType = 1, id = 7}, {cType = '3', id = 0x100000009}, {cType = 2.5}, {cType = 13, params = {life = 30}}, {cType = 13, params = 4}, 5, {cType = 2}}}
