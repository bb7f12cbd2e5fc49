#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
#include "logic/world/BasePart.h"
#include "tests/logic/instance/InstanceTestSupport.h"

#include <algorithm>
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

// A part in the scene that logs its touch signals as "begin part B", "end entity E".
class TouchFixture : public InstanceFixture
{
protected:
    void SetUp() override
    {
        InstanceFixture::SetUp();
        scene = std::make_unique<QUADRON::Scene>(1, nullptr, world.get());
        watched = addPart("P");
        watched->setCheckTouchEvent(true);
        for (const auto& [signal, text] : {std::pair{&QUADRON::Signals::part_touch_part_begin, "begin part "},
                                           std::pair{&QUADRON::Signals::part_touch_part_end, "end part "},
                                           std::pair{&QUADRON::Signals::part_touch_entity_begin, "begin entity "},
                                           std::pair{&QUADRON::Signals::part_touch_entity_end, "end entity "}})
        {
            const std::string prefix = text;
            watched->connect(*signal, [this, prefix](const ZEPH::String&, const QUADRON::Variant* const* args, std::int32_t) {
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

// Nodes are kept in pointer order, so the order between two begins is not fixed.
Strings sorted(Strings values)
{
    std::sort(values.begin(), values.end());
    return values;
}

TEST_F(TouchFixture, TouchesBeginOnceEndAtTheNextCheckAndNeverForADeletedNode)
{
    QUADRON::BasePart* part = addPart("B");
    QUADRON::Instance* entity = addEntity("E");
    watched->addTouchingNode(part);
    watched->addTouchingNode(entity);
    watched->addTouchingNode(part); // a second contact of one pair in the same step
    EXPECT_TRUE(scene->hasTouchPart(watched));
    EXPECT_EQ(sorted(check()), (Strings{"begin entity E", "begin part B"}));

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
