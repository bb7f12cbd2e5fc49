#pragma once

#include <string>

namespace ZEPH
{
class Camera;
}

namespace QUADRON
{
// The lighting of a running game as three files: a Lua script of setter calls (read back by
// load), a two-line CSV and a settings JSON beside the script (for other tools; nothing here
// reads them). The texts are built from the engine's current state: the scene manager, the
// root's shadow and bloom values and the depth-map camera. The formats are written down at the
// top of LightParamsFile.cpp. Main thread only.
class LightParamsFile
{
public:
    // Empty when there is no scene manager or no root.
    static std::string luaScript();
    static std::string csv();
    static std::string settingsJson();

    // The camera "DepthMapCamera" that the shadow values and the files read; null when there is
    // none.
    static ZEPH::Camera* depthMapCamera();

    // The folder that the settings JSON goes to: the name up to its last '/', or the empty text
    // (the current folder) when it has none.
    static std::string folderOf(const std::string& name);

    // Writes the script to the name, the CSV to the name plus ".csv" and the JSON to
    // "setting.json" in the name's folder, each under a temporary name first and then renamed
    // into place. A "setting.json" there that this program did not write (a game's own settings)
    // is kept under "setting.json.bak" (or the first free "setting.json.bakN") first. A file that
    // cannot be written logs an error; the files before it stay written and the ones after it
    // are not tried. False on any failure.
    static bool save(const std::string& name);

    // Runs a saved script in a Lua state of its own that holds only the setters the saver writes
    // (no libraries, text chunks only, bounded memory and instruction count), so a file from
    // elsewhere can change the lighting and nothing else. An empty path runs nothing and says
    // nothing; a missing, oversized or failing script logs an error. False when nothing ran to
    // the end.
    static bool load(const std::string& path);
    // The same for a script's text; the chunk name appears in the error lines.
    static bool runScript(const std::string& text, const std::string& chunkName);
};
}
