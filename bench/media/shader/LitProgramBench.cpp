// The lit programs on Mesa's software rasteriser at 800 x 600, each against a pass-through
// program of the same inputs, drawn in the same iteration and timed by the GPU's time-elapsed
// query (by the wall clock around glFinish where the context has no timer query). Targets:
// 4,096 block quads with "Tess_Solid_high" at most 1.5 times a pass-through textured program;
// 10,000 part instances with "PartInstanceES3" at most 1.5 times an instanced pass-through;
// an indexed 60-bone skinned mesh ("SkinedMeshForActorHigh") at most 1.3 times its static twin
// ("StaticMeshForActorHigh"), which draws the vertices where the bones put them, so that both
// sides cover the same pixels and the ratio is the cost of the skinning.
#include "bench/support/EngineShaderFolder.h"
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/gles2/GLES2GPUTimeObject.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/Renderable.h"
#include "engine/stream/Buffer.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl32.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;

constexpr GLsizei kWidth = 800;
constexpr GLsizei kHeight = 600;
// Handed to LitDraw::set as a pointer range, which makes a vector of its 16 floats.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Block vertices: positions and uv as the block vertex encodes them, the texture-array layer.
const char* const kBlockPassThroughVertex =
    "#version 310 es\nin vec4 inPosition;\nin vec2 inTexCoord;\nin vec2 inTexIndex;\nuniform mat4 matWVP;\n"
    "uniform vec4 sectionPos;\nout vec3 vUV;\n"
    "void main() { vUV = vec3(inTexCoord / 2048.0, inTexIndex.x);\n"
    "  gl_Position = matWVP * vec4(inPosition.xyz / 2048.0 + sectionPos.xyz, 1.0); }\n";
// The sampler has the name BlockQuads sets on both programs, so one call serves the lit side and
// this one.
const char* const kArrayPassThroughPixel =
    "#version 310 es\nprecision highp float;\nprecision highp sampler2DArray;\n"
    "layout(binding = 0) uniform sampler2DArray texSampler_texture;\nin vec3 vUV;\nout vec4 fragColor;\n"
    "void main() { fragColor = texture(texSampler_texture, vUV); }\n";
// The locations are those of the instance elements in PartInstances. Locations 7 and 9, the
// texture scale and the colour, are in the records too but are not read here.
const char* const kInstancePassThroughVertex =
    "#version 310 es\nin vec3 inPosition;\nin vec2 inTexCoord;\n"
    "layout(location = 3) in vec4 matWorldRow1;\nlayout(location = 4) in vec4 matWorldRow2;\n"
    "layout(location = 5) in vec4 matWorldRow3;\nlayout(location = 6) in vec4 matWorldRow4;\n"
    "layout(location = 8) in float materialIndex;\nuniform mat4 matViewProj;\nout vec3 vUV;\n"
    "void main() { vUV = vec3(inTexCoord, materialIndex);\n"
    "  gl_Position = matViewProj * (mat4(matWorldRow1, matWorldRow2, matWorldRow3, matWorldRow4) *\n"
    "                               vec4(inPosition, 1.0)); }\n";
const char* const kInstancePassThroughPixel =
    "#version 310 es\nprecision highp float;\nprecision highp sampler2DArray;\n"
    "layout(binding = 0) uniform sampler2DArray uMaterialLayerTexture;\nin vec3 vUV;\nout vec4 fragColor;\n"
    "void main() { fragColor = texture(uMaterialLayerTexture, vUV); }\n";

// The renderer and the GL objects all the benchmarks share: the frame they draw into and the
// textures clearFrame binds.
struct LitWorld
{
    GLES2Renderer* renderer = nullptr;
    GLuint frame = 0;
    GLuint layers = 0;
    GLuint shadowMap = 0;
};

