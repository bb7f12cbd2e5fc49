/*
 * Runs a list of layers as one effect through the states from preparing over playing, paused and
 * stopping to stopped. Preparing is done at once or handed to the stream thread; until that is
 * finished, start, stop, pause and unprepare are queued with the time they came, and one of them
 * is replayed afterwards. Each frame, frameMove updates the layers directly or leaves the delta in
 * an event for the calc thread, and updateRenderQueue puts the camera into the node's local space
 * before the layers queue themselves. The effect owns its layers, while both events point back at
 * it and must be detached before it goes.
 */
#include "engine/effect/EffectSystem.h"

#include "engine/effect/EffectCalcEvent.h"
#include "engine/effect/EffectDestroyEvent.h"
#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectPrepareEvent.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/effect/EffectTime.h"
#include "engine/math/Math.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/thread/CalcThread.h"
#include "engine/thread/Request.h"
#include "engine/thread/StreamThread.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
const EffectPropertyInfo kEffectSystemProperties[] = {
    {"effect_2dbillboard_sort_in_effect", EPT_BOOL},
};

// A simulated bounding box stops after this much effect time.
constexpr std::int32_t kBoundingBoxSimulationLimit = 10000;
constexpr std::int32_t kBoundingBoxStep = 25;
constexpr std::int32_t kAdvanceStep = 100;
// The most whole steps a catch-up after preparing takes before the rest goes in one.
constexpr std::int32_t kCatchUpSteps = 100;

// Null when there is no root, no calc thread or one that is not running; frameMove then updates on
// the caller's thread.
CalcThread* runningCalcThread()
{
    const Root* root = Root::Instance();
    CalcThread* calc = root != nullptr ? root->getCalcThread() : nullptr;
    return calc != nullptr && calc->IsRunning() ? calc : nullptr;
}

// A loop over thousands of layers: each of them passed to visit, with the memory of the next
// ones asked for first, far of the layer four ahead, then near (what far's lines point to) of
// the one two ahead: a layer's queueing is shorter than a trip to memory.
template <typename Far, typename Near, typename Visit>
void visitLayersAhead(const EffectSystem::LayerList& layers, Far far, Near near, Visit visit)
{
    const std::size_t count = layers.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        // The first four layers get no far request from this loop and the first two no near one;
        // prefetchFirstLayers lets a caller ask for the first two beforehand.
        if (i + 4 < count)
            far(*layers[i + 4]);
        if (i + 2 < count)
            near(*layers[i + 2]);
        visit(layers[i]);
    }
}
}

EffectSystem::EffectSystem(const String& name, bool isUI, bool isSpecial)
    : m_strName(name)
    , m_bIsUI(isUI)
    , m_bIsSpecial(isSpecial)
{
}

EffectSystem::~EffectSystem()
{
    unprepare();
    // unprepare leaves a preparing effect's events alone; none may keep pointing here.
    if (m_pCalcEvent != nullptr)
        releaseCalcEvent();
    if (m_pPrepareEvent != nullptr)
    {
        // The event may have no request, so only an existing one is aborted; the event is detached
        // either way.
        if (Request* request = m_pPrepareEvent->GetRequest())
            request->Abort();
        m_pPrepareEvent->detach();
        m_pPrepareEvent = nullptr;
    }
    // The layers go last, because unprepare above still calls into them.
    destroyLayers();
}

void EffectSystem::getPropertyList(StringVector& names) const
{
    appendPropertyNames(kEffectSystemProperties, names);
}

bool EffectSystem::getPropertyType(const String& name, int& type) const
{
    return findPropertyType(kEffectSystemProperties, name, type);
}

bool EffectSystem::getPropertyValue(const String& name, String& value) const
{
    if (name != "effect_2dbillboard_sort_in_effect")
        return false;
    value = StringUtil::ToStringBool(m_bSortInEffect);
    return true;
}

bool EffectSystem::setPropertyValue(const String& name, const String& value)
{
    if (name != "effect_2dbillboard_sort_in_effect")
        return false;
    m_bSortInEffect = StringUtil::ParseBool(value);
    return true;
}

