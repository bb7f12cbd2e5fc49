/*
 * Exercises a GLES2 shader program against a live GL context: linking, the uniform cache, uploads,
 * program switches, labels, uniform blocks and shared material parameters. A test usually builds a
 * program, turns uniform names into the program's own stable indices, and passes values in by
 * index. It then counts the GL calls made and reads the values back from GL, so the cache and the
 * driver are checked separately. An index from getUniformLocation is not a GL location; the GL
 * location is in the uniform's record. Activation asks for a full upload, so many tests call
 * active and then bindUniforms before they start counting.
 */
#include "GLES2ShaderTestSupport.h"

#include "engine/math/Matrix4.h"
#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/gles2/GLES2ObjectLabel.h"
#include "engine/log/ErrorReport.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "engine/stream/Buffer.h"
#include "tests/support/TempFolderRegistry.h"

#include <EGL/egl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace ZEPH
{
namespace
{
// Counts the texts that contain the part, not its occurrences: a text that holds it twice still
// adds one.
std::size_t countTexts(const std::vector<std::string>& texts, const std::string& part)
{
    return static_cast<std::size_t>(std::count_if(texts.begin(), texts.end(), [&](const std::string& text) {
        return text.find(part) != std::string::npos;
    }));
}

class GLES2ShaderProgramTest : public GLES2ShaderTest
{
protected:
    // Returns the program already prepared, or null when it could not be made. ASSERT macros need
    // a void function, so the check here is an EXPECT and each caller asserts on the result
    // itself.
    GLES2ShaderProgram* uniformsProgram()
    {
        GLES2ShaderProgram* program = makeProgram("Uniforms", "uniforms.vs", "uniforms.ps");
        EXPECT_NE(program, nullptr);
        if (program != nullptr)
            program->prepare();
        return program;
    }

    // Goes from name to index to record, and gives null when the linked program has no such
    // uniform. Look the record up again after a relink instead of keeping the pointer.
    const ShaderProgram::Uniform* record(ShaderProgram& program, const char* name)
    {
        return program.findUniformRecord(program.getUniformLocation(name));
    }
};
}

TEST_F(GLES2ShaderProgramTest, UniformsAreRecordedAsTheLinkerReportsThem)
{
    GLES2ShaderProgram* program = uniformsProgram();
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->isLinked());

    // The array is found by its bare name, without "[0]", and has a single record: 4 floats of 4
    // bytes make the 16 bytes checked below.
    const ShaderProgram::Uniform* weights = record(*program, "weights");
    ASSERT_NE(weights, nullptr);
    EXPECT_EQ(weights->m_type, SPT_FLOAT);
    EXPECT_EQ(weights->m_count, 4);
    EXPECT_EQ(weights->byteSize, 16);
    EXPECT_EQ(weights->location, glGetUniformLocation(program->getGLHandle(), "weights"));

    // A struct member keeps the name the linker gave it, "[0]" and all.
    const ShaderProgram::Uniform* light = record(*program, "light[0].color");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->m_type, SPT_VEC4);
    EXPECT_EQ(light->m_count, 1);
    EXPECT_FALSE(program->hasUniform("light.color"));

    // The byte size follows from the type: a mat4 is 16 floats, so 64 bytes, and a sampler is one
    // 4-byte unit number. The boolean still gets a record, but with an unknown type and size 0.
    struct Case
    {
        const char* name;
        std::uint32_t type;
        std::int32_t bytes;
    } cases[] = {{"worldViewProj", SPT_MAT4, 64}, {"tint", SPT_VEC4, 16}, {"tex", SPT_TEXTURE, 4},
                 {"fade", SPT_FLOAT, 4},           {"flag", SPT_UNKNOWN, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ShaderProgram::Uniform* uniform = record(*program, c.name);
        ASSERT_NE(uniform, nullptr);
        EXPECT_EQ(uniform->m_type, c.type);
        EXPECT_EQ(uniform->byteSize, c.bytes);
        // Linking creates the records only; a value appears once something sets or lends one.
        EXPECT_EQ(uniform->value, nullptr);
    }
    EXPECT_GE(program->getAttribLocation("inPosition"), 0);
    EXPECT_GE(program->getAttribLocation("inTexCoord"), 0);
    EXPECT_EQ(program->getAttribLocation("inNormal"), -1);
}

