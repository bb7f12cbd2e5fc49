/*
 * Lets a test see which boxes are reported to the light bake manager, without any baking. Only
 * updateBounds stores something, in a public list the test reads afterwards. The other overrides
 * do nothing or answer with a neutral value, apart from makeKey, which passes the mesh id through.
 */
#pragma once

#include "engine/render/LightBakeManager.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace LightBakeTest
{
// A bake manager that keeps the places it is told, in call order, and nothing else.
class PlacingBakeManager : public ZEPH::LightBakeManager
{
public:
    void update() override {}
    // The first argument is ignored, so equal mesh ids give equal keys whatever they are paired
    // with.
    std::uint64_t makeKey(std::uint64_t, std::uint32_t meshId) const override { return meshId; }
    std::uint64_t registerRecord(std::uint64_t, std::uint32_t) override { return 0; }
    bool addBakeRenderable(std::uint64_t, ZEPH::Renderable*) override { return false; }
    // The result is a reference, so it has to name something that outlives the call: the member
    // none, shared by both record getters.
    const ZEPH::BakeRecord& getRecordByNames(std::uint64_t, const ZEPH::String&, const ZEPH::String&) override
    {
        return none;
    }
    const ZEPH::BakeRecord& getRecord(std::uint64_t) override { return none; }
    void setBakeResult(std::uint64_t, const ZEPH::Vector2&, const ZEPH::Vector2&, const ZEPH::String&) override {}
    // Appends without looking for the id, so an object placed twice has two entries, the later one
    // last.
    void updateBounds(std::uint64_t id, const ZEPH::Box& box) override { placed.emplace_back(id, box); }
    void clear() override {}
    void saveImage(ZEPH::Image*, const ZEPH::String&) override {}
    void saveBakeFile() override {}
    void loadBakeFile(const ZEPH::String&, bool) override {}
    std::uint64_t getImageIndex(const ZEPH::String&) override { return 0; }
    ZEPH::Texture* getLightMapByName(const ZEPH::String&) override { return nullptr; }
    ZEPH::Texture* getLightMap(std::uint64_t) override { return nullptr; }
    void selectBakeLights(std::uint64_t) override {}
    const ZEPH::Box& getBakeBounds() const override { return bounds; }

    std::vector<std::pair<std::uint64_t, ZEPH::Box>> placed;
    ZEPH::BakeRecord none;
    ZEPH::Box bounds;
};
}
