#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector2.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <limits>

namespace ZEPH
{
class Image;
class Renderable;
class Texture;

// Where one baked sub-mesh finds its light map: the page image and the region on it.
struct BakeRecord
{
    static constexpr float NoValue = std::numeric_limits<float>::max();

    std::uint64_t id = ~std::uint64_t(0);
    std::int64_t templateId = -1;
    std::uint32_t meshId = 0;
    Vector2 offset{NoValue, NoValue};
    Vector2 scale{NoValue, NoValue};
    Box bounds;
    String imageName;
    bool valid = false;
};

// The engine's way to the light-bake data, which the client owns: meshes and batches look their
// records and light maps up, the bake stage stores its results, the shadow map reads the bake
// bounds. The instance being constructed becomes the global one; one destroyed clears the
// global pointer only when it is still the global one, so a replacement made before its
// predecessor goes stays reachable.
class LightBakeManager
{
public:
    LightBakeManager();
    virtual ~LightBakeManager();
    LightBakeManager(const LightBakeManager&) = delete;
    LightBakeManager& operator=(const LightBakeManager&) = delete;

    static LightBakeManager* Instance() { return s_pInstance; }

    virtual void update() = 0;
    virtual std::uint64_t makeKey(std::uint64_t templateId, std::uint32_t meshId) const = 0;
    virtual std::uint64_t registerRecord(std::uint64_t templateId, std::uint32_t meshId) = 0;
    virtual bool addBakeRenderable(std::uint64_t key, Renderable* renderable) = 0;
    virtual const BakeRecord& getRecordByNames(std::uint64_t templateId, const String& first, const String& second) = 0;
    // The record of the key, or a record holding the defaults.
    virtual const BakeRecord& getRecord(std::uint64_t key) = 0;
    virtual void setBakeResult(std::uint64_t key, const Vector2& offset, const Vector2& scale,
                               const String& imageName) = 0;
    virtual void updateBounds(std::uint64_t templateId, const Box& box) = 0;
    virtual void clear() = 0;
    // Takes the image.
    virtual void saveImage(Image* image, const String& fileName) = 0;
    virtual void saveBakeFile() = 0;
    virtual void loadBakeFile(const String& name, bool append) = 0;
    virtual std::uint64_t getImageIndex(const String& name) = 0;
    virtual Texture* getLightMapByName(const String& name) = 0;
    virtual Texture* getLightMap(std::uint64_t index) = 0;
    virtual void selectBakeLights(std::uint64_t key) = 0;
    virtual const Box& getBakeBounds() const = 0;

private:
    inline static LightBakeManager* s_pInstance = nullptr;
};
}
