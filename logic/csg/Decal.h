#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceType.h"

#include <cstdint>

namespace QUADRON
{
// The side of the parent shape a decal covers, by the shape's side numbers.
enum Surface : std::int32_t
{
};

// How the image fills its side: 0 stretches it once; any other value places it by the offset
// and repeats it by the tiling.
enum ImageType : std::int32_t
{
};

// An image laid on one side of its parent CSG shape. It holds only the settings; the parent's
// decal hooks (filled by the client) build and drop the geometry. Changes in a row are
// coalesced into one deferred "update_decal".
class Decal : public Instance
{
public:
    static constexpr Surface DefaultSurface = static_cast<Surface>(4);

    // Connects its own update handler and names itself "Decal".
    Decal();

    // Declares the class "Decal" (after Instance), its seven properties and script class once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    static Decal* castToDecal(Instance* instance);

    // Instance's handling first (last when reversed), then the decal's.
    void notification(std::int32_t code, bool reversed) override;

    // Each compares with the stored value and does nothing when equal, except setTexture, which
    // always stores, reports and queues. The offset is pulled into the unit cube only when all
    // three components lie below 0 or all above 1.
    void setOffset(const ZEPH::Vector3& offset);
    void setColor(const ZEPH::Color& color);
    void setAlpha(float alpha);
    void setSurface(Surface surface);
    void setImageType(ImageType type);
    void setTiling(const ZEPH::Vector3& tiling);
    void setTexture(const ZEPH::String& texture);

    const ZEPH::Vector3& getOffset() const { return m_offset; }
    const ZEPH::Color& getColor() const { return m_color; }
    float getAlpha() const { return m_fAlpha; }
    Surface getSurface() const { return m_surface; }
    ImageType getImageType() const { return m_imageType; }
    const ZEPH::Vector3& getTiling() const { return m_tiling; }
    const ZEPH::String& getTexture() const { return m_strTexture; }
    // The texture name, which scripts set.
    std::size_t setterTextBytes() const override { return m_strTexture.size(); }

    // The client's number for the geometry it built for the decal; -1 for none. Stores the low
    // 32 bits when the argument differs from the stored index.
    std::int32_t getRenderIndex() const { return m_nRenderIndex; }
    void setRenderIndex(std::int64_t index);
    bool isUpdatePending() const { return m_bUpdatePending; }

private:
    void handleNotification(std::int32_t code);
    void requestUpdate();
    void onUpdateDecal();
    void report(const char* name);

    bool m_bUpdatePending = false;
    float m_fAlpha = 1.0f;
    std::int32_t m_nRenderIndex = -1;
    ZEPH::String m_strTexture;
    Surface m_surface = DefaultSurface;
    ZEPH::Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    ImageType m_imageType = static_cast<ImageType>(0);
    ZEPH::Vector3 m_offset{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 m_tiling{1.0f, 1.0f, 1.0f};
};
}
