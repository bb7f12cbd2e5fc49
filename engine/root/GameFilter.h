#pragma once

#include "engine/memory/String.h"

#include <regex>

namespace ZEPH
{
// Tells whether a resource location of the resource configuration belongs to the running game:
// a location that names a game ("g" and digits) other than this one is skipped, except the
// shared locations "g2001_g20xx" for the games g2000 to g2019.
class GameFilter
{
public:
    GameFilter();

    bool isLocationUsed(const String& location, const String& gameName) const;

private:
    std::regex m_anyGame;
    std::regex m_sharedGameName;
    std::regex m_sharedLocation;
};
}
