#pragma once

#include "client/objectrender/ObjectModel.h"
#include "engine/math/Color.h"
#include "engine/thread/ThreadEvent.h"

#include <cstdint>

namespace ZEPH
{
class Texture;
struct ItemRenderMesh;
}

namespace QUADRON
{
class AtlasSprite;
class PictureModel;

// Runs a picture model's build on the main thread, in the stream thread's answer pass, once the
// picture's sprite is known; asked again each frame until then.
class PictureModelEvent : public ZEPH::ThreadEvent
{
public:
    PictureModelEvent(PictureModel* model, const ZEPH::String& pictureName, const ZEPH::Color& colour)
        : m_pModel(model), m_strPictureName(pictureName), m_colour(colour)
    {
    }
    ~PictureModelEvent() override;

    bool IsAutoDestroy() override { return true; }
    std::int32_t GetLevel() override { return 1; }
    bool ProcessEvent() override { return true; }
    bool RespondEvent() override;

    // The model goes first: the answer then only finishes.
    void detach() { m_pModel = nullptr; }

private:
    PictureModel* m_pModel;
    ZEPH::String m_strPictureName;
    ZEPH::Color m_colour;
};

// A flat item drawn from its inventory picture: the picture's opaque cells as a solid one cell
// thick, its sides closing every edge between opaque and transparent cells, drawn as an item mesh
// with or without the moving glint. One model per picture name, shared by every holder. Main
// thread.
class PictureModel final : public ObjectModel
{
public:
    static constexpr const char* GlintTextureName = "enchanted_item_glint.png";
    static constexpr std::uint32_t GlintTextureUsage = 36;
    static constexpr std::uint32_t VertexStride = 36;
    static constexpr std::uint32_t MeshMode = 2;

    // Queues the build behind the stream thread; without a running one the model stays empty.
    PictureModel(const ZEPH::String& pictureName, const ZEPH::Color& colour);
    ~PictureModel();
    // What a model of the name holds of its own once built: itself, its mesh of the tess
    // manager's full quad count and its name.
    static std::size_t heldBytes(const ZEPH::String& pictureName);
    PictureModel(const PictureModel&) = delete;
    PictureModel& operator=(const PictureModel&) = delete;

    // Builds the item mesh from the sprite's picture, and the model is ready; false (logged) when
    // the picture does not open or needs more quads than the mesh holds.
    bool buildMesh(const AtlasSprite& sprite, const ZEPH::Color& colour);

    // flagA: first person, flagB: enchanted. False without a built mesh.
    bool render(std::uint32_t argb, const ZEPH::Matrix4& world, ZEPH::Camera* camera, bool flagA, bool flagB,
                bool flagC) override;
    bool addToRenderQueue(std::uint32_t /*argb*/, bool /*flagC*/, bool /*flagA*/, bool /*reuse*/) override
    {
        return m_pMesh != nullptr;
    }
    std::int32_t getRenderType() const override { return 1; }

    bool isReady() const { return m_bReady; }
    ZEPH::ItemRenderMesh* getMesh() const { return m_pMesh; }
    bool isWaiting() const { return m_pPendingEvent != nullptr; }

private:
    friend class PictureModelEvent;

    ZEPH::Texture* glintTexture();

    bool m_bReady = false;
    // The tess manager keeps it; the model empties it on its way out.
    ZEPH::ItemRenderMesh* m_pMesh = nullptr;
    // Held from the first enchanted draw to the model's end.
    ZEPH::Texture* m_pGlintTexture = nullptr;
    // The request owns it; it clears this on its way out.
    PictureModelEvent* m_pPendingEvent = nullptr;
};
}
