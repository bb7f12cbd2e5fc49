#pragma once

#include "engine/effect/EffectTime.h"
#include "engine/effect/IElement.h"
#include "engine/math/Vector4.h"
#include "engine/memory/AllocatedObject.h"

#include <cstdint>

namespace ZEPH
{
class DataStream;
class Texture;

// How a layer draws: its texture and texture rectangle, blend mode, flips and scrolling, the
// bloom and sky options, and the optional distortion (noise) texture with its parameters.
class EffectMaterial : public IElement, public AllocatedObject<CategorisedAllocPolicy>
{
public:
    enum BlendMode : std::uint32_t
    {
        BM_ALPHA_LIGHTING = 0,
        BM_HIGH_LIGHTING = 1,
    };
    // Texture coordinates of a rectangle.
    struct UVRect
    {
        float leftU = 0.0f;
        float rightU = 1.0f;
        float topV = 0.0f;
        float bottomV = 1.0f;
    };

    // Defined apart, so that "new EffectMaterial()" does not first clear the whole object
    // that the member initialisers then write again.
    EffectMaterial();
    // A new material holding what copyAttributesTo copies, built in one pass.
    struct AttributesOf
    {
        const EffectMaterial& source;
    };
    explicit EffectMaterial(AttributesOf from);
    ~EffectMaterial() override;
    EffectMaterial(const EffectMaterial&) = delete;
    EffectMaterial& operator=(const EffectMaterial&) = delete;

    void getPropertyList(StringVector& names) const override;
    bool getPropertyType(const String& name, int& type) const override;
    bool getPropertyValue(const String& name, String& value) const override;
    // A new texture name takes effect at the next prepareRes after unprepare.
    bool setPropertyValue(const String& name, const String& value) override;
    // Settings only: textures, current rectangle, scroll time, alpha and colour stay.
    virtual void copyAttributesTo(EffectMaterial* target) const;

    // Main thread: the texture objects, not yet loaded.
    void prepareRes();
    // Stream thread: the files into memory.
    bool loadRes();
    bool isMaterialReady() const;
    // Main thread: GPU textures, the effect sampler state and this frame's rectangle.
    bool prepare();
    void unprepare();
    // Inline: every layer's every step advances the time; only a scrolling material moves its
    // rectangle.
    void advanceScroll(std::int32_t delta)
    {
        m_nScrollTime = addEffectTime(m_nScrollTime, delta);
        if (m_fUSpeed != 0.0f || m_fVSpeed != 0.0f)
            scrollRect();
    }
    // The lines advanceScroll reads.
    void prefetchScroll() const
    {
        __builtin_prefetch(&m_fUSpeed);
        __builtin_prefetch(&m_nScrollTime);
    }
    void setAlphaColor(float alpha, const Vector4& colour);
    // The names of the textures that are loaded.
    void collectResources(StringVector& names) const;

    // Throws EffectDataEnd on cut-short data. Answers checkTextures.
    bool importData(DataStream& stream, std::uint32_t version, std::int32_t layerType);
    void exportData(DataStream& stream, std::uint32_t version) const;
    // In the editing mode only: false, with a box, when a named texture file is missing.
    bool checkTextures() const;

    std::uint32_t getBlendMode() const { return m_nBlendMode; }
    const String& getTextureName() const { return m_strTextureName; }
    Texture* getTexture() const { return m_pTexture; }
    Texture* getDistortionTexture() const { return m_pDistortionTexture; }
    const UVRect& getTextureRect() const { return m_textureRect; }
    const UVRect& getCurrentRect() const { return m_currentRect; }
    bool isUVSwap() const { return m_bUVSwap; }
    bool isUseBloom() const { return m_bUseBloom; }
    bool isSky() const { return m_bSky; }
    float getUSpeed() const { return m_fUSpeed; }
    float getVSpeed() const { return m_fVSpeed; }
    bool isDistortionEnabled() const { return m_bDistortion; }
    bool isDistortionOnly() const { return m_bDistortionOnly; }
    float getDistortionAlphaThreshold() const { return m_fDistortionAlphaThreshold; }
    float getDistortionTimeFactor() const { return m_fDistortionTimeFactor; }
    // Scale u, scale v, offset u, offset v.
    Vector4 getDistortionUVScaleOffset() const
    {
        return {m_fDistortionScaleU, m_fDistortionScaleV, m_fDistortionOffsetU, m_fDistortionOffsetV};
    }
    float getAlpha() const { return m_fAlpha; }
    const Vector4& getColour() const { return m_vColour; }

private:
    // This step's rectangle, scrolled by the speeds for the scroll time.
    void scrollRect();
    void releaseTextures();
    void copyDistortionTo(EffectMaterial* target) const;
    // The member behind a property name of that kind, or null.
    bool* findFlag(const String& name);
    float* findFloat(const String& name);
    String* findName(const String& name);
    UVRect* findRect(const String& name);

    // What the layers read every frame first, within one cache line of a layer's own material.
    std::uint32_t m_nBlendMode = BM_ALPHA_LIGHTING;
    float m_fAlpha = 1.0f;
    Texture* m_pTexture = nullptr;
    UVRect m_currentRect;
    bool m_bUVSwap = false;
    bool m_bUseBloom = false;
    bool m_bSky = false;
    bool m_bDistortion = false;
    Vector4 m_vColour{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_bFlipU = false;
    bool m_bFlipV = false;
    String m_strTextureName = "blank.png";
    UVRect m_textureRect;
    // Texture-coordinate units per second.
    float m_fUSpeed = 0.0f;
    float m_fVSpeed = 0.0f;
    std::int32_t m_nScrollTime = 0;
    String m_strDistortionName = "noise.jpg";
    Texture* m_pDistortionTexture = nullptr;
    UVRect m_distortionRect;
    float m_fDistortionAlphaThreshold = 0.0f;
    float m_fDistortionOffsetU = 0.0f;
    float m_fDistortionOffsetV = 0.0f;
    float m_fDistortionScaleU = 0.0f;
    float m_fDistortionScaleV = 0.0f;
    float m_fDistortionTimeFactor = 0.0f;
    bool m_bDistortionOnly = false;
};
}
