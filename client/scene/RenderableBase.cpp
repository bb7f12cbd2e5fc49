/*
 * Draw calls do nothing unless a derived drawable overrides them; the class name is built once.
 */
#include "client/scene/RenderableBase.h"

namespace QUADRON
{
const ZEPH::StringName& RenderableBase::getClassName() const
{
    static const ZEPH::StringName name("RenderableBase");
    return name;
}

void RenderableBase::render(ZEPH::Camera*, float)
{
}

void RenderableBase::renderShadow()
{
}

void RenderableBase::renderBake()
{
}
}
