#version 310 es
#include "headers/primitive.glsl"
