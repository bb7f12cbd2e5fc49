#version 310 es
#include "headers/stud_mesh.glsl"
