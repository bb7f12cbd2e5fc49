#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/LifetimeDebuggable.h"
#include "engine/memory/Ref.h"
#include "engine/memory/RefCounted.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/render/BlendState.h"
#include "engine/render/DepthStencilState.h"
#include "engine/render/RasterizerState.h"
#include "engine/render/SamplerState.h"
#include "engine/render/ShaderProgram.h"
#include "engine/rendercore/MtlParams.h"
#include "engine/rendercore/RenderQueueName.h"
#include "engine/resource/ResourceDownload.h"

#include <cstdint>
#include <map>
#include <memory>

namespace ZEPH
{
class MaterialFile;
class ModelEntity;
class Texture;

// How a renderable is drawn: a shader program, parameters bound to the memory that holds their
// values (or to copies of their own), 16 texture units with a sampler state each, the blend,
// depth-stencil and rasterizer states and a sort key. Many renderables share one material
// through counted references; the last release deletes it. Main thread only.
class Material : public RefCounted,
                 public AllocatedObject<CategorisedAllocPolicy>,
                 public ResourceDownload,
                 public LifetimeDebuggable
{
public:
    static constexpr std::int32_t UnitCount = 16;
    // Selects the constructor that makes no state objects (a material file makes them).
    static constexpr std::int32_t StatelessTag = 0;

    // Every unit gets a default sampler state, and the three states their defaults.
    explicit Material(const String& name);
    // No state object at all: the three states and the 16 sampler states stay null.
    Material(std::int32_t statelessTag, const String& name);
    // Shares the textures (one more reference each) and copies the parameters; the blend, depth
    // and rasterizer states are new objects with the source's descriptors, the sampler states
    // the renderer's shared ones of the source's descriptors.
    Material(const Material& source);
    Material& operator=(const Material&) = delete;
    ~Material() override;

    static Ref<Material> create(const String& name);
    // A clone of the material template's material (the root's RenderManager); null without one.
    static Ref<Material> CreateFromTemplate(const String& templateName, const String& name);
    // A copy of the object's own class under the new name, with the scene parameters set up
    // again on it.
    virtual Ref<Material> clone(const String& name);
    // Derived materials copy their per-draw values here; active calls it first.
    virtual void prepareActive() {}
    // Appends the scene parameters every material reads (without emptying the list).
    virtual bool setupShaderParams();

    // The last material bound by active, which holds a reference to it; null before any.
    static Material* getCurrent() { return s_pCurrent; }
    // Drops the current material's reference (renderer teardown).
    static void clearCurrent();

    // Textures and samplers. Units are 0 to 15; others are ignored.
    void setTexture(std::int32_t unit, Texture* texture);
    // The texture manager's texture of that name (found or created), whose reference stays
    // with the material besides the one setTexture takes.
    void activeTexture(std::int32_t unit, const String& name);
    void clearTexture(std::int32_t unit);
    Texture* getTexture(std::int32_t unit) const;
    // Gives each texture the material's sampler state of its unit where they differ; false
    // when any texture was changed.
    bool checkTextureSamplerState();
    void setSamplerState(std::int32_t unit, const SamplerState::SamplerDesc& desc);
    void setSamplerStateObject(std::int32_t unit, const std::shared_ptr<SamplerState>& state);
    // The unit's slot itself, not a copy (draws ask, and a copy's count update showed in a
    // frame): a state set on the unit later shows through it.
    const std::shared_ptr<SamplerState>& getSamplerState(std::int32_t unit) const
    {
        return unitInRange(unit) ? m_samplerStates[unit] : s_pNoSamplerState;
    }
    // The unit's state for a writer that changes it in place (a script's SamplerState:setDesc):
    // a shared one is first replaced by a copy of the material's own, so that the change reaches
    // no other material. Null for a unit out of range or without a state.
    const std::shared_ptr<SamplerState>& getOwnSamplerState(std::int32_t unit);
    // Sets the pending textures whose files now exist again on their units.
    void onDownloaded(bool success) override;

    // Render states; the sort key is left as it was.
    void setBlendState(const BlendState::BlendDesc& desc);
    void setDepthState(const DepthStencilState::DepthStencilDesc& desc);
    void setRasterizerState(const RasterizerState::RasterizerDesc& desc);
    BlendState* getBlendState() const { return m_pBlendState.get(); }
    DepthStencilState* getDepthState() const { return m_pDepthState.get(); }
    RasterizerState* getRasterizerState() const { return m_pRasterizerState.get(); }

    // False when the manager has no program of that name; a program already set is kept then.
    bool setShaderProgram(const String& name, bool rebind = true);
    ShaderProgram* getShaderProgram() const { return m_pShaderProgram; }
    ShaderProgram* getBoundProgram() const { return m_pBoundProgram; }
    // The program and the program the indices belong to, set directly (template readers, the
    // program's own material); the sort key follows.
    void setSharedProgram(ShaderProgram* program);
    // Makes the parameters' physical indices valid for the current program.
    void rebindShaderParams();

    // Parameters. Size 0 borrows the value (read at every upload); size n > 0 copies n bytes.
    // The name is taken by value, so that a temporary moves into the entry.
    void addShaderParam(String name, std::uint32_t type, const void* value, std::int32_t count, std::int32_t size);
    // The same with the name's physical index in the current program already found.
    void addShaderParamAt(String name, std::int32_t physicalIndex, std::uint32_t type, const void* value,
                          std::int32_t count, std::int32_t size);
    std::size_t addShaderParamGetIndex(String name, std::uint32_t type, const void* value, std::int32_t count,
                                       std::int32_t size);
    // False, with no change, when no entry has the name's index.
    bool modifyShaderParam(const String& name, std::uint32_t type, const void* value, std::int32_t count,
                           std::int32_t size);
    void removeShaderParam(const String& name);
    // Every parameter that reads the value through that pointer: for an owner whose value goes.
    void removeShaderParamsReading(const void* value);
    void clearShaderParams(std::size_t reserve);
    // The shared default entry when there is none.
    const ShaderProgram::ShaderParam& getShaderParam(const String& name) const;
    std::size_t getShaderParamCount() const { return m_params.size(); }
    const ShaderProgram::ShaderParams& getShaderParams() const { return m_params; }
    bool hasShaderParam(const String& name);
    const void* findShaderParamValue(const String& name) const;
    // Logs "Failed to find shader param %s" when there is none.
    void* _getShaderParamValuePtr(const String& name);
    // Writes into the entry's value memory (the owner's, for a borrowed value); a size beyond
    // the entry's value is refused.
    void _setShaderParamValue(const String& name, const void* bytes, std::int32_t size);
    // Moves on with every write through a parameter's value memory and every writable pointer to
    // it handed out (the two calls above): for a borrowed value, that memory is a member of its
    // owner, changed without the owner's setters.
    static std::uint64_t boundValueWrites() { return s_nBoundValueWrites; }

    // Configures a material made by the state-less constructor from a parsed material file:
    // its render level, states, program, owned parameters and textures. False for a null file
    // or two different paths on one unit, keeping what was applied before the refusal.
    bool initFromMtl(const std::shared_ptr<MaterialFile>& file);
    // Re-values the parameters the mesh's table names, as owned copies; only with the root's
    // "enableNewLighting" on.
    void modifyShaderParamFromMtlFile(const MtlParams& table);
    // The program the material file now resolves to, without translating any index: the owner
    // rebuilds the parameters afterwards. Nothing without a file.
    void reloadShaderFromMtl();
    // Sets a define switch of the material file, for the next reloadShaderFromMtl.
    void setMtlDefine(const String& name, bool on);

    // What scripts write and read: bytes over the start of the parameter's value (at its source
    // for a borrowed one). A missing name or a size beyond the value is refused with an ERROR;
    // the getters then answer zeros.
    void setShaderParamFloat(const String& name, float value);
    void setShaderParamVector2(const String& name, const Vector2& value);
    void setShaderParamVector3(const String& name, const Vector3& value);
    void setShaderParamVector4(const String& name, const Vector4& value);
    float getShaderParamFloat(const String& name);
    Vector2 getShaderParamVector2(const String& name);
    Vector3 getShaderParamVector3(const String& name);
    Vector4 getShaderParamVector4(const String& name);

    // Binds the program, uploads the parameters that changed, applies the states and binds the
    // textures. False, and nothing more bound, when the program can't be made ready: the draw
    // must be skipped.
    bool active();
    // Asks the processor for the lines active reads first: a loop that activates many materials
    // calls it a few materials ahead, so that their loads overlap the draws between.
    void prefetchForActive() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(&m_pShaderProgram);
        __builtin_prefetch(&m_params);
        __builtin_prefetch(&m_pTextures[0]);
        __builtin_prefetch(&m_pTextures[UnitCount - 1]);
    }
    // Hands every parameter to the program's cache, by reference or by copy.
    void bindShaderParamsToProgram(bool byReference);

