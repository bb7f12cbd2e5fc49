/*
 * Checks how a GLES2RenderInput turns an element list into a shared layout, and how bind and
 * unbind then drive the GL vertex arrays for the program in referenceShaderProgram. Results are
 * read back from GL or counted through GLCallCounter, so redundant calls show up as well as wrong
 * state. The usual path is to create an input, give it buffers, bind, inspect and unbind. What
 * unbind leaves behind depends on the renderer's frame flags, so the tests about frames call
 * setInRender(true) first and clear both flags at the end.
 */
#include "GLES2ShaderTestSupport.h"

#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/gles2/GLES2RenderInput.h"
#include "engine/image/PixelFormat.h"
#include "engine/stream/Buffer.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
RenderInput::VertexElements elementsOf(std::initializer_list<RenderInput::VertexElement> list)
{
    return RenderInput::VertexElements(list);
}

// The number picks the attribute name and the format its size: 0 becomes inPosition with 12 bytes,
// 4 becomes inTexCoord with 8, as the layout test checks.
constexpr RenderInput::VertexElement kPosition{0, PF_RGB32_FLOAT};
constexpr RenderInput::VertexElement kNormal{1, PF_RGB32_FLOAT};
constexpr RenderInput::VertexElement kTexCoord{4, PF_RG32_FLOAT};