// Callers may keep an index across relinks, while the GL location behind it can change. The test
// moves the locations with a macro and checks that the indices stay put.
TEST_F(GLES2ShaderProgramTest, PhysicalIndicesSurviveARelink)
{
    GLES2ShaderProgram* program = uniformsProgram();
    ASSERT_NE(program, nullptr);
    const std::int32_t tint = program->getUniformLocation("tint");
    const std::int32_t fade = program->getUniformLocation("fade");
    const std::int32_t matrix = program->getUniformLocation("worldViewProj");
    // The location is copied out as a number because the relink replaces the record it came from.
    const std::int32_t matrixLocationBefore = record(*program, "worldViewProj")->location;
    // Asking for an undeclared name still hands out an index, and that index must also hold after
    // the relink. Only hasUniform tells whether the linked program really has the uniform.
    const std::int32_t unseen = program->getUniformLocation("neverDeclared");
    EXPECT_FALSE(program->hasUniform("neverDeclared"));

    // Two uniforms declared first move the others; "fade" goes away.
    program->setMacro("EXTRA", -1);
    // Setting a macro drops the link at once; the rebuild waits for prepare.
    EXPECT_FALSE(program->isLinked());
    program->prepare();
    ASSERT_TRUE(program->isLinked());

    EXPECT_EQ(program->getUniformLocation("tint"), tint);
    EXPECT_EQ(program->getUniformLocation("worldViewProj"), matrix);
    EXPECT_EQ(program->getUniformLocation("neverDeclared"), unseen);
    const ShaderProgram::Uniform* moved = record(*program, "worldViewProj");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->location, glGetUniformLocation(program->getGLHandle(), "worldViewProj"));
    EXPECT_NE(moved->location, matrixLocationBefore) << "the macro did not move the matrix; the relink proves less";
    EXPECT_NE(record(*program, "extraFirst"), nullptr);

    // The vanished uniform maps to -1, and its parameters are skipped without a word.
    EXPECT_FALSE(program->hasUniform("fade"));
    EXPECT_EQ(record(*program, "fade"), nullptr);
    program->active();
    // This spends the full upload that active asked for, so the counter below sees only what the
    // parameter calls send.
    program->bindUniforms();
    GLCallCounter counter;
    const float value = 0.5f;
    program->setUniform(fade, &value, SPT_FLOAT, 1);
    // Three indices that lead to no record: one whose uniform vanished, the -1 for no uniform, and
    // one far beyond the names in use.
    program->bindUniformsFromParams({{SPT_FLOAT, fade, 1, &value}, {SPT_FLOAT, -1, 1, &value}, {SPT_FLOAT, 999, 1, &value}});
    EXPECT_EQ(counter.count("Uniform1fv"), 0);

    // Removing the macro brings it back at its old index.
    program->removeMacro("EXTRA");
    program->prepare();
    EXPECT_TRUE(program->hasUniform("fade"));
    EXPECT_EQ(program->getUniformLocation("fade"), fade);
}

