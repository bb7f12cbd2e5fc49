/*
 * Holds the current object of each name in a map and the objects pushed out of it in a separate
 * list, and deletes both sets at the end. After init has hooked the listener in, the start of the
 * queue leads through onRender to render, which lets mapped objects pick themselves by mask.
 * Replaced objects are neither found by name nor drawn.
 */
#include "engine/helpergeometry/QueryObjectManager.h"

#include "engine/helpergeometry/QueryObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/scenerender/SceneManager.h"

#include <algorithm>

namespace ZEPH
{
void QueryManualRender::onRender(bool) { m_manager.render(QueueMask); }

QueryObjectManager::QueryObjectManager()
{
    // The first manager made stays the instance; a second one leaves it alone, and so does that
    // one's destructor.
    if (s_pInstance == nullptr)
        s_pInstance = this;
}

QueryObjectManager::~QueryObjectManager()
{
    // The listener is a member, so the queue has to drop its pointer before this object goes.
    detachListener();
    for (auto& [name, object] : m_objects)
        delete object;
    for (QueryObject* object : m_replaced)
        delete object;
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void QueryObjectManager::detachListener()
{
    // Looked up again: the queue may have gone with the scene manager before this.
    SceneManager* scene = SceneManager::Instance();
    RenderQueue* queue = scene != nullptr ? scene->getRenderQueue(QueueName) : nullptr;
    if (queue != nullptr && queue->beginListener == &m_listener)
        queue->beginListener = nullptr;
}

void QueryObjectManager::init()
{
    SceneManager* scene = SceneManager::Instance();
    if (RenderQueue* queue = scene != nullptr ? scene->getRenderQueue(QueueName) : nullptr)
        queue->beginListener = &m_listener;
    if (ShaderProgramManager* programs = ShaderProgramManager::current())
        m_pProgram = programs->getShaderProgram(ProgramName);
}

QueryObject* QueryObjectManager::createQueryObject(const String& name)
{
    auto* object = new QueryObject(name, this);
    // Indexing inserts a null pointer for a new name, so a non-null entry means the name was
    // taken.
    QueryObject*& entry = m_objects[name];
    if (entry != nullptr)
        m_replaced.push_back(entry);
    entry = object;
    return object;
}

void QueryObjectManager::destroyQueryObject(QueryObject* object)
{
    if (object == nullptr)
        return;
    // Looked for by pointer first, since a replaced object's name now leads to its successor.
    const auto replaced = std::find(m_replaced.begin(), m_replaced.end(), object);
    if (replaced != m_replaced.end())
    {
        m_replaced.erase(replaced);
        delete object;
        return;
    }
    const auto entry = m_objects.find(object->getName());
    if (entry == m_objects.end() || entry->second != object)
        return;
    m_objects.erase(entry);
    delete object;
}

QueryObject* QueryObjectManager::findQueryObject(const String& name) const
{
    const auto entry = m_objects.find(name);
    return entry != m_objects.end() ? entry->second : nullptr;
}

void QueryObjectManager::render(std::int32_t mask)
{
    Renderer* renderer = Renderer::current();
    if (!m_bEnabled || renderer == nullptr)
        return;
    for (const auto& [name, object] : m_objects)
    {
        if (object->isDrawnWith(mask))
            object->draw(*renderer);
    }
}
}
