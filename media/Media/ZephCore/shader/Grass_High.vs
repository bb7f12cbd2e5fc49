#version 310 es
#define GRASS_HIGH
#include "headers/grass.glsl"