// Covers the path that sends parameters straight to GL: each value is compared with the cached one
// first, and only a difference leads to a GL call.
TEST_F(GLES2ShaderProgramTest, MaterialParametersAreComparedBeforeTheyAreSent)
{
    GLES2ShaderProgram* program = uniformsProgram();
    ASSERT_NE(program, nullptr);
    program->active();
    // Clears the full upload that follows activation; otherwise the counts below would mix forced
    // sends with those caused by a change.
    program->bindUniforms();

    const std::int32_t matrixIndex = program->getUniformLocation("worldViewProj");
    const std::int32_t tintIndex = program->getUniformLocation("tint");
    const std::int32_t weightsIndex = program->getUniformLocation("weights");
    Matrix4 matrix = Matrix4::IDENTITY;
    // Element 12 is 0 in the identity, so reading 0.25 back proves that this matrix arrived.
    matrix.m[12] = 0.25f;
    const ShaderProgram::ShaderParams matrixParam{{SPT_MAT4, matrixIndex, 1, matrix.m}};

    GLCallCounter counter;
    program->bindUniformsFromParams(matrixParam);
    // The second call finds the same 16 floats in the cache, so the count stays at one.
    program->bindUniformsFromParams(matrixParam);
    EXPECT_EQ(counter.count("UniformMatrix4fv"), 1);
    GLfloat sent[16] = {};
    glGetUniformfv(program->getGLHandle(), record(*program, "worldViewProj")->location, sent);
    EXPECT_FLOAT_EQ(sent[12], 0.25f);

    // A FLOAT for a VEC4: logged with both types, nothing sent.
    const float single = 1.0f;
    program->bindUniformsFromParams({{SPT_FLOAT, tintIndex, 1, &single}});
    EXPECT_EQ(counter.count("Uniform4fv"), 0);
    // The types are logged as numbers: 5 is SPT_VEC4, which the uniform has, and 2 is SPT_FLOAT,
    // which the caller gave.
    EXPECT_EQ(countTexts(loggedTexts(), "uniform->m_type:5 uniformType:2 at:uniforms.vs uniforms.ps"), 1u);

    // Floats compare as numbers: -0 equals 0, and a NaN never counts as a change.
    const float first[4] = {0.0f, 1.0f, 2.0f, 3.0f};
    // A byte comparison would see two changes here, because -0 has its sign bit set and NaN has
    // other bits than 2. As numbers, neither makes the array differ from the first one.
    const float same[4] = {-0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), 3.0f};
    const float changed[4] = {0.0f, 1.0f, 2.0f, 3.5f};
    program->bindUniformsFromParams({{SPT_FLOAT, weightsIndex, 4, first}});
    program->bindUniformsFromParams({{SPT_FLOAT, weightsIndex, 4, same}});
    EXPECT_EQ(counter.count("Uniform1fv"), 1);
    // Only the last element differs, 3.5 against 3, and that is enough for a second call.
    program->bindUniformsFromParams({{SPT_FLOAT, weightsIndex, 4, changed}});
    EXPECT_EQ(counter.count("Uniform1fv"), 2);
    // Only the given elements are compared and copied; the rest of the array stays.
    const float head = 9.0f;
    program->bindUniformsFromParams({{SPT_FLOAT, weightsIndex, 1, &head}});
    const auto* cached = reinterpret_cast<const float*>(record(*program, "weights")->value);
    // Element 0 comes from the one-element call, while element 3 still holds the 3.5 of the call
    // before it.
    EXPECT_EQ(cached[0], 9.0f);
    EXPECT_EQ(cached[3], 3.5f);
}

