#version 310 es
#define TEXT
#include "headers/tess_textured.glsl"
