/*
 * Builds, copies and binds the materials that draws use. The parameters sit in one list and are
 * found by the physical index their name has in the current program, so changing the program means
 * translating the indices. That is put off until a call needs them, by comparing the current
 * program with the one the indices belong to. Activation binds the program, uploads the
 * parameters, applies the states, matches each texture's sampler to its unit and binds the
 * textures. The material activated last is held by a counted reference in a static pointer shared
 * by all materials.
 */
#include "engine/rendercore/Material.h"

#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace ZEPH
{
namespace
{
// The usage value activeTexture asks the texture manager for.
constexpr std::uint32_t kActiveTextureUsage = 36;

// Only the low 8 bits count, so handles 5 and 261 both give 5. That is enough for a sort key,
// which groups draws and does not identify a texture.
std::uint32_t lowByteOfHandle(const Texture* texture)
{
    return texture != nullptr ? (texture->getDeviceName() & 0xFFu) : 0u;
}

// A copy samples as its source: a shared state is shared on, one of the source's own gives way
// to the shared state of its description, so that the copy never sees the source's writes.
std::shared_ptr<SamplerState> copiedSamplerState(Renderer& renderer, const std::shared_ptr<SamplerState>& source)
{
    if (source && source->isShared())
        return source;
    // A unit without a state in the source gets the one for the default description, not null.
    return renderer.createSamplerState(source ? source->getDesc() : SamplerState::SamplerDesc{});
}
}

Material::Material(const String& name) : m_strName(name) { makeDefaultStates(); }

// The number only picks this overload and its value is not read. With no state objects made, the
// set calls for blend, depth and rasterizer do nothing on such a material.
Material::Material(std::int32_t, const String& name) : m_strName(name) {}

Material::Material(const Material& source) : Material(source, 0) {}

// The bases are default constructed, so the copy has a reference count of its own. Members not
// listed, such as alpha, bakeKey and the sorting flags, start at their class defaults. The bits
// for own sampler states start at zero, because the copy takes shared states.
Material::Material(const Material& source, std::size_t paramRoom)
    : RefCounted(), AllocatedObject(), ResourceDownload(), LifetimeDebuggable(), m_pShaderProgram(source.m_pShaderProgram),
      m_pBoundProgram(source.m_pShaderProgram), m_strName(source.m_strName), m_nRenderLevel(source.m_nRenderLevel), renderQueue(source.renderQueue),
      textureIndex(source.textureIndex), color(source.color), materialFile(source.materialFile),
      renderType(source.renderType), m_pModelEntity(source.m_pModelEntity), uiActor(source.uiActor)
{
    m_params.reserve(source.m_params.size() + paramRoom);
    m_params.insert(m_params.end(), source.m_params.begin(), source.m_params.end());
    // Without a renderer the copy keeps null states and null samplers, but still gets the
    // parameters and textures.
    if (Renderer* renderer = Renderer::current())
    {
        // These three are changed in place by their setters, so sharing the source's objects would
        // let one material alter the other. A state the source lacks stays null here.
        if (source.m_pBlendState)
            m_pBlendState.reset(renderer->createBlendState(source.m_pBlendState->getDesc()));
        if (source.m_pDepthState)
            m_pDepthState.reset(renderer->createDepthStencilState(source.m_pDepthState->getDesc()));
        if (source.m_pRasterizerState)
            m_pRasterizerState.reset(renderer->createRasterizerState(source.m_pRasterizerState->getDesc()));
        for (std::int32_t unit = 0; unit < UnitCount; ++unit)
            m_samplerStates[unit] = copiedSamplerState(*renderer, source.m_samplerStates[unit]);
    }
    for (std::int32_t unit = 0; unit < UnitCount; ++unit)
    {
        // One reference is taken per unit, not per texture: a texture on two units is counted
        // twice, which matches the destructor clearing unit by unit.
        m_pTextures[unit] = source.m_pTextures[unit];
        if (m_pTextures[unit] != nullptr)
            m_pTextures[unit]->addRef();
    }
    m_nTextureUnitEnd = source.m_nTextureUnitEnd;
    // Worked out afresh, after the blend state and textures it reads are in place. A key the
    // source was given through setSortKey is not carried over.
    updateSortKey();
}

Material::~Material()
{
    // Only the pointer is dropped. A release here would count down on an object that is already
    // being destroyed.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
    // Every reference the material took goes back, so that a texture whose last material dies
    // can be freed.
    for (std::int32_t unit = 0; unit < UnitCount; ++unit)
        clearTexture(unit);
    m_params.clear();
    m_pBlendState.reset();
    m_pDepthState.reset();
    m_pRasterizerState.reset();
    materialFile.reset();
    for (std::shared_ptr<SamplerState>& state : m_samplerStates)
        state.reset();
    m_pendingTextures.clear();
    markDestroyed();
}

void Material::makeDefaultStates()
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return;
    // One state object serves all 16 units. A unit that needs to change its state in place first
    // gets a copy through getOwnSamplerState.
    const std::shared_ptr<SamplerState> plain = renderer->createSamplerState(SamplerState::SamplerDesc{});
    for (std::shared_ptr<SamplerState>& state : m_samplerStates)
        state = plain;
    m_pBlendState.reset(renderer->createBlendState(BlendState::BlendDesc{}));
    m_pDepthState.reset(renderer->createDepthStencilState(DepthStencilState::DepthStencilDesc{}));
    m_pRasterizerState.reset(renderer->createRasterizerState(RasterizerState::RasterizerDesc{}));
}