// Asks GL, not the input's cache. The location has to be a real one: -1 cast to GLuint is out of
// range, GL leaves enabled at 0 and the answer is false, which would let an EXPECT_FALSE pass for
// an attribute the program doesn't have.
bool attributeEnabled(std::int32_t location)
{
    GLint enabled = 0;
    glGetVertexAttribiv(static_cast<GLuint>(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    return enabled != 0;
}

class GLES2RenderInputTest : public GLES2ShaderTest
{
protected:
    // The downcast is unchecked and relies on the fixture's renderer creating GLES2 inputs. A
    // failed creation comes back as an empty pointer.
    std::unique_ptr<GLES2RenderInput> makeInput(const RenderInput::VertexElements& elements, ShaderProgram* program)
    {
        return std::unique_ptr<GLES2RenderInput>(
            static_cast<GLES2RenderInput*>(m_pRenderer->createRenderInput(elements, program)));
    }

    // Zero-filled and owned by the caller. bytes is the total size, not a vertex count: 20 * 3
    // holds three vertices of 20 bytes.
    std::unique_ptr<GPUBuffer> makeBuffer(std::uint32_t type, std::uint32_t bytes)
    {
        Buffer data(bytes);
        std::fill(data.getData(), data.getData() + bytes, 0);
        return std::unique_ptr<GPUBuffer>(m_pRenderer->createBuffer(type, 4, data));
    }

    // Two inputs of one program over one vertex buffer: positions with texture coordinates
    // (indexed), and positions alone.
    struct TwoInputs
    {
        // Not owned here, unlike the buffers and inputs. Null tells the caller that the program
        // could not be made.
        GLES2ShaderProgram* program = nullptr;
        std::unique_ptr<GPUBuffer> vertices, indices;
        std::unique_ptr<GLES2RenderInput> textured, plain;
    };
    // Returns a value, so it can't use the ASSERT macros, which need a void function. The caller
    // has to assert program itself before touching the inputs, which are still empty in that case.
    TwoInputs makeTwoInputs()
    {
        TwoInputs made;
        made.program = makeProgram("Uniforms", "uniforms.vs", "uniforms.ps");
        if (made.program == nullptr)
            return made;
        made.program->prepare();
        made.vertices = makeBuffer(GPUBuffer::Vertex, 20 * 3);
        made.indices = makeBuffer(GPUBuffer::Index, 6);
        made.textured = makeInput(elementsOf({kPosition, kTexCoord}), made.program);
        made.plain = makeInput(elementsOf({kPosition}), made.program);
        // 20 is position plus texture coordinates (12 + 8) and 2 the size of one index, so the
        // 6-byte buffer holds three indices.
        made.textured->setBuffers(made.vertices.get(), 20, made.indices.get(), 2);
        // With its own stride, this input can't use array pointers set for the other one, although
        // the buffer is the same.
        made.plain->setVertexBuffer(made.vertices.get(), 12);
        return made;
    }
};
}

TEST_F(GLES2RenderInputTest, LayoutsAreDescribedOncePerElementList)
{
    // The cache is static and shared with other tests of the process, so growth is measured
    // against its size at the start.
    const std::size_t before = GLES2RenderInput::getLayoutCacheSize();
    auto first = makeInput(elementsOf({kPosition, kTexCoord}), nullptr);
    auto second = makeInput(elementsOf({kPosition, kTexCoord}), nullptr);
    auto other = makeInput(elementsOf({kTexCoord, kPosition}), nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(other, nullptr);
    // Layouts are shared by pointer, and element order is part of their identity: position first
    // puts the coordinates at byte 12, the reverse at byte 0.
    EXPECT_EQ(first->getLayoutInfo(), second->getLayoutInfo());
    EXPECT_NE(first->getLayoutInfo(), other->getLayoutInfo());
    // An upper bound, not an equality: an earlier test may already have added one or both lists.
    // Three inputs use two distinct lists, so a third new entry would mean that the repeat was not
    // recognised.
    EXPECT_LE(GLES2RenderInput::getLayoutCacheSize(), before + 2);
    EXPECT_GT(second->getId(), first->getId());

    const GLES2RenderInput::VertexElementListInfo& info = *first->getLayoutInfo();
    EXPECT_EQ(info.stride, 20u);
    EXPECT_EQ(first->vertexStride, 20u);
    // The loop below indexes two declarations, so a shorter list has to end the test here.
    ASSERT_EQ(info.declarations.size(), 2u);
    struct Expected
    {
        const char* name;
        std::uint32_t offset;
        std::uint8_t components;
    } expected[] = {{"inPosition", 0, 3}, {"inTexCoord", 12, 2}};
    for (std::size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(std::string(info.declarations[i].attributeName.c_str()), expected[i].name);
        EXPECT_EQ(info.declarations[i].offset, expected[i].offset);
        EXPECT_EQ(info.declarations[i].componentCount, expected[i].components);
        EXPECT_EQ(info.declarations[i].glType, static_cast<GLenum>(GL_FLOAT));
        EXPECT_EQ(info.declarations[i].normalized, 0);
    }
    // Normalised bytes keep their flag.
    auto colours = makeInput(elementsOf({kPosition, {2, PF_RGBA8_UNORM}}), nullptr);
    ASSERT_NE(colours, nullptr);
    // GL scales normalised bytes when it fetches them, 255 to 1.0; without the flag the shader
    // would get 255.0.
    EXPECT_EQ(colours->getLayoutInfo()->declarations[1].glType, static_cast<GLenum>(GL_UNSIGNED_BYTE));
    EXPECT_EQ(colours->getLayoutInfo()->declarations[1].normalized, 1);
    EXPECT_EQ(std::string(colours->getLayoutInfo()->declarations[1].attributeName.c_str()), "inColor");
}

TEST_F(GLES2RenderInputTest, LayoutHashFoldsEveryElement)
{
    // seed = count; seed ^= (v + 0x9E3779B9 mod 2^32) + (seed << 6) + (seed >> 2).
    const std::uint32_t values[] = {0x00110000u, 0xFFFFFFFFu};
    std::uint64_t seed = 2;
    // Starts from the count, 2. The first value gives 0x00110000 + 0x9E3779B9 = 0x9E4879B9; adding
    // 2 << 6 = 128 and 2 >> 2 = 0 makes 0x9E487A39, and the xor with 2 leaves 0x9E487A3B.
    seed ^= std::uint64_t(0x9E4879B9u) + (seed << 6) + (seed >> 2);
    // 0xFFFFFFFF + 0x9E3779B9 wraps in 32 bits to 0x9E3779B8, while the seed is 64 bits wide and
    // its shift by 6 already passes bit 31. Using one width for both would change the hash.
    seed ^= std::uint64_t(0x9E3779B8u) + (seed << 6) + (seed >> 2);
    EXPECT_EQ(GLES2RenderInput::hashElements(values, 2), seed);
    EXPECT_EQ(GLES2RenderInput::hashElements(values, 0), 0u);
}

TEST_F(GLES2RenderInputTest, EmptyElementListFailsEveryTime)
{
    const std::size_t before = GLES2RenderInput::getLayoutCacheSize();
    EXPECT_EQ(m_pRenderer->createRenderInput({}, nullptr), nullptr);
    // Asked twice because a failed list must not leave a cache entry that a later request could
    // find. The message count of 2 below confirms that both attempts reached the check.
    EXPECT_EQ(m_pRenderer->createRenderInput({}, nullptr), nullptr);
    EXPECT_EQ(GLES2RenderInput::getLayoutCacheSize(), before);
    const std::vector<std::string> texts = loggedTexts();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) {
                                return t == "GLES2Renderer::createRenderInput: Vertex elements size error, create "
                                            "GLES2RenderInput failed.";
                            }),
              2);
}

