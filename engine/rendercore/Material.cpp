#include "engine/rendercore/Material.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <cstring>

namespace ZEPH
{
namespace
{
// What retire writes into the lifetime words.
constexpr std::uint32_t kRetiredCheck = 0xDEADBEEFu;

bool unitInRange(std::int32_t unit) { return unit >= 0 && unit < Material::UnitCount; }

std::uint32_t lowByteOfDeviceName(const Texture* texture)
{
    return texture != nullptr ? (texture->getDeviceName() & 0xFFu) : 0u;
}
}

Material::Material(const String& name) : m_strName(name)
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return;
    m_pBlend.reset(renderer->createBlendState(BlendState::BlendDesc{}));
    m_pDepthStencil.reset(renderer->createDepthStencilState(DepthStencilState::DepthStencilDesc{}));
    m_pRasterizer.reset(renderer->createRasterizerState(RasterizerState::RasterizerDesc{}));
    for (std::shared_ptr<SamplerState>& sampler : m_samplers)
        sampler = renderer->createSamplerState(SamplerState::SamplerDesc{});
}

Material::~Material()
{
    for (std::int32_t unit = 0; unit < UnitCount; ++unit)
        clearTexture(unit);
    retire();
}

void Material::release(Material* material)
{
    if (material != nullptr && --material->m_nRefCount <= 0)
        delete material;
}

void Material::retire()
{
    ++m_nLifetimeGeneration;
    m_nLifetimeCheck = kRetiredCheck;
}

bool Material::setShaderProgram(const String& name)
{
    ShaderProgramManager* programs = ShaderProgramManager::current();
    ShaderProgram* program = programs != nullptr ? programs->getShaderProgram(name) : nullptr;
    if (program == nullptr)
        return false;
    if (program != m_pProgram)
    {
        m_pProgram = program;
        // Physical indices are per program: resolve every parameter again.
        for (Param& param : m_params)
            param.physicalIndex = program->getUniformLocation(param.name);
        m_bUploadsDirty = true;
    }
    program->bind();
    updateSortKey();
    return true;
}

void Material::setSharedProgram(ShaderProgram* program)
{
    m_pProgram = program;
    m_bUploadsDirty = true;
    updateSortKey();
}

void Material::setBlendDesc(const BlendState::BlendDesc& desc)
{
    if (m_pBlend)
        m_pBlend->setDesc(desc);
}

void Material::setDepthStencilDesc(const DepthStencilState::DepthStencilDesc& desc)
{
    if (m_pDepthStencil)
        m_pDepthStencil->setDesc(desc);
}

void Material::setRasterizerDesc(const RasterizerState::RasterizerDesc& desc)
{
    if (m_pRasterizer)
        m_pRasterizer->setDesc(desc);
}

void Material::setSamplerStateDesc(std::int32_t unit, const SamplerState::SamplerDesc& desc)
{
    if (!unitInRange(unit))
        return;
    if (m_samplers[unit])
        m_samplers[unit]->setDesc(desc);
    else if (Renderer* renderer = Renderer::current())
        m_samplers[unit] = renderer->createSamplerState(desc);
}

const BlendState::BlendDesc& Material::getBlendDesc() const
{
    static const BlendState::BlendDesc s_default{};
    return m_pBlend ? m_pBlend->getDesc() : s_default;
}

const DepthStencilState::DepthStencilDesc& Material::getDepthStencilDesc() const
{
    static const DepthStencilState::DepthStencilDesc s_default{};
    return m_pDepthStencil ? m_pDepthStencil->getDesc() : s_default;
}

const RasterizerState::RasterizerDesc& Material::getRasterizerDesc() const
{
    static const RasterizerState::RasterizerDesc s_default{};
    return m_pRasterizer ? m_pRasterizer->getDesc() : s_default;
}

std::shared_ptr<SamplerState> Material::getSamplerState(std::int32_t unit) const
{
    return unitInRange(unit) ? m_samplers[unit] : nullptr;
}

