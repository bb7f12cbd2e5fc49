#version 310 es
#include "headers/scene_image.glsl"
