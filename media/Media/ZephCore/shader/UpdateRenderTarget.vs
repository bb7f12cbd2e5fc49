#version 310 es
#define COPY_PLAIN
#include "headers/screen_quad.glsl"
