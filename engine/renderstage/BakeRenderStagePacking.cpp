#include "engine/renderstage/BakeRenderStage.h"

#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"
#include "engine/scenerender/SceneManager.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
bool almostAbove(float difference, float magnitude) { return difference > 0.0001f * magnitude; }

// The smallest power of two not below the ceiling, in 32 bits; 0 for 0 and below. Sizes past
// 2^31, which 32 bits would wrap to 0, stay at 2^31: they take full pages as any size past 1024.
std::uint32_t powerOfTwoAtLeast(float size)
{
    const float ceiling = std::ceil(size);
    if (!(ceiling >= 1.0f))
        return 0;
    if (ceiling >= 2147483648.0f)
        return 2147483648u;
    std::uint32_t value = static_cast<std::uint32_t>(ceiling) - 1;
    value |= value >> 1;
    value |= value >> 2;
    value |= value >> 4;
    value |= value >> 8;
    value |= value >> 16;
    return value + 1;
}

// How many items of the size one strip (or one page, strips of it) holds: item i starts at
// i * (size + gap) and must end before the page edge.
std::size_t itemsAlongPage(float size)
{
    const float room = BakeRenderStage::PageSize - size;
    return room > 0.0f ? static_cast<std::size_t>(std::ceil(room / (size + BakeRenderStage::Gap))) : 0;
}

// Appends an item written in place: one built aside and copied in is read back whole from the
// narrower stores that built it, which the processor cannot forward, and the copy stalls.
void appendItem(std::vector<BakeRenderStage::BakeItem>& list, float size, const Vector2& offset,
                Renderable* renderable)
{
    BakeRenderStage::BakeItem& item = list.emplace_back();
    item.width = size;
    item.height = size;
    item.scale = Vector2(size / BakeRenderStage::PageSize, size / BakeRenderStage::PageSize);
    item.offset = offset;
    item.renderable = renderable;
}

bool bakeable(Material& material)
{
    // Programs link at their first use: one not yet drawn would show no uniform at all.
    ShaderProgram* program = material.getShaderProgram();
    if (program != nullptr && !program->isLinked())
        program->prepare();
    return material.hasShaderParam("matWVP") && material.hasShaderParam("matWorld") &&
           material.hasShaderParam("material.roughness") && material.hasShaderParam("material.metalness");
}
}

float BakeRenderStage::itemSizeOf(float bakeTextureSize)
{
    float size = static_cast<float>(powerOfTwoAtLeast(bakeTextureSize));
    const float odd = std::fabs(std::fmod(size, 2.0f));
    if (almostAbove(odd, std::max(1.0f, odd)))
        size += 1.0f;
    return std::ceil(size);
}

bool BakeRenderStage::collectBakeItems()
{
    SceneManager* scene = SceneManager::Instance();
    RenderQueue* queue = scene != nullptr ? scene->getRenderQueue(QueueName) : nullptr;
    if (queue == nullptr || queue->getRenderables().empty())
        return false;
    const float size = itemSizeOf(scene->sceneSettings().bakeTextureSize);
    std::vector<BakeCandidate> candidates;
    candidates.reserve(queue->getRenderables().size());
    for (Renderable* renderable : queue->getRenderables())
    {
        if (renderable == nullptr || renderable->getMaterial() == nullptr)
            continue;
        if (bakeable(*renderable->getMaterial()))
            candidates.push_back(BakeCandidate{size, renderable});
    }
    packCandidates(std::move(candidates));
    return !m_pages.empty();
}

void BakeRenderStage::packCandidates(std::vector<BakeCandidate> candidates)
{
    // Items that reach the page edge take full pages in queue order; the others stay, in
    // order, at the front.
    std::size_t kept = 0;
    for (const BakeCandidate& candidate : candidates)
    {
        if (almostAbove(PageSize - candidate.size, std::max({1.0f, std::fabs(candidate.size), PageSize})))
        {
            candidates[kept++] = candidate;
            continue;
        }
        BakePage page;
        page.full = true;
        page.itemLists.push_back({BakeItem{PageSize, PageSize, Vector2(1.0f, 1.0f), Vector2(0.0f, 0.0f),
                                           candidate.renderable}});
        m_pages.push_back(std::move(page));
    }
    candidates.resize(kept);
    const auto larger = [](const BakeCandidate& a, const BakeCandidate& b) { return a.size > b.size; };
    // One bake gives every item the same size: the queue order is then already the order.
    if (!std::is_sorted(candidates.begin(), candidates.end(), larger))
        std::stable_sort(candidates.begin(), candidates.end(), larger);
    if (!candidates.empty())
    {
        // The largest items fill the most pages: an upper bound of the pages to come.
        const std::size_t perPage = std::max<std::size_t>(1, itemsAlongPage(candidates.front().size) *
                                                                 itemsAlongPage(candidates.front().size));
        m_pages.reserve(m_pages.size() + candidates.size() / perPage + 2);
    }
    // The sizes only fall, so a candidate seldom looks at more than one page.
    RefusingPrefix closedPages;
    for (const BakeCandidate& candidate : candidates)
    {
        if (m_pages.empty() || m_pages.back().used)
            m_pages.emplace_back();
        for (std::size_t i = closedPages.firstFor(candidate.size); i < m_pages.size(); ++i)
        {
            BakePage& page = m_pages[i];
            if (!page.full && insertIntoPage(page, candidate.size, candidate.renderable))
                break;
            closedPages.refused(i, candidate.size);
        }
    }
}

bool BakeRenderStage::insertIntoPage(BakePage& page, float size, Renderable* renderable)
{
    for (std::size_t i = page.fullStrips.firstFor(size); i < page.strips.size(); ++i)
    {
        BakeStrip& strip = page.strips[i];
        if (strip.fill + size < PageSize)
        {
            appendItem(page.itemLists[i], size, Vector2(strip.start / PageSize, strip.fill / PageSize), renderable);
            page.used = true;
            strip.thickness = std::max(strip.thickness, size);
            strip.fill += size + Gap;
            return true;
        }
        page.fullStrips.refused(i, size);
    }
    const float start = page.strips.empty() ? 0.0f : page.strips.back().start + page.strips.back().thickness + Gap;
    if (start + size >= PageSize)
        return false;
    // Room for the strips and items a page of this size holds, made once.
    if (page.strips.empty())
    {
        page.strips.reserve(itemsAlongPage(size));
        page.itemLists.reserve(itemsAlongPage(size));
    }
    page.strips.push_back(BakeStrip{start, size + Gap, size});
    page.itemLists.emplace_back();
    page.itemLists.back().reserve(itemsAlongPage(size));
    appendItem(page.itemLists.back(), size, Vector2(start / PageSize, 0.0f), renderable);
    page.used = true;
    return true;
}
}
