#pragma once

struct lua_State;

namespace QUADRON
{
// The script classes "WorldImageRender" (static "Instance", "addWorldImage" with a table of
// sprite names, a position, a scale and a duration, answering nil for an empty table, and
// charging the image to the script's state while it stands) and
// "WorldImage" (fields "position", "scale" and "duration", through a handle that raises an error
// once the image is gone).
void openWorldImageScriptClasses(lua_State* L);
}
