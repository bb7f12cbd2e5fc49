#version 310 es
#include "headers/bake_light.glsl"
