/*
 * Passes a prepare event's two stages on to the mesh object it points at, and carries out the
 * deletion a destroy event stands for.
 */
#include "engine/enginescene/StaticMeshEvents.h"

#include "engine/enginescene/StaticMeshObject_Normal.h"

namespace ZEPH
{
StaticMeshPrepareEvent::~StaticMeshPrepareEvent()
{
    if (StaticMeshObject_Normal* object = m_pObject.load(std::memory_order_acquire))
        object->clearPendingPrepare(this);
}

bool StaticMeshPrepareEvent::ProcessEvent()
{
    StaticMeshObject_Normal* object = m_pObject.load(std::memory_order_acquire);
    return object == nullptr || object->_load_obj();
}

bool StaticMeshPrepareEvent::RespondEvent()
{
    StaticMeshObject_Normal* object = m_pObject.load(std::memory_order_acquire);
    return object == nullptr || object->_prepare_obj();
}

StaticMeshDestroyEvent::~StaticMeshDestroyEvent()
{
    // Never answered (the thread stopped first): the object still goes.
    delete m_pObject;
}

bool StaticMeshDestroyEvent::RespondEvent()
{
    delete m_pObject;
    // Cleared so that the destructor, which deletes the same pointer, finds null and does nothing.
    m_pObject = nullptr;
    return true;
}
}
