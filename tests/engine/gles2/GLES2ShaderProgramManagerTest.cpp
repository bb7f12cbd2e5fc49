/*
 * Runs the shader program manager against real files in a temporary game folder and a live GL
 * context. Programs come from a JSON definitions file, from file names with macros or from source
 * text, and they share one shader object per file and macro key. Loading and macro changes only
 * mark shaders and programs as stale; prepare(), the delayed queue or a draw then compiles and
 * links them. That is why the tests call prepare() before they look at GL sources or link counts.
 * Some tests also create the engine root, whose settings and clock the manager consults when there
 * is one.
 */
#include "GLES2ProgramDrawSupport.h"
#include "GLES2ShaderTestSupport.h"

#include "engine/exception/Exception.h"
#include "engine/log/ErrorReport.h"
#include "engine/root/Root.h"

#include <algorithm>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr const char* kFillPixel = "#version 300 es\nprecision mediump float;\nout vec4 fragColor;\n"
                                   "void main() { fragColor = vec4(1.0, 0.5, 0.0, 1.0); }\n";
// Differs from kFillPixel only by the semicolon left out after the vec4, so the compile error
// comes from that alone.
constexpr const char* kBrokenPixel = "#version 300 es\nprecision mediump float;\nout vec4 fragColor;\n"
                                     "void main() { fragColor = vec4(1.0, 0.5, 0.0, 1.0) }\n";

std::size_t countTexts(const std::vector<std::string>& texts, const std::string& part)
{
    // Counts the texts that contain the part; several hits within one text still count once.
    return static_cast<std::size_t>(std::count_if(texts.begin(), texts.end(), [&](const std::string& text) {
        return text.find(part) != std::string::npos;
    }));
}

class GLES2ShaderProgramManagerTest : public GLES2ShaderTest
{
protected:
    void SetUp() override
    {
        GLES2ShaderTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function only, so this one
        // has to stop by itself when no renderer was made.
        if (m_pRenderer == nullptr)
            return;
        writeGameFile("quad.vs", kFullWindowQuadVertex);
        writeGameFile("fill.ps", kFillPixel);
        writeGameFile("other.ps", kFillPixel);
    }

    void TearDown() override
    {
        // Not all tests create a root, and one destroys it itself, so a root is destroyed only if
        // it still exists. This comes before the base class takes down the renderer.
        if (Root::Instance() != nullptr)
            Singleton<Root>::destroy();
        GLES2ShaderTest::TearDown();
    }

    // The engine root, with the test's folders kept for the resource lookups.
    Root* makeRoot()
    {
        Root* root = Singleton<Root>::create();
        // Set after the root is created, so that the test's folders are the current ones whatever
        // the creation put there. The fixture keeps ownership of the paths.
        ResourceRootPaths::setCurrent(m_pRoots.get());
        return root;
    }

    String gamePath(const std::string& name) { return m_tree.str("game/" + name); }

    // A definitions file of two programs over one vertex file, with a byte-order mark.
    String writeDefinitions(const std::string& name = "defs.json")
    {
        // The mark must be skipped for the JSON to parse. The brace also ends the last hex escape;
        // a hex digit in its place would be read as part of it. "note" is an extra member within
        // an entry, and "Ignored" stands beside the group, so neither may produce a program or an
        // error.
        writeGameFile(name, "\xEF\xBB\xBF{\"ShderDefineGroup\": {"
                            "\"Fill\": {\"shader\": {\"vs\": \"quad.vs\", \"ps\": \"fill.ps\"}, \"note\": 1},"
                            "\"Other\": {\"shader\": {\"vs\": \"quad.vs\", \"ps\": \"other.ps\"}}},"
                            "\"Ignored\": []}");
        return gamePath(name);
    }

};
}

