#pragma once

#include "engine/memory/String.h"

namespace ZEPH
{
// The folders that the engine root owns and the resource code reads at every call: the game
// folder, the engine's own folder (ending with '/') and the resource cache. The root registers
// itself as the current provider; without one there is no engine root and names stay as given.
class ResourceRootPaths
{
public:
    virtual ~ResourceRootPaths() = default;

    virtual String getGamePath() const = 0;
    // getGamePath() added to the end of text; a provider that keeps the folder adds it uncopied.
    virtual void appendGamePath(String& text) const { text += getGamePath(); }
    virtual String getRootPath() const = 0;
    virtual String getResourceCachePath() const = 0;
    // The folder that holds the game's map package (ending with '/'); empty when unknown.
    virtual String getGamePackagePath() const { return String(); }
    // The folder that the engine lets scripts write into; empty when there is none.
    virtual String getWriteableFolder() const { return String(); }

    static ResourceRootPaths* current() { return s_pCurrent; }
    static void setCurrent(ResourceRootPaths* paths) { s_pCurrent = paths; }

private:
    inline static ResourceRootPaths* s_pCurrent = nullptr;
};
}
