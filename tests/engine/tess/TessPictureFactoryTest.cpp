// Block pictures: what the picture factory draws into its texture, against the camera model of
// tess_picture_model.py, and what it leaves behind.
#include "TessPassesFixture.h"
#include "tests/support/ModelCases.h"

#include "engine/render/Viewport.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/scene/Camera.h"
#include "engine/stream/Buffer.h"
#include "engine/tess/TessPictureFactory.h"
#include "engine/tesspass/TessRenderables.h"

#include <algorithm>
#include <array>
#include <deque>
#include <cmath>
#include <sstream>

namespace ZEPH
{
namespace
{
// Renders pictures through the factory and checks their pixels, their texture properties and the
// GL state left behind. Model records become quads and a camera, renderPicture draws them, and the
// texture is read back as bytes to be compared. The fixture holds the factory pointer, the quads
// and the camera, and sets the pointer only when there is a renderer, so each test checks for one
// first. Pictures the factory creates belong to the test, while one passed in keeps its owner.
struct PictureCase
{
    std::string label;
    Vector3 camera;
    float fov = 0.0f;
    float quad[5] = {};
    std::array<int, 4> expected = {};
};

// A "case" record opens a new entry and the records after it fill that entry, so the order of
// lines in the model's output matters. Records ahead of the first case are dropped, since there is
// no entry to take them.
std::vector<PictureCase> readPictureCases()
{
    std::vector<PictureCase> cases;
    TestSupport::readModelRecords(PELORIN_TESS_PICTURE_CASES,
                                  [&cases](const std::string& key, std::istringstream& fields) {
                                      if (key == "case")
                                          fields >> cases.emplace_back().label;
                                      if (key == "case" || cases.empty())
                                          return;
                                      PictureCase& c = cases.back();
                                      if (key == "camera")
                                          fields >> c.camera.x >> c.camera.y >> c.camera.z >> c.fov;
                                      else if (key == "quad")
                                          for (float& value : c.quad)
                                              fields >> value;
                                      else if (key == "expect")
                                          for (int& value : c.expected)
                                              fields >> value;
                                  });
    return cases;
}

// A drawable that notes it was drawn.
class NotingDrawable : public Renderable
{
public:
    NotingDrawable() : Renderable(nullptr) {}
    void render(Renderer&) override { ++drawn; }
    int drawn = 0;
};

class TessPictureFactoryTest : public TessPassesTest
{
protected:
    void SetUp() override
    {
        TessPassesTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        // The factory is reached through the render queues, so they have to be initialised before
        // the pointer is read.
        m_pTess->initRenderQueues();
        m_pFactory = m_pTess->getRenderQueues().pictureFactory;
        m_pTexture = texture({0xFFFFFFFF});
    }

    // One quad of one colour at depth z, corners counter-clockwise from (x0, y0).
    StandardRenderable& quad(float x0, float y0, float x1, float y1, float z, std::uint32_t rgba)
    {
        VertexWriter writer;
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        // Vertex layout is position, packed colour, then UV. All four corners share the UV (0.5,
        // 0.5), so the texture adds no variation across the quad.
        for (const auto& corner : corners)
            writer.floats({corner[0], corner[1], z}).rgba(rgba).floats({0.5f, 0.5f});
        // A deque keeps references to its elements valid when it grows at the end, so a quad
        // returned earlier stays usable after later calls.
        StandardRenderable& made = m_quads.emplace_back();
        made.quadCount = 1;
        made.vertexBuffer = vertexBuffer(writer.bytes());
        made.indexBuffer = m_pTess->getQuadIndexBuffer();
        made.texture = m_pTexture;
        return made;
    }

    // A camera of the test's own: the engine's active camera outlives the test and would carry
    // this position into the next one.
    Camera& cameraAt(const Vector3& position, float fov)
    {
        Camera& camera = m_camera;
        // Square, to match the 128 by 128 picture.
        camera.setAspectRatio(1.0f);
        // With the camera at z = 4 looking down -z, these clip planes keep depths from z = 3.5 to
        // z = -96.
        camera.setNearClip(0.5f);
        camera.setFarClip(100.0f);
        camera.setFov(fov);
        camera.setPosition(position);
        camera.setDirection(Vector3(0.0f, 0.0f, -1.0f));
        camera.update();
        return camera;
    }

    static std::vector<std::uint8_t> pixels(Texture* picture)
    {
        // The buffer is local, so its bytes are copied out before it goes.
        Buffer read;
        EXPECT_TRUE(picture->readBackPixels(read));
        return std::vector<std::uint8_t>(read.getData(), read.getData() + read.getSize());
    }

