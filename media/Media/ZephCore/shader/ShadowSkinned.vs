#version 310 es
#define SHADOW_SKINNED
#include "headers/shadow_caster.glsl"
