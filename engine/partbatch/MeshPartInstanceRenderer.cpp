/*
 * Gathers mesh-part renderables by key and draws each group of two or more with instanced draws.
 * Parts filed through addToGroup wait in a hash table; flushSingles then moves the lone ones to
 * the render queue and frees the pooled buffers, and renderGroups draws and forgets what is left,
 * so the two must run in that order. For a draw, the world matrices and material values are packed
 * into one scratch array shared by the process and uploaded to a buffer of the pool. Material
 * values reach their place in a record through a table built for the program in use and kept while
 * the program stays the same.
 */
#include "engine/partbatch/MeshPartInstanceRenderer.h"

#include "engine/image/PixelFormat.h"
#include "engine/partbatch/PartBatchSettings.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/Renderable.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace ZEPH
{
namespace
{
constexpr std::size_t kInitialBuckets = 8;
// How many parts ahead of the one being filled renderGroup prefetches.
constexpr std::size_t kPrefetchLead = 4;

// Where each material value lands in a record, in floats from its start, and how many floats
// it gives.
struct RecordSlot
{
    const char* name;
    std::uint32_t offset;
    std::uint32_t floats;
};
// The world matrix takes the first 16 floats of a record, so the offsets below count on from
// there.
constexpr std::uint32_t kFloatsBeforeColours = 16;
// The offsets must follow the field order of InstanceRecord. For example, "uvParam" is at 16 + 16
// = 32 floats, the start of parame0, and "alpha" at 16 + 23 = 39, the last float of parame1. The
// last float of parame3 has no slot and keeps its default of 0.
constexpr RecordSlot kRecordSlots[] = {
    {"naturalColor", kFloatsBeforeColours + 0, 4},     {"customColor", kFloatsBeforeColours + 4, 4},
    {"subMeshColor", kFloatsBeforeColours + 8, 4},     {"multiCalColor", kFloatsBeforeColours + 12, 4},
    {"uvParam", kFloatsBeforeColours + 16, 3},         {"discardAlpha", kFloatsBeforeColours + 19, 1},
    {"subMeshUVParam", kFloatsBeforeColours + 20, 3},  {"alpha", kFloatsBeforeColours + 23, 1},
    {"isSubMesh", kFloatsBeforeColours + 24, 1},       {"customThreshold", kFloatsBeforeColours + 25, 1},
    {"useTextureAlpha", kFloatsBeforeColours + 26, 1}, {"subMeshAlpha", kFloatsBeforeColours + 27, 1},
    {"subMeshOffsetParam", kFloatsBeforeColours + 28, 3},
};
constexpr std::size_t kRecordSlotCount = std::size(kRecordSlots);

// The 13 names as engine strings, made once for the process.
const std::array<String, kRecordSlotCount>& recordParamNames()
{
    // A local static is built on the first call only, so later program changes make no new
    // strings.
    static const std::array<String, kRecordSlotCount> s_names = [] {
        std::array<String, kRecordSlotCount> names;
        for (std::size_t i = 0; i < kRecordSlotCount; ++i)
            names[i] = kRecordSlots[i].name;
        return names;
    }();
    return s_names;
}
}

// The uniform indices of the 13 names in one program, found once for all the parts of a group
// that draw with it.
struct MeshPartInstanceRenderer::RecordLocations
{
    const ShaderProgram* program = nullptr;
    // By uniform index: the record slot it fills, or -1.
    std::vector<std::int8_t> slotOfIndex;

    void follow(ShaderProgram* current)
    {
        // The same program as last time keeps its table, which is what makes one RecordLocations
        // worth sharing between parts and groups.
        if (current == program)
            return;
        // A null program is remembered too, with an empty table; fillInstanceRecord tests for it
        // and leaves the defaults in place.
        program = current;
        slotOfIndex.clear();
        if (current == nullptr)
            return;
        const auto& names = recordParamNames();
        for (std::size_t i = 0; i < kRecordSlotCount; ++i)
        {
            const auto index = static_cast<std::size_t>(current->getUniformLocation(names[i]));
            if (index >= slotOfIndex.size())
                slotOfIndex.resize(index + 1, -1);
            slotOfIndex[index] = static_cast<std::int8_t>(i);
        }
    }

    // Indices that are negative or past the end of the table belong to uniforms the record does
    // not carry, and give -1 as well.
    std::int32_t slotOf(std::int32_t index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < slotOfIndex.size() ? slotOfIndex[std::size_t(index)] : -1;
    }
};

namespace
{
void fill(float (&out)[4], float x, float y, float z, float w)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

RenderInput::InstanceElement element(const char* name, std::uint32_t location)
{
    RenderInput::InstanceElement made;
    made.name = name;
    made.location = location;
    made.format = static_cast<std::uint16_t>(PF_RGBA32_FLOAT);
    return made;
}

// The records of one chunk, zeroed at first use and shared by every draw of the process.
MeshPartInstanceRenderer::InstanceRecord* scratchRecords()
{
    static const std::unique_ptr<MeshPartInstanceRenderer::InstanceRecord[]> s_records(
        new MeshPartInstanceRenderer::InstanceRecord[MeshPartInstanceRenderer::MaxInstances]());
    return s_records.get();
}
}

MeshPartInstanceRenderer::MeshPartInstanceRenderer()
{
    // With at most one entry per bucket on average, the table starts with room for about eight
    // groups before it has to grow.
    m_groups.max_load_factor(1.0f);
    m_groups.rehash(kInitialBuckets);
}

MeshPartInstanceRenderer::~MeshPartInstanceRenderer() = default;

void MeshPartInstanceRenderer::addToGroup(const MeshPartInstanceKey& key, Renderable* renderable)
{
    if (renderable == nullptr)
        return;
    // A reference to the slot, so that a miss can overwrite it below. Slots are shared by keys
    // that mix to the same number, hence the comparison of the whole key before the entry is
    // trusted.
    Groups::value_type*& recent = m_recentGroups[recentSlotOf(key)];
    if (recent == nullptr || !(recent->first == key))
    {
        // Finds the group or makes an empty one; only a new group takes a spare list, as an
        // existing one already holds renderables.
        const auto [group, made] = m_groups.try_emplace(key);
        if (made && !m_spareGroups.empty())
        {
            group->second = std::move(m_spareGroups.back());
            m_spareGroups.pop_back();
        }
        // The address of an unordered_map entry survives a rehash and ends only with the entry's
        // erasure, so the cache need not be emptied when groups are added.
        recent = &*group;
    }
    recent->second.push_back(renderable);
}

std::size_t MeshPartInstanceRenderer::recentSlotOf(const MeshPartInstanceKey& key)
{
    // Fibonacci hashing: the top bits of the product depend on every bit of both values.
    constexpr std::uint64_t kGoldenRatio = 0x9e3779b97f4a7c15ull;
    // For 64 slots this is 6, so the shift below is by 58 and leaves a number from 0 to 63.
    constexpr int kSlotBits = std::countr_zero(RecentGroupSlots);
    // The 32-bit value is repeated in both halves before the exclusive or, so it touches the high
    // and the low half of the 64-bit one.
    const std::uint64_t mixed = (key.value64 ^ ((std::uint64_t(key.value32) << 32) | key.value32)) * kGoldenRatio;
    return static_cast<std::size_t>(mixed >> (64 - kSlotBits));
}

void MeshPartInstanceRenderer::spare(Group& group)
{
    // Cleared before the move: the spare list then holds capacity but no renderables. The map
    // entry stays behind with a moved-from list, so the caller has to erase it.
    group.clear();
    m_spareGroups.push_back(std::move(group));
}

const RenderInput::InstanceElement* MeshPartInstanceRenderer::instanceElements(std::size_t& count)
{
    // Twelve attributes of four floats make 12 * 16 = 192 bytes, one whole record, listed in the
    // order of its fields. The array is static, so the returned pointer stays valid.
    static const std::array<RenderInput::InstanceElement, 12> s_elements = {
        element("matWorldRow0", 3),  element("matWorldRow1", 4),  element("matWorldRow2", 5),
        element("matWorldRow3", 6),  element("naturalColor", 7),  element("customColor", 8),
        element("subMeshColor", 9),  element("multiCalColor", 10), element("parame0", 11),
        element("parame1", 12),      element("parame2", 13),      element("parame3", 14)};
    count = s_elements.size();
    return s_elements.data();
}

void MeshPartInstanceRenderer::fillInstanceRecord(InstanceRecord& record, Renderable& renderable)
{
    // Starts with an empty table, so this form looks all the names up again on each call;
    // renderGroup passes its own table instead.
    RecordLocations locations;
    fillInstanceRecord(record, renderable, locations);
}

void MeshPartInstanceRenderer::fillInstanceRecord(InstanceRecord& record, Renderable& renderable,
                                                  RecordLocations& locations)
{
    SceneNode* node = renderable.node;
    const Matrix4& world = node != nullptr ? node->getWorldMatrix() : Matrix4::IDENTITY;
    std::memcpy(record.worldRows, world.m, sizeof(record.worldRows));
    // The defaults are written over the whole rest of the record first. The scratch records are
    // used again and again, and without this a part lacking a parameter would show the value of an
    // earlier part.
    for (float(*colour)[4] : {&record.naturalColor, &record.customColor, &record.subMeshColor, &record.multiCalColor})
        fill(*colour, 1.0f, 1.0f, 1.0f, 1.0f);
    fill(record.parame0, 1.0f, 1.0f, 1.0f, 1.0f);
    fill(record.parame1, 1.0f, 1.0f, 1.0f, 0.0f);
    fill(record.parame2, 0.0f, 0.0f, 0.0f, 0.0f);
    fill(record.parame3, 1.0f, 1.0f, 1.0f, 0.0f);
    Material* material = renderable.getMaterial();
    if (material == nullptr)
        return;
    // Parameters are matched by uniform index below, so they have to be bound to the current
    // program before their indices are compared with its table.
    if (material->getShaderProgram() != material->getBoundProgram())
        material->rebindShaderParams();
    locations.follow(material->getShaderProgram());
    if (locations.program == nullptr)
        return;
    // The record is seen as a run of 48 floats, which is how the slot offsets count.
    auto* floats = reinterpret_cast<float*>(&record);
    // The first entry of an index wins, as in the material's own lookup.
    std::uint32_t found = 0;
    for (const ShaderProgram::ShaderParam& param : material->getShaderParams())
    {
        const std::int32_t slot = locations.slotOf(param.physicalIndex);
        if (slot < 0 || (found & (1u << slot)) != 0)
            continue;
        // Marked before the test for values: a first entry without any still shuts out later
        // entries of the same index, and the default remains.
        found |= 1u << slot;
        if (param.values == nullptr)
            continue;
        const RecordSlot& target = kRecordSlots[slot];
        // The copy is cut to the shorter side. A four-float "uvParam" gives three floats and
        // leaves "discardAlpha" alone; a two-float one leaves its third float at the default 1. A
        // negative byte count is taken as 0.
        const auto available = static_cast<std::uint32_t>(std::max(param.valueBytes(), 0)) / sizeof(float);
        std::memcpy(floats + target.offset, param.values, std::min<std::uint32_t>(target.floats, available) * sizeof(float));
    }
}

void MeshPartInstanceRenderer::onQualityChanged()
{
    const PartBatchSettings settings = PartBatchSettings::ofRoot();
    if (settings.glesVersion < 3)
        return;
    // Made again at the next group drawn, for the new level: a game that never draws a group
    // never asks for the instanced programs.
    m_sharedMaterial.reset();
}

void MeshPartInstanceRenderer::flushSingles(RenderQueue& queue)
{
    // Has to come before the erasures below, which would leave the cached entry pointers dangling.
    forgetRecentGroups();
    // The step is taken inside the loop, because erase already returns the entry after the removed
    // one.
    for (auto group = m_groups.begin(); group != m_groups.end();)
    {
        if (group->second.size() >= 2)
        {
            ++group;
            continue;
        }
        if (!group->second.empty())
            queue.addRenderable(group->second.front());
        spare(group->second);
        group = m_groups.erase(group);
    }
    // The free list becomes a copy of the whole pool, so buffers used since the last call are
    // handed out again. This is the only place where used buffers return to it.
    m_freeBuffers = m_allBuffers;
}

void MeshPartInstanceRenderer::renderGroups()
{
    // Made on demand, at the first render with groups and again after onQualityChanged has dropped
    // it.
    if (!m_sharedMaterial && !m_groups.empty())
        m_sharedMaterial = createSharedMaterial(PartBatchSettings::ofRoot().qualityLevel);
    if (m_sharedMaterial)
    {
        const SceneManager* scene = SceneManager::Instance();
        m_sharedMaterial->setTexture(1, scene != nullptr ? scene->getShadowDepthTexture() : nullptr);
        // One table for the whole pass: consecutive groups with the same program do not search for
        // the names again.
        RecordLocations locations;
        for (const auto& [key, group] : m_groups)
            renderGroup(m_sharedMaterial.get(), group, locations);
    }
    forgetRecentGroups();
    // The lists are moved out before the clear, so their storage outlives the entries.
    for (auto& [key, group] : m_groups)
        spare(group);
    m_groups.clear();
}

void MeshPartInstanceRenderer::renderGroup(Material* material, const Group& renderables)
{
    RecordLocations locations;
    renderGroup(material, renderables, locations);
}

void MeshPartInstanceRenderer::renderGroup(Material* material, const Group& renderables, RecordLocations& locations)
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || material == nullptr || renderables.empty())
        return;
    // The first renderable speaks for the group: its render input is drawn, and its texture and
    // sampler on unit 0 serve all instances. The others add only their records.
    Renderable* first = renderables.front();
    RenderInput* input = first->renderInput;
    if (input == nullptr)
        return;
    InstanceRecord* records = scratchRecords();
    std::size_t elementCount = 0;
    const RenderInput::InstanceElement* elements = instanceElements(elementCount);
    input->instancing = true;
    input->instanceElements.assign(elements, elements + elementCount);
    if (const Material* own = first->getMaterial())
    {
        material->setSamplerStateObject(0, own->getSamplerState(0));
        material->setTexture(0, own->getTexture(0));
    }
    if (material->active())
    {
        // A group of 250 gives chunks of 100, 100 and 50, each with a draw and a buffer of its
        // own.
        for (std::size_t start = 0; start < renderables.size(); start += MaxInstances)
        {
            const std::size_t count = std::min<std::size_t>(MaxInstances, renderables.size() - start);
            for (std::size_t i = 0; i < count; ++i)
            {
                // The parts lie apart in memory: the ones ahead are asked for while this one fills.
                if (start + i + kPrefetchLead < renderables.size())
                {
                    const Renderable* ahead = renderables[start + i + kPrefetchLead];
                    __builtin_prefetch(ahead->node);
                    if (const Material* material = ahead->getMaterial())
                        material->prefetchForActive();
                }
                fillInstanceRecord(records[i], *renderables[start + i], locations);
            }
            // A fresh buffer for each chunk keeps an upload from replacing records that an earlier
            // draw of the pass still uses. On failure the loop is left by break, so that the reset
            // of the input below still runs.
            std::shared_ptr<GPUBuffer> buffer = acquireInstanceBuffer();
            if (!buffer)
                break;
            // Only the filled records go up: 50 parts are 50 * 192 = 9600 bytes.
            buffer->updateSubData(0, static_cast<std::uint32_t>(count * InstanceRecordSize), records);
            input->instanceBuffer = buffer;
            input->instanceCount = static_cast<std::uint32_t>(count);
            renderer->render(input, true, false);
        }
    }
    // The input belongs to the parts and can serve ordinary draws later, so it must not stay
    // marked as instanced or keep hold of the pooled buffer.
    input->instanceBuffer.reset();
    input->instanceCount = 0;
    input->instancing = false;
}

std::shared_ptr<GPUBuffer> MeshPartInstanceRenderer::acquireInstanceBuffer()
{
    if (!m_freeBuffers.empty())
    {
        std::shared_ptr<GPUBuffer> buffer = m_freeBuffers.back();
        m_freeBuffers.pop_back();
        return buffer;
    }
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return nullptr;
    // A new buffer joins the pool but not the free list, as the caller uses it at once; it becomes
    // free at the next flushSingles. A failed creation returns null and adds nothing.
    std::shared_ptr<GPUBuffer> buffer(renderer->createInstanceBuffer(InstanceBufferUsage, InstanceBufferSize));
    if (buffer)
        m_allBuffers.push_back(buffer);
    return buffer;
}
}
