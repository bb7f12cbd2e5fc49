/*
 * Checks that edits to shader files on disk reach running programs through a real resource
 * monitor. The fixture writes the files, links three programs and starts the watch; a test then
 * rewrites a file and dispatches changes until it sees the effect. A changed shader is compiled
 * during dispatch, while its program stays unlinked until the next prepare. GL's own copy of the
 * shader source shows which version is in use.
 */
#include "GLES2ProgramDrawSupport.h"
#include "GLES2ShaderTestSupport.h"

#include "engine/monitor/ResourceMonitor.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace ZEPH
{
namespace
{

// The version directive has to come first in the text, so the head, such as an include line, is
// placed after it. The colour is pasted in as an expression, which lets a test pass a broken one.
std::string pixelShaderText(const char* head, const char* colour)
{
    return std::string("#version 300 es\nprecision mediump float;\n") + head + "out vec4 fragColor;\nvoid main() { fragColor = " +
           colour + "; }\n";
}

// The listener is a plain function without a context argument, so its count is kept outside the
// fixture and cleared in SetUp.
int s_nHeaderEvents = 0;
void countHeaderEvent(const ResourceChangeEvent& event)
{
    if (event.fileName == "plainlight.glsl")
        ++s_nHeaderEvents;
}

// Shader files in a game folder that is itself "shader/headers", watched by a real resource
// monitor: each program's pixel shader reads a header, one with "#pragma once", one without.
class GLES2ShaderReloadTest : public GLES2ShaderTest
{
protected:
    void SetUp() override
    {
        GLES2ShaderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        // The file manager and paths of the base fixture are dropped before the folders change,
        // then made again in the opposite order.
        m_pFiles.reset();
        m_pRoots.reset();
        std::filesystem::create_directories(std::filesystem::path(m_tree.path()) / "shader/headers");
        std::filesystem::create_directories(std::filesystem::path(m_tree.path()) / "root");
        m_pRoots = std::make_unique<TestRootPaths>(m_tree.str("shader/headers"), m_tree.str("root/"), m_tree.str("cache"));
        m_pFiles = std::make_unique<FileResourceManager>("reloadtest");
        write("quad.vs", kFullWindowQuadVertex);
        write("fill.ps", pixelShaderText("", "vec4(1.0, 0.0, 0.0, 1.0)"));
        write("light.glsl", "#pragma once\nvec4 lightColour() { return vec4(0.0, 1.0, 0.0, 1.0); }\n");
        write("plainlight.glsl", "vec4 plainColour() { return vec4(0.0, 0.0, 1.0, 1.0); }\n");
        write("lit.ps", pixelShaderText("#include \"headers/light.glsl\"\n", "lightColour()"));
        write("plain.ps", pixelShaderText("#include \"headers/plainlight.glsl\"\n", "plainColour()"));
        const std::pair<const char*, const char*> made[] = {{"Fill", "fill.ps"}, {"Lit", "lit.ps"}, {"Plain", "plain.ps"}};
        for (const auto& [name, pixel] : made)
        {
            ShaderProgram* program = programs().createShaderProgram(name, "quad.vs", pixel);
            program->prepare();
            ASSERT_TRUE(program->isLinked()) << name;
        }
        // The watch starts only after the files are written and the programs linked, so each test
        // begins from a known good state.
        m_pMonitor = std::make_unique<ResourceMonitor>();
        ResourceMonitor::WatchedFolders folders;
        folders["General"].insert(m_tree.str("shader/headers"));
        m_pMonitor->start(m_tree.str("root/"), folders);
        ASSERT_TRUE(m_pMonitor->isWatching());
        programs().startMonitorShader();
        s_nHeaderEvents = 0;
        m_pMonitor->addListener("glsl", &countHeaderEvent);
    }

    void TearDown() override
    {
        // The monitor goes first, while the objects that the base fixture tears down still exist.
        m_pMonitor.reset();
        GLES2ShaderTest::TearDown();
    }

    void write(const std::string& name, const std::string& text)
    {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before anything is dispatched.
        std::ofstream(std::filesystem::path(m_tree.path()) / "shader/headers" / name, std::ios::binary) << text;
    }

    // Writes the file again and again (the watch swallows the first write after a creation and
    // folds writes it has not handed out) and dispatches until the condition holds.
    bool rewriteUntil(const std::string& name, const std::string& text, const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline)
        {
            write(name, text);
            // Each write gets 20 rounds of 5 ms, about 100 ms, before the file is written again.
            // Changes are dispatched on the test's own thread.
            for (int frame = 0; frame < 20; ++frame)
            {
                m_pMonitor->dispatchChanges();
                if (condition())
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        return false;
    }

    ShaderProgram* program(const char* name) { return programs().findShaderProgram(name); }

    std::unique_ptr<ResourceMonitor> m_pMonitor;
};
}

TEST_F(GLES2ShaderReloadTest, ChangedPixelFileRecompilesAtOnce)
{
    const std::string blue = pixelShaderText("", "vec4(0.0, 0.0, 0.75, 1.0)");
    Shader* fill = program("Fill")->getShader(1);
    ASSERT_TRUE(rewriteUntil("fill.ps", blue, [&] { return glShaderSourceOf(fill).find("0.75") != std::string::npos; }));
    // The new source is already compiled, but the program that uses it has lost its link; the
    // program with other shaders keeps its own.
    EXPECT_FALSE(fill->needsCompile());
    EXPECT_FALSE(program("Fill")->isLinked());
    EXPECT_TRUE(program("Lit")->isLinked());
    program("Fill")->prepare();
    EXPECT_TRUE(program("Fill")->isLinked());
}

TEST_F(GLES2ShaderReloadTest, HeadersRebuildOnlyTheShadersThatRecordedThem)
{
    EXPECT_TRUE(program("Lit")->getShader(1)->hasInclude("headers/light.glsl"));
    EXPECT_FALSE(program("Plain")->getShader(1)->hasInclude("headers/plainlight.glsl"));
    Shader* lit = program("Lit")->getShader(1);
    ASSERT_TRUE(rewriteUntil("light.glsl", "#pragma once\nvec4 lightColour() { return vec4(0.0, 0.625, 0.0, 1.0); }\n",
                             [&] { return glShaderSourceOf(lit).find("0.625") != std::string::npos; }));
    EXPECT_FALSE(program("Lit")->isLinked());
    EXPECT_TRUE(program("Fill")->isLinked());
    EXPECT_TRUE(program("Plain")->isLinked());

    // A header without "#pragma once" is not recorded: its change rebuilds nothing.
    const std::string before = glShaderSourceOf(program("Plain")->getShader(1));
    // No source change is expected here, so the wait is for the event itself. Without it, the
    // checks below could pass simply because the change had not arrived yet.
    ASSERT_TRUE(rewriteUntil("plainlight.glsl", "vec4 plainColour() { return vec4(0.5); }\n",
                             [] { return s_nHeaderEvents > 0; }));
    EXPECT_TRUE(program("Plain")->isLinked());
    EXPECT_EQ(glShaderSourceOf(program("Plain")->getShader(1)), before);
}

TEST_F(GLES2ShaderReloadTest, SyntaxErrorKeepsThePreviousSourceAndTheQuadDraws)
{
    Shader* fill = program("Fill")->getShader(1);
    const std::string before = glShaderSourceOf(fill);
    // The source must stay the same after a failed compile, so the logged error is the sign that
    // the reload was attempted.
    ASSERT_TRUE(rewriteUntil("fill.ps", pixelShaderText("", "vec4(0.0) +"), [&] {
        const std::vector<std::string> texts = loggedTexts();
        return std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
            return text.find("Compile Shader [fill.ps] Error") != std::string::npos;
        });
    }));

    FullWindowQuad(*m_pRenderer, program("Fill")).clearAndDraw(*m_pRenderer);

    EXPECT_TRUE(program("Fill")->isLinked());
    EXPECT_EQ(glShaderSourceOf(fill), before);
    // Red is the colour of the first fill.ps, so the old program really draws and does not merely
    // report itself as linked.
    EXPECT_EQ(pixelAt(Width / 2, Height / 2), (std::vector<std::uint8_t>{255, 0, 0, 255}));
}
}