GLuint makeTexture(GLenum target, GLsizei size, GLsizei layers)
{
    // A plain 2-D texture is asked for with 0 layers and still needs the bytes of one. With size
    // 16 and 4 layers this is 16 * 16 * 4 * 4 = 4,096 bytes.
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(size * size * std::max(layers, 1) * 4));
    // 37 is odd, so the bytes run through all 256 values before they repeat, and neighbouring
    // texels differ.
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<std::uint8_t>(i * 37 + 11);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(target, name);
    if (target == GL_TEXTURE_2D_ARRAY)
        glTexImage3D(target, 0, GL_RGBA8, size, size, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    else
        glTexImage2D(target, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // The default minifying filter reads mipmaps. Only level 0 exists here, so with that filter
    // the texture would be incomplete and would not sample its texels.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The texture is still bound on return, which litWorld relies on when it resizes the colour
    // texture.
    return name;
}

LitWorld* litWorld()
{
    // The lambda runs once. A null result is kept as well, so after a failed context the later
    // benchmarks skip without trying again.
    static LitWorld* world = [] {
        GLES2Renderer* renderer = Bench::headlessRenderer(kWidth, kHeight);
        if (renderer == nullptr)
            return static_cast<LitWorld*>(nullptr);
        auto* made = new LitWorld;
        made->renderer = renderer;
        // Not the world's, which is never destroyed (its GL objects would outlive the context at exit):
        // the scratch folder goes at exit.
        static Bench::EngineShaderFolder shaders(PELORIN_ENGINE_SHADERS, "lit-program-bench");
        ShaderProgramManager& programs = *ShaderProgramManager::current();
        // Registered by name, under which LitDraw looks the programs up later.
        programs.createShaderProgramFromSource("BlockPassThrough", kBlockPassThroughVertex, kArrayPassThroughPixel);
        programs.createShaderProgramFromSource("InstancePassThrough", kInstancePassThroughVertex,
                                               kInstancePassThroughPixel);
        // An 800 x 600 colour and depth frame of the bench's own, whatever the pbuffer's size.
        GLuint colour = makeTexture(GL_TEXTURE_2D, 1, 0);
        // The 1 x 1 texture made just before is still bound, so this gives its level 0 the size of
        // the frame and keeps its nearest filters. The null pointer reserves storage without
        // filling it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        GLuint depth = 0;
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        // Same size as the colour texture, so that the whole frame has depth behind it.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
        glGenFramebuffers(1, &made->frame);
        glBindFramebuffer(GL_FRAMEBUFFER, made->frame);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        glViewport(0, 0, kWidth, kHeight);
        made->layers = makeTexture(GL_TEXTURE_2D_ARRAY, 16, 4);
        made->shadowMap = makeTexture(GL_TEXTURE_2D, 256, 0);
        return made;
    }();
    return world;
}

// Returns null after marking the benchmark as skipped. The caller has to return at once, before it
// touches the world.
LitWorld* litWorldOrSkip(benchmark::State& state)
{
    LitWorld* world = litWorld();
    if (world == nullptr)
        state.SkipWithError("no surfaceless EGL context");
    return world;
}

// Vertices, optional instances and a material of one program, with the values the program reads.
class LitDraw
{
public:
    LitDraw(LitWorld& world, const char* program, const RenderInput::VertexElements& elements,
            const std::vector<std::uint8_t>& vertices, std::uint32_t stride)
        : m_renderable(nullptr)
    {
        // An unknown name leaves null here, which valid() reports; timeAgainst checks it on both
        // sides before it draws.
        m_pProgram = ShaderProgramManager::current()->findShaderProgram(program);
        m_pVertices.reset(makeBuffer(world, vertices));
        m_pInput.reset(world.renderer->createRenderInput(elements, m_pProgram));
        m_pInput->setVertexBuffer(m_pVertices.get(), stride);
        // With the 32-byte block vertices this is 4,096 quads * 6 = 24,576 vertices.
        m_pInput->vertexCount = static_cast<std::uint32_t>(vertices.size() / stride);
        m_pMaterial = new Material("LitProgramBench");
        m_pMaterial->setSharedProgram(m_pProgram);
        m_renderable.renderInput = m_pInput.get();
        m_renderable.setMaterial(m_pMaterial);
    }
    // The material holds addresses inside m_values and m_integers, and these members are destroyed
    // before the renderable. Taking the material off first keeps the renderable from holding it
    // once the values are gone.
    ~LitDraw() { m_renderable.setMaterial(nullptr); }
    // The material and the renderable point into this object's own members, so a copy would share
    // addresses that die with the original.
    LitDraw(const LitDraw&) = delete;
    LitDraw& operator=(const LitDraw&) = delete;

    bool valid() const { return m_pProgram != nullptr; }

    void setIndices(LitWorld& world, const std::vector<std::uint8_t>& indices)
    {
        Buffer data(static_cast<std::uint32_t>(indices.size()));
        std::memcpy(data.getData(), indices.data(), indices.size());
        m_pIndices.reset(world.renderer->createBuffer(GPUBuffer::Index, 4, data));
        // The vertex buffer and its stride are passed again because this call sets both buffers
        // together. The last argument is the size of one index, two bytes, matching gridIndices.
        m_pInput->setBuffers(m_pVertices.get(), m_pInput->vertexStride, m_pIndices.get(), 2);
        m_pInput->indexCount = static_cast<std::uint32_t>(indices.size() / 2);
    }

    // count is the number of elements of the given type, not of floats: fogParam passes 12 floats
    // as 3 vec4, which is 48 bytes.
    void set(const char* name, ShaderParamType type, std::vector<float> values, std::int32_t count = 1)
    {
        // Stored first and only then addressed: the material must see the vector kept in m_values,
        // not the parameter, which ends with this call.
        m_values.push_back(std::move(values));
        m_pMaterial->addShaderParam(name, type, m_values.back().data(), count,
                                    static_cast<std::int32_t>(m_values.back().size() * sizeof(float)));
    }
    void setUnit(const char* name, std::int32_t unit) { setInteger(name, SPT_TEXTURE, unit); }
    void setInteger(const char* name, ShaderParamType type, std::int32_t value)
    {
        // push_back on a deque leaves the earlier elements where they are. In a vector it could
        // move them and leave the material with stale addresses.
        m_integers.push_back(value);
        m_pMaterial->addShaderParam(name, type, &m_integers.back(), 1, sizeof(value));
    }

    // Each chunk of instances is one instanced draw.
    void setInstances(LitWorld& world, const std::vector<RenderInput::InstanceElement>& elements,
                      const std::vector<std::vector<std::uint8_t>>& chunks, std::uint32_t recordSize)
    {
        // recordSize has to be the sum of the element sizes, since the instance count of each
        // chunk is its bytes divided by it: 42,000 / 84 = 500.
        m_pInput->instanceElements.assign(elements.begin(), elements.end());
        m_pInput->instancing = true;
        for (const std::vector<std::uint8_t>& chunk : chunks)
        {
            m_instanceCounts.push_back(static_cast<std::uint32_t>(chunk.size() / recordSize));
            m_instanceBuffers.emplace_back(makeBuffer(world, chunk));
        }
    }

    // One render without instances, otherwise one per chunk. All chunks go through the same input,
    // whose instance buffer and count are swapped before each render, so 20 chunks make 20 draws.
    void draw(GLES2Renderer& renderer)
    {
        if (m_instanceBuffers.empty())
        {
            m_renderable.render(renderer);
            return;
        }
        for (std::size_t i = 0; i < m_instanceBuffers.size(); ++i)
        {
            m_pInput->instanceBuffer = m_instanceBuffers[i];
            m_pInput->instanceCount = m_instanceCounts[i];
            m_renderable.render(renderer);
        }
    }

private:
    // Hands over a new buffer as a bare pointer; each caller puts it into a smart pointer at once.
    static GPUBuffer* makeBuffer(LitWorld& world, const std::vector<std::uint8_t>& bytes)
    {
        Buffer data(static_cast<std::uint32_t>(bytes.size()));
        std::memcpy(data.getData(), bytes.data(), bytes.size());
        return world.renderer->createBuffer(GPUBuffer::Vertex, 4, data);
    }

    ShaderProgram* m_pProgram = nullptr;
    std::unique_ptr<GPUBuffer> m_pVertices;
    std::unique_ptr<GPUBuffer> m_pIndices;
    std::unique_ptr<RenderInput> m_pInput;
    Material* m_pMaterial = nullptr;
    // Declared after the input it points to, and so destroyed before it.
    Renderable m_renderable;
    // Stable addresses: the material reads the values at each upload.
    std::deque<std::vector<float>> m_values;
    std::deque<std::int32_t> m_integers;
    std::vector<std::shared_ptr<GPUBuffer>> m_instanceBuffers;
    std::vector<std::uint32_t> m_instanceCounts;
};

// Appends the value's bytes as they lie in memory. The type decides how many, which is why the
// callers cast: a bare 2048 would be an int and add four bytes instead of two. Only for trivially
// copyable types.
template <typename T>
void put(std::vector<std::uint8_t>& bytes, const T& value)
{
    const auto* from = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), from, from + sizeof(T));
}

