#include "engine/root/GameFilter.h"

#include <gtest/gtest.h>

namespace ZEPH
{
TEST(GameFilter, LocationsOfTheRunningGame)
{
    struct Case
    {
        const char* location;
        const char* game;
        bool used;
    };
    const Case cases[] = {
        {"res/g1002/models", "g1001", false},
        {"res/g1001/models", "g1001", true},
        {"res/common", "g1001", true},
        {"res/g2001_g2005", "g2003", true},  // shared location of the g20xx games
        {"res/g2001_g2005", "g1001", false}, // not a g20xx game
        {"res/g2001_g2005", "g2001", true},  // the first match is the game itself
        {"res/g2002", "g2003", false},       // a g20xx game, but no shared location
        {"res/g10011", "g1001", false},      // the whole digit run is the game's name
        {"Media/gui", "g1001", true},        // "g" without digits names no game
    };
    const GameFilter filter;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.location) + " in " + c.game);
        EXPECT_EQ(filter.isLocationUsed(c.location, c.game), c.used);
    }
}
}
