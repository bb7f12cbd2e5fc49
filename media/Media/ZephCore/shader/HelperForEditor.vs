#version 310 es
#include "headers/helper_editor.glsl"
