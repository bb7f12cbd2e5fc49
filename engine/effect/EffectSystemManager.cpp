/*
 * Makes, registers and destroys effects, and turns the numeric type codes of effect files into
 * layer and controller objects. A request for an instance checks the name, settles the file name,
 * takes the cached template or parses the file into one, and copies that template into a newly
 * registered system. Parsing comes back into the layer factory for each layer record and may file
 * further effects, so a place found in a name table before a parse is looked up again after it.
 * Destruction takes a system out of its table first, then deletes it or leaves it to the stream
 * thread while that may still be using it.
 */
#include "engine/effect/EffectSystemManager.h"

#include "engine/effect/EffectController.h"
#include "engine/effect/EffectColorChange.h"
#include "engine/effect/EffectColorNoise.h"
#include "engine/effect/EffectColorSet.h"
#include "engine/effect/EffectForce.h"
#include "engine/effect/EffectOffcenter.h"
#include "engine/effect/EffectParticleRenderer_Column.h"
#include "engine/effect/EffectRotationAxis.h"
#include "engine/effect/EffectRotationRevolution.h"
#include "engine/effect/EffectRotationSelf.h"
#include "engine/effect/EffectScaleChange.h"
#include "engine/effect/EffectScaleNoise.h"
#include "engine/effect/EffectScaleSet.h"
#include "engine/effect/EffectTranslation.h"
#include "engine/effect/EffectUVAni.h"
#include "engine/effect/EffectDestroyEvent.h"
#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectLayer2DBillBoard.h"
#include "engine/effect/EffectLayer3DBillBoard.h"
#include "engine/effect/EffectLayerSpriteAnimation.h"
#include "engine/effect/EffectLayerChild.h"
#include "engine/effect/EffectLayerColumn.h"
#include "engine/effect/EffectLayerModel.h"
#include "engine/effect/EffectLayerSkin.h"
#include "engine/effect/EffectLayerParaboloidal.h"
#include "engine/effect/EffectLayer2DGrid.h"
#include "engine/effect/EffectLayerLighting.h"
#include "engine/effect/EffectLayerRope.h"
#include "engine/effect/EffectLayerTrail.h"
#include "engine/effect/EffectParticleEmitters.h"
#include "engine/effect/EffectManualRender.h"
#include "engine/effect/EffectRenderResources.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectParticleControllerSet.h"
#include "engine/effect/EffectSystem.h"
#include "engine/config/GlobalProperty.h"
#include "engine/exception/Exception.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/root/Root.h"
#include "engine/stream/DataStream.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/thread/StreamThread.h"

#include <algorithm>
#include <cstdio>

