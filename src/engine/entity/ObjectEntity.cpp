#include "ObjectEntity.h"

#include "ZCore.h"
#include "ZStdLib.h"

namespace {

// One entry of the built-in per-name settings: a distance of 0 leaves that
// distance alone.
struct ObjectSettings {
  const char* name;
  bool clearCullMe;
  float renderCullDistance;
  float evolveCullDistance;
};

// In test order; "endgate_pst" and "cam_head" are listed twice on purpose.
const ObjectSettings kObjectSettings[] = {
    {"skylight", true, 0, 0},
    {"clothesline", true, 0, 0},
    {"kitchenappliances", true, 0, 0},
    {"ms_rail", true, 0, 0},
    {"ms_rail_b", true, 0, 0},
    {"coin", false, 4000, 0},
    {"elevatordoor_rapt", false, 5000, 0},
    {"elevatordoor_lapt", false, 5000, 0},
    {"lipscouch", false, 4000, 0},
    {"frontdoor", true, 0, 0},
    {"smallpipe_90", true, 0, 0},
    {"smallpipe_long", true, 0, 0},
    {"elevator_outside", true, 8000, 8000},
    {"door_apt", true, 0, 0},
    {"lobbydoor", true, 0, 0},
    {"door_nubobed", true, 0, 0},
    {"door_trvcloset", true, 0, 0},
    {"water", false, 8000, 0},
    {"torvobedspread", true, 0, 0},
    {"mailcamshaft", true, 0, 0},
    {"glasswall_pst", true, 0, 0},
    {"pg_pusher", true, 0, 0},
    {"break3locker01_pst", true, 0, 0},
    {"break3locker02_pst", true, 0, 0},
    {"pg_plunger_l", true, 0, 0},
    {"pg_plunger", true, 0, 0},
    {"triplunger", true, 0, 0},
    {"endgate_pst", true, 0, 0},
    {"pg_plunger_w", true, 0, 0},
    {"endgate_pst", true, 0, 0},
    {"bigplunge", true, 0, 0},
    {"gostelmeredoor", true, 0, 0},
    {"compbank01", true, 0, 0},
    {"compbank02", true, 0, 0},
    {"compbank03", true, 0, 0},
    {"compbank04", true, 0, 0},
    {"compbank05", true, 0, 0},
    {"compbank06", true, 0, 0},
    {"compbank07", true, 0, 0},
    {"compbank08", true, 0, 0},
    {"compbank09", true, 0, 0},
    {"compbank10", true, 0, 0},
    {"compbank11", true, 0, 0},
    {"threebox", true, 0, 0},
    {"bookcase", true, 0, 0},
    {"df_box3", true, 0, 0},
    {"bighutch", true, 0, 0},
    {"hingedcomputers_df", true, 0, 0},
    {"computerroomdoor", true, 0, 0},
    {"hyster_dynamic", true, 0, 0},
    {"neworkstation", true, 0, 0},
    {"doorglass_scr", true, 0, 0},
    {"pg_box_m", false, 0, 100000},
    {"pg_box_l", false, 0, 100000},
    {"grate_bridge_01", true, 0, 0},
    {"grate_bridge_03", true, 0, 0},
    {"cam_head", true, 0, 0},
    {"cam_head", false, 0, 7000},
    {"oilslick", true, 0, 0},
    {"oilmuck", true, 0, 0},
    {"glass_pistonroom_g", true, 0, 0},
    {"smasherfence01", true, 0, 0},
    {"smasherfence02", true, 0, 0},
    {"ziprail", true, 0, 0},
    {"dm_rclean_spring", false, 0, 70000},
    {"dm_movrails", true, 0, 70000},
    {"doorstacker_lg", true, 0, 0},
    {"ice_floor_long", true, 0, 0},
    {"ice_floor_medium", true, 0, 0},
    {"ice_floor_short", true, 0, 0},
    {"snow_bridge1", true, 0, 0},
    {"snow_bridge2", true, 0, 0},
    {"snow_bridge3", true, 0, 0},
    {"icewall_start", true, 0, 0},
    {"icewall_last", true, 0, 0},
    {"icewall_canyon", true, 0, 0},
    {"plsmaffield", true, 0, 0},
    {"gsttowerpform_shd", true, 0, 0},
    {"gsttowerforce_shd", true, 0, 0},
    {"dropcatwalk_shd", true, 0, 0},
    {"12ft_fence", true, 0, 0},
    {"breakwall", true, 0, 0},
    {"carbonchamber", true, 0, 0},
    {"shavecurtain", true, 0, 0},
};
static_assert(sizeof kObjectSettings / sizeof kObjectSettings[0] == 84, "the per-name list has 84 entries");

}  // namespace

ObjectEntity::ObjectEntity() : m_ResourceReference("unknown") {}

ObjectEntity::~ObjectEntity() {}

bool ObjectEntity::setResourceReference(const char* name) {
  if (!name) return false;
  if (zstrlen(name) > kMaxResourceLength) {
    ZCore::dprintf("Error : resource name \"%s\" of object \"%s\" is longer than %d characters; it is not used\n",
                   name, m_Name.getAsChar(), kMaxResourceLength);
    return false;
  }
  m_ResourceReference = name;
  m_ResourceReference.makeLowercase();
  for (const ObjectSettings& entry : kObjectSettings) {
    if (!(m_ResourceReference == entry.name)) continue;
    if (entry.clearCullMe) m_bCullMe = 0;
    if (entry.renderCullDistance > 0.0f) setRenderCullDistance(entry.renderCullDistance);
    if (entry.evolveCullDistance > 0.0f) setEvolveCullDistance(entry.evolveCullDistance);
  }
  return true;
}

bool ObjectEntity::setResourceReference(const ZString& name) { return setResourceReference(name.getAsChar()); }