void EffectSystem::addLayer(EffectLayer* layer)
{
    // The index is the layer's position in m_layers, so it is taken before the push. The pairs in
    // m_links name layers by the same position.
    layer->setIndex(static_cast<std::int32_t>(m_layers.size()));
    layer->setEffect(this);
    m_layers.push_back(layer);
}

void EffectSystem::copyFrom(const EffectSystem& source)
{
    destroyLayers();
    m_layers.reserve(source.m_layers.size());
    for (const EffectLayer* layer : source.m_layers)
    {
        if (EffectLayer* copy = EffectSystemManager::cloneLayer(layer))
            addLayer(copy);
    }
    if (&source != this)
        m_strTemplateName = source.m_strTemplateName;
    // An invalid source box is copied as an empty one, not with whatever corners it holds.
    if (source.m_box.isValid)
        m_box = source.m_box;
    else
        m_box.setEmpty();
    m_bSortInEffect = source.m_bSortInEffect;
    m_links = source.m_links;
}

void EffectSystem::prepare(bool synchronous)
{
    if (m_bIsPreparing)
        return;
    m_nState = ES_PREPARING;
    prepareRes();
    StreamThread* stream = StreamThread::Instance();
    if (!synchronous && stream != nullptr && stream->IsRunning())
    {
        // The clock, the event and the flag are set before the request is added, since the stream
        // thread may take it up at once.
        m_nPreparingTime = 0;
        m_pPrepareEvent = new EffectPrepareEvent(this);
        m_bIsPreparing = true;
        stream->AddRequest(m_pPrepareEvent, false);
        return;
    }
    loadRes();
    prepareLayers();
    m_nState = ES_PREPARED;
}

void EffectSystem::prepareRes()
{
    for (EffectLayer* layer : m_layers)
        layer->prepareRes();
}

bool EffectSystem::loadRes()
{
    bool loaded = true;
    for (EffectLayer* layer : m_layers)
    {
        // The call stands to the left of && so that one failed layer does not keep the later ones
        // from loading; prepareLayers does the same. Layers whose material is ready are passed
        // over, so a repeated call only tries the rest.
        if (!layer->isMaterialReady())
            loaded = layer->loadRes() && loaded;
    }
    return loaded;
}

bool EffectSystem::isResReady()
{
    return std::all_of(m_layers.begin(), m_layers.end(), [](EffectLayer* layer) { return layer->isMaterialReady(); });
}

bool EffectSystem::prepareLayers()
{
    bool prepared = true;
    for (EffectLayer* layer : m_layers)
    {
        if (!layer->isPrepared())
            prepared = layer->prepare() && prepared;
    }
    // A failure leaves the state as it was, with the layers that did succeed still prepared.
    if (!prepared)
        return false;
    m_nState = ES_PREPARED;
    return true;
}

// Answers true when the command was queued, and the caller must then return without acting. The
// command is stored with the preparing time so far, from which the replay works out how long ago
// it was given. A negative stateWhileDelayed leaves the state alone.
bool EffectSystem::delayWhilePreparing(int command, int stateWhileDelayed)
{
    if (!m_bIsPreparing)
        return false;
    m_delayQueue.push_back({command, m_nPreparingTime});
    if (stateWhileDelayed >= 0)
        m_nState = stateWhileDelayed;
    return true;
}

// Goes from the newest command back, carries out the first it knows and drops the rest: after a
// start and then a stop, only the stop is replayed. m_bIsPreparing must be false by now, or the
// commands would queue themselves again while the loop is walking the queue.
void EffectSystem::replayDelayQueue()
{
    for (auto item = m_delayQueue.rbegin(); item != m_delayQueue.rend(); ++item)
    {
        if (item->command == EC_UNPREPARE)
            unprepare();
        else if (item->command == EC_STOP)
        {
            // stop ignores an effect that is only prepared, so it is started first.
            start();
            stop(true);
        }
        else if (item->command == EC_PAUSE)
            pause();
        else if (item->command == EC_START)
        {
            start();
            // Catch up the time that passed while preparing: a short first step, then whole
            // 100 ms steps, then the rest. A long wait (a slow load, a script's huge time scale)
            // takes the rest after ten seconds of steps in one, not in millions of steps at once.
            const std::int32_t passed = m_nPreparingTime - item->time;
            if (passed < 10)
                frameMove(passed);
            else
            {
                // A start given at 40 ms with preparing done at 365 ms leaves 325 ms: a step of
                // 10, three of 100 and a last one of 15.
                frameMove(10);
                std::int32_t rest = passed - 10;
                for (std::int32_t step = 0; rest > kAdvanceStep && step < kCatchUpSteps; ++step)
                {
                    frameMove(kAdvanceStep);
                    rest -= kAdvanceStep;
                }
                if (rest > 0)
                    frameMove(rest);
            }
            m_nPreparingTime = 0;
        }
        else
            continue;
        break;
    }
    m_delayQueue.clear();
}