Ref<Material> Material::create(const String& name) { return Ref<Material>(new Material(name)); }

Ref<Material> Material::clone(const String& name)
{
    // This builds a plain Material, so a derived class has to override clone to keep its own type.
    Ref<Material> copy(new Material(*this, sceneParamCount()));
    copy->m_strName = name;
    copy->setupShaderParams();
    return copy;
}

void Material::clearCurrent()
{
    // The pointer is emptied before the release, since the release may delete the material and its
    // destructor looks at s_pCurrent.
    if (Material* current = std::exchange(s_pCurrent, nullptr))
        current->release();
}

void Material::setTexture(std::int32_t unit, Texture* texture)
{
    // Null does not empty a unit; clearTexture does that. Setting the texture already there takes
    // no second reference.
    if (!unitInRange(unit) || texture == nullptr || m_pTextures[unit] == texture)
        return;
    // A texture that is ready takes the unit's sampler state at once. One still downloading is
    // noted by name, and onDownloaded finishes the work. In either case it goes on the unit below.
    if (texture->load())
        texture->setSamplerState(m_samplerStates[unit], unit);
    else if (texture->getState() == Resource::Downloading)
        m_pendingTextures[texture->getName()] = unit;
    texture->addRef();
    TextureManager::giveBack(m_pTextures[unit]);
    m_pTextures[unit] = texture;
    // With textures on units 0 and 3 the end is 4, so loops over the units also meet the empty
    // units 1 and 2 and must test for null.
    m_nTextureUnitEnd = std::max(m_nTextureUnitEnd, unit + 1);
    updateSortKey();
}

void Material::activeTexture(std::int32_t unit, const String& name)
{
    TextureManager* textures = TextureManager::Instance();
    if (textures == nullptr)
        return;
    // If no texture comes back, setTexture ignores the null and the unit keeps what it had.
    setTexture(unit, textures->createTexture(name, kActiveTextureUsage, 0, false, false));
}

void Material::clearTexture(std::int32_t unit)
{
    if (!unitInRange(unit))
        return;
    TextureManager::giveBack(std::exchange(m_pTextures[unit], nullptr));
    // With textures on units 0 and 3 the end is 4: clearing unit 3 walks it down to 1, while
    // clearing unit 0 leaves it at 4.
    while (m_nTextureUnitEnd > 0 && m_pTextures[m_nTextureUnitEnd - 1] == nullptr)
        --m_nTextureUnitEnd;
}

Texture* Material::getTexture(std::int32_t unit) const { return unitInRange(unit) ? m_pTextures[unit] : nullptr; }

