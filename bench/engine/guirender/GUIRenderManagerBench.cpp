// The GUI render manager against the raw GL a user would write, both in the same iteration on a
// Mesa surfaceless context (llvmpipe), so the ratio holds on a busy machine: 5,000 quads over 8
// textures in runs of 50, queued through AddQuad, batched and drawn by Render, against a loop
// that uploads the same vertices run by run into one dynamic buffer and draws each run with the
// same program, states, texture and indices; target at most 1.3 in CPU time (the process's, so
// llvmpipe's rasteriser threads count on the side that made them work). Both sides are checked
// to draw the same picture before timing.
#include "engine/gles2/GLES2Renderer.h"
#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/guirender/GUIColourPacker.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/render/QuadIndices.h"
#include "engine/rendercore/Material.h"
#include "engine/texture/Texture.h"

#include "bench/engine/guirender/GUIBenchFrame.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <ctime>
#include <vector>

namespace
{
using namespace ZEPH;
// The quad count must be a multiple of the run length: the vertices are split into 5000 / 50 = 100
// runs, and each raw draw call always draws 50 whole quads.
constexpr int QuadCount = 5000;
constexpr int TextureCount = 8;
constexpr int RunLength = 50;
constexpr int ScreenSize = 64;

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double wallSeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Corners are in the order top left, bottom right, bottom left, top right, which the uv table and
// the index pattern below rely on. The texture is borrowed and must outlive the drawing.
struct BenchQuad
{
    Vector3 corners[4];
    ColourRect colours;
    Texture* texture;
};

// Small quads scattered over the screen, coloured by their number.
std::vector<BenchQuad> benchQuads(const std::vector<Texture*>& textures)
{
    std::vector<BenchQuad> quads;
    for (int i = 0; i < QuadCount; ++i)
    {
        // Positions are whole pixels from 0 to 59, so a 4-pixel quad ends at 63 at most and stays
        // on the screen. They repeat every 60 quads (0 and 60 both land on 0, 0), so quads pile up
        // and the drawing order shows in the picture.
        const float x = float(i * 7 % (ScreenSize - 4));
        const float y = float(i * 13 % (ScreenSize - 4));
        const Color colour(float(i % 5) / 4.0f, float(i % 3) / 2.0f, 1.0f, 1.0f);
        quads.push_back({{Vector3(x, y, 0.0f), Vector3(x + 4, y + 4, 0.0f), Vector3(x, y + 4, 0.0f),
                          Vector3(x + 4, y, 0.0f)},
                         ColourRect(colour),
                         textures[std::size_t(i / RunLength % TextureCount)]});
    }
    return quads;
}

// The vertices of each run as the GUI writes them.
std::vector<std::vector<GUIVertexDeclaration>> runVertices(const std::vector<BenchQuad>& quads)
{
    std::vector<std::vector<GUIVertexDeclaration>> runs(QuadCount / RunLength);
    for (int i = 0; i < QuadCount; ++i)
    {
        const BenchQuad& quad = quads[std::size_t(i)];
        // One corner's colour serves all four, since each quad's colours are built from a single
        // colour.
        const std::uint32_t colour = packGUIColour(quad.colours.topLeft);
        const float uv[4][2] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}};
        for (int k = 0; k < 4; ++k)
            runs[std::size_t(i / RunLength)].push_back(
                {quad.corners[k].x, quad.corners[k].y, 0.0f, colour, uv[k][0], uv[k][1], 0u});
    }
    return runs;
}

