/*
 * Fixes, by specialising ScriptEnumRange, which values of three render enumerations scripts may
 * store. Each span is given by its lowest and highest enumerator, so one added beyond either end
 * stays out of range until the span is widened.
 */
#pragma once

#include "engine/render/RenderState.h"
#include "engine/render/SamplerState.h"
#include "engine/script/ScriptEnumRange.h"

// The sampler settings scripts may store: each enumeration's named values.
template <>
struct LUA_REGISTER::ScriptEnumRange<ZEPH::SamplerState::FilterOption>
    : LUA_REGISTER::ScriptEnumSpan<ZEPH::SamplerState::FO_NONE, ZEPH::SamplerState::FO_ANISOTROPIC>
{
};
template <>
struct LUA_REGISTER::ScriptEnumRange<ZEPH::SamplerState::AddressMode>
    : LUA_REGISTER::ScriptEnumSpan<ZEPH::SamplerState::AM_WRAP, ZEPH::SamplerState::AM_BORDER>
{
};
template <>
struct LUA_REGISTER::ScriptEnumRange<ZEPH::RenderState::ComparisonFunc>
    : LUA_REGISTER::ScriptEnumSpan<ZEPH::RenderState::CF_NEVER, ZEPH::RenderState::CF_NOT_EQUAL>
{
};
