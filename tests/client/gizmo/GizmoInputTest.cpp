/*
 * Sends touch and mouse events through an input system in which the gizmo input stands ahead of a
 * handler that records what still reaches it. The fixture creates the singleton system with both
 * handlers, and send turns a table row into a real input object and returns whether the chain
 * stopped. The first test runs whole drags and compares the stopped events, the recorded ones and
 * the gizmo's position. The second looks only at what attachNode hands to the gizmo.
 */
#include "client/gizmo/GizmoInput.h"
#include "client/input/InputSystem.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "tests/engine/gizmo/GizmoTestCamera.h"
#include "tests/support/CurrentTestCamera.h"
#include "tests/engine/gizmo/GizmoTestKind2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ActorGizmoInput
{
using QUADRON::MouseInput;
using QUADRON::TouchScreenInput;
using ZEPH::Vector2;

// Stands for every handler after the gizmo input: counts what reaches it.
class LaterHandlers : public QUADRON::InputHandler
{
public:
    bool handleTouch(TouchScreenInput& input) override
    {
        seen.push_back("touch:" + std::to_string(input.subtype));
        // Both handlers return false, so a true from send can only come from the gizmo input.
        return false;
    }
    bool handleMouse(MouseInput& input) override
    {
        seen.push_back("mouse:" + std::to_string(input.subtype));
        return false;
    }
    std::vector<std::string> seen;
};

// NoNode sets a gizmo but never attaches a node, which must behave like having no gizmo at all.
enum class Binding
{
    NoGizmo,
    NoNode,
    Bound,
};

struct Event
{
    bool mouse;
    std::int32_t subtype;
    Vector2 at;
};

struct Case
{
    const char* name;
    Binding binding;
    std::vector<Event> events;
    // Per event: whether the chain stopped at the gizmo input.
    std::vector<bool> consumed;
    // Whether the drag moved the gizmo off the origin.
    bool moved;
};

// kRight lies 360 pixels to the right of kOnHandle on the same row, so a drag between them has no
// vertical part.
constexpr Vector2 kOnHandle{640.0f, 360.0f};
constexpr Vector2 kOffHandle{100.0f, 100.0f};
constexpr Vector2 kRight{1000.0f, 360.0f};

Event touch(std::int32_t subtype, Vector2 at) { return {false, subtype, at}; }
Event mouse(std::int32_t subtype, Vector2 at) { return {true, subtype, at}; }

class GizmoInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestSupport::lookDownMinusZ(*m_camera);
        m_system = ZEPH::Singleton<QUADRON::InputSystem>::create();
        // The counts in the first test hold only while 900 puts the witness behind
        // GizmoInput::Priority; ahead of it, the witness would also record the consumed events.
        m_system->addHandler(m_input, ZEPH::GizmoInput::Priority);
        m_system->addHandler(m_witness, 900.0f);
    }
    void TearDown() override
    {
        // The handlers are shared pointers of the fixture, so they outlive the system destroyed
        // here, and the next test creates a new one.
        ZEPH::Singleton<QUADRON::InputSystem>::destroy();
    }

    bool send(const Event& event)
    {
        if (event.mouse)
        {
            MouseInput input;
            input.subtype = event.subtype;
            input.position = event.at;
            return m_system->handleEvent(input);
        }
        TouchScreenInput input;
        input.subtype = event.subtype;
        // A single touch point whose first field stays 0, so all the steps of a drag share it.
        input.touches.push_back({0, event.at});
        return m_system->handleEvent(input);
    }

    TestSupport::CurrentTestCamera m_camera{ZEPH::Camera::Perspective, false};
    QUADRON::InputSystem* m_system = nullptr;
    std::shared_ptr<ZEPH::GizmoInput> m_input = std::make_shared<ZEPH::GizmoInput>();
    std::shared_ptr<LaterHandlers> m_witness = std::make_shared<LaterHandlers>();
};