// Runs at each activation because a texture holds one sampler state but may be on several
// materials: another material may have given it a different one since this material was last
// active.
bool Material::checkTextureSamplerState()
{
    bool unchanged = true;
    for (std::int32_t unit = 0; unit < m_nTextureUnitEnd; ++unit)
    {
        Texture* texture = m_pTextures[unit];
        if (texture == nullptr)
            continue;
        const std::shared_ptr<SamplerState>& held = texture->getSamplerState();
        if (!held)
        {
            ZEPH_LOG_INFO("texture prt is nullptr, path: [%s]", texture->getName().c_str());
            continue;
        }
        const std::shared_ptr<SamplerState>& wanted = m_samplerStates[unit];
        if (!wanted)
            continue;
        if (held == wanted)
        {
            // The same object normally means nothing to do. A state of the material's own may have
            // been changed in place, though, so the hash the texture last applied is compared with
            // the state's present hash.
            if ((m_nOwnSamplerUnits & (1u << unit)) == 0 || texture->getAppliedSamplerHash() == wanted->getHash())
                continue;
        }
        else if (SamplerState::sameDesc(held->getDesc(), wanted->getDesc()))
        {
            // Two objects with equal descriptions sample alike, so the texture keeps the one it
            // has and no parameters are set again.
            continue;
        }
        texture->setSamplerState(wanted, unit);
        unchanged = false;
    }
    return unchanged;
}

void Material::setSamplerState(std::int32_t unit, const SamplerState::SamplerDesc& desc)
{
    if (!unitInRange(unit))
        return;
    std::shared_ptr<SamplerState>& state = m_samplerStates[unit];
    // An equal description keeps the present object, even one of the material's own, so setting
    // the same values repeatedly costs only a hash.
    if (state && state->getHash() == SamplerState::hashDesc(desc))
        return;
    // A texture sets its parameters only when handed a state other than the one it holds, and
    // it may hold this one: changed in place, the new filters and wrap modes would never reach
    // it. A new state makes the next activation hand them over. Without a renderer to make one,
    // a shared state stays as it is: other owners sample by it.
    if (Renderer* renderer = Renderer::current())
    {
        state = renderer->createSamplerState(desc);
        // The unit now has a shared state, so its own-state bit goes: for unit 3 the mask clears
        // 0x0008 and leaves the other bits alone.
        m_nOwnSamplerUnits &= static_cast<std::uint16_t>(~(1u << unit));
    }
    else if (state && !state->isShared())
    {
        state->setDesc(desc);
    }
}

const std::shared_ptr<SamplerState>& Material::getOwnSamplerState(std::int32_t unit)
{
    if (!unitInRange(unit))
        return s_pNoSamplerState;
    std::shared_ptr<SamplerState>& state = m_samplerStates[unit];
    Renderer* renderer = Renderer::current();
    // The copy is made once: on the next call the state is no longer shared and is returned as it
    // is. If no copy can be made, the shared state stays and its bit is not set.
    if (state && state->isShared() && renderer != nullptr)
    {
        if (std::shared_ptr<SamplerState> own = renderer->copySamplerState(*state))
            state = std::move(own);
    }
    if (state && !state->isShared())
        m_nOwnSamplerUnits |= static_cast<std::uint16_t>(1u << unit);
    return state;
}

void Material::setSamplerStateObject(std::int32_t unit, const std::shared_ptr<SamplerState>& state)
{
    if (!unitInRange(unit))
        return;
    m_samplerStates[unit] = state;
    m_nOwnSamplerUnits &= static_cast<std::uint16_t>(~(1u << unit));
}

void Material::onDownloaded(bool success)
{
    FileResourceManager* files = FileResourceManager::Instance();
    TextureManager* textures = TextureManager::Instance();
    if (!success || files == nullptr || textures == nullptr)
        return;
    for (auto entry = m_pendingTextures.begin(); entry != m_pendingTextures.end(); ++entry)
    {
        // Entries whose file is not there yet stay in the map for a later call.
        if (!files->isFileExist(entry->first))
            continue;
        // Copied out because the entry is erased before the unit is used.
        const std::int32_t unit = entry->second;
        // As activeTexture: the manager's reference stays with the material.
        Texture* texture = textures->createTexture(entry->first, kActiveTextureUsage, 0, false, false);
        // Erased before setTexture runs, since that call may enter the same name again if the
        // texture is still downloading. The name was needed for createTexture, so the erase can't
        // come earlier.
        m_pendingTextures.erase(entry);
        if (texture != nullptr && texture == getTexture(unit))
        {
            // Already on the unit while it loaded: it takes the unit's sampler state now.
            if (texture->load())
                texture->setSamplerState(m_samplerStates[unit], unit);
        }
        else
        {
            setTexture(unit, texture);
        }
        // The erase has made the iterator invalid, so the loop must end here. Each call therefore
        // settles at most one entry, the first in name order whose file exists.
        return;
    }
}

