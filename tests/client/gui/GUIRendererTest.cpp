// The renderer under the library's system (created over it, the provider, the parser and the
// codec, destroyed before it in every case): what it answers, owns and destroys.
#include "tests/client/gui/GUIRendererTestSupport.h"

#include "client/gui/GUIGeometryBuffer.h"
#include "client/gui/GUITextureTarget.h"

#include <CEGUI/Event.h>
#include <CEGUI/RenderTarget.h>
#include <CEGUI/SubscriberSlot.h>

namespace GUI
{
namespace
{
// CEGUI copies the functor into its subscription, so the count is kept behind a pointer to the
// caller's variable. That variable must outlive the connection. Returning true marks the event as
// handled.
struct AreaChangeCounter
{
    int* count;
    bool operator()(const CEGUI::EventArgs&) const
    {
        ++*count;
        return true;
    }
};
}

TEST_F(GUIRendererTest, TheSystemRunsOverItAndItAnswersItsFixedFacts)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    EXPECT_EQ(CEGUI::System::getSingleton().getRenderer(), &renderer());
    EXPECT_EQ(renderer().getIdentifierString(), "GUI::GUIRenderer");
    EXPECT_EQ(renderer().getDisplayDPI(), CEGUI::Vector2f(96.0f, 96.0f));
    // The size passed to the renderer's constructor in the fixture, not one measured from a
    // surface.
    EXPECT_EQ(renderer().getDisplaySize(), CEGUI::Sizef(800.0f, 600.0f));
    EXPECT_GT(renderer().getMaxTextureSize(), 0u);
    EXPECT_FALSE(renderer().getDefaultRenderTarget().isImageryCache());
}

TEST_F(GUIRendererTest, OwnedObjectsFollowTheirNames)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The cases share one renderer and run in order, so what one leaves behind is there for the
    // next: the first leaves the display at 640 x 480. The texture cases use different names to
    // stay independent of one another.
    struct Case
    {
        const char* what;
        std::function<void(GUIRenderer&)> check;
    };
    const Case cases[] = {
        {"the current display size fires no AreaChanged; a new one fires once and keeps the corner",
         [](GUIRenderer& r) {
             int changes = 0;
             CEGUI::RenderTarget& target = r.getDefaultRenderTarget();
             // Moved off the origin before subscribing, so this change is not counted and a lost
             // corner would show. Resizing to 640 x 480 must then give a right edge of 5 + 640 =
             // 645 and a bottom of 7 + 480 = 487.
             target.setArea(CEGUI::Rectf(5.0f, 7.0f, 10.0f, 10.0f));
             CEGUI::Event::Connection connection =
                 target.subscribeEvent(CEGUI::RenderTarget::EventAreaChanged, AreaChangeCounter{&changes});
             r.setDisplaySize(r.getDisplaySize());
             EXPECT_EQ(changes, 0);
             r.setDisplaySize(CEGUI::Sizef(640.0f, 480.0f));
             EXPECT_EQ(changes, 1);
             EXPECT_EQ(target.getArea(), CEGUI::Rectf(5.0f, 7.0f, 645.0f, 487.0f));
             // The subscriber points at the local counter, so the connection is cut before that
             // goes out of scope.
             connection->disconnect();
         }},
        {"two textures under one name: the second is answered, the first still usable",
         [](GUIRenderer& r) {
             // Sides of 4 and 8 are powers of two already, so the sizes come back unchanged and
             // tell the two textures apart.
             CEGUI::Texture& first = r.createTexture("twice", CEGUI::Sizef(4.0f, 4.0f));
             CEGUI::Texture& second = r.createTexture("twice", CEGUI::Sizef(8.0f, 8.0f));
             EXPECT_TRUE(r.isTextureDefined("twice"));
             EXPECT_EQ(&r.getTexture("twice"), &second);
             EXPECT_EQ(first.getSize(), CEGUI::Sizef(4.0f, 4.0f));
             EXPECT_NE(static_cast<GUITexture&>(first).getTexture(), static_cast<GUITexture&>(second).getTexture());
             // 4 * 4 pixels of 4 bytes make 64. The initializer fills the first pixel and the rest
             // are zero; the contents do not matter, just that the upload reaches the first
             // texture and leaves the second at 8 x 8.
             const std::uint8_t white[64] = {255, 255, 255, 255};
             first.loadFromMemory(white, CEGUI::Sizef(4.0f, 4.0f), CEGUI::Texture::PF_RGBA);
             EXPECT_EQ(second.getSize(), CEGUI::Sizef(8.0f, 8.0f));
             r.destroyTexture("twice");
         }},
        {"destroying a texture destroys what the map holds under its name",
         [](GUIRenderer& r) {
             CEGUI::Texture& first = r.createTexture("held");
             r.createTexture("held");
             // The object passed in is the first one, but the map entry under "held" belongs to
             // the second, and it is that entry which must be gone.
             r.destroyTexture(first);
             EXPECT_FALSE(r.isTextureDefined("held"));
             r.destroyTexture("held"); // nothing left: nothing happens
         }},
        {"an unknown name raises the library's exception with its text",
         [](GUIRenderer& r) {
             try
             {
                 r.getTexture("nowhere");
                 // Reached when the call returns normally. A try block is used instead of
                 // EXPECT_THROW because the message is compared too.
                 ADD_FAILURE() << "no exception";
             }
             catch (const CEGUI::UnknownObjectException& error)
             {
                 EXPECT_EQ(error.getMessage(), "No texture named 'nowhere'.");
             }
         }},
        {"no target texture is left once the texture targets are gone",
         [](GUIRenderer& r) {
             r.createTextureTarget();
             r.createTextureTarget();
             r.destroyAllTextureTargets();
             // The library's own textures stay; none of the targets' does.
             for (int n = 0; n < 1000; ++n)
                 EXPECT_FALSE(r.isTextureDefined(GUITextureTarget::TextureNamePrefix + std::to_string(n)));
         }},
        {"buffers come and go by identity; one it never made is ignored",
         [](GUIRenderer& r) {
             CEGUI::GeometryBuffer& buffer = r.createGeometryBuffer();
             // Lives on the stack and was not made by the renderer. The renderer has to recognise
             // its own buffers by address, since deleting this one would corrupt memory.
             GUIGeometryBuffer stranger;
             r.destroyGeometryBuffer(stranger);
             r.destroyGeometryBuffer(buffer);
             r.destroyTextureTarget(nullptr);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.check(renderer());
    }
}

// The function is static, so this case needs no renderer and has no check for one.
TEST_F(GUIRendererTest, NextPowerOfTwoSizeRaisesEachSide)
{
    struct Case
    {
        CEGUI::Sizef size;
        CEGUI::Sizef expected;
    };
    // Sides that are powers of two stay as they are, 1 included, while 3 becomes 4 and 129 becomes
    // 256. Zero and negative sides become 2. Fractions are dropped first, so 2.5 gives 2, and a
    // huge side stops at 2147483648, which is 2 to the 31st.
    const Case cases[] = {
        {{0.0f, 1.0f}, {2.0f, 1.0f}},     {{3.0f, 100.0f}, {4.0f, 128.0f}},
        {{129.0f, 64.0f}, {256.0f, 64.0f}}, {{-5.0f, 2.5f}, {2.0f, 2.0f}},
        {{1e30f, 4096.0f}, {2147483648.0f, 4096.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size.d_width << " x " << c.size.d_height);
        EXPECT_EQ(GUIRenderer::nextPowerOfTwoSize(c.size), c.expected);
    }
}
}