void EffectSystem::start()
{
    if (delayWhilePreparing(EC_START, ES_PLAYING))
        return;
    // A start while playing or paused is ignored, and so is one before the effect has been
    // prepared.
    if (m_nState != ES_PREPARED && m_nState != ES_STOPPING && m_nState != ES_STOPPED)
        return;
    m_nState = ES_PLAYING;
    m_nElapsed = 0;
    // Every parent is cleared here and applyLinks sets the linked ones again once all layers have
    // restarted, so a layer that m_links no longer names ends up without a parent.
    for (EffectLayer* layer : m_layers)
    {
        layer->setParentLayer(nullptr);
        layer->restart();
    }
    applyLinks();
}

void EffectSystem::applyLinks()
{
    const std::size_t count = m_layers.size();
    // m_links is a flat list of child and parent indices: 2, 0, 1, 0 puts layers 2 and 1 under
    // layer 0. Testing i + 1 skips an odd last entry and copes with an empty list.
    for (std::size_t i = 0; i + 1 < m_links.size(); i += 2)
    {
        const std::uint32_t child = m_links[i];
        const std::uint32_t parent = m_links[i + 1];
        // A pair naming a layer the effect does not have is dropped.
        if (child >= count || parent >= count)
            continue;
        m_layers[child]->setParentLayer(m_layers[parent]);
    }
}

void EffectSystem::stop(bool letFinish)
{
    if (delayWhilePreparing(EC_STOP, ES_STOPPED))
        return;
    if (m_nState != ES_PLAYING && m_nState != ES_PAUSED)
        return;
    for (EffectLayer* layer : m_layers)
        layer->stop();
    // In ES_STOPPING the layers that runsWhileStopping admits are still updated and drawn. Without
    // layers there is nothing to finish, so the effect is stopped at once.
    m_nState = letFinish && !m_layers.empty() ? ES_STOPPING : ES_STOPPED;
}

void EffectSystem::pause()
{
    if (delayWhilePreparing(EC_PAUSE, ES_STOPPED))
        return;
    if (m_nState != ES_PLAYING)
        return;
    m_nState = ES_PAUSED;
    for (EffectLayer* layer : m_layers)
        layer->pause();
}

void EffectSystem::resume()
{
    // Unlike pause, a resume is not queued while preparing; it only acts on a paused effect.
    if (m_nState != ES_PAUSED)
        return;
    m_nState = ES_PLAYING;
    for (EffectLayer* layer : m_layers)
        layer->resume();
}

void EffectSystem::unprepare()
{
    if (delayWhilePreparing(EC_UNPREPARE, -1))
        return;
    switch (m_nState)
    {
    case ES_PLAYING:
    case ES_PAUSED:
        // This changes m_nState, but the case is already chosen, so control falls through and the
        // layers are unprepared in the same call.
        stop(true);
        [[fallthrough]];
    case ES_PREPARED:
    case ES_STOPPING:
    case ES_STOPPED:
        unprepareLayers();
        m_nState = ES_UNPREPARED;
        break;
    default:
        break;
    }
    // This runs whatever the state was. An event that is not in the calc thread's set is kept for
    // the next frameMove or for the destructor to release.
    if (m_pCalcEvent != nullptr && m_pCalcEvent->isInSet())
        releaseCalcEvent();
}

// Cuts the event off from the effect without deleting it; the next frameMove that finds a running
// calc thread makes a new one.
void EffectSystem::releaseCalcEvent()
{
    m_pCalcEvent->detach();
    m_pCalcEvent->setInSet(false);
    m_pCalcEvent = nullptr;
}

