// The picture factory holds the renderer's frame mutex for the whole picture: another thread
// that takes it waits until the picture is done.
#include "TessPassesFixture.h"

#include "engine/scene/Camera.h"
#include "engine/tess/TessPictureFactory.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace ZEPH
{
namespace
{
// While drawn, starts a thread that takes the frame mutex, and notes whether it got it before
// the draw ended.
class RacingDrawable : public Renderable
{
public:
    explicit RacingDrawable(std::mutex& frame) : Renderable(nullptr), m_frame(frame) {}
    ~RacingDrawable() override
    {
        if (racer.joinable())
            racer.join();
    }
    void render(Renderer&) override
    {
        racer = std::thread([this] {
            std::lock_guard<std::mutex> taken(m_frame);
            acquired = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        acquiredDuringPicture = acquired.load();
    }

    std::thread racer;
    std::atomic<bool> acquired{false};
    bool acquiredDuringPicture = true;

private:
    std::mutex& m_frame;
};

using TessPictureFactoryThreadTest = TessPassesTest;
}

TEST_F(TessPictureFactoryThreadTest, AnotherThreadTakingTheFrameMutexWaitsForThePicture)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_pTess->initRenderQueues();
    RacingDrawable drawable(m_pRenderer->getFrameMutex());
    std::unique_ptr<Texture> picture(m_pTess->getRenderQueues().pictureFactory->renderPicture(
        {}, {&drawable}, *Camera::getActiveCamera(), nullptr));
    ASSERT_NE(picture, nullptr);
    drawable.racer.join();
    EXPECT_FALSE(drawable.acquiredDuringPicture);
    EXPECT_TRUE(drawable.acquired);
}
}