// The raw loop's GL objects: the GUI program's attributes, its own dynamic buffer and indices.
class RawGUIDraw
{
public:
    RawGUIDraw(const GLES2ShaderProgram& program, const Matrix4& viewProjection)
        : m_program(program.getGLHandle()), m_viewProjection(viewProjection)
    {
        glGenBuffers(1, &m_vertices);
        glGenBuffers(1, &m_indices);
        // Two triangles per quad, (0, 1, 2) and (0, 3, 1), share the diagonal from top left to
        // bottom right. A run has 200 vertices, so its indices fit in 16 bits.
        static constexpr std::uint16_t kQuadCorners[] = {0, 1, 2, 0, 3, 1};
        const std::vector<std::uint16_t> indices = repeatQuadPattern(RunLength, kQuadCorners);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        // GL returns -1 for an attribute the linked program does not use, and draw skips those
        // entries.
        m_locations[0] = glGetAttribLocation(m_program, "inPosition");
        m_locations[1] = glGetAttribLocation(m_program, "inColor");
        m_locations[2] = glGetAttribLocation(m_program, "inTexCoord");
        m_locations[3] = glGetAttribLocation(m_program, "inBrightness");
        m_nMatrix = glGetUniformLocation(m_program, "matWVP");
    }
    // Deleting the buffers needs the GL context to be current still when the object goes out of
    // scope.
    ~RawGUIDraw()
    {
        glDeleteBuffers(1, &m_vertices);
        glDeleteBuffers(1, &m_indices);
    }

    void draw(GLES2Renderer& renderer, const std::vector<std::vector<GUIVertexDeclaration>>& runs,
              const std::vector<BenchQuad>& quads)
    {
        // Every state the loop depends on is set again on each call, because the GUI manager's
        // Render runs in between and may leave others behind.
        glUseProgram(m_program);
        glUniformMatrix4fv(m_nMatrix, 1, GL_FALSE, m_viewProjection.ptr());
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha has its own factors: over the cleared alpha of 1 the result is a * (1 - 1) + 1 * 1
        // = 1, so the frame stays opaque.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indices);
        for (std::size_t run = 0; run < runs.size(); ++run)
        {
            // The first quad's texture stands for the whole run, because benchQuads picks textures
            // by i / RunLength; run 3 reads quad 150.
            const Texture* texture = quads[run * RunLength].texture;
            renderer.bindTexture(0, texture->getType(), texture->getDeviceName());
            // This must come before the attribute setup, since glVertexAttribPointer records the
            // array buffer bound at that moment.
            glBindBuffer(GL_ARRAY_BUFFER, m_vertices);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(runs[run].size() * GUIVertexDeclaration::Stride),
                         runs[run].data(), GL_DYNAMIC_DRAW);
            // Position takes 12 bytes, colour 4, uv 8 and brightness 4, which gives the offsets
            // below. The byte attributes are normalised, so 255 reaches the shader as 1.0.
            const GLint sizes[4] = {3, 4, 2, 4};
            const GLenum types[4] = {GL_FLOAT, GL_UNSIGNED_BYTE, GL_FLOAT, GL_UNSIGNED_BYTE};
            const std::uintptr_t offsets[4] = {0, 12, 16, 24};
            for (int k = 0; k < 4; ++k)
            {
                if (m_locations[k] < 0)
                    continue;
                glEnableVertexAttribArray(GLuint(m_locations[k]));
                glVertexAttribPointer(GLuint(m_locations[k]), sizes[k], types[k], types[k] == GL_UNSIGNED_BYTE,
                                      GUIVertexDeclaration::Stride, reinterpret_cast<const void*>(offsets[k]));
            }
            glDrawElements(GL_TRIANGLES, RunLength * 6, GL_UNSIGNED_SHORT, nullptr);
        }
        // Arrays left enabled would still be active when the GUI manager next draws with its own
        // vertex setup.
        for (GLint location : m_locations)
        {
            if (location >= 0)
                glDisableVertexAttribArray(GLuint(location));
        }
    }

private:
    GLuint m_program;
    // Held by reference, so the matrix must live until the last call to draw.
    const Matrix4& m_viewProjection;
    GLuint m_vertices = 0;
    GLuint m_indices = 0;
    GLint m_locations[4] = {-1, -1, -1, -1};
    GLint m_nMatrix = -1;
};

