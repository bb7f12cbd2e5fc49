#version 310 es
#include "headers/effect.glsl"
