#version 310 es
#include "headers/screen_quad.glsl"