TEST_F(GLES2RenderInputTest, AttributesTheProgramLacksStayDisabled)
{
    GLES2ShaderProgram* program = makeProgram("Uniforms", "uniforms.vs", "uniforms.ps");
    ASSERT_NE(program, nullptr);
    program->prepare();
    // The program has no attribute for the normal, but the normal still takes its 12 bytes in the
    // vertex: the stride is 12 + 12 + 8 = 32 and the texture coordinates start at 24.
    auto input = makeInput(elementsOf({kPosition, kNormal, kTexCoord}), program);
    ASSERT_NE(input, nullptr);
    auto vertices = makeBuffer(GPUBuffer::Vertex, 32 * 3);
    input->setVertexBuffer(vertices.get(), 32);

    GLCallCounter counter;
    input->bind(false);
    // Two calls for three elements: a missing location must not reach GL, where -1 would become a
    // huge index.
    EXPECT_EQ(counter.count("EnableVertexAttribArray"), 2);
    EXPECT_EQ(counter.count("VertexAttribPointer"), 2);
    const std::int32_t position = program->getAttribLocation("inPosition");
    const std::int32_t texCoord = program->getAttribLocation("inTexCoord");
    EXPECT_TRUE(attributeEnabled(position));
    EXPECT_TRUE(attributeEnabled(texCoord));
    GLint stride = 0;
    glGetVertexAttribiv(static_cast<GLuint>(texCoord), GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    EXPECT_EQ(stride, 32);
    // With a vertex buffer in use, GL keeps the byte offset in the pointer, so the query returns
    // 24 and not an address.
    void* pointer = nullptr;
    glGetVertexAttribPointerv(static_cast<GLuint>(texCoord), GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer), 24u);

    // The same layout and program again: no lookups, but the pointers are set again.
    input->bind(false);
    EXPECT_EQ(counter.count("EnableVertexAttribArray"), 4);

    // Outside a frame, unbind forgets the cache and leaves nothing enabled.
    input->unbind();
    EXPECT_FALSE(attributeEnabled(position));
    EXPECT_FALSE(attributeEnabled(texCoord));
    EXPECT_EQ(input->getHighestEnabledLocation(), 0u);
}