void queueQuads(GUIRenderManager& gui, const std::vector<BenchQuad>& quads, const Ref<Material>& material)
{
    // All-zero brightness matches the 0u that runVertices writes; the two must agree or the
    // pictures differ.
    const ColourRect none(Color(0.0f, 0.0f, 0.0f, 0.0f));
    for (const BenchQuad& quad : quads)
        gui.AddQuad(quad.corners[0], quad.corners[1], quad.corners[2], quad.corners[3], Rect(0, 0, 1, 1),
                    quad.colours, none, quad.texture, nullptr, material);
}

void GUIQuadsVersusRawGL(benchmark::State& state)
{
    GLES2Renderer* renderer = nullptr;
    const Ref<Material> material =
        Bench::openGUIBench(state, ScreenSize, PELORIN_ENGINE_SHADERS, "guirender-bench", renderer);
    if (!material)
        return;
    GUIRenderManager* gui = GUIRenderManager::Instance();
    std::vector<Texture*> textures;
    for (int t = 0; t < TextureCount; ++t)
    {
        const std::uint8_t grey = std::uint8_t(60 + 25 * t);
        textures.push_back(Bench::plainGUIBenchTexture(*renderer, *material, grey, grey, grey, grey));
    }
    const std::vector<BenchQuad> quads = benchQuads(textures);
    // The raw side's vertices are prepared once, outside the timing, so its share covers upload
    // and drawing only, while the GUI side also pays for queueing and batching.
    const std::vector<std::vector<GUIVertexDeclaration>> runs = runVertices(quads);
    RawGUIDraw raw(*static_cast<const GLES2ShaderProgram*>(material->getShaderProgram()), gui->GetGUIViewProjection());
    renderer->setInRender(true);

    Bench::clearGUIBenchFrame();
    queueQuads(*gui, quads, material);
    gui->Render(GUIRenderManager::Render_Immediate);
    const std::vector<std::uint8_t> oursPicture = Bench::readGUIBenchFrame(ScreenSize);
    Bench::clearGUIBenchFrame();
    raw.draw(*renderer, runs, quads);
    // After an error the timed loop runs no iterations, but the function carries on, so
    // closeGUIBench still cleans up.
    if (Bench::readGUIBenchFrame(ScreenSize) != oursPicture)
        state.SkipWithError("the raw loop draws another picture than the GUI render manager");

    double oursCpu = 0.0, theirsCpu = 0.0, oursWall = 0.0, theirsWall = 0.0;
    for (auto _ : state)
    {
        double cpu = processCpuSeconds(), wall = wallSeconds();
        queueQuads(*gui, quads, material);
        gui->Render(GUIRenderManager::Render_Immediate);
        // Waiting for GL before reading the clocks charges each side with its own rendering;
        // otherwise work still pending would spill into the other side's time.
        glFinish();
        double cpuMiddle = processCpuSeconds(), wallMiddle = wallSeconds();
        oursCpu += cpuMiddle - cpu;
        oursWall += wallMiddle - wall;
        raw.draw(*renderer, runs, quads);
        glFinish();
        theirsCpu += processCpuSeconds() - cpuMiddle;
        theirsWall += wallSeconds() - wallMiddle;
    }
    // This deletes the textures that the quads still point to, so nothing may be drawn after it.
    Bench::closeGUIBench(*renderer, textures);
    const double quadsDrawn = double(state.iterations()) * QuadCount;
    // CPU seconds become nanoseconds per quad: 0.01 s for one iteration of 5,000 quads is 2,000
    // ns.
    state.counters["ours_cpu_ns"] = oursCpu * 1e9 / quadsDrawn;
    state.counters["reference_cpu_ns"] = theirsCpu * 1e9 / quadsDrawn;
    state.counters["ratio"] = oursCpu / theirsCpu;
    state.counters["wall_ratio"] = oursWall / theirsWall;
}

BENCHMARK(GUIQuadsVersusRawGL)->Unit(benchmark::kMillisecond);
}
