#version 310 es
#define EFFECT_LOCAL_SCALE
#include "headers/effect.glsl"