// The locations an input looked up are its program's: after each end-of-frame reset, an input
// bound for another program and then for the first again enables what that program has.
TEST_F(GLES2RenderInputTest, LocationsFollowTheProgramAcrossResets)
{
    GLES2ShaderProgram* textured = makeProgram("Uniforms", "uniforms.vs", "uniforms.ps");
    GLES2ShaderProgram* solid = makeProgram("Solid", "solid.vs", "solid.ps");
    ASSERT_NE(textured, nullptr);
    ASSERT_NE(solid, nullptr);
    textured->prepare();
    solid->prepare();
    auto input = makeInput(elementsOf({kPosition, kTexCoord}), textured);
    auto vertices = makeBuffer(GPUBuffer::Vertex, 20 * 3);
    input->setVertexBuffer(vertices.get(), 20);
    // Covers a repeat of one program after a reset, a change, a repeat of the new one and the way
    // back. Locations kept from the previous program could enable the wrong slots at a change.
    for (GLES2ShaderProgram* program : {textured, textured, solid, solid, textured})
    {
        SCOPED_TRACE(program->getName().c_str());
        input->referenceShaderProgram = program;
        GLCallCounter counter;
        input->bind(false);
        int expected = 0;
        for (const char* name : {"inPosition", "inTexCoord"})
        {
            // The expectation is read from the program itself, so an attribute it lacks lowers the
            // expected count instead of failing the round.
            const std::int32_t location = program->getAttribLocation(name);
            if (location < 0)
                continue;
            ++expected;
            EXPECT_TRUE(attributeEnabled(location)) << name;
        }
        EXPECT_EQ(counter.count("VertexAttribPointer"), expected);
        input->unbind();
    }
}

TEST_F(GLES2RenderInputTest, SecondaryIndexBufferIsBoundOnRequest)
{
    GLES2ShaderProgram* program = makeProgram("Solid", "solid.vs", "solid.ps");
    ASSERT_NE(program, nullptr);
    program->prepare();
    auto input = makeInput(elementsOf({kPosition}), program);
    auto vertices = makeBuffer(GPUBuffer::Vertex, 36);
    auto primary = makeBuffer(GPUBuffer::Index, 6);
    auto* secondary = m_pRenderer->createIndexBuffer(4, Buffer(8));
    input->setBuffers(vertices.get(), 12, primary.get(), 2);
    input->setLineIndexBuffer(secondary, 4);

    const auto boundIndices = [] {
        GLint name = 0;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &name);
        return static_cast<GLuint>(name);
    };
    // The flag chooses the index buffer: true takes the one from setLineIndexBuffer, false the one
    // from setBuffers.
    input->bind(true);
    EXPECT_EQ(boundIndices(), static_cast<GLES2GPUBuffer*>(secondary)->getGLHandle());
    input->bind(false);
    EXPECT_EQ(boundIndices(), static_cast<GLES2GPUBuffer*>(primary.get())->getGLHandle());
    input->unbind();
    EXPECT_EQ(boundIndices(), 0u);

    // Without a program nothing is bound, and that is logged.
    input->referenceShaderProgram = nullptr;
    // Created after the program is cleared, so a total of 0 means that bind gives up before it
    // makes a counted GL call.
    GLCallCounter counter;
    input->bind(false);
    EXPECT_EQ(counter.total(), 0);
    const std::vector<std::string> texts = loggedTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Reference Shader is not set for the RenderInput"), texts.end());
}

TEST_F(GLES2RenderInputTest, EndOfFrameDisablesWhatTheCacheEnabled)
{
    GLES2ShaderProgram* program = makeProgram("Solid", "solid.vs", "solid.ps");
    ASSERT_NE(program, nullptr);
    program->prepare();
    auto input = makeInput(elementsOf({kPosition}), program);
    auto vertices = makeBuffer(GPUBuffer::Vertex, 36);
    input->setVertexBuffer(vertices.get(), 12);
    const std::int32_t position = program->getAttribLocation("inPosition");

    m_pRenderer->setInRender(true);
    input->bind(false);
    input->unbind();
    // Inside a frame the cache stays, so the next bind skips the lookups.
    input->bind(false);
    EXPECT_TRUE(attributeEnabled(position));
    // The last bind was not followed by an unbind, so the position array is still on here and has
    // to be switched off by the end of the frame.
    m_pRenderer->setInRender(false);
    m_pRenderer->setRendering(false);
    EXPECT_FALSE(attributeEnabled(position));
}