void EffectSystem::unprepareLayers()
{
    for (EffectLayer* layer : m_layers)
        layer->unprepare();
}

void EffectSystem::destroyLayers()
{
    for (EffectLayer* layer : m_layers)
        EffectSystemManager::destroyElement(layer);
    m_layers.clear();
}

void EffectSystem::frameMove(std::int32_t delta)
{
    CalcThread* calc = runningCalcThread();
    if (calc == nullptr)
    {
        update(delta);
        return;
    }
    if (m_pCalcEvent == nullptr)
        m_pCalcEvent = new EffectCalcEvent(this);
    // The event is added once and stays in the set; later frames only mark it unprocessed and give
    // it the new delta.
    if (!m_pCalcEvent->isInSet())
    {
        calc->AddEvent(m_pCalcEvent);
        m_pCalcEvent->setInSet(true);
    }
    m_pCalcEvent->setProcessed(0);
    m_pCalcEvent->setDelta(delta);
}

void EffectSystem::update(std::int32_t delta)
{
    if (delta < 1)
        return;
    if (m_bIsPreparing)
    {
        // Only this clock runs while preparing, without the time scale; delayWhilePreparing stamps
        // commands with it.
        m_nPreparingTime = addEffectTime(m_nPreparingTime, delta);
        return;
    }
    const Root* root = Root::Instance();
    const bool quality = root != nullptr && root->getRenderSettings().getCurQualityLevel() != 0;
    // Only a change between level zero and any other level counts, so going from 1 to 2 does
    // nothing. It stands before the state check so that an effect that is not playing follows the
    // setting too.
    if (quality != m_bQualityCache)
    {
        m_bQualityCache = quality;
        for (EffectLayer* layer : m_layers)
            layer->reserveLayerEntity();
    }
    if (m_nState != ES_PLAYING && m_nState != ES_STOPPING)
        return;
    // Held inside the int range: a time scale from a script or a file can be anything.
    if (updateLayers(Math::TruncToInt(static_cast<float>(delta) * m_fTimeScale)) == 0)
        stop(false);
}

// Updating and drawing both use this test, so while stopping a layer either gets both or neither.
// Types 5 and 10 are themselves included.
bool EffectSystem::runsWhileStopping(const EffectLayer* layer)
{
    return layer->getType() >= 5 && layer->getType() <= 10;
}

std::int32_t EffectSystem::updateLayers(std::int32_t delta)
{
    m_nElapsed = addEffectTime(m_nElapsed, delta);
    const bool stopping = m_nState == ES_STOPPING;
    std::int32_t alive = 0;
    visitLayersAhead(
        m_layers, [](const EffectLayer& ahead) { ahead.prefetchTimelineLines(); },
        [](const EffectLayer& ahead) { ahead.prefetchUpdateData(); },
        [&](EffectLayer* layer) {
            // A layer left out here adds nothing to the alive count.
            if (!stopping || runsWhileStopping(layer))
                alive += layer->update(delta);
        });
    return alive;
}

void EffectSystem::prefetchFirstLayers() const
{
    const std::size_t count = std::min<std::size_t>(m_layers.size(), 2);
    for (std::size_t i = 0; i < count; ++i)
        m_layers[i]->prefetchTimelineLines();
}

// Steps the layers on the caller's thread, without the calc event, in whole steps of 100 ms before
// the time scale: 250 gives two steps. It ends early once no layer reports anything alive.
void EffectSystem::advanceTime(std::int32_t milliseconds)
{
    if (m_nState != ES_PLAYING)
        return;
    for (std::int32_t step = 0; step < milliseconds / kAdvanceStep; ++step)
    {
        if (updateLayers(Math::TruncToInt(static_cast<float>(kAdvanceStep) * m_fTimeScale)) != 0)
            continue;
        // The same outcome as stop(true): queued while preparing, otherwise the layers are stopped
        // and the effect finishes or, without layers, ends.
        if (m_bIsPreparing)
        {
            m_nState = ES_STOPPED;
            m_delayQueue.push_back({EC_STOP, m_nPreparingTime});
        }
        else if (m_nState == ES_PLAYING || m_nState == ES_PAUSED)
        {
            for (EffectLayer* layer : m_layers)
                layer->stop();
            m_nState = m_layers.empty() ? ES_STOPPED : ES_STOPPING;
        }
        return;
    }
}