namespace ZEPH
{
namespace
{
// Type codes of the layer kinds, 1 to 18, and of the controller kinds, 1 to 14: each entry
// makes an empty object of its kind, or is null while the kind is not built. A layer kind
// built by copy construction has a copier as well.
using ControllerMaker = EffectController* (*)();
// Both pointers null means that no kind answers the code. A maker without a copier is complete
// too: cloneLayer then makes an empty layer and copies the attributes into it.
struct LayerKind
{
    EffectSystemManager::LayerMaker maker = nullptr;
    EffectSystemManager::LayerCopier copier = nullptr;
};
// One instance per kind gives a plain function pointer, which lets the table below be a
// compile-time constant.
template <typename Kind>
EffectLayer* makeLayer()
{
    return new Kind();
}
template <typename Kind>
constexpr LayerKind made()
{
    return {&makeLayer<Kind>, nullptr};
}
template <typename Kind>
constexpr LayerKind madeAndCopied()
{
    return {&makeLayer<Kind>, &EffectLayer::copyAs<Kind>};
}
// The index is the type code stored in effect files, so an entry must keep its position: moving
// one would make existing files load another class. Code 3 gives EffectLayerTrail with a copier,
// code 11 EffectLayerModel without one, and code 0 stays empty.
constexpr LayerKind kLayerKinds[19] = {
    {}, madeAndCopied<EffectLayer2DBillBoard>(), madeAndCopied<EffectLayer3DBillBoard>(),
    madeAndCopied<EffectLayerTrail>(), madeAndCopied<EffectLayerColumn>(), madeAndCopied<EffectLayerParaboloidal>(),
    made<EffectLayerParticlesPoint>(), made<EffectLayerParticlesCube>(),
    made<EffectLayerParticlesSphere>(), made<EffectLayerParticlesCylinder>(),
    made<EffectLayerParticlesCurve>(), made<EffectLayerModel>(), madeAndCopied<EffectLayerLighting>(),
    madeAndCopied<EffectLayerRope>(),
    made<EffectLayer2DGrid>(), made<EffectLayer3DGrid>(), made<EffectLayerSkin>(),
    madeAndCopied<EffectLayerSpriteAnimation>(), made<EffectLayerChild>(),
};
template <typename Kind>
EffectController* makeController()
{
    return new Kind();
}
// Indexed by type code like the layer table, with a null entry at 0: code 1 makes an
// EffectTranslation, code 14 an EffectParticleRenderer_Column. A new kind goes at the end, and the
// array size grows with it.
constexpr ControllerMaker kControllerMakers[15] = {
    nullptr,
    &makeController<EffectTranslation>,
    &makeController<EffectRotationSelf>,
    &makeController<EffectRotationAxis>,
    &makeController<EffectRotationRevolution>,
    &makeController<EffectOffcenter>,
    &makeController<EffectColorChange>,
    &makeController<EffectScaleChange>,
    &makeController<EffectScaleNoise>,
    &makeController<EffectColorNoise>,
    &makeController<EffectColorSet>,
    &makeController<EffectScaleSet>,
    &makeController<EffectForce>,
    &makeController<EffectUVAni>,
    &makeController<EffectParticleRenderer_Column>,
};

// Codes claimed through setLayerMaker, asked before the table: a few at most, asked for every
// layer of every instance, so a flat list.
// Constant-initialised, so ready before any other start-up code claims a code.
using ClaimedLayerMakers = std::vector<std::pair<std::uint32_t, LayerKind>>;
// Shared by the whole process rather than held by a manager, because the static factories that
// read it run without an instance.
constinit ClaimedLayerMakers gClaimedLayerMakers;

// Returns the end iterator for an unclaimed code. The result holds only until the list next
// changes.
ClaimedLayerMakers::iterator findClaimedMaker(std::uint32_t type)
{
    return std::find_if(gClaimedLayerMakers.begin(), gClaimedLayerMakers.end(),
                        [type](const auto& entry) { return entry.first == type; });
}

// The kind answering a code: the claimed one, else the table's; empty for neither.
LayerKind layerKindOf(std::uint32_t type)
{
    // A claim replaces the table's entry as a whole. Code 1 claimed without a copier has no copier
    // at all; the built-in one is not mixed in.
    if (const auto found = findClaimedMaker(type); found != gClaimedLayerMakers.end())
        return found->second;
    // The bound check also covers negative codes cast to unsigned, which become huge. Code 18 is
    // the last in the table; 19 gives an empty kind.
    return type < std::size(kLayerKinds) ? kLayerKinds[type] : LayerKind{};
}

constexpr std::size_t kMessageBufferSize = 260;
}

// Defined here because the header only declares the classes its unique_ptr members point to, and
// deleting those needs the complete types.
EffectSystemManager::EffectSystemManager() = default;

EffectSystemManager::~EffectSystemManager()
{
    // Effects go before the renderer and its resources. Systems with the keep flag are not deleted
    // here; they outlive the manager until their owners destroy them.
    destroyAllEffectTemplates();
    destroyAllEffectSystems();
    unInitRenderer();
    deleteBloomCopies();
    // unInitRenderer leaves the noise texture alone, so it is released here, and only while the
    // texture manager still exists.
    if (m_pResources && m_pResources->noiseTexture != nullptr && TextureManager::Instance() != nullptr)
        TextureManager::Instance()->releaseResource(m_pResources->noiseTexture, false);
}

// The format must hold exactly one %s. The name is passed as an argument, so a percent sign in it
// is shown as it stands. Without a Root no box appears.
void EffectSystemManager::reportError(const char* format, const String& name)
{
    char text[kMessageBufferSize];
    std::snprintf(text, sizeof(text), format, name.c_str());
    if (const Root* root = Root::Instance())
        root->showMessageBox(text, "Error");
}

EffectSystem* EffectSystemManager::createEffectSystem(const String& name, const String& fileName, bool isUI)
{
    // The name's place is looked up once, where the new effect goes, unless reading the file
    // meanwhile may have changed the effects.
    EffectNameTable::Place place = m_effectSystems.locate(name);
    if (place.found != nullptr)
    {
        ZEPH_LOG_ERROR("Error: Effect: EffectSystem with name %s already exists.", name.c_str());
        reportError("EffectSystem with name %s already exists.", name);
        return nullptr;
    }
    // Declared in this scope because the resolved name may be a reference to it and is used until
    // the parse is over.
    String variant;
    const String& resolved = resolveFileName(fileName, variant);
    EffectSystem* effectTemplate = getEffectTemplate(resolved);
    if (effectTemplate == nullptr)
    {
        effectTemplate = parseEffectTemplate(resolved);
        place = m_effectSystems.locate(name);
    }
    if (effectTemplate == nullptr)
        return nullptr;
    auto* system = new EffectSystem(name, isUI, false);
    // Filed before the copy, so that the place is used while it still matches the table, whatever
    // copying the layers does.
    m_effectSystems.fileAt(place, system);
    system->copyFrom(*effectTemplate); // the template's name too
    return system;
}

// The result refers to one of the two arguments, so both must outlive its use. "fx/fire.effect"
// has ".effect" at 7, and replacing those 7 characters gives "fx/fire_china.effect". That name is
// returned only if such a resource exists; otherwise the plain name is. Templates are cached under
// the resolved name.
const String& EffectSystemManager::resolveFileName(const String& fileName, String& variant) const
{
    const GlobalProperty* properties = GlobalProperty::Instance();
    if (properties == nullptr || !properties->getBoolProperty("IsChina"))
        return fileName;
    const std::size_t at = fileName.find(".effect");
    if (at == String::npos)
        return fileName;
    variant = fileName;
    variant.replace(at, 7, "_china.effect");
    const FileResourceManager* files = FileResourceManager::Instance();
    if (files != nullptr && files->isResourceExist(variant, true))
        return variant;
    return fileName;
}

EffectSystem* EffectSystemManager::getEffectSystem(const String& name) const
{
    return m_effectSystems.find(name);
}

EffectSystem* EffectSystemManager::getEffectTemplate(const String& fileName) const
{
    return m_templates.find(fileName);
}

EffectSystem* EffectSystemManager::parseEffectTemplate(const String& fileName)
{
    const FileResourceManager* files = FileResourceManager::Instance();
    std::unique_ptr<DataStream> stream = files != nullptr ? files->openResource(fileName) : nullptr;
    if (stream == nullptr)
    {
        ResourceDownloadManager* downloads = ResourceDownloadManager::instance();
        // When a download starts, the result is still null but nothing is reported: the caller
        // gets no effect this time, and a later call can find the file.
        if (downloads == nullptr || !downloads->tryDownloadResource(fileName, nullptr))
        {
            ZEPH_LOG_ERROR("Effect file isn't exist. [%s]", fileName.c_str());
            reportError("Effect file isn't exist. [%s]", fileName);
        }
        return nullptr;
    }
    auto* effectTemplate = new EffectSystem(fileName, false, false);
    // importData reports damage only to the log. After a damaged layer record the template is
    // cached without layers or links, and later requests copy it without reading the file again.
    effectTemplate->importData(*stream);
    // Must follow the import, which sets the template name from the text inside the file.
    effectTemplate->setTemplateName(fileName);
    // Reading may have filed this name meanwhile (a nested effect of the same file); the new
    // template takes its place.
    const EffectNameTable::Place place = m_templates.locate(fileName);
    m_templates.fileAt(place, effectTemplate);
    // The old template is deleted only once the new one is filed, so the table never holds a
    // deleted pointer. Usually there was none, and deleting null does nothing.
    delete place.found;
    stream->close();
    return effectTemplate;
}

void EffectSystemManager::destroyEffectSystem(EffectSystem* system)
{
    if (system == nullptr || system->isDestroyPending())
        return;
    // Withdrawn before either way of deletion, so the name stops finding the system at once, even
    // while a destroy event is still waiting.
    m_effectSystems.withdraw(system);
    if (system->isPreparing())
    {
        // The effect may now live on for a while, so it lets go of a scene node that its caller
        // may destroy in the meantime.
        system->setParentSceneNode(nullptr);
        StreamThread* stream = StreamThread::Instance();
        // Without a running stream thread nothing would handle the event, so the system is deleted
        // directly below.
        if (stream != nullptr && stream->IsRunning())
        {
            stream->AddRequest(new EffectDestroyEvent(system), false);
            return;
        }
    }
    delete system;
}

bool EffectSystemManager::destroyAllEffectTemplates()
{
    // The table is emptied first and the loop runs over a separate list, so a deletion that
    // reaches the table finds no template about to go.
    const auto templates = m_templates.takeAll();
    for (EffectSystem* effectTemplate : templates)
        delete effectTemplate;
    return !templates.empty();
}

void EffectSystemManager::destroyAllEffectSystems()
{
    // By name in name order, looked up again each time: destroying one effect may destroy
    // others (the nested effect of a child layer) meanwhile.
    std::vector<String, SA<String>> names;
    names.reserve(m_effectSystems.size());
    for (const EffectSystem* system : m_effectSystems.all())
        names.push_back(system->getName());
    std::sort(names.begin(), names.end());
    for (const String& name : names)
    {
        EffectSystem* system = m_effectSystems.find(name);
        // With "a" and its nested "b", destroying "a" may take "b" along; the lookup of "b" then
        // gives null and is skipped.
        if (system == nullptr || system->isKeep())
            continue;
        // A system still preparing on the running stream thread is left to a destroy event,
        // as the worker may be reading its layers.
        destroyEffectSystem(system);
    }
    // Drops the systems passed over for their keep flag. They stay alive but can no longer be
    // found by name.
    m_effectSystems.takeAll();
}

EffectLayer* EffectSystemManager::createLayer(std::uint32_t type)
{
    const LayerKind kind = layerKindOf(type);
    return kind.maker != nullptr ? kind.maker() : nullptr;
}

// Withdrawing a claim on a built-in code brings the table's kind back. A null maker for an
// unclaimed code does nothing.
void EffectSystemManager::setLayerMaker(std::uint32_t type, LayerMaker maker, LayerCopier copier)
{
    const auto found = findClaimedMaker(type);
    if (found != gClaimedLayerMakers.end())
    {
        if (maker == nullptr)
            gClaimedLayerMakers.erase(found);
        else
            found->second = {maker, copier};
    }
    else if (maker != nullptr)
        gClaimedLayerMakers.emplace_back(type, LayerKind{maker, copier});
}

// The source's type code, not its C++ class, selects the kind. Null comes back for a null source
// or a code without a maker.
EffectLayer* EffectSystemManager::cloneLayer(const EffectLayer* source)
{
    if (source == nullptr)
        return nullptr;
    const LayerKind kind = layerKindOf(static_cast<std::uint32_t>(source->getType()));
    if (kind.copier != nullptr)
    {
        // A copier returns null for a source of another class than its own, and the copy then
        // falls through to the maker and copyAttributesTo.
        if (EffectLayer* copy = kind.copier(*source))
            return copy;
    }
    EffectLayer* layer = kind.maker != nullptr ? kind.maker() : nullptr;
    if (layer != nullptr)
        source->copyAttributesTo(layer);
    return layer;
}

EffectController* EffectSystemManager::createController(std::uint32_t type)
{
    // Unlike createLayer, which answers null, this throws. The indexing below depends on that: 0
    // and anything from 15 up must not reach it.
    if (type >= std::size(kControllerMakers) || kControllerMakers[type] == nullptr)
        __ZephThrowException("Error: no supperted controller type!", __FILE__, __LINE__);
    return kControllerMakers[type]();
}

EffectController* EffectSystemManager::cloneController(const EffectController* source)
{
    if (source == nullptr)
        return nullptr;
    // Needs no null check, as an unknown code leaves by the exception.
    EffectController* controller = createController(static_cast<std::uint32_t>(source->getControllerType()));
    source->copyAttributesTo(controller);
    return controller;
}

EffectKeyFrame* EffectSystemManager::createKeyFrame()
{
    return new EffectKeyFrame();
}

EffectKeyFrame* EffectSystemManager::cloneKeyFrame(const EffectKeyFrame* source)
{
    if (source == nullptr)
        return nullptr;
    EffectKeyFrame* keyFrame = createKeyFrame();
    source->copyTo(keyFrame);
    return keyFrame;
}

EffectMaterial* EffectSystemManager::createMaterial()
{
    return new EffectMaterial();
}

EffectMaterial* EffectSystemManager::cloneMaterial(const EffectMaterial* source)
{
    if (source == nullptr)
        return nullptr;
    EffectMaterial* material = createMaterial();
    source->copyAttributesTo(material);
    return material;
}

EffectParticleControllerSet* EffectSystemManager::createParticleControllerSet()
{
    return new EffectParticleControllerSet();
}

EffectParticleControllerSet* EffectSystemManager::cloneParticleControllerSet(const EffectParticleControllerSet* source)
{
    if (source == nullptr)
        return nullptr;
    EffectParticleControllerSet* set = createParticleControllerSet();
    source->copyTo(set);
    return set;
}

// Deletes through the base class and touches no name table, so a registered effect system must go
// through destroyEffectSystem instead.
void EffectSystemManager::destroyElement(IElement* element)
{
    delete element;
}
}