TEST_F(GLES2ShaderProgramManagerTest, MacroVariantsAreKeyedByTheirEnabledNames)
{
    // The suffix is a '#' followed by the enabled names in sorted order, joined by '#'. A disabled
    // macro leaves no trace, so {A: false} shares the key of the empty set, while B and A given in
    // that order yield "#A#B".
    struct Case
    {
        ShaderProgramManager::MacroSet macros;
        const char* shaderSuffix;
    } cases[] = {{{}, "#"}, {{{"A", false}}, "#"}, {{{"B", true}, {"A", true}}, "#A#B"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shaderSuffix);
        ShaderProgram* program = programs().createShaderProgramWithMacros("quad.vs", "fill.ps", c.macros);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->getName(), String("quad.vs#fill.ps") + c.shaderSuffix);
        EXPECT_EQ(program->getShader(0), programs().findShader(String("quad.vs") + c.shaderSuffix));
        EXPECT_EQ(program->getShader(1), programs().findShader(String("fill.ps") + c.shaderSuffix));
    }
    const Shader* variant = programs().findShader("quad.vs#A#B");
    ASSERT_NE(variant, nullptr);
    // Without a root the context's own major version is the one asked for.
    EXPECT_EQ(variant->getMacros(), (Shader::MacroMap{{"A", -1}, {"B", -1}, {"ENGINE_GLES_VERSION", 3}}));

    // Equal calls: two programs over the same shaders; the key keeps the first, the manager
    // owns both.
    const std::size_t before = programs().getProgramCount();
    ShaderProgram* first = programs().createShaderProgramWithMacros("quad.vs", "fill.ps", {{"C", true}});
    ShaderProgram* second = programs().createShaderProgramWithMacros("quad.vs", "fill.ps", {{"C", true}});
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getShader(0), second->getShader(0));
    EXPECT_EQ(first->getShader(1), second->getShader(1));
    EXPECT_EQ(programs().getShaderProgram("quad.vs#fill.ps#C"), first);
    // The count goes by key, so the second program does not raise it, yet that program can still
    // be prepared and linked.
    EXPECT_EQ(programs().getProgramCount(), before + 1);
    second->prepare();
    EXPECT_TRUE(second->isLinked());
}

TEST_F(GLES2ShaderProgramManagerTest, DefinitionsCreateThenRepointTheirPrograms)
{
    ASSERT_TRUE(programs().loadFromFile(writeDefinitions(), true));
    ShaderProgram* fill = programs().findShaderProgram("Fill");
    ShaderProgram* other = programs().findShaderProgram("Other");
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_LT(fill->getId(), other->getId());
    EXPECT_EQ(fill->getShader(0), other->getShader(0));
    // Two programs with two files each make three shaders, not four, because quad.vs is shared.
    EXPECT_EQ(programs().getShaderCount(), 3u);
    EXPECT_EQ(programs().findShaderProgram("Ignored"), nullptr);
    fill->prepare();
    other->prepare();
    ASSERT_TRUE(fill->isLinked());
    ASSERT_TRUE(other->isLinked());

    // The same file again re-points both programs; both rebuild at their next use.
    ASSERT_TRUE(programs().loadFromFile(writeDefinitions(), false));
    EXPECT_EQ(programs().findShaderProgram("Fill"), fill);
    EXPECT_EQ(programs().getProgramCount(), 2u);
    // A reload keeps the program objects, so pointers held by callers stay good; only their linked
    // state is dropped. Nothing is rebuilt until prepare() runs, which the counter started below
    // confirms with one link for each program.
    EXPECT_FALSE(fill->isLinked());
    EXPECT_FALSE(other->isLinked());
    EXPECT_TRUE(fill->getShader(0)->needsCompile());
    GLCallCounter counter;
    fill->prepare();
    other->prepare();
    EXPECT_TRUE(fill->isLinked());
    EXPECT_TRUE(other->isLinked());
    EXPECT_EQ(counter.count("LinkProgram"), 2);
}

