// 2,000 members of one shadow slot (24 vertices and 36 indices each, a box) drawn through the
// mesh batch renderer's frame calls, against what a user would write by hand for the same frame;
// both sides end with glFinish, so the driver's work counts on each.
// - Ours: PreRender, every member queued, Render (which finds nothing changed and draws the
//   slot's merged buffers with its material).
// - Reference: a plain loop over the members doing what a frame must do for each (read its slot,
//   placement and dirty flag, and list it), then raw GL over buffers of its own, uploaded once
//   with the bytes ours holds (read back from ours to check): the slot's material made active
//   (same program, uniforms and states), the same attribute, and one glDrawElements per merged
//   buffer with the same index count into the same target.
// A second run hides 10% of the members every other frame and counts the bytes uploaded against
// those of the changed members.
#include "engine/actor/ActorManager.h"
#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/gles2/GLES2RenderInput.h"
#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/meshbatch/MeshBatchRenderer.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"

#include "bench/support/HeadlessRenderer.h"
#include "bench/support/MediaResources.h"
#include "bench/support/RatioReporter.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int MemberCount = 2000;
constexpr std::uint32_t Stride = 32;
constexpr std::uint32_t Vertices = 24;
constexpr std::uint32_t Indices = 36;
constexpr auto Shadow = static_cast<std::int32_t>(ZEPH::BatchType::Shadow);

// Each member's one attribute, which the hand-written draw feeds alike.
const ZEPH::RenderInput::VertexElements& memberElements()
{
    static const ZEPH::RenderInput::VertexElements elements{{0, 2}};
    return elements;
}

// The renderer over the media tree with the engine's programs, and a game's scene manager, made
// once: the shadow slot's material is a clone of the actor manager's, built from them.
Bench::MediaResources& gameMedia()
{
    static Bench::MediaResources media(PELORIN_MEDIA_ROOT, "mesh-batch-bench");
    return media;
}

ZEPH::GLES2Renderer* gameRenderer()
{
    Bench::MediaResources& media = gameMedia();
    static ZEPH::GLES2Renderer* renderer = [&media] {
        ZEPH::GLES2Renderer* made = Bench::headlessRenderer();
        if (made == nullptr || !media.loadEnginePrograms() || !ZEPH::Singleton<ZEPH::SceneManager>::create()->initialize())
            return static_cast<ZEPH::GLES2Renderer*>(nullptr);
        return made;
    }();
    return renderer;
}