void putFloats(std::vector<std::uint8_t>& bytes, std::initializer_list<float> values)
{
    for (float value : values)
        put(bytes, value);
}

// Run before every measured draw, so that each starts from the same empty frame, depth and
// textures.
void clearFrame(LitWorld& world)
{
    glBindFramebuffer(GL_FRAMEBUFFER, world.frame);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, world.shadowMap);
    glActiveTexture(GL_TEXTURE0);
    // Unit 0 gets two textures, the array and a 2-D one. Every target of a unit has its own
    // binding, so the second does not displace the first, and a program reads the one its sampler
    // type asks for.
    glBindTexture(GL_TEXTURE_2D_ARRAY, world.layers);
    glBindTexture(GL_TEXTURE_2D, world.shadowMap);
}

// The GPU time of one draw, in nanoseconds.
double gpuTime(LitWorld& world, LitDraw& draw)
{
    // Outside the timer, so the query is opened only after the clear has been issued.
    clearFrame(world);
    GLES2GPUTimeObject timer;
    timer.begin();
    draw.draw(*world.renderer);
    timer.end();
    // Completes the draw before the wait below and before the caller reads its wall clock.
    glFinish();
    // The result is read only once the query reports it ready; until then this spins.
    while (!timer.isResultAvailable())
    {
    }
    return static_cast<double>(timer.getResult());
}