void Material::setBlendState(const BlendState::BlendDesc& desc)
{
    // Changed in place, so pointers from getBlendState stay valid. Without a state object the call
    // does nothing; the depth and rasterizer setters work the same way.
    if (m_pBlendState)
        m_pBlendState->setDesc(desc);
}

void Material::setDepthState(const DepthStencilState::DepthStencilDesc& desc)
{
    if (m_pDepthState)
        m_pDepthState->setDesc(desc);
}

void Material::setRasterizerState(const RasterizerState::RasterizerDesc& desc)
{
    if (m_pRasterizerState)
        m_pRasterizerState->setDesc(desc);
}

bool Material::setShaderProgram(const String& name, bool rebind)
{
    ShaderProgramManager* programs = ShaderProgramManager::current();
    ShaderProgram* program = programs != nullptr ? programs->getShaderProgram(name) : nullptr;
    // The first program needs no translation, as there are no older indices to map from. Entries
    // that came with an index through addShaderParamAt keep it; only negative ones are looked up.
    if (m_pShaderProgram == nullptr)
    {
        m_pShaderProgram = program;
        m_pBoundProgram = program;
        // Entries added before there was a program have no index yet.
        if (program != nullptr)
        {
            for (ShaderProgram::ShaderParam& param : m_params)
            {
                if (param.physicalIndex < 0)
                    param.physicalIndex = program->getUniformLocation(param.name);
            }
        }
        return program != nullptr;
    }
    if (program == nullptr)
        return false;
    m_pShaderProgram = program;
    // With rebind false the entries keep the indices of the bound program until a call such as
    // active or modifyShaderParam finds the two programs different and translates them.
    if (rebind && program != m_pBoundProgram)
        rebindShaderParams();
    return true;
}

void Material::setSharedProgram(ShaderProgram* program)
{
    // Both pointers move together, so no translation follows: the indices of parameters already in
    // the list must fit this program.
    m_pShaderProgram = program;
    m_pBoundProgram = program;
    updateSortKey();
}

void Material::rebindShaderParams()
{
    ShaderProgram* current = m_pShaderProgram;
    ShaderProgram* bound = m_pBoundProgram;
    if (current == bound)
        return;
    m_pBoundProgram = current;
    if (bound == nullptr || current == nullptr)
        return;
    // An empty table takes the old names in their order, so that every index keeps its meaning.
    if (current->getUniformNameCount() == 0)
        current->adoptUniformNames(*bound);
    // Maps each index in use to its new one, starting as itself, so an index that no name of the
    // old program accounts for is kept. If "color" sat at 3 and the new program has it at 5, the
    // pair 3 to 3 becomes 3 to 5.
    std::unordered_map<std::int32_t, std::int32_t> translation;
    for (const ShaderProgram::ShaderParam& param : m_params)
        translation.emplace(param.physicalIndex, param.physicalIndex);
    for (const String& name : bound->getUniformNames())
    {
        const auto held = translation.find(bound->getUniformLocation(name));
        if (held != translation.end())
            held->second = current->getUniformLocation(name);
    }
    // Each entry is translated once from its old index, so two parameters that trade places, 3 to
    // 5 and 5 to 3, come out right.
    for (ShaderProgram::ShaderParam& param : m_params)
        param.physicalIndex = translation[param.physicalIndex];
}

void Material::addShaderParam(String name, std::uint32_t type, const void* value, std::int32_t count,
                              std::int32_t size)
{
    // Without a program the index is found when the first program is set.
    const std::int32_t physicalIndex = m_pShaderProgram != nullptr ? m_pShaderProgram->getUniformLocation(name) : -1;
    // The index has to be looked up before this line, because the name is moved away here.
    addShaderParamAt(std::move(name), physicalIndex, type, value, count, size);
}