void Material::setTexture(std::int32_t unit, Texture* texture)
{
    if (!unitInRange(unit) || m_pTextures[unit] == texture)
        return;
    if (texture != nullptr)
        texture->addRef();
    Texture* old = m_pTextures[unit];
    m_pTextures[unit] = texture;
    m_nTextureCount += (texture != nullptr ? 1 : 0) - (old != nullptr ? 1 : 0);
    if (old != nullptr)
    {
        if (TextureManager* textures = TextureManager::Instance())
            textures->releaseResource(old, true);
        else
            old->release();
    }
    if (texture != nullptr)
        updateSortKey();
}

Texture* Material::getTexture(std::int32_t unit) const { return unitInRange(unit) ? m_pTextures[unit] : nullptr; }

void Material::clearShaderParams(std::size_t reserve)
{
    m_params.clear();
    m_params.reserve(reserve);
    m_bUploadsDirty = true;
}

void Material::setParamValue(Param& param, const void* values, std::uint32_t byteSize)
{
    if (byteSize == 0)
    {
        param.owned.clear();
        param.values = values;
        return;
    }
    param.owned.resize(byteSize);
    if (values != nullptr)
        std::memcpy(param.owned.data(), values, byteSize);
    param.values = param.owned.data();
}

void Material::addShaderParam(const String& name, std::uint32_t type, const void* values, std::int32_t count,
                              std::uint32_t byteSize)
{
    Param& param = m_params.emplace_back();
    param.name = name;
    param.type = type;
    param.count = count;
    param.physicalIndex = m_pProgram != nullptr ? m_pProgram->getUniformLocation(name) : -1;
    setParamValue(param, values, byteSize);
    m_bUploadsDirty = true;
}

Material::Param* Material::findParam(const String& name)
{
    for (Param& param : m_params)
    {
        if (param.name == name)
            return &param;
    }
    return nullptr;
}

bool Material::modifyShaderParam(const String& name, std::uint32_t type, const void* values, std::int32_t count,
                                 std::uint32_t byteSize)
{
    Param* param = findParam(name);
    if (param == nullptr)
        return false;
    param->type = type;
    param->count = count;
    setParamValue(*param, values, byteSize);
    m_bUploadsDirty = true;
    return true;
}

bool Material::hasShaderParam(const String& name) const { return getShaderParam(name) != nullptr; }

const Material::Param* Material::getShaderParam(const String& name) const
{
    return const_cast<Material*>(this)->findParam(name);
}

const ShaderProgram::ShaderParams& Material::getUploadParams()
{
    if (m_bUploadsDirty)
    {
        m_uploads.clear();
        for (const Param& param : m_params)
            m_uploads.push_back({param.type, param.physicalIndex, param.count, param.values});
        m_bUploadsDirty = false;
    }
    return m_uploads;
}

bool Material::active()
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return false;
    if (m_pProgram != nullptr && !m_pProgram->bind())
        return false;
    renderer->setBlendState(m_pBlend.get());
    renderer->setDepthStencilState(m_pDepthStencil.get());
    renderer->setRasterizerState(m_pRasterizer.get());
    for (std::int32_t unit = 0; unit < UnitCount && m_nTextureCount != 0; ++unit)
    {
        Texture* texture = m_pTextures[unit];
        if (texture == nullptr)
            continue;
        if (m_samplers[unit])
            texture->setSamplerState(m_samplers[unit], unit);
        renderer->bindTexture(unit, texture->getType(), texture->getDeviceName());
    }
    if (m_pProgram != nullptr)
        m_pProgram->bindUniformsFromParams(getUploadParams());
    return true;
}

void Material::updateSortKey()
{
    const std::uint32_t programId = m_pProgram != nullptr ? (std::uint32_t(m_pProgram->getId()) & 0xFFu) : 0u;
    std::uint32_t key = lowByteOfDeviceName(m_pTextures[1]) | (lowByteOfDeviceName(m_pTextures[0]) << 8) |
                        (lowByteOfDeviceName(m_pTextures[2]) << 16) | (programId << 24);
    if (getBlendDesc().blendEnable && m_pBlend)
        key |= 1u << 24;
    m_nSortKey = key;
}
}