    // Program id in the top byte (bit 24 also set with blending on), the renderer handles of the
    // textures on units 2, 0 and 1 below it.
    void updateSortKey();
    std::uint32_t getSortKey() const { return m_nSortKey; }
    // Owners that order their materials themselves set the key directly.
    void setSortKey(std::uint32_t key) { m_nSortKey = key; }

    const String& getName() const { return m_strName; }
    void setRenderLevel(std::int32_t level) { m_nRenderLevel = level; }
    std::int32_t getRenderLevel() const { return m_nRenderLevel; }
    void setModelEntity(ModelEntity* entity) { m_pModelEntity = entity; }
    ModelEntity* getModelEntity() const { return m_pModelEntity; }
    const std::map<String, std::int32_t, std::less<>, SA<std::pair<const String, std::int32_t>>>&
    getPendingTextures() const
    {
        return m_pendingTextures;
    }

protected:
    // The copy's parameter list has room for paramRoom more entries, so that a clone's scene
    // parameters do not move the copied ones.
    Material(const Material& source, std::size_t paramRoom);
    // The number of scene parameters a set-up appends at the root's current quality level.
    static std::size_t sceneParamCount();
    // A clone takes its new name before its set-up.
    void rename(const String& name) { m_strName = name; }

private:
    bool unitInRange(std::int32_t unit) const { return unit >= 0 && unit < UnitCount; }
    // The first entry holding the name's index in the current program; null without one.
    ShaderProgram::ShaderParam* findParamByIndex(const String& name) const;
    void rebindWhenNeeded()
    {
        if (m_pShaderProgram != m_pBoundProgram)
            rebindShaderParams();
    }
    void makeDefaultStates();
    // The parameter a script reads or writes size bytes of; null, logged, when it has none or
    // its value is smaller.
    const ShaderProgram::ShaderParam* findScriptParam(const String& name, std::int32_t size);
    // Copies size bytes of the parameter's value into out; false, logged, when it can't.
    bool readShaderParamValue(const String& name, void* out, std::int32_t size);
    // Puts the file's textures on their units; false at a second path for one unit.
    bool applyMtlTextures(MaterialFile& file);
    void bindTextures();
    void becomeCurrent();