TEST_F(GLES2ShaderProgramManagerTest, BadDefinitionsAreRefused)
{
    ASSERT_TRUE(programs().loadFromFile(writeDefinitions(), true));
    // Each text breaks strict JSON in one way: a comment, a trailing comma, a second value after
    // the document, and a form feed, which JSON does not count as white space. A lenient parser
    // would accept some of them.
    const char* invalid[] = {
        "{\"ShderDefineGroup\": {} // comment\n}",
        "{\"ShderDefineGroup\": {},}",
        "{\"ShderDefineGroup\": {}} {}",
        "\f{\"ShderDefineGroup\": {}}",
    };
    for (const char* text : invalid)
    {
        SCOPED_TRACE(text);
        writeGameFile("invalid.json", text);
        // Caught by hand because the exact message is checked as well as the fact that it throws.
        try
        {
            programs().loadFromFile(gamePath("invalid.json"), false);
            ADD_FAILURE() << "no exception";
        }
        catch (const Exception& exception)
        {
            EXPECT_EQ(exception.getMessage(),
                      "ShaderProgramManager::loadFromFile: The ShaderDefine file content is invalid.");
        }
    }
    // The refused files must leave the two programs loaded at the start untouched.
    EXPECT_EQ(programs().getProgramCount(), 2u);


    // Entries without their files are named and skipped; the others still apply.
    writeGameFile("partial.json", "{\"ShderDefineGroup\": {\"Number\": 3, \"NoPixel\": {\"shader\": {\"vs\": "
                                  "\"quad.vs\"}}, \"Good\": {\"shader\": {\"vs\": \"quad.vs\", \"ps\": \"fill.ps\"}}}}");
    writeGameFile("nogroup.json", "{\"Programs\": {}}");
    // Number is not an object and NoPixel has no "ps", so both are skipped with a log line, and
    // the load still counts as a success. A file without the group also returns true; only
    // unparsable text throws.
    EXPECT_TRUE(programs().loadFromFile(gamePath("partial.json"), false));
    EXPECT_TRUE(programs().loadFromFile(gamePath("nogroup.json"), false));
    EXPECT_NE(programs().findShaderProgram("Good"), nullptr);
    EXPECT_EQ(programs().findShaderProgram("NoPixel"), nullptr);
    const std::vector<std::string> texts = loggedTexts();
    EXPECT_EQ(countTexts(texts, "ShaderDefine entry [Number]"), 1u);
    EXPECT_EQ(countTexts(texts, "ShaderDefine entry [NoPixel]"), 1u);
    EXPECT_EQ(countTexts(texts, "ShaderDefine file has no \"ShderDefineGroup\" object, nothing applied"), 1u);
}

TEST_F(GLES2ShaderProgramManagerTest, UnopenablePathChangesNothing)
{
    ASSERT_TRUE(programs().loadFromFile(writeDefinitions(), true));
    // A file that can't be opened gives false, not the exception that invalid content raises, and
    // the earlier programs and shaders stay.
    EXPECT_FALSE(programs().loadFromFile(gamePath("missing.json"), false));
    EXPECT_EQ(programs().getProgramCount(), 2u);
    EXPECT_EQ(programs().getShaderCount(), 3u);
}

TEST_F(GLES2ShaderProgramManagerTest, LowLightingMacroMissesAreLoggedPerLoad)
{
    Root* root = makeRoot();
    // Has to be set before the load, which applies the lighting macro to programs looked up by
    // fixed names. Only one of the two names is defined below, so the other is missed once in each
    // of the two loads.
    root->getRenderSettings().world().lightForLowShaderStaticSkinnedMesh = true;
    writeGameFile("low.json", "{\"ShderDefineGroup\": {\"StaticMeshForActorLow\": {\"shader\": {\"vs\": "
                              "\"quad.vs\", \"ps\": \"fill.ps\"}}}}");
    ASSERT_TRUE(programs().loadFromFile(gamePath("low.json"), true));
    ASSERT_TRUE(programs().loadFromFile(gamePath("low.json"), false));
    const std::vector<std::string> texts = loggedTexts();
    EXPECT_EQ(countTexts(texts, "no found shaderprograme:[SkinedMeshForActorLow]"), 2u);
    EXPECT_EQ(countTexts(texts, "no found shaderprograme:[StaticMeshForActorLow]"), 0u);
    const Shader* vertex = programs().findShaderProgram("StaticMeshForActorLow")->getShader(0);
    // The program that was found has the macro on its vertex shader, defined without a value.
    EXPECT_EQ(vertex->getMacros().at("LIGHT_LOW_STATIC_SKINNED"), -1);
}