// The pixels one draw covers: those whose colour differs from the clear colour.
std::size_t coveredPixels(LitWorld& world, LitDraw& draw)
{
    clearFrame(world);
    std::vector<std::uint8_t> cleared(static_cast<std::size_t>(kWidth * kHeight * 4));
    // The cleared frame is read back instead of comparing with the clear colour's floats: 0.1 *
    // 255 is 25.5, and which way that rounds is up to the implementation.
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, cleared.data());
    draw.draw(*world.renderer);
    std::vector<std::uint8_t> drawn(cleared.size());
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());
    std::size_t covered = 0;
    // Four bytes are one pixel. A pixel drawn in exactly the clear colour is not counted.
    for (std::size_t i = 0; i < drawn.size(); i += 4)
        covered += std::memcmp(&drawn[i], &cleared[i], 4) != 0 ? 1 : 0;
    return covered;
}

// Times both draws by the GPU query, or by the wall clock alone when the context has none. Either
// way ours and the reference take turns, so a change in the machine's speed falls on both.
void timeAgainst(benchmark::State& state, LitWorld& world, LitDraw& ours, LitDraw& reference)
{
    if (!ours.valid() || !reference.valid())
    {
        state.SkipWithError("a program is missing");
        return;
    }
    // Compiles, links and warms both before timing.
    clearFrame(world);
    ours.draw(*world.renderer);
    reference.draw(*world.renderer);
    glFinish();
    if (!GLES2GPUTimeObject::isSupported())
    {
        state.SetLabel("wall clock: no timer query");
        // glFinish is handed over as the step that completes the work. Without it the clock could
        // stop while the draw is still queued.
        Bench::timeSideBySide(
            state, 1, [&](int) { clearFrame(world), ours.draw(*world.renderer); },
            [&](int) { clearFrame(world), reference.draw(*world.renderer); }, [] { glFinish(); });
        return;
    }
    // llvmpipe's time-elapsed query may close before its rasteriser threads finish: the wall
    // clock around each finished draw is kept beside it.
    state.SetLabel("GPU timer query; wall_ratio by the wall clock around glFinish");
    using Clock = std::chrono::steady_clock;
    double oursTime = 0.0;
    double referenceTime = 0.0;
    // The wall times span the whole of gpuTime, so they include the clear and the wait for the
    // query, equally on both sides.
    Clock::duration oursWall{};
    Clock::duration referenceWall{};
    for (auto _ : state)
    {
        const auto start = Clock::now();
        oursTime += gpuTime(world, ours);
        const auto middle = Clock::now();
        referenceTime += gpuTime(world, reference);
        // The end of the reference is read first; the interval of ours already ended at middle, so
        // adding it up afterwards costs neither side anything.
        referenceWall += Clock::now() - middle;
        oursWall += middle - start;
    }
    const double draws = static_cast<double>(state.iterations());
    state.counters["ours_ns"] = oursTime / draws;
    state.counters["reference_ns"] = referenceTime / draws;
    // A ratio of sums, not a mean of ratios: 3 and 5 ms against 2 and 2 ms give 8 / 4 = 2.
    state.counters["ratio"] = oursTime / referenceTime;
    state.counters["wall_ratio"] = std::chrono::duration<double>(oursWall).count() /
                                   std::chrono::duration<double>(referenceWall).count();
}