    static inline Material* s_pCurrent = nullptr;
    static inline std::uint64_t s_nBoundValueWrites = 0;

    std::map<String, std::int32_t, std::less<>, SA<std::pair<const String, std::int32_t>>> m_pendingTextures;
    std::uint32_t m_nSortKey = 0;
    Texture* m_pTextures[UnitCount] = {};
    // One past the highest unit holding a texture: activation walks no further.
    std::int32_t m_nTextureUnitEnd = 0;
    // A bit a unit whose state is the material's own (getOwnSamplerState): one its writer may
    // change in place, so the texture holding it is checked for the description it applied.
    std::uint16_t m_nOwnSamplerUnits = 0;
    ShaderProgram::ShaderParams m_params;
    std::unique_ptr<BlendState> m_pBlendState;
    std::unique_ptr<DepthStencilState> m_pDepthState;
    std::unique_ptr<RasterizerState> m_pRasterizerState;
    ShaderProgram* m_pShaderProgram = nullptr;
    // Beside the program: active compares the two.
    ShaderProgram* m_pBoundProgram = nullptr;
    std::shared_ptr<SamplerState> m_samplerStates[UnitCount];
    static inline const std::shared_ptr<SamplerState> s_pNoSamplerState;
    String m_strName;
    std::int32_t m_nRenderLevel = 2;

public:
    // Values owners set and read.
    RenderQueueName renderQueue = "auto";
    // Owners that set up a shared material once skip the set-up when it is set, while the
    // root's quality level is still the one it ran at.
    bool paramsInitialised = false;
    std::int32_t paramsQualityLevel = -1;
    std::uint64_t bakeKey = 0;
    std::int32_t textureIndex = -1;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
    std::shared_ptr<MaterialFile> materialFile;
    std::int32_t renderType = -1;

private:
    ModelEntity* m_pModelEntity = nullptr;

public:
    bool uiActor = false;

    // How the render levels file the material's objects: drawn before and after the default
    // list, or in the sorted list, which takes a material that wants sorting when it needs no
    // rank or has rank 2 or more.
    bool twoPass = false;
    std::uint32_t sortRank = 0;
    bool sortNeedsRank = true;
    bool wantsSort = false;
    bool isSorted() const { return wantsSort && (!sortNeedsRank || sortRank >= 2); }
};
}