TEST_F(GLES2ShaderProgramManagerTest, ShadersFromFilesGetTheGlesVersionTheRootAsks)
{
    Root* root = makeRoot();
    for (const std::int32_t asked : {2, 3})
    {
        SCOPED_TRACE(asked);
        // Read when shaders are made from files, so it must be set before the definitions are
        // loaded in each pass.
        root->getRenderSettings().world().glesVersion = asked;
        ASSERT_TRUE(programs().loadFromFile(writeDefinitions(), true));
        ShaderProgram* fill = programs().findShaderProgram("Fill");
        fill->prepare();
        ASSERT_TRUE(fill->isLinked());
        // The asked version changes only the define; the #version line stays as the file has it.
        // The define has to follow that line, because GLSL ES 3.00 requires #version to come
        // first.
        const std::string expected = "#version 300 es\n#define ENGINE_GLES_VERSION " + std::to_string(asked) + "\n";
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        for (std::uint32_t slot : {0u, 1u})
            EXPECT_EQ(glShaderSourceOf(fill->getShader(slot)).rfind(expected, 0), 0u) << slot;
        ShaderProgram* variant = programs().createShaderProgramWithMacros("quad.vs", "fill.ps", {{"A", true}});
        variant->prepare();
        ASSERT_TRUE(variant->isLinked());
        // The first 16 characters are "#version 300 es" and its newline. A's define belongs
        // between that line and the version define; the blank before its newline is what a macro
        // without a value leaves.
        EXPECT_EQ(glShaderSourceOf(variant->getShader(1)).rfind(expected.substr(0, 16) + "#define A \n" +
                                                                    expected.substr(16), 0),
                  0u);
    }
    // A source text is taken as it stands.
    ShaderProgram* text = programs().createShaderProgramFromSource("Text", kFullWindowQuadVertex, kFillPixel);
    text->prepare();
    ASSERT_TRUE(text->isLinked());
    // Compared in full, not by prefix: no define may be inserted into a source given as text.
    EXPECT_EQ(glShaderSourceOf(text->getShader(1)), kFillPixel);
}

TEST_F(GLES2ShaderProgramManagerTest, UnknownProgramIsReportedFindIsSilent)
{
    // The error report is given once per process, so an earlier test may have used it up. The
    // expected number of reports depends on that, while the log line is expected either way.
    const bool reportFree = !isErrorReported();
    std::vector<std::string> reports;
    setErrorReportHandler([&](const char* text, const char*, std::int32_t, const char*) { reports.push_back(text); });
    EXPECT_EQ(programs().findShaderProgram("Nowhere"), nullptr);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(countTexts(loggedTexts(), "Nowhere"), 0u);
    EXPECT_EQ(programs().getShaderProgram("Nowhere"), nullptr);
    // The handler refers to the local vector, so it is removed before the next ASSERT, which could
    // end the test early and leave the reference dangling.
    setErrorReportHandler(nullptr);
    ASSERT_EQ(reports.size(), reportFree ? 1u : 0u);
    if (reportFree)
    {
        EXPECT_EQ(reports[0], "ShaderProgramManager::getShaderPrograme: no found shaderprograme:[Nowhere]");
    }
    EXPECT_EQ(countTexts(loggedTexts(), "ShaderProgramManager::getShaderPrograme: no found shaderprograme:[Nowhere]"),
              1u);
}

