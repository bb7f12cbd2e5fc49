#version 310 es
#define PRIMITIVE_TEXTURED
#include "headers/primitive.glsl"
