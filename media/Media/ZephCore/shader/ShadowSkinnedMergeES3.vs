#version 310 es
#define SHADOW_SKINNED
#define SHADOW_MERGE
#include "headers/shadow_caster.glsl"
