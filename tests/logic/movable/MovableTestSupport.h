/*
 * Turns what happens to a movable node into short strings that tests compare as text. Test nodes
 * subscribe to their own change signals and override the notification hook, and each node appends
 * "name:event" to one list shared through the fixture, so order can be checked across several
 * nodes. The fixture must register the node classes before its base builds the world, and it
 * empties the list after placing a node.
 */
#pragma once

#include "logic/movable/MovableNode.h"
#include "logic/movable/SceneUI.h"
#include "tests/logic/instance/InstanceTestSupport.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace MovableTest
{
using Events = std::vector<std::string>;

inline std::string text(const ZEPH::Vector3& v)
{
    char buffer[96];
    // %g prints 1.0 as "1" but keeps the sign of a negative zero, so expected texts may contain
    // "-0".
    std::snprintf(buffer, sizeof buffer, "(%g %g %g)", v.x, v.y, v.z);
    return buffer;
}

// A node whose movement test answers what the test sets, and which records its
// notifications, its signals and the sizes asked of it, in one ordered list.
class TestNode : public QUADRON::MovableNode
{
public:
    explicit TestNode(const char* name = "node", Events* events = nullptr) : m_pEvents(events)
    {
        setName(name);
        for (const QUADRON::Signal* signal : {&QUADRON::Signals::position, &QUADRON::Signals::rotation,
                                              &QUADRON::Signals::size, &QUADRON::Signals::originSize})
        {
            // args[0] is the value before the change and args[1] the value after it, giving for
            // example "a:position (1 0 0)->(2 0 1)".
            connect(*signal, [this](const ZEPH::String& signalName, const QUADRON::Variant* const* args, std::int32_t) {
                record(std::string(signalName.c_str()) + " " + text(args[0]->getVector3()) + "->" +
                       text(args[1]->getVector3()));
            });
        }
    }

    QUADRON::SweepResult sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) override { return sweepAnswer; }

    void notification(std::int32_t code, bool reversed) override
    {
        // The base runs first, so a signal it emits while handling the code is listed before the
        // code itself.
        MovableNode::notification(code, reversed);
        record("n" + std::to_string(code));
    }

    void setSize(const ZEPH::Vector3& size) override
    {
        requestedSize = size;
        MovableNode::setSize(size);
    }

    void onSelectableChanged() override { ++selectableChanges; }

    QUADRON::SweepResult sweepAnswer;
    std::optional<ZEPH::Vector3> requestedSize;
    int selectableChanges = 0;

private:
    void record(const std::string& event)
    {
        if (m_pEvents != nullptr)
            m_pEvents->push_back(std::string(getName().c_str()) + ":" + event);
    }

    Events* m_pEvents;
};

class MovableFixture : public InstanceTest::InstanceFixture
{
protected:
    void SetUp() override
    {
        // Before the world, whose script engine runs the script-class entries.
        QUADRON::MovableNode::registerClass();
        QUADRON::SceneUI::registerClass();
        InstanceFixture::SetUp();
    }

    TestNode* node(const char* name = "node") { return make<TestNode>(name, &events); }

    TestNode* nodeAt(const char* name, const ZEPH::Vector3& position, QUADRON::Instance* parent = nullptr)
    {
        TestNode* made = node(name);
        made->setPosition(position);
        if (parent != nullptr)
            made->setParent(parent);
        // Placing and parenting a node record events too; dropping them leaves a test with the
        // events of its own action.
        events.clear();
        return made;
    }

    Events events;
};

MATCHER_P(NearVector, expected, text(expected))
{
    // The comparison is strict on each component, so a NaN never matches.
    return std::fabs(arg.x - expected.x) < 1e-4f && std::fabs(arg.y - expected.y) < 1e-4f &&
           std::fabs(arg.z - expected.z) < 1e-4f;
}
}
