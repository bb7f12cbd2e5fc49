/*
 * Searches a location for its first "g" plus digits and accepts it when there is none, when it
 * equals the game's name, or when both the shared patterns match.
 */
#include "engine/root/GameFilter.h"

namespace ZEPH
{
GameFilter::GameFilter()
    : m_anyGame("g[0-9]+", std::regex::ECMAScript),
      m_sharedGameName("g20[0-1][0-9]", std::regex::ECMAScript),
      m_sharedLocation("g2001_g20[0-1][0-9]", std::regex::ECMAScript)
{
}

bool GameFilter::isLocationUsed(const String& location, const String& gameName) const
{
    std::match_results<String::const_iterator> match;
    if (!std::regex_search(location.begin(), location.end(), match, m_anyGame))
        return true;
    if (match.str() == std::string_view(gameName.data(), gameName.size()))
        return true;
    // For location "g2001_g2012" the first match is "g2001", so game "g2012" is accepted only
    // here.
    return std::regex_search(location.begin(), location.end(), m_sharedLocation) &&
           std::regex_search(gameName.begin(), gameName.end(), m_sharedGameName);
}
}
