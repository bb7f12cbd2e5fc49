#include "engine/debug/RenderInfo.h"

#include <gtest/gtest.h>

namespace
{
using ZEPH::RenderInfo;

// The counters are process-wide; this one test owns them all.
TEST(RenderInfo, CountersAreMadeOnFirstUseAndListedInNameOrder)
{
    EXPECT_EQ(RenderInfo::toString(), " \n RenderInfo Begin /n");

    EXPECT_EQ(RenderInfo::getAllowCount("Particles"), 1000000);
    RenderInfo::addRenderCount("Actors", 3);
    RenderInfo::addRenderCount("Actors", 4);
    EXPECT_EQ(RenderInfo::getRenderCount("Actors"), 7);
    EXPECT_EQ(RenderInfo::toString(), " \n RenderInfo Begin /nActors: allow: 1000000  render: 7\n"
                                      "Particles: allow: 1000000  render: 0\n");

    RenderInfo::resetRenderCount("Actors");
    EXPECT_EQ(RenderInfo::getRenderCount("Actors"), 0);
    EXPECT_EQ(RenderInfo::getRenderCount("Untouched"), 0);
}
}
