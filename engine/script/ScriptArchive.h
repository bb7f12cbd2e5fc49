#pragma once

#include "engine/memory/String.h"

namespace LUA_REGISTER
{
// The sources of scripts besides the disk: the game archives of the resource system. The Lua
// engine asks them only for paths it did not find on disk.
class ScriptArchive
{
public:
    virtual ~ScriptArchive() = default;
    // Whether the archives hold the file (the path made relative to the resource root).
    virtual bool contains(const ZEPH::String& path) const = 0;
    // The file's whole text: the resource files first, then the game's packed files; empty when
    // neither has it.
    virtual ZEPH::String readText(const ZEPH::String& path) const = 0;
};
}