class Slot
{
public:
    Slot()
    {
        m_pRoot = ZEPH::Singleton<ZEPH::Root>::create();
        // A root makes itself the resource roots; the media tree stays the process's.
        ZEPH::ResourceRootPaths::setCurrent(&gameMedia());
        m_pRoot->getRenderSettings().world().meshPartBatch = true;
        m_pActors = ZEPH::Singleton<ZEPH::ActorManager>::create();
        ZEPH::ActorManager::connectRenderSettings(m_pRoot->getRenderSettings());
        m_pActors->initActorMaterials();
        m_batches.initialize();
        m_batches.initBatchType(ZEPH::BatchType::Shadow);
        ZEPH::TextureSetInfo::VertexLayout layout;
        layout.stride = Stride;
        layout.indexSize = 2;
        layout.elements.assign(memberElements().begin(), memberElements().end());
        m_batches.setVertexLayout(ZEPH::BatchType::Shadow, 0, 0, layout);
        const std::vector<std::uint8_t> vertexData(Vertices * Stride, 1);
        std::vector<std::uint16_t> indexData(Indices);
        for (std::uint32_t i = 0; i < Indices; ++i)
            indexData[i] = std::uint16_t(i % Vertices);
        for (int n = 0; n < MemberCount; ++n)
        {
            auto input = std::unique_ptr<ZEPH::RenderInput>(
                ZEPH::Renderer::current()->createRenderInput(memberElements(), nullptr));
            input->setCpuData(vertexData.data(), Stride, Vertices, indexData.data(), 2, Indices);
            input->vertexStride = Stride;
            input->vertexCount = Vertices;
            input->indexStride = 2;
            input->indexCount = Indices;
            input->setCurrentBatchKind(3);
            input->staticBatchId = 0;
            m_members.push_back(std::move(input));
        }
    }
    ~Slot()
    {
        m_members.clear();
        ZEPH::Singleton<ZEPH::ActorManager>::destroy();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    // One frame with every member but those whose position modulo 10 is hidden (-1: none).
    void frame(int hidden)
    {
        m_batches.PreRender(Shadow, 32);
        for (int n = 0; n < MemberCount; ++n)
            if (n % 10 != hidden)
                m_batches.addVisibleInput(m_members[std::size_t(n)].get(), Shadow, m_shadowRecord);
        m_batches.Render(Shadow, 32);
    }
    // The slot the members were placed in, or null before the first frame.
    ZEPH::TextureSetInfo* slotInfo()
    {
        const auto& pages = m_batches.getPages(ZEPH::BatchType::Shadow);
        return pages.empty() || pages.front()->empty() ? nullptr : &pages.front()->front()[0];
    }
    // The members' bytes merged as the renderer placed them, one vertex and index array per
    // merged buffer (the degenerate first triangle left zero).
    std::vector<std::vector<std::uint8_t>> mergedVertices(std::size_t buffers) const
    {
        std::vector<std::vector<std::uint8_t>> merged(buffers);
        for (const auto& member : m_members)
        {
            std::vector<std::uint8_t>& bytes = merged.at(std::size_t(member->getBatchId(Shadow)));
            const std::uint32_t offset = member->getBatchVertexOffset(Shadow);
            bytes.resize(std::max<std::size_t>(bytes.size(), offset + Vertices * Stride), 0);
            std::memcpy(bytes.data() + offset, member->getCpuVertices(), Vertices * Stride);
        }
        return merged;
    }
    std::vector<std::vector<std::uint16_t>> mergedIndices(std::size_t buffers) const
    {
        std::vector<std::vector<std::uint16_t>> merged(buffers);
        for (const auto& member : m_members)
        {
            std::vector<std::uint16_t>& indices = merged.at(std::size_t(member->getBatchId(Shadow)));
            const std::uint32_t first = member->getBatchIndexOffset(Shadow) / 2;
            const auto base = std::uint16_t(member->getBatchVertexOffset(Shadow) / Stride);
            indices.resize(std::max<std::size_t>(indices.size(), first + Indices), 0);
            for (std::uint32_t i = 0; i < Indices; ++i)
                indices[first + i] = std::uint16_t(base + i % Vertices);
        }
        return merged;
    }
    // What a loop handed the members must do to draw them from one slot: read what selects the
    // slot, the placement and the dirty flag, and list the member for the frame's draw.
    std::uint32_t plainLoop()
    {
        m_drawList.clear();
        std::uint32_t sum = 0;
        for (const auto& member : m_members)
        {
            const std::int32_t slot = member->getCurrentBatchKind() < 3 ? (member->batchAlphaTestThreshold > 0.0f)
                                                                        : member->batchLightmapSlot;
            sum += std::uint32_t(slot + member->getBatchId(Shadow)) + (member->isBatchChanged(Shadow) ? 1u : 0u);
            m_drawList.push_back(member.get());
        }
        return sum;
    }
    std::uint64_t uploaded() const { return m_batches.getUploadedBytes(); }
    bool placed() const { return m_members.back()->getBatchId(Shadow) == 0; }

private:
    ZEPH::Root* m_pRoot = nullptr;
    ZEPH::ActorManager* m_pActors = nullptr;
    ZEPH::MeshBatchRenderer m_batches;
    std::vector<std::unique_ptr<ZEPH::RenderInput>> m_members;
    std::vector<ZEPH::RenderInput*> m_drawList;
    // The shadow map's record of every member, made once as its hook makes it.
    const ZEPH::TextureBatchIndex m_shadowRecord{0, ZEPH::String()};
};

// Whether the buffer starts with the bytes: the hand-written draw must read what ours reads.
bool holds(const ZEPH::GPUBuffer& buffer, GLenum target, const void* bytes, std::size_t size)
{
    glBindBuffer(target, static_cast<const ZEPH::GLES2GPUBuffer&>(buffer).getGLHandle());
    const void* mapped = glMapBufferRange(target, 0, GLsizeiptr(size), GL_MAP_READ_BIT);
    const bool same = mapped != nullptr && std::memcmp(mapped, bytes, size) == 0;
    if (mapped != nullptr)
        glUnmapBuffer(target);
    glBindBuffer(target, 0);
    return same;
}

// The hand-written draw of the slot: its merged bytes in buffers of its own, uploaded once.
class HandDraw
{
public:
    explicit HandDraw(Slot& slot) : m_slot(slot)
    {
        ZEPH::TextureSetInfo* info = slot.slotInfo();
        if (info == nullptr || !info->batchMaterial || info->batchInputs.empty())
            return;
        const std::size_t buffers = info->batchInputs.size();
        const auto vertices = slot.mergedVertices(buffers);
        const auto indices = slot.mergedIndices(buffers);
        for (std::size_t n = 0; n < buffers; ++n)
        {
            const ZEPH::BatchInput& ours = info->batchInputs[n];
            if (!holds(*ours.vertexBuffer, GL_ARRAY_BUFFER, vertices[n].data(), vertices[n].size()) ||
                !holds(*ours.indexBuffer, GL_ELEMENT_ARRAY_BUFFER, indices[n].data(), indices[n].size() * 2) ||
                ours.input->indexCount != indices[n].size())
                return;
        }
        m_vertexBuffers.resize(buffers);
        m_indexBuffers.resize(buffers);
        glGenBuffers(GLsizei(buffers), m_vertexBuffers.data());
        glGenBuffers(GLsizei(buffers), m_indexBuffers.data());
        for (std::size_t n = 0; n < buffers; ++n)
        {
            glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffers[n]);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices[n].size()), vertices[n].data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffers[n]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices[n].size() * 2), indices[n].data(), GL_STATIC_DRAW);
            m_indexCounts.push_back(GLsizei(info->batchInputs[n].input->indexCount));
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_material = info->batchMaterial;
        const auto* program = static_cast<const ZEPH::GLES2ShaderProgram*>(m_material->getShaderProgram());
        const auto* layout = ZEPH::GLES2RenderInput::describeLayout(memberElements());
        if (program == nullptr || layout == nullptr || layout->declarations.size() != 1)
            return;
        m_attribute = layout->declarations.front();
        m_location = glGetAttribLocation(program->getGLHandle(), m_attribute.attributeName.c_str());
    }
    ~HandDraw()
    {
        glDeleteBuffers(GLsizei(m_vertexBuffers.size()), m_vertexBuffers.data());
        glDeleteBuffers(GLsizei(m_indexBuffers.size()), m_indexBuffers.data());
    }
    bool ready() const { return m_material && m_location >= 0; }

    std::uint32_t frame()
    {
        const std::uint32_t sum = m_slot.plainLoop();
        if (!m_material->active())
            return sum;
        const auto location = GLuint(m_location);
        glEnableVertexAttribArray(location);
        for (std::size_t n = 0; n < m_vertexBuffers.size(); ++n)
        {
            glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffers[n]);
            glVertexAttribPointer(location, m_attribute.componentCount, m_attribute.glType,
                                  m_attribute.normalized != 0 ? GL_TRUE : GL_FALSE, GLsizei(Stride), nullptr);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffers[n]);
            glDrawElements(GL_TRIANGLES, m_indexCounts[n], GL_UNSIGNED_SHORT, nullptr);
        }
        glDisableVertexAttribArray(location);
        return sum;
    }

