#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
#include "logic/world/BasePart.h"
#include "tests/logic/instance/InstanceTestSupport.h"
#include "tests/support/DescendingAddresses.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace InstanceTest
{
namespace
{
// The plainest concrete part: it never sweeps into anything.
class TouchPart : public QUADRON::BasePart
{
public:
    QUADRON::SweepResult sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) override { return {}; }

protected:
    void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) override { shape = nullptr; }
};

// A part that sits below, in memory, every part of its kind made before it.
class DescendingPart : public TouchPart, public TestSupport::DescendingAddresses<DescendingPart, 4096>
{
    using Slots = TestSupport::DescendingAddresses<DescendingPart, 4096>;

public:
    using Slots::operator new;
    using Slots::operator delete;
};

// A part in the scene that logs its touch signals as "begin part B", "end entity E".
class TouchFixture : public InstanceFixture
{
protected:
    void SetUp() override
    {
        InstanceFixture::SetUp();
        scene = std::make_unique<QUADRON::Scene>(1, nullptr, world.get());
        watched = addPart("P");
        watch(watched, "");
    }
    // Logs the part's touch signals, each after the given label.
    void watch(QUADRON::BasePart* part, const std::string& label)
    {
        part->setCheckTouchEvent(true);
        for (const auto& [signal, text] : {std::pair{&QUADRON::Signals::part_touch_part_begin, "begin part "},
                                           std::pair{&QUADRON::Signals::part_touch_part_end, "end part "},
                                           std::pair{&QUADRON::Signals::part_touch_entity_begin, "begin entity "},
                                           std::pair{&QUADRON::Signals::part_touch_entity_end, "end entity "}})
        {
            const std::string prefix = label + text;
            part->connect(*signal, [this, prefix](const ZEPH::String&, const QUADRON::Variant* const* args, std::int32_t) {
                signals.push_back(prefix + args[0]->getInstance()->getName().c_str());
            });
        }
    }
    void TearDown() override
    {
        scene.reset();
        InstanceFixture::TearDown();
    }

    QUADRON::BasePart* addPart(const char* name)
    {
        QUADRON::BasePart* part = make<TouchPart>();
        part->setName(name);
        part->setParent(scene->getRoot());
        return part;
    }
    QUADRON::Instance* addEntity(const char* name)
    {
        QUADRON::Instance* entity = make<QUADRON::Instance>();
        entity->setName(name);
        entity->setParent(scene->getRoot());
        return entity;
    }
    std::vector<std::string> check()
    {
        signals.clear();
        scene->lateTick();
        return signals;
    }

    std::unique_ptr<QUADRON::Scene> scene;
    QUADRON::BasePart* watched = nullptr;
    std::vector<std::string> signals;
};

using Strings = std::vector<std::string>;

TEST_F(TouchFixture, TouchesBeginOnceEndAtTheNextCheckAndNeverForADeletedNode)
{
    QUADRON::BasePart* part = addPart("B");
    QUADRON::Instance* entity = addEntity("E");
    watched->addTouchingNode(part);
    watched->addTouchingNode(entity);
    watched->addTouchingNode(part); // a second contact of one pair in the same step
    EXPECT_TRUE(scene->hasTouchPart(watched));
    EXPECT_EQ(check(), (Strings{"begin part B", "begin entity E"}));

    // Both still touching: recorded again before the check, nothing is raised.
    watched->addTouchingNode(part);
    watched->addTouchingNode(entity);
    EXPECT_EQ(check(), Strings{});

    // The entity stops touching; the part keeps touching, then is deleted before the check.
    watched->addTouchingNode(part);
    EXPECT_EQ(check(), Strings{"end entity E"});
    part->destroy();
    sceneManager.processRemoveList();
    EXPECT_EQ(check(), Strings{});
    EXPECT_TRUE(watched->getPreviousTouches().empty());
    // The part stays watched after its touches end.
    EXPECT_TRUE(scene->hasTouchPart(watched));
}

// The signals follow the order the nodes were made in, not where they sit in memory (which
// changes from run to run), nor the order their contacts came in.
TEST_F(TouchFixture, TouchSignalsFollowTheOrderTheNodesWereMadeIn)
{
    std::vector<QUADRON::BasePart*> parts;
    for (const char* name : {"B1", "B2", "B3"})
    {
        parts.push_back(make<DescendingPart>());
        parts.back()->setName(name);
        parts.back()->setParent(scene->getRoot());
    }
    ASSERT_TRUE(std::is_sorted(parts.rbegin(), parts.rend(), std::less<>()));
    for (QUADRON::BasePart* part : {parts[1], parts[2], parts[0]})
        watched->addTouchingNode(part);
    EXPECT_EQ(check(), (Strings{"begin part B1", "begin part B2", "begin part B3"}));
    EXPECT_EQ(check(), (Strings{"end part B1", "end part B2", "end part B3"}));
}

// The scene asks its touching parts in the order they were made in, not in pointer order.
TEST_F(TouchFixture, PartsRaiseTheirSignalsInTheOrderTheyWereMadeIn)
{
    QUADRON::BasePart* first = make<DescendingPart>();
    QUADRON::BasePart* second = make<DescendingPart>();
    ASSERT_LT(second, first);
    QUADRON::BasePart* touched = addPart("B");
    for (const auto& [part, label] : {std::pair{first, "first "}, std::pair{second, "second "}})
    {
        part->setParent(scene->getRoot());
        watch(part, label);
    }
    second->addTouchingNode(touched);
    first->addTouchingNode(touched);
    watched->addTouchingNode(touched);
    EXPECT_EQ(check(), (Strings{"begin part B", "first begin part B", "second begin part B"}));
}

TEST_F(TouchFixture, ANodeDeletedBeforeTheCheckRaisesNoBegin)
{
    QUADRON::BasePart* part = addPart("B");
    watched->addTouchingNode(part);
    part->destroy();
    sceneManager.processRemoveList();
    EXPECT_EQ(check(), Strings{});
    EXPECT_TRUE(watched->getPreviousTouches().empty());
}

TEST_F(TouchFixture, APartLeavingTheSceneLeavesTheTouchSet)
{
    QUADRON::Instance* entity = addEntity("E");
    watched->addTouchingNode(entity);
    ASSERT_TRUE(scene->hasTouchPart(watched));
    watched->destroy();
    EXPECT_FALSE(scene->hasTouchPart(watched));
    // Deleted now: a check that still held it would read freed memory.
    sceneManager.processRemoveList();
    EXPECT_EQ(check(), Strings{});
}

TEST_F(TouchFixture, OnlyAPartThatChecksTouchesRecordsThem)
{
    QUADRON::BasePart* quiet = addPart("Q");
    quiet->addTouchingNode(watched);
    EXPECT_TRUE(quiet->getCurrentTouches().empty());
    EXPECT_FALSE(scene->hasTouchPart(quiet));
}
}
}