void EffectSystem::stepAndPause(std::int32_t delta)
{
    if (m_nState == ES_PREPARED)
        start();
    // A paused effect is stepped as well, so repeated calls move it on one delta at a time. The
    // delta is used as given, without the time scale.
    if ((m_nState == ES_PLAYING || m_nState == ES_PAUSED) && updateLayers(delta) == 0)
        stop(true);
    // Does nothing if the step has just stopped the effect, since pause only acts on a playing
    // one.
    pause();
}

void EffectSystem::updateRenderQueue()
{
    if (!m_bVisible || m_bIsPreparing)
        return;
    if (m_nState != ES_PLAYING && m_nState != ES_STOPPING && m_nState != ES_PAUSED)
        return;
    const Camera* camera = getCurrentCamera();
    if (camera == nullptr || m_pParentNode == nullptr || !m_pParentNode->isVisible())
        return;
    const Vector3& nodePosition = m_pParentNode->getWorldPosition();
    const Quaternion nodeInverse = m_pParentNode->getWorldOrientation().conjugate();
    const Vector3& nodeScale = m_pParentNode->getWorldScaling();
    // Undoes the node's transform in reverse order: position, then rotation, then scale. For an
    // unturned node at x = 10 with scale 2, a camera at x = 14 lands at local x = 2, while
    // m_fCameraDistance stays 4 in world units. The conjugate is the inverse only for a unit
    // quaternion.
    const Vector3 turned = nodeInverse.rotate(camera->getPosition() - nodePosition);
    m_vLocalCameraPosition = Vector3(turned.x / nodeScale.x, turned.y / nodeScale.y, turned.z / nodeScale.z);
    m_qLocalCameraOrientation = nodeInverse * camera->getOrientation();
    m_fCameraDistance = (nodePosition - camera->getPosition()).length();
    const bool stopping = m_nState == ES_STOPPING;
    visitLayersAhead(
        m_layers, [](const EffectLayer& ahead) { ahead.prefetchOwnLines(); },
        [](const EffectLayer& ahead) { ahead.prefetchRenderData(); },
        [&](EffectLayer* layer) {
            if (!stopping || runsWhileStopping(layer))
                layer->_updateRenderQueue();
        });
}

// The longest layer decides: lengths 2, 5 and 3 give 5. One negative length makes the whole answer
// -1, and an effect without layers gives 0.
float EffectSystem::getEffectTimeLength() const
{
    float longest = 0.0f;
    for (const EffectLayer* layer : m_layers)
    {
        const float length = layer->getTimeLength();
        if (length < 0.0f)
            return -1.0f;
        longest = std::max(longest, length);
    }
    return longest;
}

void EffectSystem::computeBoundingBox()
{
    m_box.setEmpty();
    // Unpreparing and then preparing synchronously lets start run from a fresh state; whatever was
    // playing before is ended and not brought back.
    unprepare();
    prepare(true);
    start();
    // At most 400 steps of 25 ms, fewer if the effect leaves ES_PLAYING earlier, so an endless
    // effect cannot keep the loop going.
    for (std::int32_t simulated = 0; m_nState == ES_PLAYING && simulated < kBoundingBoxSimulationLimit;
         simulated += kBoundingBoxStep)
    {
        frameMove(kBoundingBoxStep);
        for (EffectLayer* layer : m_layers)
            layer->mergeBoundingBox(m_box);
    }
}

void EffectSystem::setBetweenPoints(const Vector3& start, const Vector3& end)
{
    for (EffectLayer* layer : m_layers)
        layer->setBetweenPoints(start, end);
}

void EffectSystem::setAlphaColor(float alpha, const Vector4& colour)
{
    for (EffectLayer* layer : m_layers)
        layer->setAlphaColor(alpha, colour);
}

bool EffectSystem::collectResources(StringVector& names) const
{
    for (const EffectLayer* layer : m_layers)
        layer->collectResources(names);
    // True whatever the layers added, even when there are none.
    return true;
}
}
