// One block picture at 128 x 128 on Mesa's surfaceless llvmpipe, both sides in the same run:
// - the whole picture (tessellation, lit copy, upload and the picture factory's draw into the
//   block's texture), against a bare GLES program that uploads the same 24 vertices and draws
//   them into a 128 x 128 texture of a frame buffer made once; target at most 2 ms a picture;
// - its processor part (the block's quads and their lit copy), against a hand-written unit cube:
//   the six faces' corners, each lit by its face normal, written into the same array; target at
//   most 0.1 ms.
#include "bench/support/EngineShaderFolder.h"
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/SideBySideTiming.h"
#include "client/block/BlockConfigClient.h"
#include "client/render/picture/ObjectPicture.h"
#include "engine/render/GPUBuffer.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "engine/stream/Buffer.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"
#include "engine/texture/Texture.h"
#include "tests/client/render/picture/PictureBlockTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using namespace QUADRON;

// The attribute and uniform names are looked up as strings further down, so a rename must be made
// in both places; GL ignores a uniform set at location -1 without an error.
const char* const kVertexText =
    "#version 300 es\nuniform mat4 matWVP;\nin vec3 inPosition;\nin vec4 inColor;\nin vec2 inTexCoord;\n"
    "out vec4 vColor;\nout vec2 vUV;\n"
    "void main() { vColor = inColor; vUV = inTexCoord; gl_Position = matWVP * vec4(inPosition, 1.0); }\n";
const char* const kPixelText =
    "#version 300 es\nprecision mediump float;\nuniform sampler2D texSampler_texture;\nin vec4 vColor;\n"
    "in vec2 vUV;\nout vec4 c;\nvoid main() { c = texture(texSampler_texture, vUV) * vColor; }\n";

GLuint compile(GLenum kind, const char* text)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// The picture's world: root, renderer, programs, tess manager, cameras and one white block.
struct PictureWorld
{
    ZEPH::Root* root = nullptr;
    ZEPH::TessManager* tess = nullptr;
    PictureBlockTable blocks;
    ZEPH::Texture* white = nullptr;
    ObjectPicture* pictures = nullptr;
};

// Built once, by the first caller. A null result is kept too: without a renderer, later calls get
// null again and never retry. The world is on the heap, so the pointer that the block config
// source captures stays valid after the lambda returns.
PictureWorld* pictureWorld()
{
    static PictureWorld* world = []() -> PictureWorld* {
        ZEPH::Root* root = ZEPH::Singleton<ZEPH::Root>::create();
        ZEPH::GLES2Renderer* renderer = Bench::headlessRenderer();
        if (renderer == nullptr)
            return nullptr;
        auto* made = new PictureWorld;
        made->root = root;
        // Not the world's, which is never destroyed (its GL objects would outlive the context at exit):
        // the scratch folder goes at exit.
        static Bench::EngineShaderFolder shaders(PELORIN_ENGINE_SHADERS, "object-picture-bench");
        made->tess = ZEPH::Singleton<ZEPH::TessManager>::create();
        made->tess->initRenderQueues();
        ZEPH::Singleton<ZEPH::CameraManager>::create();
        // One opaque white texel: sampling it multiplies the vertex colour by 1, so the texture
        // leaves the lit colours unchanged.
        ZEPH::Buffer pixel(4);
        std::memset(pixel.getData(), 0xFF, 4);
        made->white = renderer->createTexture2D(ZEPH::PF_RGBA8_UNORM, 6, 1, 1, 1, pixel);
        made->blocks.add(1, "stone", made->white);
        ObjectPicture::setBlockConfigSource([made] { return &made->blocks; });
        made->pictures = ZEPH::Singleton<ObjectPicture>::create();
        return made;
    }();
    return world;
}

