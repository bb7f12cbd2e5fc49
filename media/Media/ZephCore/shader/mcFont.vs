#version 310 es
#define TEXT
#define BACKGROUND
#include "headers/tess_textured.glsl"
