// What the first and second passes draw, against their model (tess_pass_model.py): sections at
// their own origins, and a translucent section blended over a solid one.
#include "TessPassesFixture.h"
#include "tests/support/ModelCases.h"

#include "engine/render/ShaderProgram.h"
#include "engine/scene/SceneNode.h"
#include "engine/tess/TessObjectSky.h"
#include "engine/stream/Buffer.h"
#include "engine/tesspass/TessRenderable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
struct PassSection
{
    std::int32_t kind = 0;
    Vector3 origin;
    std::uint32_t textureWidth = 0;
    std::uint32_t textureHeight = 0;
    std::vector<std::uint8_t> texture;
    std::vector<std::uint8_t> quad;
};

struct PassCase
{
    std::string label;
    Matrix4 matrix;
    std::vector<std::uint8_t> clear;
    std::vector<PassSection> sections;
    std::vector<std::uint8_t> expected;
};

std::vector<PassCase> readPassCases()
{
    std::vector<PassCase> cases;
    TestSupport::readModelRecords(PELORIN_TESS_PASS_CASES, [&cases](const std::string& key, std::istringstream& fields) {
        if (key == "case")
            fields >> cases.emplace_back().label;
        if (key == "case" || cases.empty())
            return;
        PassCase& c = cases.back();
        std::string text;
        if (key == "matrix")
        {
            for (float& value : c.matrix.m)
                fields >> value;
        }
        else if (key == "clear" && fields >> text)
        {
            c.clear = TestSupport::bytesOfHex(text);
        }
        else if (key == "section")
        {
            PassSection& s = c.sections.emplace_back();
            std::string quad;
            fields >> s.kind >> s.origin.x >> s.origin.y >> s.origin.z >> s.textureWidth >> s.textureHeight >> text >>
                quad;
            s.texture = TestSupport::bytesOfHex(text);
            s.quad = TestSupport::bytesOfHex(quad);
        }
        else if (key == "expect" && fields >> text)
        {
            c.expected = TestSupport::bytesOfHex(text);
        }
    });
    return cases;
}

class TessPassPictureTest : public TessPassesTest
{
protected:
    // An atlas texture with its mip levels, as block textures come.
    Texture* atlas(const PassSection& s)
    {
        Buffer data(static_cast<std::uint32_t>(s.texture.size()));
        // The device takes RGBA8 bytes blue first, as the image decoder gives them.
        for (std::size_t i = 0; i < s.texture.size(); i += 4)
        {
            const std::uint8_t rgba[4] = {s.texture[i + 2], s.texture[i + 1], s.texture[i], s.texture[i + 3]};
            std::memcpy(data.getData() + i, rgba, 4);
        }
        m_textures.emplace_back(
            m_pRenderer->createTexture2D(PF_RGBA8_UNORM, 6, s.textureWidth, s.textureHeight, 1, data));
        Texture* made = m_textures.back().get();
        glBindTexture(GL_TEXTURE_2D, made->getDeviceName());
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        made->addRef();
        return made;
    }

    TessRenderable& sectionOf(const PassSection& s)
    {
        auto& renderable = *m_sections.emplace_back(std::make_unique<TessRenderable>());
        renderable.setMaxQuads(1);
        renderable.beginPolygon();
        renderable.addQuads(1, s.quad.data(), false);
        renderable.endPolygon();
        renderable.setLevel(0);
        renderable.setIndexBuffer(m_pTess->getQuadIndexBuffer());
        renderable.setTexture(atlas(s), s.kind);
        renderable.setOrigin(s.origin);
        return renderable;
    }

    // The atlas form of the block programs, as under GL ES 2, or (off) the programs' own macros
    // again.
    void useAtlasPrograms(bool on)
    {
        if (on)
            m_pRoot->getRenderSettings().world().glesVersion = 2;
        for (const char* name : {"Tess_Solid_low", "Tess_Transparent_UV_Anim_low"})
        {
            ShaderProgram* program = programs().findShaderProgram(name);
            ASSERT_NE(program, nullptr);
            if (!on)
            {
                program->removeMacro("ENGINE_GLES_VERSION");
                continue;
            }
            program->setMacro("ENGINE_GLES_VERSION", 2);
            ASSERT_TRUE(program->bind());
        }
    }

