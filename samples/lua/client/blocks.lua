-- The sample's block ids, shared by the map's script and the player's hand: the ids that
-- "loadBlockConfig" gives each block, and the blocks keys 1 to 5 choose, with the names the help
-- line shows.
local blocks = {AIR = 0, STONE = 1, DIRT = 2, GRASS = 3, WOOD = 4, LAMP = 5}

blocks.hand = {
    {id = blocks.STONE, name = "stone"},
    {id = blocks.DIRT, name = "dirt"},
    {id = blocks.GRASS, name = "grass"},
    {id = blocks.WOOD, name = "planks"},
    {id = blocks.LAMP, name = "lamp"},
}

return blocks
