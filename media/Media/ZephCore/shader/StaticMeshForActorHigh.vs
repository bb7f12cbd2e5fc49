#version 310 es
#include "headers/mesh_lit.glsl"
