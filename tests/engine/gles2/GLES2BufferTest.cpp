/*
 * Checks GLES2 vertex, index, instance and uniform buffers against a live GL context: what
 * creation refuses, how updates change the store, which usage hint reaches GL, and what the
 * statistics and the debug label record. The tests make buffers mainly through the fixture's
 * renderer, act on them, then compare the object's own record with what GL reports. The read-back
 * helper binds GL_ARRAY_BUFFER itself and leaves it at 0, so a test can't count on a binding
 * surviving it.
 */
#include "GLES2TestSupport.h"

#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/gles2/GLES2ObjectLabel.h"

#include <EGL/egl.h>
#include <cstring>
#include "engine/render/RenderStatistics.h"
#include "engine/stream/Buffer.h"

#include <algorithm>
#include <numeric>

namespace ZEPH
{
namespace
{
// Counts up from first, so a byte's value tells where it came from: sequence(32, 100) holds 100 to
// 131.
std::vector<std::uint8_t> sequence(std::size_t count, std::uint8_t first)
{
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// The store's bytes as GL holds them.
std::vector<std::uint8_t> readBack(const GLES2GPUBuffer& buffer)
{
    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, buffer.getGLHandle());
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // Mapping a range of length 0 is a GL error, so an empty store gives an empty vector without
    // being mapped.
    if (size > 0)
    {
        const void* mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, size, GL_MAP_READ_BIT);
        // If the mapping fails the vector keeps its zeros, and the caller's comparison then fails
        // instead of reading through null.
        if (mapped != nullptr)
            std::memcpy(bytes.data(), mapped, bytes.size());
        glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return bytes;
}

class GLES2BufferTest : public GLES2RendererTest
{
protected:
    std::unique_ptr<GLES2GPUBuffer> makeVertexBuffer(const std::vector<std::uint8_t>& bytes, std::uint32_t usage = 6)
    {
        // The vector stays the owner of the bytes. A caller may pass a temporary, as the byte
        // count test does, so the pointer is good only until this call's full expression ends.
        Buffer data(static_cast<std::uint32_t>(bytes.size()), const_cast<std::uint8_t*>(bytes.data()), false);
        return std::unique_ptr<GLES2GPUBuffer>(
            static_cast<GLES2GPUBuffer*>(m_pRenderer->createVertexBuffer(usage, data)));
    }
};
}

TEST_F(GLES2BufferTest, UnknownTypesAreRefusedBothWays)
{
    Buffer data(16);
    // The renderer's factory answers an unknown type with null, while the constructor called
    // directly throws.
    EXPECT_EQ(m_pRenderer->createBuffer(3, 4, data), nullptr);
    EXPECT_THROW(GLES2GPUBuffer(3, 4, 16u), Exception);
    // A uniform buffer starts from data, never from a size.
    EXPECT_THROW(GLES2GPUBuffer(GPUBuffer::Uniform, 4, 16u), Exception);
    std::unique_ptr<GPUBuffer> uniform(m_pRenderer->createUniformBuffer(4, data));
    ASSERT_NE(uniform, nullptr);
    EXPECT_EQ(static_cast<GLES2GPUBuffer&>(*uniform).getGLTarget(), static_cast<GLenum>(GL_UNIFORM_BUFFER));

    const std::vector<std::string> texts = loggedTexts();
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [](const std::string& t) { return t.find("Unknown GPUBufferType.") != std::string::npos; }),
              texts.end());
}

TEST_F(GLES2BufferTest, EmptyBuffersGetANameButNoStore)
{
    Buffer empty;
    std::unique_ptr<GPUBuffer> byData(m_pRenderer->createIndexBuffer(4, empty));
    std::unique_ptr<GPUBuffer> bySize(m_pRenderer->createInstanceBuffer(4, 0));
    // One buffer comes from an empty Buffer and one from a size of 0; both must still own a GL
    // name, and GL reserves 0 for no buffer.
    for (GPUBuffer* buffer : {byData.get(), bySize.get()})
    {
        ASSERT_NE(buffer, nullptr);
        EXPECT_NE(static_cast<GLES2GPUBuffer*>(buffer)->getGLHandle(), 0u);
        EXPECT_EQ(buffer->getSize(), 0u);
    }
}

