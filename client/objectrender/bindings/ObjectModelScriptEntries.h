#pragma once

#include "engine/script/CallWrapper.h"

#include <lua.hpp>

namespace QUADRON::ObjectModelScriptEntries
{
// Scripts compare the kind as a number, so it crosses as a float although the model gives an
// integer.
template <typename Model>
float renderType(Model* model)
{
    return static_cast<float>(model->getRenderType());
}

// The entries that a model class binds under the names of "ObjectModel", converting self as
// its own class. "render" takes its transform by reference: the framework's object check makes
// it a matrix proxy that the script does not own, never bare memory.
template <typename Model, typename ClassDef>
ClassDef& bindOwnEntries(ClassDef& classDef)
{
    return classDef.method("render", &Model::render)
        .function("getRenderType", &LUA_REGISTER::CallDetail::FunctionCall<&renderType<Model>>::call);
}
}
