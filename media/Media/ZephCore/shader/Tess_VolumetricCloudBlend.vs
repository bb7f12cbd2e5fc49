#version 310 es
#include "headers/tess_volumetric_cloud_blend.glsl"
