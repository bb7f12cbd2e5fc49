/*
 * Changes the static batcher's set of editor parts from Lua and checks the set and its changed
 * flag from C++, with a batcher's tick taking the flag down between steps.
 */
#include "logic/world/AutoStaticBatch.h"
#include "tests/logic/bindings/EngineLogicScriptFixture.h"

namespace
{
class AutoStaticBatchScriptClass : public EngineLogicScriptFixture
{
protected:
    // The parts are static and outlive the script state, so they are reset before another test can
    // see them.
    void TearDown() override { QUADRON::AutoStaticBatch::resetEditorParts(); }
};

TEST_F(AutoStaticBatchScriptClass, ScriptsNameTheEditorPartsBothBatchersShare)
{
    // The id is 2^32 + 5, so a binding that cut it to 32 bits would add part 5 instead.
    EXPECT_EQ(run("AutoStaticBatch.addEditorPart(4294967301)"), "");
    EXPECT_TRUE(QUADRON::AutoStaticBatch::isEditorPart(4294967301));
    EXPECT_TRUE(QUADRON::AutoStaticBatch::getEditorPartsChanged());
    QUADRON::AutoStaticBatch batcher;
    batcher.tick();
    EXPECT_FALSE(QUADRON::AutoStaticBatch::getEditorPartsChanged());
    // Removing a part that is not one changes nothing.
    run("AutoStaticBatch.removeEditorPart(7)");
    EXPECT_FALSE(QUADRON::AutoStaticBatch::getEditorPartsChanged());
    // Adding a part that is one already still has the batches rebuilt.
    run("AutoStaticBatch.addEditorPart(4294967301)");
    EXPECT_TRUE(QUADRON::AutoStaticBatch::getEditorPartsChanged());
    // Lowers the flag again, so that only the removal can have raised it below.
    batcher.tick();
    run("AutoStaticBatch.removeEditorPart(4294967301)");
    EXPECT_FALSE(QUADRON::AutoStaticBatch::isEditorPart(4294967301));
    EXPECT_TRUE(QUADRON::AutoStaticBatch::getEditorPartsChanged());
}
}
