#version 310 es
#define COPY_FILTER
#include "headers/screen_quad.glsl"