void Material::addShaderParamAt(String name, std::int32_t physicalIndex, std::uint32_t type, const void* value,
                                std::int32_t count, std::int32_t size)
{
    // No check for an existing entry is made: with two entries of one index, lookups find the
    // first. Growing the list can move the entries, so a pointer to an entry must not be kept
    // across an add.
    ShaderProgram::ShaderParam& param = m_params.emplace_back();
    param.physicalIndex = physicalIndex;
    param.name = std::move(name);
    param.type = type;
    param.count = count;
    param.setValue(value, size);
}

std::size_t Material::addShaderParamGetIndex(String name, std::uint32_t type, const void* value, std::int32_t count,
                                             std::int32_t size)
{
    addShaderParam(std::move(name), type, value, count, size);
    // The position holds only until an entry before it is removed or the list is cleared.
    return m_params.size() - 1;
}

ShaderProgram::ShaderParam* Material::findParamByIndex(const String& name) const
{
    if (m_pShaderProgram == nullptr)
        return nullptr;
    const std::int32_t index = m_pShaderProgram->getUniformLocation(name);
    for (const ShaderProgram::ShaderParam& param : m_params)
    {
        // Entries are matched by index and not by their stored name, so the indices must belong to
        // the current program. Callers that may change or upload values rebind first.
        if (param.physicalIndex == index)
            return const_cast<ShaderProgram::ShaderParam*>(&param);
    }
    return nullptr;
}

bool Material::modifyShaderParam(const String& name, std::uint32_t type, const void* value, std::int32_t count,
                                 std::int32_t size)
{
    // Must come before the search, which compares the current program's index with those stored in
    // the entries.
    rebindWhenNeeded();
    ShaderProgram::ShaderParam* param = findParamByIndex(name);
    if (param == nullptr)
        return false;
    param->name = name;
    param->type = type;
    param->count = count;
    param->setValue(value, size);
    return true;
}

void Material::removeShaderParam(const String& name)
{
    for (auto param = m_params.begin(); param != m_params.end(); ++param)
    {
        // Compared by name, so this works without a program too. Only the first match goes, and
        // the return avoids using the iterator the erase has made invalid.
        if (param->name == name)
        {
            m_params.erase(param);
            return;
        }
    }
}

void Material::removeShaderParamsReading(const void* value)
{
    std::erase_if(m_params, [value](const ShaderProgram::ShaderParam& param) {
        // Size 0 marks a borrowed value; entries with a copy of their own are left alone. The
        // owner has to call this before its memory goes, or the next upload would read through a
        // dead pointer.
        return param.size == 0 && param.values == value;
    });
}

void Material::clearShaderParams(std::size_t reserve)
{
    m_params.clear();
    m_params.reserve(reserve);
}

const ShaderProgram::ShaderParam& Material::getShaderParam(const String& name) const
{
    static const ShaderProgram::ShaderParam s_none;
    const ShaderProgram::ShaderParam* param = findParamByIndex(name);
    return param != nullptr ? *param : s_none;
}

bool Material::hasShaderParam(const String& name)
{
    rebindWhenNeeded();
    std::int32_t index = -1;
    // Both must hold: the program knows the name, and some entry carries its index.
    return m_pShaderProgram != nullptr && m_pShaderProgram->findUniform(name, index) &&
           findParamByIndex(name) != nullptr;
}

const void* Material::findShaderParamValue(const String& name) const
{
    const ShaderProgram::ShaderParam* param = findParamByIndex(name);
    return param != nullptr ? param->values : nullptr;
}

void* Material::_getShaderParamValuePtr(const String& name)
{
    rebindWhenNeeded();
    const ShaderProgram::ShaderParam* param = findParamByIndex(name);
    if (param == nullptr)
    {
        ZEPH_LOG_ERROR("Failed to find shader param %s", name.c_str());
        return nullptr;
    }
    // Counted when the pointer is handed out, because what the caller then writes through it can't
    // be seen here.
    ++s_nBoundValueWrites;
    return const_cast<void*>(param->values);
}