private:
    Slot& m_slot;
    ZEPH::Ref<ZEPH::Material> m_material;
    ZEPH::GLES2RenderInput::VertexDeclaration m_attribute;
    GLint m_location = -1;
    std::vector<GLuint> m_vertexBuffers;
    std::vector<GLuint> m_indexBuffers;
    std::vector<GLsizei> m_indexCounts;
};

void steadyOurs(benchmark::State& state)
{
    if (gameRenderer() == nullptr)
        return state.SkipWithError("no EGL context or no engine programs");
    Slot slot;
    slot.frame(-1);
    // A slot without a material, or buffers without the members' bytes, would time no draw.
    if (!slot.placed() || !HandDraw(slot).ready())
        return state.SkipWithError("not placed, no material, or the merged buffers miss members");
    glFinish();
    const std::uint64_t before = slot.uploaded();
    for (auto _ : state)
    {
        slot.frame(-1);
        glFinish();
    }
    state.counters["uploaded"] = double(slot.uploaded() - before);
}

void steadyReference(benchmark::State& state)
{
    if (gameRenderer() == nullptr)
        return state.SkipWithError("no EGL context or no engine programs");
    Slot slot;
    slot.frame(-1);
    HandDraw draw(slot);
    if (!draw.ready())
        return state.SkipWithError("not placed, no material, or the merged buffers miss members");
    glFinish();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(draw.frame());
        glFinish();
    }
}

void visibilityChanges(benchmark::State& state)
{
    if (gameRenderer() == nullptr)
        return state.SkipWithError("no EGL context or no engine programs");
    Slot slot;
    slot.frame(-1);
    const std::uint64_t before = slot.uploaded();
    std::int64_t frames = 0;
    for (auto _ : state)
        slot.frame(++frames % 2 == 0 ? -1 : 0);
    const double changed = double(MemberCount / 10) * double(frames);
    state.counters["uploadedPerFrame"] = double(slot.uploaded() - before) / double(frames);
    state.counters["changedBytesPerFrame"] = changed * (Vertices * Stride + Indices * 2) / double(frames);
}
}

BENCHMARK(steadyOurs)->Name("SteadyFrame/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(steadyReference)->Name("SteadyFrame/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(visibilityChanges)->Name("TenPercentVisibility/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("mesh batch steady frame / hand-written GL frame time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
