#version 310 es
#define OCEAN_HIGH
#include "headers/ocean.glsl"
