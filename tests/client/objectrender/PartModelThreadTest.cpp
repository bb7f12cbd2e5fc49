#include "tests/client/objectrender/PartModelTestSupport.h"

namespace QUADRON
{
// A model destroyed while the stream thread may be processing its create event: the process
// step either finished with it before the destruction or finds it detached.
TEST_F(PartModelTest, AModelDestroyedWhileItsEventIsProcessedIsNeverTouchedAfterwards)
{
    world().meshPartAsyncLoad = true;
    world().meshPartBatch = true;
    AcceptingBatchTarget target;
    writeMesh("race/part.mesh", 64);
    startStreamThread();
    for (int round = 0; round < 300; ++round)
    {
        auto model = std::make_unique<PartModel>("race/part.mesh", PartModel::MeshPartShape, round, 1.0f, 0.0f);
        if (round % 3 == 0)
            std::this_thread::yield();
        model.reset();
        stream->RespondEvents();
    }
    stream->Shutdown();
    EXPECT_EQ(stream->GetRespondCount(), 0);
}
}