// Covers the other path: setUniform stores a value in the cache and bindUniforms sends what is
// dirty, or everything that has a value right after activation.
TEST_F(GLES2ShaderProgramTest, ActivationUploadsTheWholeCacheOnce)
{
    GLES2ShaderProgram* program = uniformsProgram();
    ASSERT_NE(program, nullptr);
    const float tint[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    const std::int32_t unit = 2;
    // Both values are set before the program is active, so they can reach GL only through the
    // upload after activation.
    program->setUniform(program->getUniformLocation("tint"), tint, SPT_VEC4, 1);
    program->setUniform(program->getUniformLocation("tex"), &unit, SPT_TEXTURE, 1);

    GLCallCounter counter;
    program->active();
    EXPECT_TRUE(program->isForceUpload());
    program->bindUniforms();
    // The flag must drop after one upload, or every later bindUniforms would send the whole cache
    // again.
    EXPECT_FALSE(program->isForceUpload());
    EXPECT_EQ(counter.count("Uniform4fv"), 1);
    EXPECT_EQ(counter.count("Uniform1i"), 1);
    // Starting at -1 keeps a failed query from passing, since GL leaves the variable untouched on
    // an error.
    GLint sampler = -1;
    glGetUniformiv(program->getGLHandle(), record(*program, "tex")->location, &sampler);
    EXPECT_EQ(sampler, 2);

    // Nothing is dirty now; an unchanged value keeps it that way, a changed one is sent alone.
    counter.reset();
    program->bindUniforms();
    // Setting an equal value must not mark the uniform dirty, so the bind that follows sends
    // nothing.
    program->setUniform(program->getUniformLocation("tint"), tint, SPT_VEC4, 1);
    program->bindUniforms();
    EXPECT_EQ(counter.total(), 0);
    const float other[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    program->setUniform(program->getUniformLocation("tint"), other, SPT_VEC4, 1);
    program->bindUniforms();
    EXPECT_EQ(counter.count("Uniform4fv"), 1);
    // The total shows that the sampler did not go out again along with the changed tint.
    EXPECT_EQ(counter.total(), 1);
}

// When parameters are the first thing sent after activation, that call must also do the full
// upload. The named uniforms take their new values and the rest come from the cache, each sent
// once.
TEST_F(GLES2ShaderProgramTest, ParametersAfterActivationSendEveryRecordOnce)
{
    GLES2ShaderProgram* program = uniformsProgram();
    ASSERT_NE(program, nullptr);
    const float oldTint[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    const std::int32_t unit = 3;
    const std::int32_t tintIndex = program->getUniformLocation("tint");
    program->setUniform(tintIndex, oldTint, SPT_VEC4, 1);
    program->setUniform(program->getUniformLocation("tex"), &unit, SPT_TEXTURE, 1);

    // The program is already current in the second round, yet active asks for the full upload
    // again. That is why the sampler is expected in both rounds.
    for (int activation = 0; activation < 2; ++activation)
    {
        SCOPED_TRACE(activation);
        // The third component is 0 in the first round and 1 in the second, so each round changes
        // the tint and the value read back shows which round sent it.
        const float tint[4] = {0.125f, 0.25f, float(activation), 1.0f};
        const ShaderProgram::ShaderParams params{{SPT_VEC4, tintIndex, 1, tint}};
        GLCallCounter counter;
        program->active();
        program->bindUniformsFromParams(params);
        EXPECT_FALSE(program->isForceUpload());
        // One call means the old cached tint is not sent before the new one.
        EXPECT_EQ(counter.count("Uniform4fv"), 1);
        // The sampler no parameter names still goes out once, from the cache.
        EXPECT_EQ(counter.count("Uniform1i"), 1);
        GLfloat sent[4] = {};
        glGetUniformfv(program->getGLHandle(), record(*program, "tint")->location, sent);
        EXPECT_FLOAT_EQ(sent[2], float(activation));
        GLint sampler = -1;
        glGetUniformiv(program->getGLHandle(), record(*program, "tex")->location, &sampler);
        EXPECT_EQ(sampler, 3);

        // Nothing is left dirty: the same values again send nothing.
        counter.reset();
        // Both paths share one cache, so after the parameters are sent neither path may find
        // anything left to do.
        program->bindUniformsFromParams(params);
        program->bindUniforms();
        EXPECT_EQ(counter.total(), 0);
    }

    // A list that names a uniform twice leaves the last value in GL and in the cache.
    // Named twice it still counts once: the sampler no parameter names goes out.
    const float last[4] = {0.5f, 0.5f, 0.75f, 1.0f};
    GLCallCounter counter;
    program->active();
    // Only the tint and the sampler have values here, so two entries naming the tint equal the
    // number of uniforms to send. A plain count of entries would take the list as complete and
    // leave the sampler out.
    program->bindUniformsFromParams({{SPT_VEC4, tintIndex, 1, oldTint}, {SPT_VEC4, tintIndex, 1, last}});
    EXPECT_EQ(counter.count("Uniform1i"), 1);
    GLfloat sent[4] = {};
    glGetUniformfv(program->getGLHandle(), record(*program, "tint")->location, sent);
    EXPECT_FLOAT_EQ(sent[2], 0.75f);
    EXPECT_EQ(reinterpret_cast<const float*>(record(*program, "tint")->value)[2], 0.75f);
}

// A uniform without a value is logged at the first upload after an activation and not at later
// ones: two activations with two binds each make four calls but two messages per name.
TEST_F(GLES2ShaderProgramTest, UnsetUniformsAreNamedOncePerActivation)
{
    GLES2ShaderProgram* program = uniformsProgram();
    ASSERT_NE(program, nullptr);
    GLCallCounter counter;
    for (int activation = 0; activation < 2; ++activation)
    {
        program->active();
        program->bindUniforms();
        program->bindUniforms();
    }
    const std::vector<std::string> texts = loggedTexts();
    EXPECT_EQ(countTexts(texts, "uniform is not set: Uniforms, tex"), 2u);
    EXPECT_EQ(countTexts(texts, "uniform is not set: Uniforms, weights"), 2u);
    // The boolean has a type the cache does not handle: never sent, never missed.
    EXPECT_EQ(countTexts(texts, "uniform is not set: Uniforms, flag"), 0u);
    // The sampler has no value and the boolean has no handled type, so neither may produce an
    // integer upload.
    EXPECT_EQ(counter.count("Uniform1i") + counter.count("Uniform1iv"), 0);
}

TEST_F(GLES2ShaderProgramTest, ProgramSwitchesAreSentAndCountedOnce)
{
    Root* root = Singleton<Root>::create();
    // The root took over the resource folders; the test's own come back.
    m_pRoots.reset();
    // The old paths are released before this line because a direct assignment would build the new
    // object before destroying the old one.
    m_pRoots = std::make_unique<TestRootPaths>(m_tree.str("game"), m_tree.str("root/"), m_tree.str("cache"));
    GLES2ShaderProgram* first = uniformsProgram();
    GLES2ShaderProgram* second = makeProgram("Solid", "solid.vs", "solid.ps");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    GLCallCounter counter;
    // The tests below use differences from this count, so switches made while the programs were
    // set up do not matter.
    const std::uint32_t switchesBefore = root->getProgramSwitchCount();
    EXPECT_TRUE(first->active());
    // The result tells whether a switch took place: the program is already current, so there is no
    // GL call and the root's count stays the same.
    EXPECT_FALSE(first->active());
    EXPECT_EQ(counter.count("UseProgram"), 1);
    EXPECT_EQ(root->getProgramSwitchCount(), switchesBefore + 1);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), first->getGLHandle());

    // bind goes to active only when another program was current.
    second->bind();
    second->bind();
    first->bind();
    EXPECT_EQ(counter.count("UseProgram"), 3);
    EXPECT_EQ(ShaderProgram::getCurrent(), first);
    EXPECT_EQ(root->getProgramSwitchCount(), switchesBefore + 3);
    Singleton<Root>::destroy();
}

TEST_F(GLES2ShaderProgramTest, ManagerSharesShadersAndAnswersByName)
{
    GLES2ShaderProgram* solid = makeProgram("Solid", "solid.vs", "solid.ps");
    GLES2ShaderProgram* instanced = makeProgram("Instanced", "instanced.vs", "solid.ps");
    ASSERT_NE(solid, nullptr);
    ASSERT_NE(instanced, nullptr);
    // Stage 1 is the pixel shader. Both programs name the same file and therefore hold the same
    // object, so the two programs need 3 shaders and not 4.
    EXPECT_EQ(solid->getShader(1), instanced->getShader(1));
    EXPECT_EQ(programs().getShaderCount(), 3u);
    EXPECT_EQ(programs().getShaderProgram("Solid"), solid);
    EXPECT_NE(solid->getId(), instanced->getId());

    // An unknown name gives null and one log entry, so this call is not a silent way to ask
    // whether a program exists.
    EXPECT_EQ(programs().getShaderProgram("Nowhere"), nullptr);
    EXPECT_EQ(countTexts(loggedTexts(), "ShaderProgramManager::getShaderPrograme: no found shaderprograme:[Nowhere]"), 1u);

    ShaderProgram* fromText = programs().createShaderProgramFromSource(
        "Text", "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n",
        "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    ASSERT_NE(fromText, nullptr);
    fromText->prepare();
    EXPECT_TRUE(fromText->isLinked());
    // Shaders made from source text are counted like those from files: the 3 from before plus this
    // program's two stages.
    EXPECT_EQ(programs().getShaderCount(), 5u);
}

TEST_F(GLES2ShaderProgramTest, FailedLinkIsLoggedAndRetried)
{
    // Two vertex-stage names that do not match: the pixel shader reads what the vertex shader
    // never writes.
    writeGameFile("mismatch.ps", "#version 300 es\nprecision mediump float;\nin vec4 missingVarying;\nout vec4 c;\n"
                                 "void main() { c = missingVarying; }\n");
    GLES2ShaderProgram* program = makeProgram("Mismatch", "solid.vs", "mismatch.ps");
    ASSERT_NE(program, nullptr);
    program->prepare();
    // A failed link only leaves the program unlinked, so a caller has to check isLinked after
    // prepare.
    EXPECT_FALSE(program->isLinked());
    EXPECT_FALSE(program->linkShaders());
    // One message comes from prepare and one from the direct linkShaders call, which shows that a
    // failure is not remembered and the link is tried again.
    EXPECT_EQ(countTexts(loggedTexts(), "Link Shaders Error: at:solid.vs mismatch.ps \n "), 2u);
}

TEST_F(GLES2ShaderProgramTest, ProgramsWithGLOffAreRefused)
{
    GLES2Dispatch::setGLOff(true);
    EXPECT_EQ(m_pRenderer->createShaderProgram(7, "Off"), nullptr);
    // The switch is static and would outlive this test, so it is turned back on before the results
    // are checked. The check above is an EXPECT, which lets this line run even when it fails.
    GLES2Dispatch::setGLOff(false);
    // The renderer is called once, and that one refusal leaves two matching texts.
    EXPECT_EQ(countTexts(loggedTexts(), "Create GLES2ShaderProgram failed."), 2u);
}
}

namespace ZEPH
{
namespace
{
// Takes the place of glLinkProgram and so has its signature. It uses std::exit because that runs
// the registered exit handlers, which _Exit or abort would skip.
void GL_APIENTRY endProcessDuringLink(GLuint) { std::exit(3); }
}

// The process ends while glLinkProgram runs (as a driver crash would end it): the exit hook
// reports the program being linked, then waits so that the report can leave.
TEST_F(GLES2ShaderProgramTest, LinkThatNeverReturnsIsReportedAtExit)
{
    // The child runs the test again from the start, so the logger and the driver have their threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GLES2ShaderProgram* program = makeProgram("NeverLinked", "solid.vs", "solid.ps");
    ASSERT_NE(program, nullptr);
    // Both stages are compiled beforehand, so the link is the step left to do when linkShaders
    // runs.
    program->getShader(0)->compile();
    program->getShader(1)->compile();
    // The block runs in a child process, so the replaced table entry and the report handler do not
    // reach the parent. That is why the real link after it can succeed. The expected text is a
    // regular expression matched against the child's stderr, hence the escaped brackets.
    EXPECT_EXIT(
        {
            setErrorReportHandler([](const char* text, const char*, std::int32_t, const char*) {
                std::fprintf(stderr, "report: %s\n", text);
                // Ends the child once reported: the renderer the fixture still holds would
                // otherwise meet the leak check of the sanitizer build at exit.
                std::fflush(stderr);
                ::TestSupport::exitChild(3);
            });
            GLES2Dispatch::table().LinkProgram = &endProcessDuringLink;
            program->linkShaders();
        },
        ::testing::ExitedWithCode(3),
        "report: \\[LinkCrash\\]NeverLinked, nomem:false, context:0, get context:true, get surface:true, get "
        "display:true, android:false");
    // A link that returns leaves the hook silent.
    EXPECT_TRUE(program->linkShaders());
}
}

namespace ZEPH
{
// Sets labels through the engine and reads them back through GL itself, so a label kept only on
// the engine side would fail.
TEST_F(GLES2ShaderProgramTest, DebugLabelsReachGL)
{
    GLES2ShaderProgram* program = makeProgram("Labelled", "solid.vs", "solid.ps");
    ASSERT_NE(program, nullptr);
    program->setLabel("labelled program");
    program->getShader(0)->setDebugLabel("labelled vertex shader");
    using GetObjectLabel = void(GL_APIENTRY*)(GLenum, GLuint, GLsizei, GLsizei*, GLchar*);
    // The entry point is looked up at run time, first under the core name and then under that of
    // the KHR extension.
    auto getLabel = reinterpret_cast<GetObjectLabel>(eglGetProcAddress("glGetObjectLabel"));
    if (getLabel == nullptr)
        getLabel = reinterpret_cast<GetObjectLabel>(eglGetProcAddress("glGetObjectLabelKHR"));
    ASSERT_TRUE(GLES2ObjectLabel::isAvailable());
    ASSERT_NE(getLabel, nullptr);
    char label[64] = {};
    // The kind tells GL what sort of object the handle names, so programs and shaders each pass
    // their own. The length is not asked for, because GL ends the text with a zero.
    getLabel(GLES2ShaderProgram::LabelKind, program->getGLHandle(), sizeof(label), nullptr, label);
    EXPECT_STREQ(label, "labelled program");
    getLabel(GLES2Shader::LabelKind, static_cast<GLES2Shader*>(program->getShader(0))->getGLHandle(), sizeof(label),
             nullptr, label);
    EXPECT_STREQ(label, "labelled vertex shader");
}

TEST_F(GLES2ShaderProgramTest, UniformBlocksBindWholeBuffers)
{
    writeGameFile("block.vs", "#version 300 es\nlayout(std140) uniform Camera { mat4 viewProj; };\nin vec3 inPosition;\n"
                              "void main() { gl_Position = viewProj * vec4(inPosition, 1.0); }\n");
    GLES2ShaderProgram* program = makeProgram("Block", "block.vs", "solid.ps");
    ASSERT_NE(program, nullptr);
    program->prepare();
    ASSERT_TRUE(program->isLinked());
    // The block holds one mat4, which takes 64 bytes in std140 layout, so the buffer covers it
    // exactly.
    Buffer bytes(64);
    std::unique_ptr<GPUBuffer> buffer(m_pRenderer->createUniformBuffer(4, bytes));
    EXPECT_TRUE(program->bindUniformBlock(buffer.get(), "Camera", 2));
    // A block reaches its buffer through a binding point, so both halves are checked: the
    // program's block must refer to point 2, and the context must have this buffer at point 2.
    const GLuint index = glGetUniformBlockIndex(program->getGLHandle(), "Camera");
    GLint binding = -1;
    glGetActiveUniformBlockiv(program->getGLHandle(), index, GL_UNIFORM_BLOCK_BINDING, &binding);
    EXPECT_EQ(binding, 2);
    GLint bound = 0;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 2, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), static_cast<GLES2GPUBuffer*>(buffer.get())->getGLHandle());
    GLint64 size = 0;
    // GL reports a size of 0 for a buffer bound without a range, so 64 shows that the whole size
    // was given explicitly.
    glGetInteger64i_v(GL_UNIFORM_BUFFER_SIZE, 2, &size);
    EXPECT_EQ(size, 64);
}
}

