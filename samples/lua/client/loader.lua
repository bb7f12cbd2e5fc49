-- The client's entry script: loads the client scripts, each of which defines the global
-- functions the client calls by name.
require("events")
require("loading_page")
require("play")
require("help_line")
