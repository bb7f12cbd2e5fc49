#version 310 es
#include "headers/shadow_caster.glsl"
