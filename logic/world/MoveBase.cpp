#include "logic/world/MoveBase.h"

#include "logic/instance/InstanceClassRegistration.h"
#include "logic/world/Entity.h"
#include "logic/world/bindings/MoveNodeScriptClasses.h"

namespace QUADRON
{
MoveBase::~MoveBase() { releaseEntity(); }

void MoveBase::registerClass()
{
    // Abstract: bound as not creatable, only the kinds get creators.
    INSTANCE_BINDER::registerInstanceClassOnce<MoveBase, Instance>("MoveBase", false, &openMoveBaseScriptClass);
}

QUADRON_DEFINE_INSTANCE_TYPE(MoveBase, Instance, "MoveBase")

void MoveBase::notification(std::int32_t code, bool reversed)
{
    Instance::notification(code, reversed);
    // Marked removed (by a script's destroy or the entity's own): the scene manager frees the
    // controller later, so nothing may keep pointing at it from now on.
    if (code == 20)
        releaseEntity();
}

void MoveBase::forgetEntity(const Object* owner)
{
    if (m_pEntity != nullptr && static_cast<const Object*>(m_pEntity) == owner)
        m_pEntity = nullptr;
}

void MoveBase::releaseEntity()
{
    if (m_pEntity != nullptr)
        m_pEntity->dropMoveNode(this);
    m_pEntity = nullptr;
}
}
