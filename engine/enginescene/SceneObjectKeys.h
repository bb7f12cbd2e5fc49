/*
 * Gives the text keys of scene objects one compile-time constant each, so that code which writes
 * or looks up a key names a constant instead of repeating the literal. Each constant is the key in
 * capitals behind KEY_, and the part before the first underscore groups related keys. The views
 * point at string literals, which live as long as the program, so they need no set-up, allocation
 * or release. Being inline, they can be included in many source files and remain one definition.
 */
#pragma once

#include <string_view>

namespace ZEPH
{
// The vocabulary in which a scene file describes an object: every key an object may receive.
// Only some are read by an object kind; the rest are declared so that every source agrees on
// the spelling (misspellings included: scene files carry them).
namespace SceneObjectKeys
{
// A view covers its whole literal, so its length excludes the terminating null, yet data() is
// still null-terminated and can be handed to a C function. This stops holding if a key is ever cut
// out of a longer string.
inline constexpr std::string_view KEY_OBJ_NAME = "obj_name";
inline constexpr std::string_view KEY_OBJ_POSITION = "obj_position";
// Comparison is exact, character by character and case-sensitive: "obj_orientation" would not
// equal this key, and a value stored under the spelling below would no longer be found. The same
// goes for "obj_piror" and "sm_iscaculatefog".
inline constexpr std::string_view KEY_OBJ_ORITATION = "obj_oritation";
inline constexpr std::string_view KEY_OBJ_SCALE = "obj_scale";
inline constexpr std::string_view KEY_OBJ_MIRROR = "obj_mirror";
// The endings pitch and yaw come back under the cd_ prefix. The prefix is part of the key, so
// "obj_pitch" and "cd_pitch" are two unrelated entries and matching on the ending alone would mix
// them.
inline constexpr std::string_view KEY_OBJ_PITCH = "obj_pitch";
inline constexpr std::string_view KEY_OBJ_YAW = "obj_yaw";
inline constexpr std::string_view KEY_OBJ_ROLL = "obj_roll";
inline constexpr std::string_view KEY_OBJ_PIROR = "obj_piror";
inline constexpr std::string_view KEY_OBJ_RESOURCE = "obj_resource";
inline constexpr std::string_view KEY_OBJ_REFLECTOBJ = "obj_reflectobj";
inline constexpr std::string_view KEY_OBJ_REFLECTPROBE = "obj_reflectprobe";
inline constexpr std::string_view KEY_OBJ_CUSTOMNAME = "obj_customname";
inline constexpr std::string_view KEY_OBJ_LOADTYPE = "obj_loadtype";
inline constexpr std::string_view KEY_OBJ_DISCARDALPHA = "obj_discardalpha";
inline constexpr std::string_view KEY_OBJ_PVSTYPE = "obj_pvstype";
inline constexpr std::string_view KEY_OBJ_PVSID = "obj_pvsid";
inline constexpr std::string_view KEY_OBJ_BLENDALPHA = "obj_blendalpha";
inline constexpr std::string_view KEY_OBJ_VIEWDISTANCE = "obj_viewdistance";
inline constexpr std::string_view KEY_SM_SUBMESHNUM = "sm_submeshnum";
inline constexpr std::string_view KEY_SM_RENDERGLOW = "sm_renderglow";
inline constexpr std::string_view KEY_SM_ISCANWALK = "sm_iscanwalk";
inline constexpr std::string_view KEY_SM_ISRENDER = "sm_isrender";
inline constexpr std::string_view KEY_SM_FOG = "sm_fog";
inline constexpr std::string_view KEY_SM_BLENDCOLOR = "sm_blendcolor";
inline constexpr std::string_view KEY_SM_ISCOLLISION = "sm_iscollision";
inline constexpr std::string_view KEY_SM_ISCACULATEFOG = "sm_iscaculatefog";
inline constexpr std::string_view KEY_SM_UVSCALE = "sm_uvscale";
inline constexpr std::string_view KEY_SM_LMSIZE = "sm_lmsize";
inline constexpr std::string_view KEY_SM_VISIBLE = "sm_visible";
inline constexpr std::string_view KEY_SM_FIRSTBLEND = "sm_firstblend";
inline constexpr std::string_view KEY_SM_LAYER = "sm_layer";
// The next key also ends in "imposter", so a substring search for that word finds both. Compare
// whole keys.
inline constexpr std::string_view KEY_SM_IMPOSTER = "sm_imposter";
inline constexpr std::string_view KEY_SM_SPECIALIMPOSTER = "sm_specialimposter";
inline constexpr std::string_view KEY_SM_CASTSHADOW = "sm_castshadow";
inline constexpr std::string_view KEY_SM_DIFFUSEBOOST = "sm_diffuseboost";
inline constexpr std::string_view KEY_SM_EMISSIVEBOOST = "sm_emissiveboost";
inline constexpr std::string_view KEY_SM_METALLIC = "sm_metallic";
inline constexpr std::string_view KEY_DM_COLOR = "dm_color";
inline constexpr std::string_view KEY_DM_BRIGHTEN = "dm_brighten";
inline constexpr std::string_view KEY_DM_SKELETON = "dm_skeleton";
inline constexpr std::string_view KEY_DM_ANIMATION = "dm_animation";
inline constexpr std::string_view KEY_EF_COLOR = "ef_color";
inline constexpr std::string_view KEY_EF_SCALETIME = "ef_scaletime";
inline constexpr std::string_view KEY_WR_NORMALMAP = "wr_normalmap";
inline constexpr std::string_view KEY_WR_FOAMMAP = "wr_foammap";
inline constexpr std::string_view KEY_WR_WATERCOLOR = "wr_watercolor";
inline constexpr std::string_view KEY_WR_DEPTHSCALE = "wr_depthscale";
inline constexpr std::string_view KEY_WR_FRESNELLOGARITHM = "wr_fresnellogarithm";
inline constexpr std::string_view KEY_WR_FRESNELEXPONENT = "wr_fresnelexponent";
// The flow pair and the plain wave pair below differ only by the word "flow": "wr_waveflowspeedx"
// against "wr_wavespeedx". All constants have the same type, so the compiler accepts one in place
// of the other.
inline constexpr std::string_view KEY_WR_WAVEFLOWSCALE = "wr_waveflowscale";
inline constexpr std::string_view KEY_WR_WAVEFLOWSPEEDX = "wr_waveflowspeedx";
inline constexpr std::string_view KEY_WR_WAVEFLOWSPEEDZ = "wr_waveflowspeedz";
inline constexpr std::string_view KEY_WR_WAVESPEEDX = "wr_wavespeedx";
inline constexpr std::string_view KEY_WR_WAVESPEEDZ = "wr_wavespeedz";
inline constexpr std::string_view KEY_WR_GRIDSIZE = "wr_gridsize";
inline constexpr std::string_view KEY_WR_FOAMSCALEU = "wr_foamscaleu";
inline constexpr std::string_view KEY_WR_FOAMSCALEV = "wr_foamscalev";
inline constexpr std::string_view KEY_LO_TYPE = "lo_type";
inline constexpr std::string_view KEY_LO_ID = "lo_id";
inline constexpr std::string_view KEY_LO_COUNT = "lo_count";
inline constexpr std::string_view KEY_LO_RADIUS = "lo_radius";
inline constexpr std::string_view KEY_LT_COLOR = "lt_color";
// Three prefixes carry a radius: "lo_radius", "lt_radius" and "sr_radius". A new key that reuses
// an ending needs its own prefix to stay distinct.
inline constexpr std::string_view KEY_LT_RADIUS = "lt_radius";
inline constexpr std::string_view KEY_LT_BRIGHTNESS = "lt_brightness";
inline constexpr std::string_view KEY_LT_FALLOFF = "lt_falloff";
inline constexpr std::string_view KEY_LT_INDIRSCALE = "lt_indirscale";
inline constexpr std::string_view KEY_LT_INDIRSATURATE = "lt_indirsaturate";
inline constexpr std::string_view KEY_LT_SHADOWEXP = "lt_shadowexp";
// Differs from "sm_castshadow" by its prefix alone, so choose the constant by the group of the
// object being read.
inline constexpr std::string_view KEY_LT_CASTSHADOW = "lt_castshadow";
inline constexpr std::string_view KEY_LT_INNERANGLE = "lt_innerangle";
inline constexpr std::string_view KEY_LT_GRADIENTANGLE = "lt_gradientangle";
// This prefix has a single key, as have ca_, sr_, dc_ and rw_, so a short group here is not a sign
// of a lost line.
inline constexpr std::string_view KEY_ENL_DISABLEDIRECTLIGHT = "enl_disabledirectlight";
inline constexpr std::string_view KEY_CA_TIME = "ca_time";
inline constexpr std::string_view KEY_SR_RADIUS = "sr_radius";
inline constexpr std::string_view KEY_CD_LAYERID = "cd_layerid";
inline constexpr std::string_view KEY_CD_HEIGHT = "cd_height";
inline constexpr std::string_view KEY_CD_DISTANCE = "cd_distance";
inline constexpr std::string_view KEY_CD_FACEPITCH = "cd_facepitch";
inline constexpr std::string_view KEY_CD_ROTATESPEED = "cd_rotatespeed";
inline constexpr std::string_view KEY_CD_COLOR = "cd_color";
inline constexpr std::string_view KEY_CD_PITCH = "cd_pitch";
inline constexpr std::string_view KEY_CD_YAW = "cd_yaw";
inline constexpr std::string_view KEY_DC_PARAM = "dc_param";
inline constexpr std::string_view KEY_RW_HALFGRIDNUM = "rw_halfgridnum";
inline constexpr std::string_view KEY_OC_GRIDSIZE = "oc_gridsize";
inline constexpr std::string_view KEY_OC_PHASEST = "oc_phasest";
inline constexpr std::string_view KEY_OC_AMPLITUDES = "oc_amplitudes";
inline constexpr std::string_view KEY_OC_WAVEHEIGHTSCALE = "oc_waveheightscale";
inline constexpr std::string_view KEY_OC_WAVESPEED = "oc_wavespeed";
inline constexpr std::string_view KEY_OC_WAVEDIRECT = "oc_wavedirect";
inline constexpr std::string_view KEY_OC_SHORECOLOR = "oc_shorecolor";
inline constexpr std::string_view KEY_OC_SEACOLOR = "oc_seacolor";
// Here the axis letter stands before "scale", while the foam keys put it last: "oc_flowuscale" but
// "wr_foamscaleu". A key assembled from parts by one pattern would miss the other.
inline constexpr std::string_view KEY_OC_FLOWUSCALE = "oc_flowuscale";
inline constexpr std::string_view KEY_OC_FLOWVSCALE = "oc_flowvscale";
inline constexpr std::string_view KEY_OC_FRESNELPARAM = "oc_fresnelparam";
inline constexpr std::string_view KEY_OC_NORMALBLEND = "oc_normalblend";
inline constexpr std::string_view KEY_OC_HIGHEFFECTIVE = "oc_higheffective";
}
}
