/*
 * Compares the vectorised ways of copying quads, with a colour and an index stamped into each
 * vertex, against the plain way. The plain output is first checked against the source and the
 * stamps, then becomes the expected buffer for each runnable form and for the dispatcher's own
 * choice. Whole buffers are compared, including the bytes around the quads.
 */
#include "client/objectrender/PackMassRenderable.h"
#include "client/objectrender/StampedCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using QUADRON::PackMassRenderable;
using QUADRON::StampedCopyForm;

const char* nameOf(StampedCopyForm form)
{
    switch (form)
    {
    case StampedCopyForm::Plain:
        return "plain";
    case StampedCopyForm::Sse2:
        return "SSE2";
    case StampedCopyForm::Avx2:
        return "AVX2";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

// Every form the dispatcher can pick on this machine, each on unaligned buffers of a run of
// quad counts: the same bytes as the plain form, which stamps the colour at byte 24 and the index
// at byte 36 of every vertex, copies the rest, and writes nothing past the quads.
TEST(StampedCopy, EveryRunnableFormGivesThePlainFormsBytes)
{
    const std::vector<StampedCopyForm> forms = QUADRON::runnableStampedCopyForms();
    ASSERT_FALSE(forms.empty());
    EXPECT_EQ(forms.front(), StampedCopyForm::Plain);
#if defined(__SSE2__)
    EXPECT_NE(std::find(forms.begin(), forms.end(), StampedCopyForm::Sse2), forms.end())
        << "the SSE2 form runs wherever the build has SSE2, AVX2 or not";
#endif
    constexpr std::uint32_t colour = 0x80FF4020u;
    constexpr float index = 17.0f;
    // Longer than a 32-byte AVX2 store, so one store too many still lands inside the buffer and
    // shows.
    constexpr std::size_t guard = 64;
    // The fixed seed gives the same source bytes in each run.
    std::mt19937 random(7);
    for (const std::uint32_t quads : {0u, 1u, 2u, 3u, 7u, 60u})
    {
        SCOPED_TRACE(quads);
        const std::size_t bytes = std::size_t(quads) * PackMassRenderable::QuadBytes;
        // The extra byte lets the copy start at data() + 1, off alignment. With zero quads that is
        // still a valid end pointer.
        std::vector<std::uint8_t> source(bytes + 1);
        for (std::uint8_t& byte : source)
            byte = static_cast<std::uint8_t>(random());
        std::vector<std::uint8_t> expected(bytes + 1 + guard, 0xA5);
        QUADRON::copyStampedAs(StampedCopyForm::Plain, source.data() + 1, expected.data() + 1, quads, colour, index);
        // A quad has four vertices, so 60 quads check 240.
        for (std::size_t vertex = 0; vertex < std::size_t(quads) * 4; ++vertex)
        {
            const std::uint8_t* at = expected.data() + 1 + vertex * PackMassRenderable::VertexStride;
            std::uint32_t stampedColour = 0;
            float stampedIndex = 0.0f;
            // memcpy reads the fields because they lie at unaligned addresses.
            std::memcpy(&stampedColour, at + PackMassRenderable::ColourOffset, sizeof stampedColour);
            std::memcpy(&stampedIndex, at + PackMassRenderable::IndexOffset, sizeof stampedIndex);
            ASSERT_EQ(stampedColour, colour);
            ASSERT_EQ(stampedIndex, index);
            ASSERT_EQ(std::memcmp(at, source.data() + 1 + vertex * PackMassRenderable::VertexStride,
                                  PackMassRenderable::ColourOffset),
                      0);
        }
        for (const StampedCopyForm form : forms)
        {
            SCOPED_TRACE(nameOf(form));
            std::vector<std::uint8_t> out(bytes + 1 + guard, 0xA5);
            QUADRON::copyStampedAs(form, source.data() + 1, out.data() + 1, quads, colour, index);
            EXPECT_EQ(out, expected);
        }
        std::vector<std::uint8_t> dispatched(bytes + 1 + guard, 0xA5);
        QUADRON::copyStamped(source.data() + 1, dispatched.data() + 1, quads, colour, index);
        EXPECT_EQ(dispatched, expected);
    }
}
}