const ShaderProgram::ShaderParam* Material::findScriptParam(const String& name, std::int32_t size)
{
    rebindWhenNeeded();
    const ShaderProgram::ShaderParam* param = findParamByIndex(name);
    if (param == nullptr || param->values == nullptr)
    {
        ZEPH_LOG_ERROR("Failed to find shader param %s", name.c_str());
        return nullptr;
    }
    // A size below the value's is accepted and covers its start: 4 bytes of a 16-byte value pass,
    // 20 do not. A negative size must be stopped here, as the cast for memcpy would turn it into a
    // huge one.
    if (size < 0 || size > param->valueBytes())
    {
        ZEPH_LOG_ERROR("Shader param %s holds %d bytes, %d refused", name.c_str(), param->valueBytes(), size);
        return nullptr;
    }
    return param;
}

void Material::_setShaderParamValue(const String& name, const void* bytes, std::int32_t size)
{
    const ShaderProgram::ShaderParam* param = findScriptParam(name, size);
    if (param == nullptr || bytes == nullptr)
        return;
    std::memcpy(const_cast<void*>(param->values), bytes, static_cast<std::size_t>(size));
    ++s_nBoundValueWrites;
}

bool Material::active()
{
    // First, so that values a derived material copies in here are part of the upload below.
    prepareActive();
    // A material without a program still applies its states and textures and reports success.
    if (m_pShaderProgram != nullptr)
    {
        // A failed bind returns before any state or texture is touched, and the material that was
        // current stays current.
        if (!m_pShaderProgram->bind())
            return false;
        // The upload goes by physical index, so indices left from an earlier program are
        // translated before it.
        rebindWhenNeeded();
        m_pShaderProgram->bindUniformsFromParams(m_params);
    }
    if (Renderer* renderer = Renderer::current())
    {
        renderer->setDepthStencilState(m_pDepthState.get());
        renderer->setRasterizerState(m_pRasterizerState.get());
        renderer->setBlendState(m_pBlendState.get());
        checkTextureSamplerState();
        for (std::int32_t unit = 0; unit < m_nTextureUnitEnd; ++unit)
        {
            if (const Texture* texture = m_pTextures[unit])
                renderer->bindTexture(unit, texture->getType(), texture->getDeviceName());
        }
    }
    becomeCurrent();
    return true;
}

void Material::becomeCurrent()
{
    // Consecutive draws of one material keep its reference as it is: no pair of atomic updates.
    if (s_pCurrent == this)
        return;
    addRef();
    // The new material is referenced and put in place before the old one is released, because that
    // release may delete the old one, whose destructor compares itself with s_pCurrent.
    Material* previous = std::exchange(s_pCurrent, this);
    if (previous != nullptr)
        previous->release();
}

void Material::bindShaderParamsToProgram(bool byReference)
{
    rebindWhenNeeded();
    if (m_pShaderProgram == nullptr)
        return;
    for (const ShaderProgram::ShaderParam& param : m_params)
    {
        // By reference, the value memory has to stay alive for as long as the program may read it.
        if (byReference)
            m_pShaderProgram->bindUniformValue(param.physicalIndex, param.values, param.type, param.count);
        else
            m_pShaderProgram->setUniform(param.physicalIndex, param.values, param.type, param.count);
    }
}

void Material::updateSortKey()
{
    const std::uint32_t programId =
        m_pShaderProgram != nullptr ? (static_cast<std::uint32_t>(m_pShaderProgram->getId()) & 0xFFu) : 0u;
    // With handle 0x105 on unit 0, 0x22 on unit 1, nothing on unit 2 and program id 6, the key is
    // 0x06000522; blending turns it into 0x07000522. The program is in the highest bits, so
    // ordering by key groups draws by program first and by the texture of unit 2 next.
    std::uint32_t key = lowByteOfHandle(m_pTextures[1]) | (lowByteOfHandle(m_pTextures[0]) << 8) |
                        (lowByteOfHandle(m_pTextures[2]) << 16) | (programId << 24);
    if (m_pBlendState && m_pBlendState->getDesc().blendEnable)
        key |= 1u << 24;
    m_nSortKey = key;
}
}
