#pragma once

namespace QUADRON
{
// Registers the logic instance classes with the class database, parents first; a second call
// changes nothing.
void registerLogicInstanceClasses();
}
