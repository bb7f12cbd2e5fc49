#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector2.h"
#include "engine/memory/Ref.h"
#include "engine/memory/String.h"
#include "engine/renderstage/RenderStage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZEPH
{
class Material;
class Renderable;
class Texture;

// Light maps baked on request. Turning the scene's light bake on enables the stage; its next
// frame gives every renderable of the "Bake" queue whose material binds "matWVP", "matWorld",
// "material.roughness" and "material.metalness" a square area on light-map pages of
// 2048 x 2048 texels, draws each through "bakeLight" into its area, hands the pages and the
// placements to the light-bake manager, and turns the bake off, which disables the stage. A
// frame without items, or without the bake target, leaves the request pending. Main thread.
class BakeRenderStage : public RenderStage
{
public:
    static constexpr std::int32_t ID = 1;
    static constexpr float PageSize = 2048.0f;
    // Texels kept free between neighbours along both axes.
    static constexpr float Gap = 8.0f;
    static constexpr const char* QueueName = "Bake";
    static constexpr const char* ImageFolder = "asset/bake/";

    struct BakeCandidate
    {
        float size = 0.0f;
        Renderable* renderable = nullptr;
    };

    // Scale and offset are in page units (texels / 2048).
    struct BakeItem
    {
        float width = 0.0f;
        float height = 0.0f;
        Vector2 scale{0.0f, 0.0f};
        Vector2 offset{0.0f, 0.0f};
        Renderable* renderable = nullptr;
    };

    // A column of items: start along the first axis, fill used along the second.
    struct BakeStrip
    {
        float start = 0.0f;
        float fill = 0.0f;
        float thickness = 0.0f;
    };

    // The leading entries of a list (the pages of a bake, the strips of a page) known to refuse
    // any item not smaller than size: an entry's room only shrinks, so a search skips them.
    struct RefusingPrefix
    {
        std::size_t count = 0;
        float size = 0.0f;

        // The first entry to look at for an item of that size.
        std::size_t firstFor(float itemSize)
        {
            // A size that is not a number restarts the search too.
            if (!(itemSize >= size))
                *this = RefusingPrefix{};
            return count;
        }
        // After firstFor(itemSize): entry index has no room for the item.
        void refused(std::size_t index, float itemSize)
        {
            if (index == count)
            {
                ++count;
                size = itemSize;
            }
        }
    };

    struct BakePage
    {
        // One item that takes the whole page.
        bool full = false;
        // At least one item placed by strip packing.
        bool used = false;
        std::vector<BakeStrip> strips;
        // One list a strip; one for a full page.
        std::vector<std::vector<BakeItem>> itemLists;
        RefusingPrefix fullStrips;
    };

    BakeRenderStage();
    ~BakeRenderStage() override;

    void render() override;
    // Makes the bake material the first time; true.
    bool initialize() override;
    // Removes the bake target, which the next bake makes again.
    void destroy() override;

    void createBakeMaterial();
    // The pages of the "Bake" queue's renderables; false when there is nothing to bake.
    bool collectBakeItems();
    // False when the page has no room left for an item of that size.
    bool insertIntoPage(BakePage& page, float size, Renderable* renderable);
    void bakePages();

    // The texel size of every item for the scene's bake texture size: the power of two not
    // below it, and 2 for 1; 0 for sizes of 0 and below.
    static float itemSizeOf(float bakeTextureSize);
    // Places the candidates, larger first (equal sizes in the order given): items that would
    // reach the page edge get a full page, the others are packed in strips.
    void packCandidates(std::vector<BakeCandidate> candidates);

    const std::vector<BakePage>& getPages() const { return m_pages; }
    Material* getBakeMaterial() const { return m_pBakeMaterial.get(); }
    bool isTargetsReady() const { return m_bTargetsReady; }

private:
    void setDepthTexture(Texture* counted);
    void bakeItem(const BakeItem& item, const String& imageName);

    bool m_bTargetsReady = false;
    bool m_bMaterialReady = false;
    // A failed bake target is reported once a request; the next request tries again.
    bool m_bTargetFailed = false;
    Vector2 m_bakeScale{0.0f, 0.0f};
    Vector2 m_bakeOffset{0.0f, 0.0f};
    Matrix4 m_worldViewProjection = Matrix4::IDENTITY;
    Matrix4 m_world = Matrix4::IDENTITY;
    float m_fRoughness = 0.0f;
    float m_fMetalness = 0.0f;
    Texture* m_pDepthTexture = nullptr;
    Matrix4 m_lightSpaceMatrix = Matrix4::IDENTITY;
    float m_fDepthTextureSize = 4096.0f;
    Ref<Material> m_pBakeMaterial;
    std::vector<BakePage> m_pages;
};
}
