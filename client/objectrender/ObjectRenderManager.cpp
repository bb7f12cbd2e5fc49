/*
 * Hands out batched renderables during a frame and passes the filled ones to the tess manager at
 * its end. beginRender empties or recycles what the last frame left. The getters then look for an
 * open renderable that matches and has room, and otherwise take one from a pool or make one.
 * Callers write straight into what they get, so its quad or vertex count is the shared state that
 * both the next search and endRender read. endRender closes and queues the renderables, destroying
 * those of the unpooled kinds and the fonts that stayed empty. The constructor and destructor also
 * tie the model manager's lifetime to this object.
 */
#include "client/objectrender/ObjectRenderManager.h"

#include "client/objectrender/ModelManager.h"
#include "client/objectrender/PackMassRenderable.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/tesspass/TessRenderables.h"
#include "engine/texture/Texture.h"

#include <algorithm>
#include <functional>

namespace QUADRON
{
namespace
{
constexpr std::int32_t StandardKind = 0;
constexpr std::int32_t CarriedBlockKind = 6;
constexpr std::uint8_t CarriedBlockOwner = 1;
// Squared, so no root is needed: origins up to about 0.0032 apart count as one. At 0.003 the
// square is 9e-6 and they match; at 0.004 it is 1.6e-5 and they do not.
constexpr float SameOriginDistanceSq = 1e-5f;

// Textures are told apart by name; no texture matches only no texture, and a texture without a
// name only itself (two unnamed textures would otherwise draw with the first one's).
bool sameTextureName(const ZEPH::Texture* a, const ZEPH::Texture* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a == b || (!a->getName().empty() && a->getName() == b->getName());
}

// Looked up on each call rather than stored. A missing one is logged here, and callers only have
// to return early.
ZEPH::TessManager* tessManager()
{
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    if (tess == nullptr)
        ZEPH_LOG_ERROR("ObjectRenderManager: no tess manager to make renderables with");
    return tess;
}

// Kinds 3 and 4 share the glinting item queue.
void submitItem(ZEPH::TessManager& tess, ZEPH::ItemRenderable* item)
{
    // The kind is read when endRender submits, not when the item is handed out, so the caller may
    // set it at any time before that.
    if (item->kind == 3 || item->kind == 4)
        tess.addEnchantItemRenderable(item);
    else
        tess.addItemRenderable(item);
}

template <typename T>
std::uint16_t freeQuads(const T& renderable)
{
    // The count must never pass the capacity: 512 less 500 gives 12, but a count one too high
    // would wrap to 65535 and look like ample room.
    return std::uint16_t(renderable.quadCapacity - renderable.quadCount);
}

// This and the two functions below give submitOrDestroy one form of test for "received geometry",
// since the renderable types keep their counts under different names.
template <typename T>
bool quadsHeld(const T& renderable)
{
    return renderable.quadCount != 0;
}

bool verticesHeld(const ZEPH::LineRenderable& renderable)
{
    return renderable.vertexCount != 0;
}

bool tessQuadsHeld(const ZEPH::TessRenderable& renderable)
{
    return renderable.getCount() != 0;
}

}

// Adds what make returns to the list and counts it. A null is neither listed nor counted, so the
// loops over the lists need no null test. make has to return the renderable already opened,
// because the caller writes to it at once.
template <typename T, typename Make>
T* ObjectRenderManager::appendNew(List<T>& list, Make make)
{
    T* renderable = make();
    if (renderable == nullptr)
        return nullptr;
    list.push_back(renderable);
    ++m_nRenderablesMade;
    return renderable;
}

ObjectRenderManager::RendererCreators& ObjectRenderManager::rendererCreators()
{
    // Built on first use, so makers can be installed before any manager exists. They must be in
    // place before the constructor runs, which reads them once; one installed later has no effect
    // on a living manager.
    static RendererCreators s_creators;
    return s_creators;
}

const ObjectRenderManager*& ObjectRenderManager::modelManagerOwner()
{
    static const ObjectRenderManager* s_owner = nullptr;
    return s_owner;
}

ObjectRenderManager::BlockTessellator& ObjectRenderManager::blockTessellator()
{
    static BlockTessellator s_tessellator;
    return s_tessellator;
}

ObjectRenderManager::ObjectRenderManager()
{
    ZEPH::Singleton<ModelManager>::replace();
    // Taking the mark here also takes it from an earlier manager. If A is made, then B, the mark
    // is B's, and A's destructor leaves the model manager alone.
    modelManagerOwner() = this;
    const RendererCreators& creators = rendererCreators();
    if (creators.entityRender)
        entityRender = creators.entityRender();
    if (creators.dropItemRender)
        dropItemRender = creators.dropItemRender();
    if (creators.missileRender)
        missileRender = creators.missileRender();
}

ObjectRenderManager::~ObjectRenderManager()
{
    // Renderables and carried blocks go first, then the three renderers, all while the model
    // manager still stands. Resetting a renderer that was never made is harmless: an empty
    // unique_ptr does not call its deleter, which is null here.
    clear();
    entityRender.reset();
    dropItemRender.reset();
    missileRender.reset();
    // A replacing manager is made before this one goes: the model manager is then its own.
    if (modelManagerOwner() != this)
        return;
    ZEPH::Singleton<ModelManager>::destroy();
    modelManagerOwner() = nullptr;
}

ZEPH::StandardRenderable* ObjectRenderManager::appendStandard(List<ZEPH::StandardRenderable>& list,
                                                              ZEPH::Texture* texture)
{
    ZEPH::TessManager* tess = tessManager();
    if (tess == nullptr)
        return nullptr;
    return appendNew(list, [&] {
        ZEPH::StandardRenderable* made = tess->createStandardRenderable(texture, StandardKind);
        made->beginPolygon();
        return made;
    });
}

ZEPH::StandardRenderable* ObjectRenderManager::getStandardRenderable(ZEPH::Texture* texture, std::uint32_t quads)
{
    // First fit: a renderable with 12 quads free is passed over for 20 quads but still serves a
    // later request for 8. The new one below is not measured against quads, so a request has to
    // fit within one renderable's capacity.
    for (ZEPH::StandardRenderable* renderable : standardList)
        if (sameTextureName(renderable->texture, texture) && freeQuads(*renderable) >= quads)
            return renderable;
    return appendStandard(standardList, texture);
}

ZEPH::StandardRenderable* ObjectRenderManager::getStandardRenderableClamped(ZEPH::Texture* texture,
                                                                            std::int32_t quads)
{
    for (ZEPH::StandardRenderable* renderable : standardClampedList)
    {
        if (!sameTextureName(renderable->texture, texture))
            continue;
        // Without this, a request above the capacity would match nothing and append a renderable
        // on every call. With a capacity of 512, a request for 700 becomes 512 and accepts an
        // empty renderable. The caller must therefore check the room it really got and ask again
        // for the rest.
        quads = std::min<std::int32_t>(quads, renderable->quadCapacity);
        if (std::int32_t(freeQuads(*renderable)) >= quads)
            return renderable;
    }
    return appendStandard(standardClampedList, texture);
}

ZEPH::LineRenderable* ObjectRenderManager::getLineRenderable(std::int32_t vertices)
{
    // The comparison is strict, so one vertex always stays spare: with 10 free, a request for 9
    // fits and a request for 10 moves on.
    for (ZEPH::LineRenderable* renderable : lineList)
        if (std::int32_t(std::uint16_t(renderable->vertexCapacity - renderable->vertexCount)) > vertices)
            return renderable;
    ZEPH::TessManager* tess = tessManager();
    if (tess == nullptr)
        return nullptr;
    return appendNew(lineList, [&] {
        ZEPH::LineRenderable* made = tess->createLineRenderable(0);
        made->beginPolygon();
        return made;
    });
}

// Takes no quad count: the result has room for at least one glyph quad, and a longer text must
// watch the room and ask again. Textures are compared by pointer here, not by name as for the
// standard renderables.
ZEPH::FontRenderable* ObjectRenderManager::getFontRenderable(ZEPH::Texture* texture, std::uint8_t key)
{
    for (auto it = fontActive.begin(); it != fontActive.end();)
    {
        ZEPH::FontRenderable* renderable = *it;
        if (renderable->quadCount == renderable->quadCapacity)
        {
            // The iterator steps on before the splice, because the moved node then belongs to
            // fontFull and advancing from it would walk that list. Setting full ones aside keeps
            // later searches of the frame short; endRender submits both lists.
            auto full = it++;
            fontFull.splice(fontFull.end(), fontActive, full);
            continue;
        }
        if (renderable->texture == texture && renderable->depthTest == key)
            return renderable;
        ++it;
    }
    // Any pooled renderable will do, since texture and key are set anew below. Both branches leave
    // the chosen one at the back of fontActive.
    if (!fontPool.empty())
        fontActive.splice(fontActive.end(), fontPool, fontPool.begin());
    else
    {
        ZEPH::TessManager* tess = tessManager();
        if (tess == nullptr)
            return nullptr;
        fontActive.push_back(tess->createFontRenderable());
        ++m_nRenderablesMade;
    }
    ZEPH::FontRenderable* renderable = fontActive.back();
    // beginRender only moves font renderables to the pool without opening them, so a reused one
    // still has to be opened here.
    renderable->beginPolygon();
    renderable->setTexture(texture, nullptr, renderable->kind);
    renderable->depthTest = key;
    return renderable;
}

ZEPH::WidgetRenderable* ObjectRenderManager::getWidgetRenderable(std::uint32_t quads, std::uint8_t key)
{
    // The key is set once, at creation, and beginRender leaves it alone. A renderable whose key is
    // no longer asked for stays empty and is destroyed by the next endRender.
    for (ZEPH::WidgetRenderable* renderable : widgetList)
        if (freeQuads(*renderable) >= quads && renderable->depthTest == key)
            return renderable;
    ZEPH::TessManager* tess = tessManager();
    if (tess == nullptr)
        return nullptr;
    return appendNew(widgetList, [&] {
        ZEPH::WidgetRenderable* made = tess->createWidgetRenderable();
        made->beginPolygon();
        made->depthTest = key;
        return made;
    });
}

// Gives each call an item of its own, never a shared one. A pooled item keeps the values of its
// earlier use, so the caller must set every field it relies on, including the kind that picks the
// queue in endRender.
ZEPH::ItemRenderable* ObjectRenderManager::getItemRenderable()
{
    if (!itemPool.empty())
        itemActive.splice(itemActive.end(), itemPool, itemPool.begin());
    else
    {
        itemActive.push_back(new ZEPH::ItemRenderable());
        ++m_nRenderablesMade;
    }
    return itemActive.back();
}

PackMassRenderable* ObjectRenderManager::findPackMassRenderable(ZEPH::Texture* texture, std::int32_t kind,
                                                                std::uint32_t quads, std::uint8_t flag)
{
    PackMassRenderable* found = nullptr;
    for (auto it = packMassActive.begin(); it != packMassActive.end() && found == nullptr;)
    {
        PackMassRenderable* batch = *it;
        // Room is tested before texture and kind, so a batch too full for this request is set
        // aside for the rest of the frame even if it is of another texture or could take a smaller
        // one. With 10 quads free, a request for 20 retires it.
        if (!batch->hasRoomFor(quads))
        {
            auto full = it++;
            packMassFull.splice(packMassFull.end(), packMassActive, full);
            continue;
        }
        if (batch->isFor(texture, kind, flag))
            found = batch;
        ++it;
    }
    if (found == nullptr)
        found = openPackMassRenderable(texture, kind, flag);
    // The search may have moved the front batch away or opened the first one, so the shortcut of
    // getPackMassRenderable is renewed on every path, failure included. If A at the front is full
    // and B matches, A leaves the list and the next call tries B inline.
    m_pFirstPackMass = packMassActive.empty() ? nullptr : packMassActive.front();
    return found;
}

PackMassRenderable* ObjectRenderManager::openPackMassRenderable(ZEPH::Texture* texture, std::int32_t kind,
                                                                std::uint8_t flag)
{
    if (!packMassPool.empty())
    {
        packMassActive.splice(packMassActive.end(), packMassPool, packMassPool.begin());
        packMassActive.back()->reset(texture, kind);
    }
    else
    {
        // Held by a unique_ptr until it proves usable: a batch that got no skinned renderable is
        // freed on return and never enters a list.
        auto made = std::make_unique<PackMassRenderable>(texture, kind);
        if (made->getSkinedRenderable() == nullptr)
            return nullptr;
        packMassActive.push_back(made.release());
        ++m_nRenderablesMade;
    }
    PackMassRenderable* batch = packMassActive.back();
    batch->setFlag(flag);
    batch->begin();
    return batch;
}

ZEPH::TessRenderable* ObjectRenderManager::getTessRenderable(ZEPH::Texture* texture, std::uint32_t quads,
                                                             const ZEPH::Vector3& origin)
{
    // A renderable has a single origin for all its quads, so blocks whose origins differ cannot
    // share one even when texture and room agree.
    for (ZEPH::TessRenderable* renderable : tessList)
        if (sameTextureName(renderable->getTexture(), texture) &&
            renderable->getOrigin().squaredDistance(origin) <= SameOriginDistanceSq &&
            std::uint16_t(renderable->getCapacity() - renderable->getCount()) >= quads)
            return renderable;
    ZEPH::TessManager* tess = tessManager();
    if (tess == nullptr)
        return nullptr;
    return appendNew(tessList, [&] {
        ZEPH::TessRenderable* made = tess->createTessRenderable(texture, CarriedBlockKind, CarriedBlockOwner);
        made->beginPolygon();
        made->setOrigin(origin);
        return made;
    });
}

void ObjectRenderManager::beginRender()
{
    ZEPH_PROFILE_NAMED("ObjectRenderManager::beginRender");
    m_nRequestCursor = 0;
    packMassPool.splice(packMassPool.end(), packMassActive);
    // packMassActive has just been emptied. A pointer left here would let the inline shortcut hand
    // out a batch that is in the pool and that endRender would not submit.
    m_pFirstPackMass = nullptr;
    packMassPool.splice(packMassPool.end(), packMassFull);
    itemPool.splice(itemPool.end(), itemActive);
    fontPool.splice(fontPool.end(), fontActive);
    fontPool.splice(fontPool.end(), fontFull);
    // These lists have no pool. What is still in them was filled last frame and is reopened in
    // place, keeping its texture; if nothing is written to it this time, endRender destroys it.
    for (ZEPH::StandardRenderable* renderable : standardList)
        renderable->beginPolygon();
    for (ZEPH::StandardRenderable* renderable : standardClampedList)
        renderable->beginPolygon();
    for (ZEPH::LineRenderable* renderable : lineList)
        renderable->beginPolygon();
    for (ZEPH::WidgetRenderable* renderable : widgetList)
        renderable->beginPolygon();
    for (ZEPH::TessRenderable* renderable : tessList)
        renderable->addQuads(0, nullptr, true);
}

template <typename T, typename Finish>
void ObjectRenderManager::submitOrDestroy(ZEPH::TessManager& tess, List<T>& list, bool (*hasGeometry)(const T&),
                                          Finish finish, void (ZEPH::TessManager::*submit)(T*),
                                          void (ZEPH::TessManager::*destroy)(T*))
{
    // A submitted renderable stays in its list, so the next frame can fill it again. An empty one
    // is destroyed before its node is erased, as the pointer is read from that node. Three
    // renderables with one empty leave two in the list.
    for (auto it = list.begin(); it != list.end();)
    {
        if (hasGeometry(**it))
        {
            std::invoke(finish, **it);
            (tess.*submit)(*it);
            ++it;
            continue;
        }
        (tess.*destroy)(*it);
        it = list.erase(it);
    }
}

void ObjectRenderManager::endRender()
{
    ZEPH::TessManager* tess = tessManager();
    if (tess == nullptr)
        return;
    // Batches and items are submitted without a test for geometry, as they enter these lists only
    // when someone asks for one. They stay listed until beginRender returns them to their pools.
    for (List<PackMassRenderable>* batches : {&packMassActive, &packMassFull})
        for (PackMassRenderable* batch : *batches)
        {
            batch->end();
            batch->submit();
        }
    for (ZEPH::ItemRenderable* item : itemActive)
        submitItem(*tess, item);

    using Tess = ZEPH::TessManager;
    submitOrDestroy(*tess, widgetList, &quadsHeld<ZEPH::WidgetRenderable>, &ZEPH::WidgetRenderable::endPolygon,
                    &Tess::addWidgetRenderable, &Tess::destroyWidgetRenderable);
    for (List<ZEPH::StandardRenderable>* list : {&standardList, &standardClampedList})
        submitOrDestroy(*tess, *list, &quadsHeld<ZEPH::StandardRenderable>, &ZEPH::StandardRenderable::endPolygon,
                        &Tess::addStandardRenderable, &Tess::destroyStandardRenderable);
    submitOrDestroy(*tess, lineList, &verticesHeld, &ZEPH::LineRenderable::endPolygon, &Tess::addLineRenderable,
                    &Tess::destroyLineRenderable);
    for (List<ZEPH::FontRenderable>* list : {&fontActive, &fontFull})
        submitOrDestroy(*tess, *list, &quadsHeld<ZEPH::FontRenderable>, &ZEPH::FontRenderable::endPolygon,
                        &Tess::addFontRenderable, &Tess::destroyFontRenderable);
    // The carried blocks' renderables keep their array for the next frame's quads.
    submitOrDestroy(*tess, tessList, &tessQuadsHeld, &ZEPH::TessRenderable::endPolygonKeepData,
                    &Tess::addTessRenderable, &Tess::destroyTessRenderable);
}

void ObjectRenderManager::destroyRenderables()
{
    // Asked for directly, so its absence is not logged as an error. The lists are then cleared
    // without any destroy call.
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    const auto destroyAll = [tess](auto& list, auto destroy) {
        if (tess != nullptr)
            for (auto* renderable : list)
                (tess->*destroy)(renderable);
        list.clear();
    };
    destroyAll(standardList, &ZEPH::TessManager::destroyStandardRenderable);
    destroyAll(standardClampedList, &ZEPH::TessManager::destroyStandardRenderable);
    destroyAll(lineList, &ZEPH::TessManager::destroyLineRenderable);
    destroyAll(fontActive, &ZEPH::TessManager::destroyFontRenderable);
    destroyAll(fontPool, &ZEPH::TessManager::destroyFontRenderable);
    destroyAll(fontFull, &ZEPH::TessManager::destroyFontRenderable);
    destroyAll(widgetList, &ZEPH::TessManager::destroyWidgetRenderable);
    destroyAll(tessList, &ZEPH::TessManager::destroyTessRenderable);
    // The batches' skinned renderables stay with the tess manager, which frees them at its end.
    for (List<PackMassRenderable>* batches : {&packMassActive, &packMassFull, &packMassPool})
    {
        for (PackMassRenderable* batch : *batches)
            delete batch;
        batches->clear();
    }
    m_pFirstPackMass = nullptr;
    // Items are made with new in getItemRenderable, not by the tess manager, so they are deleted
    // here whether or not it exists.
    for (List<ZEPH::ItemRenderable>* items : {&itemActive, &itemPool})
    {
        for (ZEPH::ItemRenderable* item : *items)
            delete item;
        items->clear();
    }
}

void ObjectRenderManager::clear()
{
    // Pointers handed out earlier in the frame are invalid after this, so callers must ask again.
    destroyRenderables();
    // The request table and the request order hold iterators into blockMeshes, so both are emptied
    // before the map that those iterators point into. The cursor is an index into the order and
    // goes back to 0 with it.
    blockRequests.clear();
    m_requestOrder.clear();
    m_nRequestCursor = 0;
    blockMeshes.clear();
}
}
