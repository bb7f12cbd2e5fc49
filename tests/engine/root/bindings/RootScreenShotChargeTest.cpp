/*
 * Queues screenshot requests from a script and checks that their native memory counts against the
 * script's limit until they leave the queue. The root is made before its script class is opened,
 * and the script engine is torn down before the root is destroyed.
 */
#include "engine/root/Root.h"
#include "engine/root/bindings/RootScriptClass.h"
#include "ScriptTestSupport.h"
#include "tests/support/StaleTempFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ZEPH
{
namespace
{
constexpr std::size_t Megabyte = std::size_t(1) << 20;

class RootScreenShotCharge : public ScriptTest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_folder = TestSupport::makeTempFolder("pelorin-root-shot-charge-");
        m_pRoot = Singleton<Root>::create();
        m_pRoot->setWriteablePath((m_folder.string() + "/").c_str());
        openRootScriptClass(L);
    }
    void TearDown() override
    {
        // The script side goes first, while the root it was bound to still exists.
        EngineTest::TearDown();
        Singleton<Root>::destroy();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::filesystem::path m_folder;
    Root* m_pRoot = nullptr;
};

// The frame takes the requests a script queues; until then they count against its memory limit,
// so a loop within one frame is refused past it, and the charge goes with the requests.
TEST_F(RootScreenShotCharge, QueuedRequestsStayWithinTheScriptsMemoryLimit)
{
    LUA_REGISTER::ScriptBounds& bounds = engine.bounds();
    ASSERT_EQ(run("root = Root.Instance() name = string.rep('s', 200) .. '.png' "
                  "function queue(count) for i = 1, count do root:pushScreenShotInfo(name, 0, 0) end end"),
              "");
    // Set after the chunk has been loaded, so the full megabyte is left for the queue calls.
    bounds.setMemoryLimit(bounds.bytesInUse() + Megabyte);

    ScriptTest::LogCapture::clear();
    EXPECT_FALSE(engine.callFunction("queue", 1000000));
    EXPECT_TRUE(ScriptTest::LogCapture::anyContains("not enough memory"));
    const std::size_t queued = m_pRoot->getScreenShotInfoSize();
    EXPECT_GT(queued, 0u);
    // With names of at least 200 bytes, at most 1048576 / 200 = 5242 requests fit, far below the
    // million asked for.
    EXPECT_LT(queued * 200, Megabyte);
    EXPECT_GE(bounds.nativeBytesInUse(), queued * 200);

    m_pRoot->clearScreenShotInfo();
    // Clearing and taking must both give the whole charge back; a remainder would slowly use up
    // the script's limit.
    EXPECT_EQ(bounds.nativeBytesInUse(), 0u);
    EXPECT_TRUE(engine.callFunction("queue", 10));
    EXPECT_GT(bounds.nativeBytesInUse(), 0u);
    EXPECT_EQ(m_pRoot->takeScreenShotInfo().size(), 10u);
    EXPECT_EQ(bounds.nativeBytesInUse(), 0u);
}
}
}
