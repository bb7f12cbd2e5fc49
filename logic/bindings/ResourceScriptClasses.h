#pragma once

struct lua_State;

namespace QUADRON
{
// The script classes of the engine's files and resources: "ResourceGroupManager",
// "ResourceMD5Maker", "Resource", "ResourceManager", "ZipSystemArchive", "ZipResourceManager",
// "FileResourceManager" and "EngineVersionSetting". Every file-system path a script hands them
// (a file to read, a folder or zip to mount, a folder to pack) goes through the misc library's
// confinement first; a refused path gives the call's failure answer and an error in the log.
void openResourceGroupManagerScriptClass(lua_State* L);
void openResourceMD5MakerScriptClass(lua_State* L);
void openResourceScriptClass(lua_State* L);
void openResourceManagerScriptClass(lua_State* L);
void openZipSystemArchiveScriptClass(lua_State* L);
void openZipResourceManagerScriptClass(lua_State* L);
void openFileResourceManagerScriptClass(lua_State* L);
void openEngineVersionSettingScriptClass(lua_State* L);
}
