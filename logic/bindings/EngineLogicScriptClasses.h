#pragma once

namespace QUADRON
{
// Appends the registration entries of the engine and logic classes to the script engine's
// list, once and in their fixed order: each class registration, and before a class whose
// native type would take another name, the entry that names it. Called explicitly after the
// client's entries and before the first Lua state is set up, so the order never depends on
// how the program was linked. A class not built yet has no entry; it joins at its place.
void addEngineLogicScriptEntries();
}
