#version 310 es
#define COPY_DEPTH
#include "headers/screen_quad.glsl"
