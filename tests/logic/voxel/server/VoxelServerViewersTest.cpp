/*
 * Puts a VoxelServer's viewer registry through its operations and checks which of them take
 * effect, given the server's enabled flag and the editing mode. The fixture installs g_editing as
 * the editing mode query, so a test switches modes by writing one variable between calls. One test
 * walks a table of operation, flag and mode; the other checks that adding a taken id, or naming an
 * unknown one, leaves the registry as it was.
 */
#include "logic/voxel/server/VoxelServer.h"

#include "logic/voxel/VoxelEditingMode.h"

#include <gtest/gtest.h>

namespace QUADRON
{
namespace
{
bool g_editing = false;

class VoxelServerViewers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setVoxelEditingModeQuery([] { return g_editing; });
    }
    void TearDown() override
    {
        // The variable and the query outlive the fixture, so a value left in either would carry
        // over into the next test of the process.
        g_editing = false;
        setVoxelEditingModeQuery(nullptr);
    }
};

TEST_F(VoxelServerViewers, EachOperationOpensOnlyThroughItsGates)
{
    enum Operation
    {
        Add,
        AddAt,
        Remove,
        Distance,
        Position,
        Visuals,
    };
    struct Case
    {
        Operation operation;
        bool enabled;
        bool editing;
        bool changes;
    };
    // Among the enabled rows Add works only with editing off, AddAt only with it on, and the other
    // four in both modes. The disabled rows change nothing.
    const Case cases[] = {
        {Add, true, false, true},        {Add, true, true, false},        {Add, false, false, false},
        {AddAt, true, true, true},       {AddAt, true, false, false},     {AddAt, false, true, false},
        {Remove, true, false, true},     {Remove, true, true, true},      {Remove, false, false, false},
        {Distance, true, false, true},   {Distance, true, true, true},    {Distance, false, false, false},
        {Position, true, false, true},   {Position, true, true, true},    {Position, false, false, false},
        {Visuals, true, false, true},    {Visuals, true, true, true},     {Visuals, false, false, false},
    };
    const ZEPH::Vector3 there(1.0f, 2.0f, 3.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.operation << " enabled " << c.enabled << " editing " << c.editing);
        VoxelServer server(c.enabled);
        // The viewer the changing operations work on, registered through the open gate.
        g_editing = false;
        server.addViewer(5, 9);
        // Switched only after viewer 5 is in: addViewer is turned away while editing, and the rows
        // with editing on would have no viewer to work on.
        g_editing = c.editing;
        const bool registered = server.hasViewer(5);
        EXPECT_EQ(registered, c.enabled);

        switch (c.operation)
        {
        case Add:
            server.addViewer(6, 11);
            EXPECT_EQ(server.hasViewer(6), c.changes);
            if (c.changes)
            {
                // A plain add takes just the id and context; the rest are defaults. AddAt below
                // sets position and distance itself and turns visuals on.
                const VoxelServer::Viewer& viewer = server.getViewers().at(6);
                EXPECT_EQ(viewer.context, 11u);
                EXPECT_EQ(viewer.position, ZEPH::Vector3(0.0f, 0.0f, 0.0f));
                EXPECT_EQ(viewer.viewDistance, 128);
                EXPECT_FALSE(viewer.requiresVisuals);
            }
            break;
        case AddAt:
            server.addViewerAt(6, 11, there, 700);
            EXPECT_EQ(server.hasViewer(6), c.changes);
            if (c.changes)
            {
                const VoxelServer::Viewer& viewer = server.getViewers().at(6);
                EXPECT_EQ(viewer.context, 11u);
                EXPECT_EQ(viewer.position, there);
                EXPECT_EQ(viewer.viewDistance, 700);
                EXPECT_TRUE(viewer.requiresVisuals);
            }
            break;
        case Remove:
            server.removeViewer(5);
            // False in all three rows: removed on the enabled server, never registered on the
            // disabled one.
            EXPECT_EQ(server.hasViewer(5), registered && !c.changes);
            break;
        case Distance:
            server.setViewerDistance(5, 80);
            if (registered)
            {
                EXPECT_EQ(server.getViewers().at(5).viewDistance, c.changes ? 80 : 128);
            }
            break;
        case Position:
            server.setViewerPosition(5, there);
            if (registered)
            {
                EXPECT_EQ(server.getViewers().at(5).position == there, c.changes);
            }
            break;
        case Visuals:
            server.setViewerRequiresVisuals(5, true);
            // Needs no check for registration, as the getter answers false for an unknown id,
            // which is what the disabled row expects.
            EXPECT_EQ(server.getViewerRequiresVisuals(5), c.changes);
            break;
        }
    }
}

TEST_F(VoxelServerViewers, ASecondAddChangesNothingAndUnknownIdsAreIgnored)
{
    VoxelServer server(true);
    server.addViewer(1, 4);
    server.setViewerPosition(1, ZEPH::Vector3(5.0f, 6.0f, 7.0f));
    server.setViewerRequiresVisuals(1, true);
    server.setViewerDistance(1, 80);
    server.addViewer(1, 99);
    // With editing off the mode gate would turn addViewerAt away, and the taken id would not be
    // what is tested.
    g_editing = true;
    server.addViewerAt(1, 98, ZEPH::Vector3(), 700);
    const VoxelServer::Viewer& viewer = server.getViewers().at(1);
    EXPECT_EQ(viewer.context, 4u);
    EXPECT_EQ(viewer.position, ZEPH::Vector3(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(viewer.viewDistance, 80);
    EXPECT_TRUE(viewer.requiresVisuals);

    // Id 2 was never added. The setters must not create an entry for it, so the size below stays
    // 1.
    server.removeViewer(2);
    server.setViewerDistance(2, 1);
    server.setViewerPosition(2, ZEPH::Vector3(1.0f, 1.0f, 1.0f));
    server.setViewerRequiresVisuals(2, true);
    EXPECT_FALSE(server.hasViewer(2));
    EXPECT_FALSE(server.getViewerRequiresVisuals(2));
    EXPECT_EQ(server.getViewers().size(), 1u);
}
}
}