namespace ZEPH
{
// A record's value is either borrowed through bindUniformValue or owned by the record after
// setUniform. The test moves from the first to the second and then tries wrong counts and types on
// the owned value.
TEST_F(GLES2ShaderProgramTest, ExternalValuesCountsAndTypeMismatches)
{
    GLES2ShaderProgram* program = uniformsProgram();
    ASSERT_NE(program, nullptr);
    const std::int32_t weights = program->getUniformLocation("weights");

    // A borrowed value is read, never copied or freed; setUniform then gives the record a
    // zero-filled value of its own and leaves the caller's memory alone.
    float outside[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    program->bindUniformValue(weights, outside, SPT_FLOAT, 4);
    EXPECT_EQ(record(*program, "weights")->value, reinterpret_cast<std::uint8_t*>(outside));
    program->active();
    program->bindUniforms();
    GLfloat sent = 0.0f;
    // Elements of an array have locations of their own; this one reads the third float, 3 in the
    // borrowed array.
    glGetUniformfv(program->getGLHandle(), glGetUniformLocation(program->getGLHandle(), "weights[2]"), &sent);
    EXPECT_FLOAT_EQ(sent, 3.0f);
    const float head[2] = {7.0f, 8.0f};
    // Only two of the four elements are given. The others must be 0 and not the 3 and 4 of the
    // borrowed array, since the new storage does not start as a copy of it.
    program->setUniform(weights, head, SPT_FLOAT, 2);
    const auto* owned = reinterpret_cast<const float*>(record(*program, "weights")->value);
    ASSERT_NE(owned, outside);
    EXPECT_EQ(owned[0], 7.0f);
    EXPECT_EQ(owned[1], 8.0f);
    EXPECT_EQ(owned[2], 0.0f);
    EXPECT_EQ(outside[0], 1.0f);

    // More elements than the uniform has: only its own count is copied.
    const float many[6] = {1.0f, 1.0f, 1.0f, 1.0f, 5.0f, 5.0f};
    program->setUniform(weights, many, SPT_FLOAT, 6);
    // Read through the pointer taken earlier: the value was already owned, so setUniform wrote
    // into the same storage.
    EXPECT_EQ(owned[3], 1.0f);

    // The refusal of a wrong type, word for word, and the cache as it was.
    const float vec4[4] = {9.0f, 9.0f, 9.0f, 9.0f};
    // One vec4 is 16 bytes, as large as the four floats of the uniform, so only the type
    // comparison can refuse it.
    program->setUniform(weights, vec4, SPT_VEC4, 1);
    program->bindUniformValue(weights, vec4, SPT_VEC4, 1);
    EXPECT_EQ(countTexts(loggedTexts(),
                         "ShaderProgram uniform has error:physicIdx:" + std::to_string(weights) +
                             " name:weights uniform->m_count:4 count:1 uniform->m_type:2 uniformType:5 "
                             "at:uniforms.vs uniforms.ps"),
              2u);
    // Still the 1 from the six-element call; neither refused call wrote its 9.
    EXPECT_EQ(owned[0], 1.0f);
}

TEST_F(GLES2ShaderProgramTest, SharedMaterialIsBoundOncePerLink)
{
    GLES2ShaderProgram* program = uniformsProgram();
    ASSERT_NE(program, nullptr);
    Material* shared = program->getSharedMaterial();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->getName(), "ShaderSharedMaterial");
    EXPECT_EQ(shared->getShaderProgram(), program);
    std::int32_t unit = 3;
    // The record will point at this variable and not at a copy, so the variable has to live as
    // long as the program may read it.
    shared->addShaderParam("tex", SPT_TEXTURE, &unit, 1, 0);

    ASSERT_TRUE(program->bind());
    // Binding passes the shared material's parameters to the records; the equal address shows that
    // the value is borrowed.
    EXPECT_EQ(record(*program, "tex")->value, reinterpret_cast<std::uint8_t*>(&unit));
    program->bindUniforms();
    GLint sampler = -1;
    glGetUniformiv(program->getGLHandle(), record(*program, "tex")->location, &sampler);
    EXPECT_EQ(sampler, 3);

    // A relink loses the records; the next bind hands the shared parameters over again.
    program->setMacro("EXTRA", -1);
    // There is no prepare call here: bind itself relinks the program before it hands the
    // parameters over.
    ASSERT_TRUE(program->bind());
    EXPECT_EQ(record(*program, "tex")->value, reinterpret_cast<std::uint8_t*>(&unit));
}

// Programs that share a name table agree on indices, so a parameter list resolved for one can be
// used with the other.
TEST_F(GLES2ShaderProgramTest, AdoptedNamesKeepTheirIndices)
{
    GLES2ShaderProgram* uniforms = uniformsProgram();
    GLES2ShaderProgram* solid = makeProgram("Solid", "solid.vs", "solid.ps");
    ASSERT_NE(uniforms, nullptr);
    ASSERT_NE(solid, nullptr);
    const std::int32_t tint = uniforms->getUniformLocation("tint");
    // Adopted before prepare, so the names that linking adds come after the adopted ones. With n
    // adopted names in slots 0 to n-1, "color" gets index n.
    solid->adoptUniformNames(*uniforms);
    EXPECT_EQ(solid->getUniformLocation("tint"), tint);
    EXPECT_EQ(solid->getUniformNameCount(), uniforms->getUniformNameCount());
    solid->prepare();
    std::int32_t index = -1;
    EXPECT_TRUE(solid->findUniform("color", index));
    EXPECT_EQ(index, static_cast<std::int32_t>(uniforms->getUniformNameCount()));
    // The result says whether this program has the uniform, but the index is written either way:
    // it changes from that of "color" to that of the adopted name.
    EXPECT_FALSE(solid->findUniform("tint", index));
    EXPECT_EQ(index, tint);
}
}