// 4,096 block faces facing the camera in a 64 x 64 grid over the screen, as the block vertex
// encodes them (texture-array layout).
std::vector<std::uint8_t> blockQuads()
{
    // A vertex takes 32 bytes: position 8, uv 4, four colour words 8, light 4, texture index 4,
    // normal 4. Order and sizes must follow the element list in BlockQuads.
    std::vector<std::uint8_t> bytes;
    // Two triangles that share a diagonal, written out as six vertices because these quads are
    // drawn without indices.
    const int corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int row = 0; row < 64; ++row)
    {
        for (int column = 0; column < 64; ++column)
        {
            for (const auto& corner : corners)
            {
                // 64 quads over 16 blocks: a quarter block each.
                put(bytes, static_cast<std::uint16_t>((column + corner[0]) * 512));
                // 512 / 2048 is a quarter block. The far edge is 64 * 512 = 32,768, which still
                // fits 16 bits and decodes to 16.
                put(bytes, static_cast<std::uint16_t>((row + corner[1]) * 512));
                put(bytes, static_cast<std::uint16_t>(2048));
                put(bytes, static_cast<std::uint16_t>(20 + 256 * 6));
                // 0 or 2048, which the pass-through divides down to a uv of 0 or 1.
                put(bytes, static_cast<std::uint16_t>(corner[0] * 2048));
                put(bytes, static_cast<std::uint16_t>(corner[1] * 2048));
                for (std::uint16_t word : {200, 180, 160, 255})
                    put(bytes, word);
                for (std::uint8_t light : {30, 20, 10, 0})
                    put(bytes, light);
                // Steps through the four layers of the array texture, so neighbouring quads sample
                // different layers.
                put(bytes, static_cast<std::uint16_t>((row + column) % 4));
                put(bytes, static_cast<std::uint16_t>(0));
                for (std::uint8_t normal : {127, 127, 254, 0})
                    put(bytes, normal);
            }
        }
    }
    return bytes;
}

void BlockQuads(benchmark::State& state)
{
    LitWorld* world = litWorldOrSkip(state);
    if (world == nullptr)
        return;
    // Listed in the order in which blockQuads writes the fields; the sizes add up to the stride of
    // 32 passed below.
    const RenderInput::VertexElements elements = {{0, PF_RGBA16_UINT}, {4, PF_RG16_UINT},  {3, PF_RGBA16_UINT},
                                                  {2, PF_RGBA8_UINT},  {14, PF_RG16_UINT}, {1, PF_RGBA8_UINT}};
    const std::vector<std::uint8_t> quads = blockQuads();
    // Section x and y 0..16 over the screen.
    const std::vector<float> view = {0.125f, 0, 0, 0, 0, 0.125f, 0, 0, 0, 0, 0.01f, 0, -1, -1, 0, 1};
    LitDraw ours(*world, "Tess_Solid_high", elements, quads, 32);
    LitDraw reference(*world, "BlockPassThrough", elements, quads, 32);
    // Matrix and section are the same on both sides, so the quads land on the same pixels. The
    // matrix is stored by columns: x maps to 0.125 * x - 1, which takes 0 to -1 and 16 to 1.
    for (LitDraw* draw : {&ours, &reference})
    {
        draw->set("matWVP", SPT_MAT4, view);
        draw->set("sectionPos", SPT_VEC4, {0, 0, 0, 1});
    }
    // These are set on the lit program alone; the pass-through declares none of them.
    ours.set("fogParam", SPT_VEC4, {10, 128, 0.9f, 0, 0.5f, 0.5f, 1, 1, 8, 8, -20, 0}, 3);
    ours.set("brightnessColor", SPT_VEC4, {0.6f, 0.6f, 0.6f, 1});
    ours.set("lightDir", SPT_VEC3, {0.3f, -0.5f, -0.8f});
    ours.set("lightColor", SPT_VEC4, {1, 0.9f, 0.8f, 1});
    ours.set("viewPos", SPT_VEC3, {8, 8, -20});
    ours.set("useSpecularAndIntensity", SPT_FLOAT, {0.5f});
    ours.set("useShadow", SPT_FLOAT, {1});
    // The light looks through the camera's own matrix, so the shadow lookup falls inside the map
    // over the whole screen.
    ours.set("lightSpaceMatrix", SPT_MAT4, view);
    for (LitDraw* draw : {&ours, &reference})
        draw->setUnit("texSampler_texture", 0);
    timeAgainst(state, *world, ours, reference);
}