TEST_F(GLES2ShaderProgramManagerTest, MacrosReachSharedShadersAndComeOffAgain)
{
    ASSERT_TRUE(programs().loadFromFile(writeDefinitions(), true));
    ShaderProgram* fill = programs().findShaderProgram("Fill");
    ShaderProgram* other = programs().findShaderProgram("Other");
    fill->prepare();
    other->prepare();

    // Reaches both shaders of Fill, and through the shared quad.vs also Other's vertex shader, but
    // not other.ps. The call for the unknown name must pass without effect.
    programs().setProgramMacro("Fill", "SHARED_FLAG", 4);
    programs().setProgramMacro("Nowhere", "SHARED_FLAG", 4);
    // Preparing Fill alone is enough to recompile the shared vertex shader, so Other's shader 0
    // shows the define without Other being prepared.
    fill->prepare();
    EXPECT_NE(glShaderSourceOf(other->getShader(0)).find("#define SHARED_FLAG 4\n"), std::string::npos);
    EXPECT_EQ(glShaderSourceOf(other->getShader(1)).find("SHARED_FLAG"), std::string::npos);
    programs().removeProgramMacro("Fill", "SHARED_FLAG");
    fill->prepare();
    other->prepare();

    // Taken after SHARED_FLAG is gone, as the state that adding and removing NEW_FOG must return
    // to exactly.
    std::vector<Shader::MacroMap> before;
    for (const char* key : {"quad.vs", "fill.ps", "other.ps"})
        before.push_back(programs().findShader(key)->getMacros());
    programs().setMacroForAll("NEW_FOG", -1);
    fill->prepare();
    EXPECT_NE(glShaderSourceOf(fill->getShader(1)).find("#define NEW_FOG \n"), std::string::npos);
    programs().removeMacroForAll("NEW_FOG");
    // Removing a macro makes programs stale just as setting it does, since the linked code may
    // still hold the define.
    EXPECT_FALSE(fill->isLinked());
    EXPECT_FALSE(other->isLinked());
    GLCallCounter counter;
    for (int frame = 0; frame < 2; ++frame)
    {
        fill->prepare();
        other->prepare();
    }
    // One link for each program in the first round and none in the second: a removed macro must
    // not cause a rebuild every frame.
    EXPECT_EQ(counter.count("LinkProgram"), 2);
    std::size_t at = 0;
    for (const char* key : {"quad.vs", "fill.ps", "other.ps"})
        EXPECT_EQ(programs().findShader(key)->getMacros(), before[at++]) << key;
    EXPECT_EQ(glShaderSourceOf(fill->getShader(1)).find("NEW_FOG"), std::string::npos);
}

TEST_F(GLES2ShaderProgramManagerTest, DelayedQueueKeepsOrderAndBudget)
{
    ASSERT_TRUE(programs().loadFromFile(writeDefinitions(), true));
    ShaderProgram* fill = programs().findShaderProgram("Fill");
    ShaderProgram* other = programs().findShaderProgram("Other");
    Root* root = makeRoot();
    // Every reading of the clock is 60 ms after the one before.
    std::int64_t microseconds = 0;
    // With readings of 60000, 120000 and 180000 the tick sees 0, 60 and 120 ms since its start. So
    // Other and Nowhere leave the queue and Fill waits. The lambda refers to a local, so the root
    // must be gone before this test returns, or its clock must not be read again.
    root->setMicrosecondClock([&microseconds] { return microseconds += 60000; });

    programs().setDelayHandleShaderQueue({"Other", "Nowhere", "Fill"});
    EXPECT_EQ(programs().getDelayQueueSize(), 3u);
    // The first name goes without a look at the clock; the next reading, 60 ms after the start,
    // leaves room for the unknown name, the one after it (120 ms) for nothing more.
    m_pRenderer->delayHandleTick();
    EXPECT_TRUE(other->isLinked());
    EXPECT_FALSE(fill->isLinked());
    EXPECT_EQ(programs().getDelayQueueSize(), 1u);
    // The first name in the queue is handled without a time check, so each tick makes progress
    // however slow the clock says it is.
    m_pRenderer->delayHandleTick();
    EXPECT_TRUE(fill->isLinked());
    EXPECT_EQ(programs().getDelayQueueSize(), 0u);

    // Without a timer everything goes in one call; a new list replaces the old.
    Singleton<Root>::destroy();
    programs().setDelayHandleShaderQueue({"Fill"});
    // If the lists were joined, Fill would be queued twice; the second call must leave only its
    // own two names.
    programs().setDelayHandleShaderQueue({"Other", "Fill"});
    // Both programs are linked from the ticks above, so they are made stale here; otherwise the
    // checks after the tick would pass without any work done.
    other->invalidateLink();
    fill->invalidateLink();
    m_pRenderer->delayHandleTick();
    EXPECT_TRUE(other->isLinked());
    EXPECT_TRUE(fill->isLinked());
    EXPECT_EQ(programs().getDelayQueueSize(), 0u);
}