namespace ZEPH
{
// A scene light lives in the shared material's memory: nothing marks it changed, so two draws of
// one program without another between them used to leave the first light in GL.
TEST_F(GLES2ShaderProgramTest, ASharedValueChangedBetweenTwoDrawsOfOneProgramReachesGL)
{
    GLES2ShaderProgram* program = uniformsProgram();
    ASSERT_NE(program, nullptr);
    float light[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    program->getSharedMaterial()->addShaderParam("light[0].color", SPT_VEC4, light, 1, 0);
    const float fade = 0.5f;
    const ShaderProgram::ShaderParams params{{SPT_FLOAT, program->getUniformLocation("fade"), 1, &fade}};
    // Nothing relinks in this test, so the GL location can be read once and kept.
    const GLint location = record(*program, "light[0].color")->location;
    const auto sentRed = [&] {
        GLfloat sent[4] = {};
        glGetUniformfv(program->getGLHandle(), location, sent);
        return sent[0];
    };

    // Each draw binds the program and sends the material's parameters, in both upload paths.
    for (const bool byParams : {true, false})
    {
        SCOPED_TRACE(byParams ? "material parameters" : "dirty uniforms");
        // The program stays current between draws, so bind does not activate it again and no full
        // upload hides a missed change. An ASSERT in here leaves only the lambda.
        const auto draw = [&] {
            ASSERT_TRUE(program->bind());
            if (byParams)
                program->bindUniformsFromParams(params);
            else
                program->bindUniforms();
        };
        program->active();
        light[0] = 1.0f;
        draw();
        EXPECT_FLOAT_EQ(sentRed(), 1.0f);
        // A plain write to the caller's memory, with no call that could mark the uniform dirty.
        // The next draw can notice it only by comparing the borrowed value with what was last
        // sent.
        light[0] = 0.25f;
        GLCallCounter counter;
        draw();
        EXPECT_FLOAT_EQ(sentRed(), 0.25f) << "the changed light of the second draw";
        EXPECT_EQ(counter.count("Uniform4fv"), 1);
        counter.reset();
        draw();
        EXPECT_EQ(counter.total(), 0) << "an unchanged light is not sent again";
    }

    // A material that names the uniform itself decides its value from then on.
    const float own[4] = {0.75f, 0.0f, 0.0f, 1.0f};
    // From here the record no longer reads the borrowed memory, so the later write of 0.5 must not
    // reach GL, and the 0.75 must not be written into the light array either.
    program->bindUniformsFromParams({{SPT_VEC4, program->getUniformLocation("light[0].color"), 1, own}});
    light[0] = 0.5f;
    program->bindUniforms();
    EXPECT_FLOAT_EQ(sentRed(), 0.75f);
    EXPECT_EQ(light[0], 0.5f) << "the shared memory is left alone";
}
}
