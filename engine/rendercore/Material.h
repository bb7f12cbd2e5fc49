#pragma once

#include "engine/math/Color.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"
#include "engine/render/BlendState.h"
#include "engine/render/DepthStencilState.h"
#include "engine/render/RasterizerState.h"
#include "engine/render/SamplerState.h"
#include "engine/render/ShaderProgram.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
class Texture;

// How a renderable is drawn: a program by name, parameters bound to the memory that holds
// their values (or to copies of their own), 16 texture units with their sampler states, and
// the blend, depth-stencil and rasterizer states. Counted: the last release deletes it.
class Material : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    static constexpr std::int32_t UnitCount = 16;

    // One parameter: byteSize 0 borrows the caller's memory (read at every activation), else
    // the value is an owned copy of that many bytes.
    struct Param
    {
        String name;
        std::uint32_t type = SPT_UNKNOWN;
        std::int32_t physicalIndex = -1;
        std::int32_t count = 0;
        const void* values = nullptr;
        std::vector<std::uint8_t> owned;
    };

    explicit Material(const String& name);
    virtual ~Material();
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    void addRef() { ++m_nRefCount; }
    // Drops one reference and deletes the material on the last; null-safe.
    static void release(Material* material);
    std::int32_t getRefCount() const { return m_nRefCount; }

    // The lifetime words are 0 while the material lives; retire sets them, as destruction
    // does, so that holders of a stale pointer can tell.
    bool isDestroyed() const { return m_nLifetimeGeneration != 0 || m_nLifetimeCheck != 0; }
    void retire();

    // False, and nothing changed, when the manager has no program of that name.
    bool setShaderProgram(const String& name);
    ShaderProgram* getShaderProgram() const { return m_pProgram; }
    // For the shared material a program makes of itself: the program, without binding it.
    void setSharedProgram(ShaderProgram* program);

    void setBlendDesc(const BlendState::BlendDesc& desc);
    void setDepthStencilDesc(const DepthStencilState::DepthStencilDesc& desc);
    void setRasterizerDesc(const RasterizerState::RasterizerDesc& desc);
    void setSamplerStateDesc(std::int32_t unit, const SamplerState::SamplerDesc& desc);
    const BlendState::BlendDesc& getBlendDesc() const;
    const DepthStencilState::DepthStencilDesc& getDepthStencilDesc() const;
    const RasterizerState::RasterizerDesc& getRasterizerDesc() const;
    std::shared_ptr<SamplerState> getSamplerState(std::int32_t unit) const;

    // Takes a reference on the new texture and gives one back on the old; null clears.
    void setTexture(std::int32_t unit, Texture* texture);
    void clearTexture(std::int32_t unit) { setTexture(unit, nullptr); }
    Texture* getTexture(std::int32_t unit) const;

    void clearShaderParams(std::size_t reserve);
    void addShaderParam(const String& name, std::uint32_t type, const void* values, std::int32_t count,
                        std::uint32_t byteSize);
    // False, and nothing changed, without a parameter of that name.
    bool modifyShaderParam(const String& name, std::uint32_t type, const void* values, std::int32_t count,
                           std::uint32_t byteSize = 0);
    bool hasShaderParam(const String& name) const;
    // Null without a parameter of that name.
    const Param* getShaderParam(const String& name) const;

    // Binds the program, the states and the textures, then uploads the parameters. False, and
    // nothing bound, when the program can't be made ready: the draw must be skipped.
    bool active();
    // The parameters as the program takes them, rebuilt after they changed.
    const ShaderProgram::ShaderParams& getUploadParams();

    // Program id in the top byte (bit 24 also set with blending on), the device names of the
    // textures on units 2, 0 and 1 below it.
    void updateSortKey();
    std::uint32_t getSortKey() const { return m_nSortKey; }
    // Owners that order their materials themselves set the key directly.
    void setSortKey(std::uint32_t key) { m_nSortKey = key; }

    const String& getName() const { return m_strName; }
    std::int32_t getTextureIndex() const { return m_nTextureIndex; }
    void setTextureIndex(std::int32_t index) { m_nTextureIndex = index; }
    const Color& getColor() const { return m_color; }
    void setColor(const Color& color) { m_color = color; }

private:
    Param* findParam(const String& name);
    static void setParamValue(Param& param, const void* values, std::uint32_t byteSize);

    std::uint32_t m_nLifetimeGeneration = 0;
    std::uint32_t m_nLifetimeCheck = 0;
    std::int32_t m_nRefCount = 0;
    std::uint32_t m_nSortKey = 0;
    Texture* m_pTextures[UnitCount] = {};
    std::vector<Param> m_params;
    // What active hands the program, rebuilt only after the parameters changed.
    ShaderProgram::ShaderParams m_uploads;
    bool m_bUploadsDirty = true;
    std::int32_t m_nTextureCount = 0;
    std::unique_ptr<BlendState> m_pBlend;
    std::unique_ptr<DepthStencilState> m_pDepthStencil;
    std::unique_ptr<RasterizerState> m_pRasterizer;
    ShaderProgram* m_pProgram = nullptr;
    std::shared_ptr<SamplerState> m_samplers[UnitCount];
    String m_strName;
    std::int32_t m_nTextureIndex = -1;
    Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
};
}