TEST_F(GLES2BufferTest, UpdatesKeepTheStoreAndTheRecordedSizeInStep)
{
    // The old bytes run from 0 to 63 and the new ones from 100 to 131. The ranges don't overlap,
    // so a mismatch shows which source a byte came from.
    const std::vector<std::uint8_t> original = sequence(64, 0);
    const std::vector<std::uint8_t> update = sequence(32, 100);
    Buffer updateData(32, const_cast<std::uint8_t*>(update.data()), false);

    {
        SCOPED_TRACE("a fitting offset writes in place");
        auto buffer = makeVertexBuffer(original);
        // 16 + 32 = 48 fits in 64, so bytes 16 to 47 change and the size stays.
        ASSERT_TRUE(buffer->updateData(16, updateData));
        std::vector<std::uint8_t> expected = original;
        std::copy(update.begin(), update.end(), expected.begin() + 16);
        EXPECT_EQ(buffer->getSize(), 64u);
        EXPECT_EQ(readBack(*buffer), expected);
    }
    {
        SCOPED_TRACE("offset 0 replaces the whole store");
        auto buffer = makeVertexBuffer(original);
        // The 32 bytes would fit in the 64, yet offset 0 counts as a full replacement and the
        // store shrinks to 32.
        ASSERT_TRUE(buffer->updateData(0, updateData));
        EXPECT_EQ(buffer->getSize(), 32u);
        EXPECT_EQ(readBack(*buffer), update);
    }
    {
        SCOPED_TRACE("data past the end grows the store and keeps the old bytes");
        auto buffer = makeVertexBuffer(original);
        // 48 + 32 = 80 passes the end at 64. Bytes 0 to 47 survive, 48 to 63 are overwritten and
        // 16 more are added.
        ASSERT_TRUE(buffer->updateData(48, updateData));
        std::vector<std::uint8_t> expected(original.begin(), original.begin() + 48);
        expected.insert(expected.end(), update.begin(), update.end());
        EXPECT_EQ(buffer->getSize(), 80u);
        EXPECT_EQ(readBack(*buffer), expected);
    }
    {
        SCOPED_TRACE("a sub-range past the end is refused");
        auto buffer = makeVertexBuffer(original);
        const std::uint8_t eight[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        // 60 + 8 = 68 is past 64. Unlike updateData, updateSubData doesn't grow the store, and a
        // refusal must leave it untouched.
        EXPECT_FALSE(buffer->updateSubData(60, 8, eight));
        EXPECT_EQ(buffer->getSize(), 64u);
        EXPECT_EQ(readBack(*buffer), original);
        // 56 + 8 = 64 ends exactly at the end, which is still allowed.
        EXPECT_TRUE(buffer->updateSubData(56, 8, eight));
        EXPECT_EQ(readBack(*buffer)[63], 9);
    }
}

TEST_F(GLES2BufferTest, StaticUsageOnlyForUsageFour)
{
    const std::vector<std::uint8_t> bytes = sequence(8, 0);
    // 12 counts as static just as 4 does. 6 also has the bit of value 4 set but must be dynamic,
    // so testing that bit alone wouldn't satisfy this table.
    for (const auto& [usage, expected] : {std::pair<std::uint32_t, GLint>{4, GL_STATIC_DRAW}, {12, GL_STATIC_DRAW},
                                          {6, GL_DYNAMIC_DRAW}, {1, GL_DYNAMIC_DRAW}})
    {
        SCOPED_TRACE(usage);
        auto buffer = makeVertexBuffer(bytes, usage);
        glBindBuffer(GL_ARRAY_BUFFER, buffer->getGLHandle());
        GLint glUsage = 0;
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &glUsage);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        EXPECT_EQ(glUsage, expected);
    }
}

TEST_F(GLES2BufferTest, ByteCountFollowsCreationGrowthAndDeletion)
{
    RenderStatistics& statistics = RenderStatistics::get();
    // The counter is shared by the whole process and other buffers may already be in it, so only
    // differences from this start are compared.
    const std::uint64_t before = statistics.gpuBufferBytes;
    auto buffer = makeVertexBuffer(sequence(64, 0));
    EXPECT_EQ(statistics.gpuBufferBytes, before + 64);
    Buffer more(32);
    buffer->updateData(48, more);
    EXPECT_EQ(statistics.gpuBufferBytes, before + 80);
    // Deletion must take off the grown 80 bytes, not the 64 the buffer was created with.
    buffer.reset();
    EXPECT_EQ(statistics.gpuBufferBytes, before);
}
}

namespace ZEPH
{
TEST_F(GLES2BufferTest, DebugLabelsReachGL)
{
    auto buffer = makeVertexBuffer(sequence(8, 0));
    buffer->setDebugLabel("block vertices");
    using GetObjectLabel = void(GL_APIENTRY*)(GLenum, GLuint, GLsizei, GLsizei*, GLchar*);
    // The query is looked up at run time under its core name first and its KHR name second, as a
    // context may offer just one of them.
    auto getLabel = reinterpret_cast<GetObjectLabel>(eglGetProcAddress("glGetObjectLabel"));
    if (getLabel == nullptr)
        getLabel = reinterpret_cast<GetObjectLabel>(eglGetProcAddress("glGetObjectLabelKHR"));
    ASSERT_TRUE(GLES2ObjectLabel::isAvailable());
    ASSERT_NE(getLabel, nullptr);
    char label[64] = {};
    GLsizei length = 0;
    getLabel(GLES2ObjectLabel::BufferKind, buffer->getGLHandle(), sizeof(label), &length, label);
    EXPECT_STREQ(label, "block vertices");
}
}