    TessPictureFactory* m_pFactory = nullptr;
    std::deque<StandardRenderable> m_quads;
    Camera m_camera{Camera::Perspective, false};
};
}

TEST_F(TessPictureFactoryTest, AnEmptyListGivesANewTransparentPictureAndStillDrawsTheDrawables)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    ASSERT_NE(m_pFactory, nullptr);
    EXPECT_EQ(m_pFactory->getShaderProgram(), programs().findShaderProgram("mcStandard"));
    NotingDrawable drawable;
    // A null last argument makes the factory create the texture, and the unique_ptr takes
    // ownership of it.
    std::unique_ptr<Texture> picture(m_pFactory->renderPicture({}, {&drawable}, cameraAt({0, 0, 4}, 1.0f), nullptr));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getWidth(), 128u);
    EXPECT_EQ(picture->getHeight(), 128u);
    EXPECT_EQ(picture->getFormat(), PF_RGBA8_UNORM);
    EXPECT_EQ(drawable.drawn, 1);
    const std::vector<std::uint8_t> drawn = pixels(picture.get());
    // Four bytes a pixel without row padding: 128 * 128 * 4 = 65536.
    ASSERT_EQ(drawn.size(), 128u * 128 * 4);
    // Every byte has to be zero, colour as well as alpha.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 0), std::ptrdiff_t(drawn.size()));
}

TEST_F(TessPictureFactoryTest, AQuadLandsWhereTheCameraModelPutsIt)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const std::vector<PictureCase> cases = readPictureCases();
    // Without this count an unread case file would leave the loop empty and the test would pass
    // unchecked.
    ASSERT_EQ(cases.size(), 2u);
    Buffer none;
    // Both cases draw into this one texture, so red left from the first case would widen the
    // second one's box if the picture were not cleared.
    std::unique_ptr<Texture> given(m_pRenderer->createTexture2D(PF_RGBA8_UNORM, 44, 128, 128, 0, none));
    for (const PictureCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        StandardRenderable& red = quad(c.quad[0], c.quad[1], c.quad[2], c.quad[3], c.quad[4], 0xFF0000FFu);
        // Nothing is set on this renderable. It stands ahead of the red quad, so the factory has
        // to get past it and still draw the next entry.
        StandardRenderable empty;
        // A plain pointer, because the result should be the texture that "given" already owns; a
        // second owner would delete it twice.
        Texture* picture = m_pFactory->renderPicture({&empty, &red}, {}, cameraAt(c.camera, c.fov), given.get());
        EXPECT_EQ(picture, given.get());
        const std::vector<std::uint8_t> drawn = pixels(picture);
        // Order is min x, min y, max x, max y. The box starts inside out, so the first red pixel
        // sets all four bounds: a hit at (40, 50) gives 40, 50, 40, 50. With no red pixel it stays
        // 128, 128, -1, -1.
        std::array<int, 4> box = {128, 128, -1, -1};
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
            {
                // Rows follow each other at 128 pixels, so pixel (3, 2) starts at byte (2 * 128 +
                // 3) * 4 = 1036.
                const std::uint8_t* p = &drawn[std::size_t(y * 128 + x) * 4];
                if (p[0] == 255 && p[1] == 0 && p[2] == 0 && p[3] == 255)
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
                else
                    EXPECT_EQ(p[3], 0) << x << ", " << y << " neither red nor cleared";
            }
        // Bounds are inclusive pixel indices, and each may be off by one pixel from the model.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(box[i], c.expected[i], 1) << "bound " << i;
    }
}

TEST_F(TessPictureFactoryTest, TheTargetAndViewportAreThoseBeforeThePicture)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Camera& camera = cameraAt({0, 0, 4}, 1.0f);
    const auto viewport = [] {
        GLint values[4] = {};
        glGetIntegerv(GL_VIEWPORT, values);
        return std::vector<GLint>(values, values + 4);
    };
    const auto frameBuffer = [] {
        GLint name = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
        return name;
    };
    // Outside any target: the renderer's frame buffer and default viewport.
    Viewport* screen = m_pRenderer->getDefaultViewport();
    ASSERT_NE(screen, nullptr);
    // Puts a known viewport in place before the values to compare with are recorded.
    m_pRenderer->setViewport(screen);
    const std::vector<GLint> before = viewport();
    const GLint boundBefore = frameBuffer();
    std::unique_ptr<Texture> first(m_pFactory->renderPicture({}, {}, camera, nullptr));
    EXPECT_EQ(viewport(), before);
    EXPECT_EQ(frameBuffer(), boundBefore);

    RenderTargetManager& targets = *m_pRenderer->getRenderTargetManager();
    constexpr std::uint32_t kTarget = 26;
    ASSERT_NE(targets.createRenderTarget(kTarget, RTCF_Fixed, 40.0f, 20.0f, 1, PF_RGBA8_UNORM, PF_UNKNOWN, PF_UNKNOWN,
                                         PF_UNKNOWN, false, false, false, false, false),
              nullptr);
    ASSERT_TRUE(targets.beginRenderTarget(kTarget, false, Color(), false, 1.0f, false, 0));
    // The GL name is asked for after the target has begun, as kTarget is the manager's own id and
    // not a GL name.
    const GLint target = frameBuffer();
    std::unique_ptr<Texture> second(m_pFactory->renderPicture({}, {}, camera, nullptr));
    EXPECT_EQ(targets.getCurrentTarget(), kTarget);
    EXPECT_EQ(frameBuffer(), target);
    // The target's 40 by 20 differs from the picture's 128 by 128, so a viewport left over from
    // the picture would show here.
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 40, 20}));
    // The target is ended before it is destroyed, so it is no longer the current one by then.
    targets.endRenderTarget(kTarget);
    targets.destroyRenderTarget(kTarget);
}
}