// A unit cube's 36 vertices: position, normal, uv.
std::vector<std::uint8_t> cube()
{
    // One face per axis and sign. The corner pair fills the two other axes: for axis 2 and sign 1
    // the z is 0.5, the normal (0, 0, 1), and the corner (-1, 1) becomes x -0.5, y 0.5 with uv (0,
    // 1).
    std::vector<std::uint8_t> bytes;
    for (int axis = 0; axis < 3; ++axis)
    {
        for (float sign : {1.0f, -1.0f})
        {
            const float square[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
            for (const auto& corner : square)
            {
                float position[3] = {};
                float normal[3] = {};
                position[axis] = sign * 0.5f;
                normal[axis] = sign;
                position[(axis + 1) % 3] = corner[0] * 0.5f;
                position[(axis + 2) % 3] = corner[1] * 0.5f;
                putFloats(bytes, {position[0], position[1], position[2], normal[0], normal[1], normal[2],
                                  (corner[0] + 1) / 2, (corner[1] + 1) / 2});
            }
        }
    }
    return bytes;
}

void PartInstances(benchmark::State& state)
{
    LitWorld* world = litWorldOrSkip(state);
    if (world == nullptr)
        return;
    const RenderInput::VertexElements elements = {{0, PF_RGB32_FLOAT}, {1, PF_RGB32_FLOAT}, {4, PF_RG32_FLOAT}};
    const auto element = [](const char* name, std::uint32_t location, PixelFormat format) {
        RenderInput::InstanceElement made;
        made.name = name;
        made.location = location;
        made.format = static_cast<std::uint16_t>(format);
        return made;
    };
    // One record is four matrix rows of 16 bytes, a scale of 12, a layer of 4 and a colour of 4:
    // 84 bytes, the size given to setInstances.
    const std::vector<RenderInput::InstanceElement> instanceElements = {
        element("matWorldRow1", 3, PF_RGBA32_FLOAT), element("matWorldRow2", 4, PF_RGBA32_FLOAT),
        element("matWorldRow3", 5, PF_RGBA32_FLOAT), element("matWorldRow4", 6, PF_RGBA32_FLOAT),
        element("texcoordScale", 7, PF_RGB32_FLOAT), element("materialIndex", 8, PF_R32_FLOAT),
        element("color", 9, PF_RGBA8_UINT)};
    // 10,000 cubes of a tenth of the screen in a 100 x 100 grid, 500 to a draw as the part batches draw.
    std::vector<std::vector<std::uint8_t>> chunks(20);
    for (int i = 0; i < 10000; ++i)
    {
        // Records 0 to 499 go to the first chunk and 9,500 to 9,999 to the twentieth.
        std::vector<std::uint8_t>& chunk = chunks[static_cast<std::size_t>(i / 500)];
        // Runs from -0.99 to 0.99 in steps of 0.02. The cubes are 0.1 wide, so each overlaps its
        // neighbours.
        const float x = -0.99f + 0.02f * static_cast<float>(i % 100);
        const float y = -0.99f + 0.02f * static_cast<float>(i / 100);
        // Twenty floats, 80 bytes: the matrix with the position in its fourth row, the texture
        // scale 1, 1, 1, and the layer as a float. The four colour bytes below complete the
        // record.
        putFloats(chunk, {0.1f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 0.1f, 0, x, y, 0.5f, 1, 1, 1, 1,
                          static_cast<float>(i % 4)});
        for (std::uint8_t channel : {200, 150, 100, 255})
            put(chunk, channel);
    }
    const std::vector<std::uint8_t> vertices = cube();
    LitDraw ours(*world, "PartInstanceES3", elements, vertices, 32);
    LitDraw reference(*world, "InstancePassThrough", elements, vertices, 32);
    for (LitDraw* draw : {&ours, &reference})
    {
        // Both sides get the same records in the same chunks, so they make the same number of
        // draws.
        draw->setInstances(*world, instanceElements, chunks, 84);
        draw->set("matViewProj", SPT_MAT4, {kIdentity, kIdentity + 16});
    }
    ours.set("isCube", SPT_FLOAT, {1});
    ours.set("fogParam", SPT_VEC4, {10, 128, 0.9f, 0, 0.5f, 0.5f, 1, 1, 0, 0, -5, 0}, 3);
    ours.set("viewPos", SPT_VEC3, {0, 0, -5});
    // A dotted name addresses one member of a uniform struct, so each member is set by itself.
    ours.set("ambientLight.equatorColor", SPT_VEC3, {0.2f, 0.2f, 0.2f});
    ours.set("ambientLight.skyColor", SPT_VEC3, {0.4f, 0.4f, 0.6f});
    ours.set("ambientLight.intensity", SPT_FLOAT, {1});
    ours.set("dirLight.direction", SPT_VEC3, {0.3f, -0.5f, 0.8f});
    ours.set("dirLight.color", SPT_VEC3, {1, 1, 1});
    ours.set("dirLight.intensity", SPT_FLOAT, {0.8f});
    ours.set("material.roughness", SPT_FLOAT, {0.9f});
    ours.set("useShadow", SPT_FLOAT, {1});
    ours.set("shadowIntensity", SPT_FLOAT, {0.5f});
    ours.set("gamma", SPT_FLOAT, {1});
    ours.set("exposure", SPT_FLOAT, {1});
    // Set as integers, because the float 1 has a different bit pattern from the integer 1.
    for (const char* toggle : {"blinn", "hdr", "reinhard"})
        ours.setInteger(toggle, SPT_INT, 1);
    ours.setUnit("uMaterialLayerTexture", 0);
    reference.setUnit("uMaterialLayerTexture", 0);
    ours.set("lightSpaceMatrix", SPT_MAT4, {kIdentity, kIdentity + 16});
    timeAgainst(state, *world, ours, reference);
}

// Bone b moves a point by (shift, -shift, 0) with shift 0.001 b, and turns nothing.
float boneShift(int bone) { return 0.001f * static_cast<float>(bone); }
// The weights add up to 0.9, so a skinned point shrinks to nine tenths as well as being shifted.
constexpr float kBoneWeights[3] = {0.4f, 0.3f, 0.2f};

// A 64 x 64 grid over the screen, indexed as meshes are, whose 65 x 65 vertices follow four of 60
// bones each (the program blends the first three by weights that are not normalised). The static
// twin's vertices are where the bones put those: the wrap of the bone numbers folds the grid, and
// a twin of the unmoved grid would cover other pixels than the skinned mesh draws.
std::vector<std::uint8_t> boneGrid(bool skinned)
{
    // The skinned vertex is the 32 static bytes followed by four bone numbers and three float
    // weights, 48 bytes in all; the static one stops at 32.
    std::vector<std::uint8_t> bytes;
    for (int row = 0; row <= 64; ++row)
    {
        for (int column = 0; column <= 64; ++column)
        {
            const float x = -1.0f + static_cast<float>(column) / 32.0f;
            const float y = -1.0f + static_cast<float>(row) / 32.0f;
            // At most 56, so the fourth bone of a vertex, bone + 3, is at most 59, the last of the
            // 60.
            const int bone = (row + column) % 57;
            if (skinned)
            {
                putFloats(bytes, {x, y, 0.5f, 0, 0, -1, (x + 1) / 2, (y + 1) / 2});
                for (int i = 0; i < 4; ++i)
                    put(bytes, static_cast<std::uint8_t>(bone + i));
                putFloats(bytes, {kBoneWeights[0], kBoneWeights[1], kBoneWeights[2]});
                continue;
            }
            // Applies the bones' weighted sum here. For the first vertex the shift is 0.3 * 0.001
            // + 0.2 * 0.002 = 0.0007, so (-1, -1) goes to (-0.8993, -0.9007).
            float weights = 0.0f;
            float shift = 0.0f;
            for (int i = 0; i < 3; ++i)
            {
                weights += kBoneWeights[i];
                shift += kBoneWeights[i] * boneShift(bone + i);
            }
            // Depth and normal are scaled by the weights too, as the sum of the bones' matrices
            // would scale them. Leaving them at full size would give the twin another depth and
            // another normal length.
            putFloats(bytes, {x * weights + shift, y * weights - shift, 0.5f * weights, 0, 0, -weights, (x + 1) / 2,
                              (y + 1) / 2});
        }
    }
    return bytes;
}

std::vector<std::uint8_t> gridIndices()
{
    // A row has 65 vertices, in the order boneGrid writes them. The first cell gives 0, 1, 66 and
    // 0, 66, 65; the largest index is 64 * 65 + 64 = 4,224 and fits 16 bits.
    std::vector<std::uint8_t> bytes;
    const int corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int row = 0; row < 64; ++row)
    {
        for (int column = 0; column < 64; ++column)
        {
            for (const auto& corner : corners)
                put(bytes, static_cast<std::uint16_t>((row + corner[1]) * 65 + column + corner[0]));
        }
    }
    return bytes;
}

