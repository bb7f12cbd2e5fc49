/*
 * Checks the named render counters: a name gets its entry the first time it is used, even by a
 * getter, and toString lists the entries sorted by name. Because the counters are process-wide, a
 * guard object takes them away for the test and puts them back at its end.
 */
#include "engine/debug/RenderInfo.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
using ZEPH::RenderInfo;

// The counters are process-wide: the test has them to itself while it runs.
class OwnCounters
{
public:
    OwnCounters() : m_saved(RenderInfo::takeCounters()) {}
    ~OwnCounters() { RenderInfo::restoreCounters(std::move(m_saved)); }
    // Two copies would both restore in their destructors, the later one overwriting what the
    // earlier had put back.
    OwnCounters(const OwnCounters&) = delete;
    OwnCounters& operator=(const OwnCounters&) = delete;

private:
    RenderInfo::Counters m_saved;
};

TEST(RenderInfo, CountersAreMadeOnFirstUseAndListedInNameOrder)
{
    const OwnCounters own;
    EXPECT_EQ(RenderInfo::toString(), " \n RenderInfo Begin /n");

    // Particles is made before Actors but printed after it, which shows the sorting. Its allowance
    // is the default of a new entry.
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