// One bad pixel file must not stop the frame: the program is reported once, its draw is
// skipped, and once the file is fixed the program draws.
TEST_F(GLES2ShaderProgramManagerTest, BrokenShaderSkipsItsDrawUntilFixed)
{
    writeGameFile("broken.ps", kBrokenPixel);
    ShaderProgram* program = programs().createShaderProgram("Broken", "quad.vs", "broken.ps");
    FullWindowQuad quad(*m_pRenderer, program);
    const bool reportFree = !isErrorReported();
    int reports = 0;
    setErrorReportHandler([&](const char*, const char*, std::int32_t, const char*) { ++reports; });

    GLCallCounter counter;
    EXPECT_NO_THROW(quad.clearAndDraw(*m_pRenderer));
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_NO_THROW(quad.draw(*m_pRenderer));
    EXPECT_EQ(counter.count("DrawArrays") + counter.count("DrawElements"), 0);
    // Three draws cause two compiles, one of quad.vs and one of broken.ps. The failure is
    // remembered, so later draws neither compile again nor report again.
    EXPECT_EQ(counter.count("CompileShader"), 2);
    EXPECT_FALSE(program->isLinked());
    EXPECT_EQ(reports, reportFree ? 1 : 0);
    EXPECT_EQ(countTexts(loggedTexts(), "Shader program [Broken] can't be prepared: Compile Shader [broken.ps] Error"),
              1u);
    // Only the black clear is visible, which shows that the frame went on without the draw.
    EXPECT_EQ(pixelAt(Width / 2, Height / 2), (std::vector<std::uint8_t>{0, 0, 0, 255}));

    writeGameFile("broken.ps", kFillPixel);
    // The new text must be on disk before this call. The reload lifts the remembered failure, and
    // the next draw compiles and links the program without an explicit prepare().
    programs().reloadShaderFile("broken.ps", m_tree.str("game"), false);
    quad.draw(*m_pRenderer);
    setErrorReportHandler(nullptr);
    EXPECT_TRUE(program->isLinked());
    EXPECT_EQ(counter.count("DrawArrays") + counter.count("DrawElements"), 1);
    const std::vector<std::uint8_t> pixel = pixelAt(Width / 2, Height / 2);
    EXPECT_EQ(pixel[0], 255);
    // 0.5 * 255 is 127.5, which may be rounded either way, and the shader runs at mediump, so one
    // step of difference is allowed.
    EXPECT_NEAR(pixel[1], 128, 1);
}

TEST_F(GLES2ShaderProgramManagerTest, GameShadersStayInsideTheGameFolders)
{
    Root* root = makeRoot();
    // The folder check compares against this path, so it must be set before any load is tried.
    root->setGamePath(m_tree.str("game"));
    const String inside = writeDefinitions();
    EXPECT_TRUE(root->loadGameShaders(inside));
    EXPECT_NE(programs().findShaderProgram("Fill"), nullptr);
    EXPECT_FALSE(root->loadGameShaders(m_tree.str("game/none.json")));
    // Both failures return false, so the log tells them apart: a path within the game folder with
    // no file is "not found", while this one is turned down for where it lies.
    EXPECT_FALSE(root->loadGameShaders("/etc/passwd"));
    const std::vector<std::string> texts = loggedTexts();
    EXPECT_EQ(countTexts(texts, "loadGameShaders error: not found res " + std::string(m_tree.str("game/none.json"))), 1u);
    EXPECT_EQ(countTexts(texts, "loadGameShaders refused a path outside the game, root and cache folders: /etc/passwd"),
              1u);
}
}