void SkinnedMesh(benchmark::State& state)
{
    LitWorld* world = litWorldOrSkip(state);
    if (world == nullptr)
        return;
    const RenderInput::VertexElements staticElements = {{0, PF_RGB32_FLOAT}, {1, PF_RGB32_FLOAT}, {4, PF_RG32_FLOAT}};
    // The skinned layout starts as the static one, so the first 32 bytes mean the same on both
    // sides, and the bone numbers and weights are appended.
    RenderInput::VertexElements skinnedElements = staticElements;
    skinnedElements.push_back({9, PF_RGBA8_UINT});
    skinnedElements.push_back({10, PF_RGB32_FLOAT});
    LitDraw ours(*world, "SkinedMeshForActorHigh", skinnedElements, boneGrid(true), 48);
    LitDraw reference(*world, "StaticMeshForActorHigh", staticElements, boneGrid(false), 32);
    // Three rows of four floats per bone, the translation in the fourth column. Sixty bones make
    // 180 vec4, the count passed with boneMatRows. The shifts come from boneShift, which the twin
    // uses too.
    std::vector<float> bones;
    for (int bone = 0; bone < 60; ++bone)
    {
        const float shift = boneShift(bone);
        for (float value : {1.0f, 0.0f, 0.0f, shift, 0.0f, 1.0f, 0.0f, -shift, 0.0f, 0.0f, 1.0f, 0.0f})
            bones.push_back(value);
    }
    ours.set("boneMatRows", SPT_VEC4, bones, 180);
    // Everything but the bones is set alike on both sides, so the ratio is not moved by other
    // lighting or another camera.
    for (LitDraw* draw : {&ours, &reference})
    {
        draw->setIndices(*world, gridIndices());
        draw->set("matWVP", SPT_MAT4, {kIdentity, kIdentity + 16});
        draw->set("matWorld", SPT_MAT4, {kIdentity, kIdentity + 16});
        draw->setUnit("texSampler", 0);
        draw->set("customColor", SPT_VEC4, {1, 1, 1, 1});
        draw->set("fogParam", SPT_VEC4, {10, 128, 0.9f, 0, 0.5f, 0.5f, 1, 1, 0, 0, -5, 0}, 3);
        draw->set("mainLightDir", SPT_VEC3, {0.3f, -0.5f, 0.8f});
        draw->set("mainLightColor", SPT_VEC4, {0.7f, 0.6f, 0.5f, 1});
        draw->set("subLightDir", SPT_VEC3, {-0.6f, 0.2f, 0.5f});
        draw->set("subLightColor", SPT_VEC4, {0.2f, 0.25f, 0.3f, 1});
        draw->set("ambient", SPT_VEC4, {0.25f, 0.2f, 0.15f, 1});
        draw->set("viewPos", SPT_VEC3, {0, 0, -5});
        draw->set("specularColor", SPT_VEC4, {0.8f, 0.8f, 0.6f, 1});
        draw->set("specularCoef", SPT_FLOAT, {8});
        draw->set("specularStrength", SPT_FLOAT, {0.5f});
        draw->set("useShadow", SPT_FLOAT, {1});
        draw->set("shadowIntensity", SPT_FLOAT, {0.5f});
        draw->set("lightSpaceMatrix", SPT_MAT4, {kIdentity, kIdentity + 16});
    }
    // A missing program is left to timeAgainst, which reports it; drawing here would come before
    // that check.
    if (ours.valid() && reference.valid())
    {
        // The twin stands for the same picture: the same pixels within the edges' rounding.
        const double skinnedPixels = static_cast<double>(coveredPixels(*world, ours));
        // Only the number of pixels is compared, not where they lie.
        const double twinPixels = static_cast<double>(coveredPixels(*world, reference));
        state.counters["covered_pixels"] = skinnedPixels;
        // No pixels at all would compare two empty draws. Otherwise one percent of difference is
        // allowed: with 300,000 skinned pixels the twin may be off by 3,000.
        if (skinnedPixels == 0.0 || std::fabs(skinnedPixels - twinPixels) > 0.01 * skinnedPixels)
        {
            state.SkipWithError("the static twin covers other pixels than the skinned mesh");
            return;
        }
    }
    timeAgainst(state, *world, ours, reference);
}
}

BENCHMARK(BlockQuads)->Unit(benchmark::kMillisecond);
BENCHMARK(PartInstances)->Unit(benchmark::kMillisecond);
BENCHMARK(SkinnedMesh)->Unit(benchmark::kMillisecond);
