#version 310 es
#include "headers/tess_sun.glsl"
