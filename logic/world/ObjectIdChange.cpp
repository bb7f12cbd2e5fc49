#include "logic/world/MapInstance.h"
#include "logic/world/Object.h"
#include "logic/world/World.h"

namespace QUADRON
{
bool Object::changeObjID(std::int32_t id)
{
    if (id == objID)
        return true;
    // The id tables move first, so none keeps the object under an id it no longer answers.
    if (m_pWorld != nullptr && !m_pWorld->refileObject(this, id))
        return false;
    if (m_pMapInstance != nullptr)
        m_pMapInstance->refileObject(this, id);
    objID = id;
    return true;
}
}