void BlockPictureVersusBareDrawIntoATexture(benchmark::State& state)
{
    PictureWorld* world = pictureWorld();
    if (world == nullptr)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return;
    }
    // The first call makes the picture's texture; the timed ones draw into it again.
    world->pictures->buildBlockPicture(1, true);

    // The bare side: its own program, frame buffer and texture, made once.
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kVertexText));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kPixelText));
    // Locations bound by name take effect at the next link, so these calls must come before
    // glLinkProgram. The numbers are the ones glVertexAttribPointer uses in the timed draw.
    glBindAttribLocation(program, 0, "inPosition");
    glBindAttribLocation(program, 1, "inColor");
    glBindAttribLocation(program, 2, "inTexCoord");
    glLinkProgram(program);
    GLuint target = 0;
    GLuint frame = 0;
    GLuint depth = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    // A null pointer reserves the storage without filling it; the clear at the start of each draw
    // gives it defined contents.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 128, 128, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 128, 128);
    glGenFramebuffers(1, &frame);
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Room for six quads, and the index list covers six too, so block 1 must tessellate to no more
    // than that. The vertices are lit once here, ahead of the timing: the bare side pays for
    // upload and draw, not for tessellation or lighting.
    std::vector<std::uint8_t> vertices(6 * ZEPH::StandardRenderable::QuadBytes);
    const std::vector<BlockQuad> quads = ObjectPicture::tessellateBlock(BlockConfigClient::fromConfig(*world->blocks.getConfig(1, false)));
    world->pictures->writeLitQuads(quads.data(), quads.size(), ZEPH::Color(1, 1, 1, 1),
                                   ZEPH::BlockVertexLayoutChoice::get(), vertices.data());
    std::vector<std::uint16_t> indices;
    // Two triangles a quad, sharing the edge from corner 0 to corner 2. Quad 1 gives 4, 5, 6, 4,
    // 6, 7; six quads give 36 indices.
    for (std::uint16_t quad = 0; quad < 6; ++quad)
        for (const std::uint16_t corner : {0, 1, 2, 0, 2, 3})
            indices.push_back(std::uint16_t(4 * quad + corner));
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const float* matrix = world->pictures->getCamera()->getViewProjectionMatrix().m;

    // glFinish blocks until the GL work issued so far is complete, so that the drawing can count
    // in the time and not just the queueing of commands.
    Bench::timeSideBySide(
        state, 1, [&](int) { benchmark::DoNotOptimize(world->pictures->buildBlockPicture(1, true)); },
        [&](int) {
            // Bindings, viewport and program are set again on each call, since the picture factory
            // draws in the same context and may leave others behind.
            glBindFramebuffer(GL_FRAMEBUFFER, frame);
            glViewport(0, 0, 128, 128);
            glClearColor(0, 0, 0, 0);
            // Depth has to be cleared with the colour: the same cube was drawn here before, and
            // its old depths could reject the new fragments.
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glUseProgram(program);
            glUniformMatrix4fv(glGetUniformLocation(program, "matWVP"), 1, GL_FALSE, matrix);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(world->white->getDeviceName()));
            glUniform1i(glGetUniformLocation(program, "texSampler_texture"), 0);
            glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
            // Uploaded on each draw although the bytes never change, because the picture side
            // uploads for its picture too.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size()), vertices.data(), GL_DYNAMIC_DRAW);
            glEnableVertexAttribArray(0);
            glEnableVertexAttribArray(1);
            glEnableVertexAttribArray(2);
            // Each 24-byte vertex holds three position floats at 0, four colour bytes at 12 and
            // two texture floats at 16. With a buffer bound, the last argument is an offset into
            // it. GL_TRUE scales a colour byte of 255 to 1.0.
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
            glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, reinterpret_cast<const void*>(12));
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(16));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
            glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
            // Bindings and arrays are switched off again so the engine's next picture does not
            // start with this side's buffers.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glDisableVertexAttribArray(0);
            glDisableVertexAttribArray(1);
            glDisableVertexAttribArray(2);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        },
        [] { glFinish(); });
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
    glDeleteFramebuffers(1, &frame);
    glDeleteRenderbuffers(1, &depth);
    glDeleteTextures(1, &target);
    glDeleteProgram(program);
    ZEPH::GPUBuffer::flushDelayRelease();
}

void PictureProcessorPartVersusAHandWrittenCube(benchmark::State& state)
{
    PictureWorld* world = pictureWorld();
    if (world == nullptr)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return;
    }
    const BlockConfigClient& stone = BlockConfigClient::fromConfig(*world->blocks.getConfig(1, false));
    // Both sides write into this array. The hand-written one writes 6 x 4 x 24 = 576 bytes, so
    // QuadBytes must be at least 96.
    std::vector<std::uint8_t> out(6 * ZEPH::StandardRenderable::QuadBytes);
    // The faces of the cube: normal, then the four corners.
    static constexpr float kFaces[6][5][3] = {
        {{0, -1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
        {{0, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
        {{0, 0, -1}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
        {{0, 0, 1}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
        {{-1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}},
        {{1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
    };
    // Shared by all faces: corner n of a face takes entry n, so the corner order in kFaces also
    // decides how the texture lies on it.
    static constexpr float kUv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const float light[3] = {0.48795f, 0.78072f, 0.39036f};
    Bench::timeSideBySide(
        state, 64,
        [&](int) {
            const std::vector<BlockQuad> quads = ObjectPicture::tessellateBlock(stone);
            world->pictures->writeLitQuads(quads.data(), quads.size(), stone.color,
                                           ZEPH::BlockVertexLayoutChoice::get(), out.data());
            benchmark::DoNotOptimize(out.data());
        },
        [&](int) {
            std::uint8_t* at = out.data();
            for (const auto& face : kFaces)
            {
                // A face turned away from the light would get a negative shade, so it stops at 0:
                // the top gets 0.78072, the bottom 0.
                const float shade =
                    std::max(0.0f, face[0][0] * light[0] + face[0][1] * light[1] + face[0][2] * light[2]);
                std::uint32_t packed = 0;
                // Colour channels get shade x 0.6 + 0.6, alpha gets 1.0 as its base instead. The
                // top face's colour comes to 1.068 and the bottom's to 0.6, so litChannel is
                // handed values above 1. Each result must fit in a byte or it would spill into the
                // next channel. Channel 0 sits in the lowest byte, which comes first in memory on
                // a little-endian machine.
                for (int c = 0; c < 4; ++c)
                    packed |= std::uint32_t(ObjectPicture::litChannel(shade * 0.6f + (c == 3 ? 1.0f : 0.6f))) << (8 * c);
                for (int corner = 0; corner < 4; ++corner)
                {
                    std::memcpy(at, face[corner + 1], 12);
                    std::memcpy(at + 12, &packed, 4);
                    std::memcpy(at + 16, kUv[corner], 8);
                    at += 24;
                }
            }
            benchmark::DoNotOptimize(out.data());
        },
        [] {});
}

// Shown in microseconds, so the targets of 2 ms and 0.1 ms read as 2000 and 100.
BENCHMARK(BlockPictureVersusBareDrawIntoATexture)->Unit(benchmark::kMicrosecond);
BENCHMARK(PictureProcessorPartVersusAHandWrittenCube)->Unit(benchmark::kMicrosecond);
}
