#pragma once

namespace ZEPH
{
// The vocabulary in which a scene file describes an object: every key an object may receive.
// Only some are read by an object kind; the rest are declared so that every source agrees on
// the spelling (misspellings included: scene files carry them).
namespace SceneObjectKeys
{
inline constexpr const char* KEY_OBJ_NAME = "obj_name";
inline constexpr const char* KEY_OBJ_POSITION = "obj_position";
inline constexpr const char* KEY_OBJ_ORITATION = "obj_oritation";
inline constexpr const char* KEY_OBJ_SCALE = "obj_scale";
inline constexpr const char* KEY_OBJ_MIRROR = "obj_mirror";
inline constexpr const char* KEY_OBJ_PITCH = "obj_pitch";
inline constexpr const char* KEY_OBJ_YAW = "obj_yaw";
inline constexpr const char* KEY_OBJ_ROLL = "obj_roll";
inline constexpr const char* KEY_OBJ_PIROR = "obj_piror";
inline constexpr const char* KEY_OBJ_RESOURCE = "obj_resource";
inline constexpr const char* KEY_OBJ_REFLECTOBJ = "obj_reflectobj";
inline constexpr const char* KEY_OBJ_REFLECTPROBE = "obj_reflectprobe";
inline constexpr const char* KEY_OBJ_CUSTOMNAME = "obj_customname";
inline constexpr const char* KEY_OBJ_LOADTYPE = "obj_loadtype";
inline constexpr const char* KEY_OBJ_DISCARDALPHA = "obj_discardalpha";
inline constexpr const char* KEY_OBJ_PVSTYPE = "obj_pvstype";
inline constexpr const char* KEY_OBJ_PVSID = "obj_pvsid";
inline constexpr const char* KEY_OBJ_BLENDALPHA = "obj_blendalpha";
inline constexpr const char* KEY_OBJ_VIEWDISTANCE = "obj_viewdistance";
inline constexpr const char* KEY_SM_SUBMESHNUM = "sm_submeshnum";
inline constexpr const char* KEY_SM_RENDERGLOW = "sm_renderglow";
inline constexpr const char* KEY_SM_ISCANWALK = "sm_iscanwalk";
inline constexpr const char* KEY_SM_ISRENDER = "sm_isrender";
inline constexpr const char* KEY_SM_FOG = "sm_fog";
inline constexpr const char* KEY_SM_BLENDCOLOR = "sm_blendcolor";
inline constexpr const char* KEY_SM_ISCOLLISION = "sm_iscollision";
inline constexpr const char* KEY_SM_ISCACULATEFOG = "sm_iscaculatefog";
inline constexpr const char* KEY_SM_UVSCALE = "sm_uvscale";
inline constexpr const char* KEY_SM_LMSIZE = "sm_lmsize";
inline constexpr const char* KEY_SM_VISIBLE = "sm_visible";
inline constexpr const char* KEY_SM_FIRSTBLEND = "sm_firstblend";
inline constexpr const char* KEY_SM_LAYER = "sm_layer";
inline constexpr const char* KEY_SM_IMPOSTER = "sm_imposter";
inline constexpr const char* KEY_SM_SPECIALIMPOSTER = "sm_specialimposter";
inline constexpr const char* KEY_SM_CASTSHADOW = "sm_castshadow";
inline constexpr const char* KEY_SM_DIFFUSEBOOST = "sm_diffuseboost";
inline constexpr const char* KEY_SM_EMISSIVEBOOST = "sm_emissiveboost";
inline constexpr const char* KEY_SM_METALLIC = "sm_metallic";
inline constexpr const char* KEY_DM_COLOR = "dm_color";
inline constexpr const char* KEY_DM_BRIGHTEN = "dm_brighten";
inline constexpr const char* KEY_DM_SKELETON = "dm_skeleton";
inline constexpr const char* KEY_DM_ANIMATION = "dm_animation";
inline constexpr const char* KEY_EF_COLOR = "ef_color";
inline constexpr const char* KEY_EF_SCALETIME = "ef_scaletime";
inline constexpr const char* KEY_WR_NORMALMAP = "wr_normalmap";
inline constexpr const char* KEY_WR_FOAMMAP = "wr_foammap";
inline constexpr const char* KEY_WR_WATERCOLOR = "wr_watercolor";
inline constexpr const char* KEY_WR_DEPTHSCALE = "wr_depthscale";
inline constexpr const char* KEY_WR_FRESNELLOGARITHM = "wr_fresnellogarithm";
inline constexpr const char* KEY_WR_FRESNELEXPONENT = "wr_fresnelexponent";
inline constexpr const char* KEY_WR_WAVEFLOWSCALE = "wr_waveflowscale";
inline constexpr const char* KEY_WR_WAVEFLOWSPEEDX = "wr_waveflowspeedx";
inline constexpr const char* KEY_WR_WAVEFLOWSPEEDZ = "wr_waveflowspeedz";
inline constexpr const char* KEY_WR_WAVESPEEDX = "wr_wavespeedx";
inline constexpr const char* KEY_WR_WAVESPEEDZ = "wr_wavespeedz";
inline constexpr const char* KEY_WR_GRIDSIZE = "wr_gridsize";
inline constexpr const char* KEY_WR_FOAMSCALEU = "wr_foamscaleu";
inline constexpr const char* KEY_WR_FOAMSCALEV = "wr_foamscalev";
inline constexpr const char* KEY_LO_TYPE = "lo_type";
inline constexpr const char* KEY_LO_ID = "lo_id";
inline constexpr const char* KEY_LO_COUNT = "lo_count";
inline constexpr const char* KEY_LO_RADIUS = "lo_radius";
inline constexpr const char* KEY_LT_COLOR = "lt_color";
inline constexpr const char* KEY_LT_RADIUS = "lt_radius";
inline constexpr const char* KEY_LT_BRIGHTNESS = "lt_brightness";
inline constexpr const char* KEY_LT_FALLOFF = "lt_falloff";
inline constexpr const char* KEY_LT_INDIRSCALE = "lt_indirscale";
inline constexpr const char* KEY_LT_INDIRSATURATE = "lt_indirsaturate";
inline constexpr const char* KEY_LT_SHADOWEXP = "lt_shadowexp";
inline constexpr const char* KEY_LT_CASTSHADOW = "lt_castshadow";
inline constexpr const char* KEY_LT_INNERANGLE = "lt_innerangle";
inline constexpr const char* KEY_LT_GRADIENTANGLE = "lt_gradientangle";
inline constexpr const char* KEY_ENL_DISABLEDIRECTLIGHT = "enl_disabledirectlight";
inline constexpr const char* KEY_CA_TIME = "ca_time";
inline constexpr const char* KEY_SR_RADIUS = "sr_radius";
inline constexpr const char* KEY_CD_LAYERID = "cd_layerid";
inline constexpr const char* KEY_CD_HEIGHT = "cd_height";
inline constexpr const char* KEY_CD_DISTANCE = "cd_distance";
inline constexpr const char* KEY_CD_FACEPITCH = "cd_facepitch";
inline constexpr const char* KEY_CD_ROTATESPEED = "cd_rotatespeed";
inline constexpr const char* KEY_CD_COLOR = "cd_color";
inline constexpr const char* KEY_CD_PITCH = "cd_pitch";
inline constexpr const char* KEY_CD_YAW = "cd_yaw";
inline constexpr const char* KEY_DC_PARAM = "dc_param";
inline constexpr const char* KEY_RW_HALFGRIDNUM = "rw_halfgridnum";
inline constexpr const char* KEY_OC_GRIDSIZE = "oc_gridsize";
inline constexpr const char* KEY_OC_PHASEST = "oc_phasest";
inline constexpr const char* KEY_OC_AMPLITUDES = "oc_amplitudes";
inline constexpr const char* KEY_OC_WAVEHEIGHTSCALE = "oc_waveheightscale";
inline constexpr const char* KEY_OC_WAVESPEED = "oc_wavespeed";
inline constexpr const char* KEY_OC_WAVEDIRECT = "oc_wavedirect";
inline constexpr const char* KEY_OC_SHORECOLOR = "oc_shorecolor";
inline constexpr const char* KEY_OC_SEACOLOR = "oc_seacolor";
inline constexpr const char* KEY_OC_FLOWUSCALE = "oc_flowuscale";
inline constexpr const char* KEY_OC_FLOWVSCALE = "oc_flowvscale";
inline constexpr const char* KEY_OC_FRESNELPARAM = "oc_fresnelparam";
inline constexpr const char* KEY_OC_NORMALBLEND = "oc_normalblend";
inline constexpr const char* KEY_OC_HIGHEFFECTIVE = "oc_higheffective";
}
}