TEST_F(GizmoInputTest, TouchesAndMouseReachTheBoundGizmoAndOnlyDragTouchesStopTheChain)
{
    // In these rows touch 1 begins, 3 moves, 2 ends and 4 cancels; the left button goes 1, 7, 2
    // and the right one 3, 7, 4. An ending touch is passed on even after a drag, and mouse events
    // are passed on although they do move the gizmo.
    const Case cases[] = {
        {"no gizmo",
         Binding::NoGizmo,
         {touch(1, kOnHandle), touch(3, kRight), touch(2, kRight), mouse(1, kOnHandle), mouse(7, kRight)},
         {false, false, false, false, false},
         false},
        {"a gizmo without a node",
         Binding::NoNode,
         {touch(1, kOnHandle), touch(3, kRight), touch(2, kRight), mouse(1, kOnHandle), mouse(7, kRight)},
         {false, false, false, false, false},
         false},
        {"a touch on a handle", Binding::Bound, {touch(1, kOnHandle), touch(3, kRight), touch(2, kRight)},
         {true, true, false}, true},
        {"a touch off every handle", Binding::Bound, {touch(1, kOffHandle), touch(3, kRight), touch(2, kRight)},
         {false, false, false}, false},
        {"a cancel leaves the drag running",
         Binding::Bound,
         {touch(1, kOnHandle), touch(4, kOnHandle), touch(3, kRight), touch(2, kRight)},
         {true, false, true, false},
         true},
        {"a left-button drag", Binding::Bound, {mouse(1, kOnHandle), mouse(7, kRight), mouse(2, kRight)},
         {false, false, false}, true},
        {"a right-button drag", Binding::Bound, {mouse(3, kOnHandle), mouse(7, kRight), mouse(4, kRight)},
         {false, false, false}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new gizmo and node for each case, so no position or drag carries over from the row
        // before.
        TestSupport::GizmoTestKind2 gizmo;
        ZEPH::SceneNode node;
        m_input->setGizmo(c.binding == Binding::NoGizmo ? nullptr : &gizmo);
        if (c.binding == Binding::Bound)
            m_input->attachNode(&node, false, false);
        m_witness->seen.clear();
        std::size_t passed = 0;
        for (std::size_t i = 0; i < c.events.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(send(c.events[i]), c.consumed[i]);
            // Counts from the expected flags, not from what send returned: the flags true, true,
            // false give one event for the witness.
            passed += c.consumed[i] ? 0 : 1;
        }
        EXPECT_EQ(m_witness->seen.size(), passed) << "every event not consumed reaches the later handlers";
        EXPECT_EQ(gizmo.getPosition().x > 1.0f, c.moved);
        EXPECT_FALSE(gizmo.isDragging()) << "every case ends its drag";
        if (c.binding != Binding::Bound)
        {
            EXPECT_EQ(gizmo.picks, 0) << "an unbound gizmo is never asked";
        }
        // The input lives as long as the fixture but the gizmo only for this pass of the loop, so
        // the pointer is cleared before the gizmo goes.
        m_input->setGizmo(nullptr);
    }
}

TEST_F(GizmoInputTest, AttachNodeBindsTheGizmoAtTheNodesWorldPosition)
{
    ZEPH::SceneNode node;
    node.setLocalPosition({3.0f, 2.0f, 1.0f});
    EXPECT_EQ(m_input->attachNode(&node, true, true), nullptr) << "nothing without a gizmo";

    TestSupport::GizmoTestKind2 gizmo;
    m_input->setGizmo(&gizmo);
    EXPECT_EQ(m_input->attachNode(&node, true, true), &gizmo);
    EXPECT_EQ(gizmo.getNode(), &node);
    EXPECT_EQ(gizmo.getPosition(), ZEPH::Vector3(3.0f, 2.0f, 1.0f)) << "the node brought up to date first";
    EXPECT_TRUE(gizmo.getUseNodeOrientation());
    EXPECT_TRUE(gizmo.getUniformScale());
    // Attaching again with false must clear both flags, not merely leave them as they were set.
    m_input->attachNode(&node, false, false);
    EXPECT_FALSE(gizmo.getUseNodeOrientation());
    EXPECT_FALSE(gizmo.getUniformScale());
}
}