TEST_F(GLES2RenderInputTest, InsideAFrameTheNextBindDisablesWhatTheLastDrawLeftEnabled)
{
    TwoInputs inputs = makeTwoInputs();
    ASSERT_NE(inputs.program, nullptr);
    GLES2ShaderProgram* program = inputs.program;
    GLES2RenderInput* textured = inputs.textured.get();
    GLES2RenderInput* plain = inputs.plain.get();
    const std::int32_t position = program->getAttribLocation("inPosition");
    const std::int32_t texCoord = program->getAttribLocation("inTexCoord");
    // Stops the test if the program has no texture coordinates, since the later check that their
    // array is off would then pass for the wrong reason.
    ASSERT_GE(texCoord, 0);

    m_pRenderer->setInRender(true);
    textured->bind(false);
    textured->unbind();
    // Left for the next draw, which uses both again: no disable and enable in between.
    EXPECT_TRUE(attributeEnabled(texCoord));
    GLCallCounter counter;
    textured->bind(false);
    textured->unbind();
    EXPECT_EQ(counter.count("DisableVertexAttribArray"), 0);
    // A draw without texture coordinates turns theirs off.
    plain->bind(false);
    EXPECT_TRUE(attributeEnabled(position));
    EXPECT_FALSE(attributeEnabled(texCoord));
    plain->unbind();
    m_pRenderer->setInRender(false);
    m_pRenderer->setRendering(false);
    EXPECT_FALSE(attributeEnabled(position));
}

TEST_F(GLES2RenderInputTest, ADrawRunSetsItsArraysOnceAndAgainForAnotherInputOrANewRun)
{
    TwoInputs inputs = makeTwoInputs();
    ASSERT_NE(inputs.program, nullptr);
    GLES2RenderInput* shared = inputs.textured.get();
    GLES2RenderInput* other = inputs.plain.get();
    const std::int32_t texCoord = inputs.program->getAttribLocation("inTexCoord");
    ASSERT_GE(texCoord, 0);

    m_pRenderer->setInRender(true);
    // Stands in for one draw without a GL draw call, since the counts concern the binding around
    // it.
    const auto drawShared = [&] {
        shared->bind(false);
        shared->unbind();
    };
    GLCallCounter counter;
    shared->beginDrawRun();
    for (int part = 0; part < 3; ++part)
        drawShared();
    // Two pointers, for position and texture coordinates. The second and third draws reuse them
    // because no other input has bound in between.
    EXPECT_EQ(counter.count("VertexAttribPointer"), 2) << "the first draw of the run binds";
    // One vertex buffer bind plus three index buffer binds makes 4.
    EXPECT_EQ(counter.count("BindBuffer"), 4) << "the index buffer goes again at each draw";
    // Another input in between owns the arrays: the run binds in full again.
    other->bind(false);
    other->unbind();
    EXPECT_FALSE(attributeEnabled(texCoord));
    drawShared();
    // 2 so far, 1 from the position-only input and 2 for the full bind after it.
    EXPECT_EQ(counter.count("VertexAttribPointer"), 5);
    EXPECT_TRUE(attributeEnabled(texCoord));
    shared->endDrawRun();
    // Outside a run, and in a new one, whatever ran between may have moved the arrays.
    drawShared();
    shared->beginDrawRun();
    drawShared();
    shared->endDrawRun();
    // 5 so far, 2 for the draw outside a run and 2 for the first draw of the new run. A run that
    // relied on the arrays of an earlier draw would stop at 7.
    EXPECT_EQ(counter.count("VertexAttribPointer"), 9);
    m_pRenderer->setInRender(false);
    m_pRenderer->setRendering(false);
}
}