    // The case's three passes on a cleared frame; the sections are queued afresh, as each frame
    // queues them.
    std::vector<std::uint8_t> drawFrame(const PassCase& c, const std::vector<TessRenderable*>& sections)
    {
        for (TessRenderable* section : sections)
            m_pTess->addTessRenderable(section);
        glViewport(0, 0, Width, Height);
        glDepthMask(GL_TRUE);
        glClearColor(c.clear[0] / 255.0f, c.clear[1] / 255.0f, c.clear[2] / 255.0f, c.clear[3] / 255.0f);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_pRenderer->restoreDefaultStates();
        m_pTess->endRender1(&c.matrix, true);
        m_pTess->endRender2(&c.matrix);
        m_pTess->endRender3(&c.matrix);
        return readFrame();
    }
};

TEST_F(TessPassPictureTest, TheFirstAndSecondPassesDrawWhatTheirModelComputes)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    useAtlasPrograms(true);
    m_pTess->initRenderQueues();
    const std::vector<PassCase> cases = readPassCases();
    ASSERT_EQ(cases.size(), 2u);
    for (const PassCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::vector<TessRenderable*> sections;
        for (const PassSection& s : c.sections)
            sections.push_back(&sectionOf(s));
        expectFrameLike(drawFrame(c, sections), c.expected);
    }
    useAtlasPrograms(false);
}

// A sky plane drawn behind the scene waits for the solid blocks and is hidden where they stand,
// which must leave the frame exactly as the plane drawn first without a depth test leaves it:
// over the model's sections (cut-out texels among them, and glass over a solid block), and with
// the solid sections of the kind that writes no depth, which would not hide a plane drawn later.
TEST_F(TessPassPictureTest, ASkyBehindTheSceneLeavesTheFrameAsTheSkyDrawnFirst)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    useAtlasPrograms(true);
    m_pTess->initRenderQueues();
    SceneNode node;
    TessObject_Sky* sky = m_pTess->createTessObjectSky();
    sky->ambient = Vector4(0.2f, 0.4f, 0.8f, 1.0f);
    sky->beginPolygon();
    sky->addQuad(Vector3(-20, -20, -10), Vector3(20, -20, -10), Vector3(20, 20, -10), Vector3(-20, 20, -10));
    sky->endPolygon();
    sky->setSceneNode(&node);
    for (const PassCase& c : readPassCases())
    {
        for (const bool noDepthSolid : {false, true})
        {
            SCOPED_TRACE(c.label + (noDepthSolid ? " as the solid kind without depth writes" : ""));
            std::vector<TessRenderable*> sections;
            for (PassSection s : c.sections)
            {
                if (noDepthSolid && s.kind == 0)
                    s.kind = TessManager::NoDepthSolidKind;
                sections.push_back(&sectionOf(s));
            }
            sky->setDrawnBehindScene(false);
            sky->setDepthTest(false);
            const std::vector<std::uint8_t> first = drawFrame(c, sections);
            sky->setDrawnBehindScene(true);
            const std::vector<std::uint8_t> behind = drawFrame(c, sections);
            ASSERT_EQ(behind.size(), first.size());
            const auto differing =
                static_cast<std::size_t>(std::mismatch(behind.begin(), behind.end(), first.begin()).first - behind.begin());
            EXPECT_EQ(differing, behind.size()) << "first differing pixel " << differing / 4;
            // The plane shows somewhere: the frame is not the model's frame without a sky.
            EXPECT_NE(behind, c.expected);
        }
    }
    m_pTess->destroyBackgroundObject(sky);
    useAtlasPrograms(false);
}
}
}
