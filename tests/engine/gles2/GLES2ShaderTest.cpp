/*
 * Writes small shader files into the fixture's temporary game folder and checks the text
 * GLES2Shader builds from them, and what it keeps, logs or throws when that goes wrong. create()
 * is enough to get the built text, while compile() and a setSource() whose last argument is true
 * go on to GL. Failures are read back from the log through loggedTexts(). The error report handler
 * and the GL switch are shared with other tests, so they have to be put back after use.
 */
#include "GLES2ShaderTestSupport.h"

#include "engine/exception/Exception.h"
#include "engine/log/ErrorReport.h"

#include <algorithm>
#include <map>

namespace ZEPH
{
namespace
{
std::size_t countTextsContaining(const std::vector<std::string>& texts, const std::string& part)
{
    return static_cast<std::size_t>(std::count_if(texts.begin(), texts.end(), [&](const std::string& text) {
        return text.find(part) != std::string::npos;
    }));
}
}

TEST_F(GLES2ShaderTest, SourceFormatBuildsTheStageText)
{
    writeGameFile("plain.vs", "#version 300 es\n[VS]\nvoid main() {}\n");
    writeGameFile("stages.glsl", "[VS]\nvertex code\n[PS]\npixel code\n");
    writeGameFile("both.vs", "#version 300 es\n#include \"stages.glsl\"\nend\n");
    writeGameFile("common.glsl", "common line\n[PS]\npixel only\n");
    writeGameFile("before.vs", "#version 300 es\n#include \"common.glsl\"\n");
    // The [PS] here is still in force when common.glsl starts, so for type 0 even its unmarked
    // first line is left out and only the #version line remains.
    writeGameFile("marked.vs", "#version 300 es\n[PS]\n#include \"common.glsl\"\n");
    writeGameFile("versioned.glsl", "#version 100\nincluded\n");
    writeGameFile("nested.vs", "#version 300 es\n#include \"versioned.glsl\"\n");
    writeGameFile("once.glsl", "#pragma once\nonce body\n");
    // The first include reads the file, dir/once.glsl is a new name and reads it again, and the
    // third repeats a recorded name and adds nothing: two bodies.
    writeGameFile("twice.vs", "#version 300 es\n#include \"once.glsl\"\n#include \"dir/once.glsl\"\n#include \"once.glsl\"\n");
    writeGameFile("macros.vs", "// head\n#version 300 es\nbody\n");
    writeGameFile("noversion.vs", "body\n");
    // A byte order mark and carriage returns must not reach the built text, and a last line with
    // no newline gains one.
    writeGameFile("crlf.vs", "\xEF\xBB\xBF#version 300 es\r\nfirst\r\nlast");
    // Near misses of the special lines pass through as plain text: words after a marker, a leading
    // space, two spaces after #include. Taking one for the real thing would lose it from the
    // expected text.
    writeGameFile("ordinary.vs", "[VS] trailing\n #include \"x.glsl\"\n#include  \"x.glsl\"\n# version\n");
    writeGameFile("sub.glsl", "from a folder\n");
    writeGameFile("bare.vs", "#include \"some\\folder/sub.glsl\"\n");

    using Macros = std::map<std::string, std::int32_t>;
    struct Case
    {
        const char* file;
        std::uint32_t type;
        // Defines go right after the #version line, since GLSL lets only comments and blanks stand
        // before it; a file without that line gets none. A value of -1 writes the bare name and a
        // space, while 2 writes "BETA 2".
        Macros macros;
        const char* expected;
    } cases[] = {
        {"plain.vs", 0, {}, "#version 300 es\nvoid main() {}\n"},
        {"both.vs", 0, {}, "#version 300 es\nvertex code\nend\n"},
        {"both.vs", 1, {}, "#version 300 es\npixel code\nend\n"},
        // Lines before any marker reach both stages...
        {"before.vs", 1, {}, "#version 300 es\ncommon line\npixel only\n"},
        {"before.vs", 0, {}, "#version 300 es\ncommon line\n"},
        // ...unless a marker earlier in the build set another section.
        {"marked.vs", 0, {}, "#version 300 es\n"},
        {"marked.vs", 1, {}, "#version 300 es\ncommon line\npixel only\n"},
        {"nested.vs", 0, {}, "#version 300 es\nincluded\n"},
        // The name as written is recorded, so another spelling of the same file reads it again.
        {"twice.vs", 0, {}, "#version 300 es\nonce body\nonce body\n"},
        {"macros.vs", 0, {{"BETA", 2}, {"ALPHA", -1}}, "// head\n#version 300 es\n#define ALPHA \n#define BETA 2\nbody\n"},
        {"noversion.vs", 0, {{"ALPHA", 1}}, "body\n"},
        {"crlf.vs", 0, {}, "#version 300 es\nfirst\nlast\n"},
        {"ordinary.vs", 0, {}, "[VS] trailing\n #include \"x.glsl\"\n#include  \"x.glsl\"\n# version\n"},
        {"bare.vs", 1, {}, "from a folder\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " type " + std::to_string(c.type));
        GLES2Shader shader(c.type, c.file, String(), false);
        for (const auto& [name, value] : c.macros)
            shader.setMacro(name.c_str(), value);
        // Most of these texts are not valid GLSL, so the loop builds them and never calls
        // compile().
        shader.create();
        ASSERT_NE(shader.getSource(), nullptr);
        EXPECT_EQ(std::string(shader.getSource()), c.expected);
    }
}

TEST_F(GLES2ShaderTest, PragmaOnceKeepsAHeaderToOneCopy)
{
    writeGameFile("guarded.glsl", "#pragma once\nguarded body\n");
    writeGameFile("guarded.vs", "#version 300 es\n#include \"guarded.glsl\"\n#include \"guarded.glsl\"\n");
    GLES2Shader shader(0, "guarded.vs", String(), false);
    shader.create();
    EXPECT_EQ(std::string(shader.getSource()), "#version 300 es\nguarded body\n");
    EXPECT_TRUE(shader.hasInclude("guarded.glsl"));
    // A new source forgets what was included.
    shader.setSource("guarded.vs", String(), false);
    EXPECT_FALSE(shader.hasInclude("guarded.glsl"));
}

TEST_F(GLES2ShaderTest, MissingIncludeIsReportedAndThrown)
{
    writeGameFile("lost.vs", "#version 300 es\n#include \"headers/missing.glsl\"\n");
    std::vector<std::string> reports;
    // The handler is expected to be called only if no error was reported earlier, so its checks
    // depend on this flag, read before the failure.
    const bool handlerReachable = !isErrorReported();
    if (handlerReachable)
        setErrorReportHandler([&](const char* text, const char*, std::int32_t, const char*) { reports.emplace_back(text); });

    GLES2Shader shader(0, "lost.vs", String(), false);
    try
    {
        shader.create();
        FAIL() << "no exception";
    }
    catch (const Exception& exception)
    {
        EXPECT_EQ(std::string(exception.getMessage().c_str()), "Shader include file doesn't exist: [headers/missing.glsl]");
    }
    // The handler writes to the local reports vector, so it must not stay installed once that is
    // gone.
    setErrorReportHandler(nullptr);

    const std::vector<std::string> texts = loggedTexts();
    const auto detail = std::find_if(texts.begin(), texts.end(),
                                     [](const std::string& t) { return t.rfind("1|headers/missing.glsl|", 0) == 0; });
    ASSERT_NE(detail, texts.end());
    // Nine fields, each closed by "|": no groups or archives here, the root's folders missing.
    EXPECT_EQ(std::count(detail->begin(), detail->end(), '|'), 9);
    EXPECT_NE(detail->find("|:0|"), std::string::npos);
    EXPECT_NE(detail->find(std::string(m_tree.str("root/").c_str()) + ",00000|"), std::string::npos);
    if (handlerReachable)
    {
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.front(), *detail);
    }
}

TEST_F(GLES2ShaderTest, MissingFileAndBadConstructionThrow)
{
    GLES2Shader absent(1, "absent.ps", String(), false);
    EXPECT_THROW(absent.compile(), Exception);
    GLES2Shader unnamed(0, "", String(), false);
    EXPECT_THROW(unnamed.create(), Exception);
    EXPECT_THROW(GLES2Shader(2, "solid.vs", String(), false), Exception);
    // The renderer's factory answers a bad type with null and a log entry where the constructor
    // throws. Type 5 keeps its message apart from the one for type 2.
    EXPECT_EQ(m_pRenderer->createShader(5, "solid.vs", nullptr, false), nullptr);

    // With GL off the constructor fails even for a valid type. The switch is static, so it must go
    // back at once; EXPECT_THROW, unlike ASSERT_THROW, carries on to that line after a failure.
    GLES2Dispatch::setGLOff(true);
    EXPECT_THROW(GLES2Shader(0, "solid.vs", String(), false), Exception);
    GLES2Dispatch::setGLOff(false);

    const std::vector<std::string> texts = loggedTexts();
    for (const char* message : {"Shader file isn't exist. [absent.ps]",
                                "GLES2Shader::create: Create Shader failed. filename is empty!",
                                "Unknown shader type 2, create Shader [solid.vs] failed.",
                                "Unknown shader type 5, create Shader [solid.vs] failed.",
                                "Create vertex Shader [solid.vs] failed."})
        EXPECT_GE(countTextsContaining(texts, message), 1u) << message;
}

TEST_F(GLES2ShaderTest, DirectSourceIsCompiledAsItStands)
{
    const char* text = "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n";
    GLES2Shader shader(0, "", text, false);
    // The text has a #version line to put a define after, yet a text given directly must come out
    // unchanged.
    shader.setMacro("IGNORED", 1);
    EXPECT_TRUE(shader.compile());
    EXPECT_EQ(std::string(shader.getSource()), text);
    EXPECT_FALSE(shader.needsCompile());
    // A GL program keeps its old executable until it is linked again, so a fresh compile raises
    // this flag.
    EXPECT_TRUE(shader.needsRelink());
}

TEST_F(GLES2ShaderTest, FailedReloadKeepsThePreviousSource)
{
    writeGameFile("reload.ps", "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    GLES2Shader shader(1, "reload.ps", String(), false);
    ASSERT_TRUE(shader.compile());
    const std::string working = shader.getSource();

    // Another file that does not compile: the old name and source stay.
    shader.setSource("broken.ps", String(), true);
    EXPECT_EQ(std::string(shader.getFileName().c_str()), "reload.ps");
    EXPECT_EQ(std::string(shader.getSource()), working);
    // The old source is back but not compiled again, so the shader still asks for a compile.
    EXPECT_TRUE(shader.needsCompile());
    EXPECT_FALSE(shader.needsRebuild());
    EXPECT_GE(countTextsContaining(loggedTexts(), "Compile Shader [broken.ps] Error: \n"), 1u);

    // The same file changed on disk into something that does not compile.
    writeGameFile("reload.ps", "#version 300 es\nvoid main() { oops }\n");
    // A compile error comes back as false here, where compile() throws.
    EXPECT_FALSE(shader.tryCompileShader());
    EXPECT_EQ(std::string(shader.getSource()), working);

    // The next compile compiles the kept source again, successfully.
    EXPECT_TRUE(shader.compile());
    // reload.ps on disk is still the broken text, so the compile above can only have used the kept
    // source. GL's own status confirms it.
    GLint status = GL_FALSE;
    glGetShaderiv(shader.getGLHandle(), GL_COMPILE_STATUS, &status);
    EXPECT_EQ(status, GL_TRUE);

    // A compile error from compile itself throws with the compiler's text.
    GLES2Shader broken(1, "broken.ps", String(), false);
    try
    {
        broken.compile();
        FAIL() << "no exception";
    }
    catch (const Exception& exception)
    {
        EXPECT_EQ(exception.getMessage().rfind("Compile Shader [broken.ps] Error: \n", 0), 0u);
        // The compiler's wording differs between drivers, so only the presence of something after
        // the prefix is checked.
        EXPECT_GT(exception.getMessage().size(), std::string("Compile Shader [broken.ps] Error: \n").size());
    }
}

TEST_F(GLES2ShaderTest, SuccessfulReloadLeavesTheShaderCompiled)
{
    GLES2Shader shader(1, "solid.ps", String(), false);
    shader.setSource("uniforms.ps", String(), true);
    EXPECT_EQ(std::string(shader.getFileName().c_str()), "uniforms.ps");
    EXPECT_FALSE(shader.needsCompile());
    EXPECT_NE(std::string(shader.getSource()).find("uniform sampler2D tex;"), std::string::npos);
    // A reload with a text, or without a name, does nothing.
    shader.setSource("solid.ps", "text", true);
    // An empty name is ignored here, while create() on an unnamed shader throws.
    shader.setSource("", String(), true);
    EXPECT_EQ(std::string(shader.getFileName().c_str()), "uniforms.ps");
}
}
