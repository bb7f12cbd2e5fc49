#version 310 es
#define EFFECT_SKY
#include "headers/effect.glsl"
