// One AI frame of 1000 objects against the same tests over a vector.
//
//   Evolve    CAIManager::Evolve over 1000 objects, each in a state of its
//             own with 8 rows whose triggers are two pad tests (USE held,
//             stick at rest), a distance test to the player (within 300),
//             two variable comparisons (a global, an object variable), two
//             player-detection codes (72, 74) and a new-JUMP test; no row
//             fires an action. The tables are read where they lie in the
//             loaded file.
//   Vector    the same tables (states, state descriptions, triggers,
//             comparisons) decoded into std::vectors of structs, the objects
//             in a vector, and a plain loop doing the same comparisons: each
//             object's timer and collision count, its state's row range, each
//             row's entity and state, and the trigger's tests in the same
//             order with all-mode's early end (the same mask bits, squared
//             distances, variable reads and once-per-frame player
//             measurement for the detection bands).
//
// The goal is Evolve at most 2 times Vector (BENCH_GOAL below; Goals.h).
#include <benchmark/benchmark.h>

#include <fcntl.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AIDatabaseWriter.h"
#include "CAIManager.h"
#include "EntityList.h"
#include "Goals.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "Level.h"
#include "SceneEntity.h"
#include "ZInputManager.h"
#include "ZMath.h"
#include "eepad.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kRowsPerObject = 8;

// The 8 tests of every object's state, in row order.
struct TriggerSpec {
  int event;
  int distance;
  int variable;
};
const TriggerSpec kTriggers[kRowsPerObject] = {
    {7, 0, 0},   // USE held
    {16, 0, 0},  // stick at rest
    {0, 300, 0},  // within 300 of the player
    {0, 0, 1},   // global 0 > 5
    {0, 0, 2},   // object variable 0 == 3
    {72, 0, 0},  // the player seen in the middle band
    {74, 0, 0},  // the player seen within 200
    {11, 0, 0},  // new JUMP
};

class Setup {
 public:
  Setup() {
    host::fsSetBackend(host::FsBackend::kMemory);
    host::filesSetDataRoot("/ai-bench/data");
    host::fsMkdirs(host::filesDataRoot(), "levels/bench");
    eePadPlug(0, EePadKind::Digital);
    for (int i = 0; i < 4; ++i) ZInputManager::instance()->update();
    Level::setInstance(new Level);
    for (int i = 0; i < kObjects; ++i) {
      SceneEntity* e = new SceneEntity;
      e->setName(("o" + std::to_string(i + 1)).c_str());
      e->setPosition(ZVec3(static_cast<float>((i % 40) * 50), 0.0f, static_cast<float>((i / 40) * 50)));
      e->setGlobal(true);
      Level::instance()->getEntityList()->addSceneEntity(e);
      entities.push_back(e);
    }
    player = new SceneEntity;
    player->setName("torvo");
    player->setPosition(ZVec3(1000.0f, 0.0f, 600.0f));
    player->setGlobal(true);
    Level::instance()->getEntityList()->addSceneEntity(player);

    aiwriter::Database db;
    for (const aiwriter::Schema& s : aiwriter::aiSchemas()) db.table(s.tag);
    aiwriter::Table& ents = db.table("Entities.txt").row({});
    for (int i = 1; i <= kObjects; ++i) ents.row({{"Internal_Name", "o" + std::to_string(i)}});
    ents.row({{"type", 11}, {"Internal_Name", "torvo"}});
    const int playerRow = kObjects + 1;
    // Trigger 1 enters the object's own state; 2 to 8 are the shared
    // triggers (every object's rows name the same records, as designers'
    // tables do); 9 onward each object's own distance trigger (its own row
    // as Entity1).
    aiwriter::Table& triggerRows = db.table("TRIGGER.txt").row({});
    triggerRows.row({{"Event", 46}, {"Animation_Frame", -1}});
    for (const TriggerSpec& t : kTriggers)
      if (!t.distance)
        triggerRows.row({{"Event", t.event},
                         {"Animation_Frame", -1},
                         {"Variable_Trigger", t.variable ? t.variable + 1 : 0},
                         {"Check_All", 1}});
    for (int o = 1; o <= kObjects; ++o)
      triggerRows.row({{"Do_Distance_Check", 1},
                       {"Entity1", o},
                       {"Entity2", playerRow},
                       {"Distance", 300},
                       {"Animation_Frame", -1},
                       {"Check_All", 1}});
    db.table("VARCOMP.txt")
        .row({})
        .row({})
        .row({{"variable", 5}, {"comparison", 2}, {"value1", 5}})
        .row({{"variable", 2}, {"comparison", 1}, {"value1", 3}});
    aiwriter::Table& des = db.table("STDES.TXT").row({{"firstIndex", 1}, {"lastIndex", kObjects}});
    aiwriter::Table& stateRows = db.table("STATES.txt").row({});
    for (int o = 1; o <= kObjects; ++o)
      stateRows.row({{"entity", o}, {"Current_State", 0}, {"Exit_State", o}, {"Trigger_Description", 1}});
    for (int o = 1; o <= kObjects; ++o) {
      const int first = kObjects + 1 + (o - 1) * kRowsPerObject;
      des.row({{"firstIndex", first}, {"lastIndex", first + kRowsPerObject - 1}});
      int shared = 2;
      for (const TriggerSpec& t : kTriggers)
        stateRows.row({{"entity", o},
                       {"Current_State", o},
                       {"Trigger_Description", t.distance ? kRowsPerObject + o : shared++}});
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!db.write(&bytes, &error)) {
      std::fprintf(stderr, "ai_bench: %s\n", error.c_str());
      return;
    }
    const int fd = host::fsOpen(host::filesDataRoot(), "levels/bench/bench.ai", O_WRONLY | O_CREAT | O_TRUNC);
    host::fsWrite(fd, bytes.data(), bytes.size());
    host::fsClose(fd);
    CAIManager* ai = CAIManager::instance();
    ai->InitAI();
    ok = ai->LoadStates("levels/bench/bench.ai") == 0 && ai->objectCount() == kObjects;
    // The first frame enters every object's own state.
    std::fflush(stdout);
    ai->Evolve();

    // The same tables decoded into vectors.
    for (int k = 0; k < ai->m_StateTableCount; ++k) {
      const STATE_TABLE r = ai->m_StateTable.row(k);
      states.push_back({r.entity(), r.Current_State(), r.Exit_State(), r.Trigger_Description(),
                        r.Action_Description()});
    }
    for (int d = 0; d < ai->m_StateDesCount; ++d) {
      const STATE_DESCRIPTION_TABLE r = ai->m_StateDes.row(d);
      descriptions.push_back({r.Parent(), r.firstIndex(), r.lastIndex()});
    }
    for (int t = 0; t < ai->m_TriggerCount; ++t) {
      const TRIGGER_TABLE r = ai->m_Triggers.row(t);
      triggers.push_back({r.Event(), r.Do_Distance_Check(), r.Entity1(), r.Entity2(), r.Distance(),
                          r.Animation_Frame(), r.Collision_With_Entity(), r.Collision_with_Entity_Type(),
                          r.Variable_Trigger(), r.Check_All()});
    }
    for (int v = 0; v < ai->m_VariableTriggerCount; ++v) {
      const VAR_COMP_TABLE c = ai->m_VariableTriggers.row(v);
      comparisons.push_back({c.variable(), c.comparison(), c.value1(), c.value2(), c.var2()});
    }
    lookup.push_back(nullptr);
    for (SceneEntity* e : entities) lookup.push_back(e);
    lookup.push_back(player);
    for (int i = 0; i < kObjects; ++i) {
      Object o;
      o.entity = static_cast<int16_t>(i + 1);
      o.state = static_cast<int16_t>(i + 1);
      o.e = entities[static_cast<size_t>(i)];
      objects.push_back(o);
    }
  }

  struct State {
    int16_t entity, current, exit, trigger, action;
  };
  struct Description {
    int16_t parent, first, last;
  };
  struct Trigger {
    int16_t event, distanceCheck, entity1, entity2, distance, frame, collision, type, variable, all;
  };
  struct Comparison {
    int16_t variable, comparison, value1, value2, var2;
  };
  struct Object {
    int16_t entity = 0, state = 0, timer = -1, collisionCount = 0;
    uint32_t events = 0;
    short variables[4] = {0, 0, 0, 0};
    SceneEntity* e = nullptr;
    unsigned measured = 0;
    float distance = 0.0f, height = 0.0f;
    bool sees = false, facing = false;
  };

  std::vector<SceneEntity*> entities;
  SceneEntity* player = nullptr;
  std::vector<State> states;
  std::vector<Description> descriptions;
  std::vector<Trigger> triggers;
  std::vector<Comparison> comparisons;
  std::vector<SceneEntity*> lookup;
  std::vector<Object> objects;
  bool ok = false;
};

Setup& setup() {
  static Setup s;
  return s;
}

void Evolve(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ok) {
    state.SkipWithError("the AI database did not load");
    return;
  }
  CAIManager* ai = CAIManager::instance();
  for (auto _ : state) {
    ai->Evolve();
    benchmark::DoNotOptimize(ai->m_HUD.Siren);
  }
}

// One trigger of the vector form: the same tests in the same order, all-mode
// stopping at the first failure.
bool test(Setup& s, Setup::Object& o, const Setup::Trigger& t, uint32_t mask, uint32_t old, unsigned frame) {
  const bool all = t.all != 0;
  bool event = all;
  if (t.event > 0) {
    switch (t.event) {
      case 7: event = (mask & eGLOBAL_EVENT_USE) != 0; break;
      case 16: event = (mask & eGLOBAL_EVENT_STICK_REST) != 0; break;
      case 11: event = (mask & eGLOBAL_EVENT_JUMP) != 0 && (old & eGLOBAL_EVENT_JUMP) == 0; break;
      case 72:
      case 74: {
        if (o.measured != frame) {
          const ZVec3& a = o.e->getPosition();
          const ZVec3& b = s.player->getPosition();
          const float dx = a.x - b.x, dz = a.z - b.z;
          o.distance = dx * dx + dz * dz;
          o.height = std::fabs(a.y - b.y);
          if (o.distance <= VXD_FD && o.height < 200.0f) {
            o.sees = o.e->isLOSFree(*s.player);
            o.facing = o.e->isFacingEntity(*s.player);
          }
          o.measured = frame;
        }
        const bool seen = o.sees && o.height < 200.0f;
        event = t.event == 72 ? seen && o.facing && VXD_ND < o.distance && o.distance <= VXD_MD
                              : seen && o.distance <= 40000.0f;
        break;
      }
      default: event = false; break;
    }
    if (all && !event) return false;
  }
  const bool frameTest = all;
  const bool touch = all;
  const bool type = all;
  bool variable = all;
  if (t.variable > 0) {
    const Setup::Comparison& c = s.comparisons[static_cast<size_t>(t.variable)];
    const short left = c.variable >= 5 ? globalAIVariable[c.variable - 5] : o.variables[c.variable - 2];
    variable = c.comparison == 2 ? left > c.value1 : left == c.value1;
    if (all && !variable) return false;
  }
  bool distance = all;
  if (t.distanceCheck != 0 && (all || !event)) {
    SceneEntity* a = s.lookup[static_cast<size_t>(t.entity1)];
    SceneEntity* b = s.lookup[static_cast<size_t>(t.entity2)];
    const int r = t.distance < 0 ? -t.distance : t.distance;
    const bool within = (a->getPosition() - b->getPosition()).lengthSquared() <= static_cast<float>(r * r);
    distance = t.distance > 0 ? within : !within;
  }
  if (all) return event && frameTest && touch && type && variable && distance;
  return event || frameTest || touch || type || variable || distance;
}

void Vector(benchmark::State& state) {
  Setup& s = setup();
  CAIManager* ai = CAIManager::instance();
  unsigned frame = 1000000;
  uint32_t old = 0;
  for (auto _ : state) {
    ++frame;
    const uint32_t mask = ai->m_GlobalEvents;
    int fired = 0;
    for (Setup::Object& o : s.objects) {
      if (o.timer > 0) {
        if (--o.timer <= 0) o.events |= 0x80;
      } else {
        o.events &= ~0x80u;
      }
      if (o.e->getbCollisionResult())
        o.collisionCount = 0;
      else if (o.collisionCount < 60)
        ++o.collisionCount;
      const Setup::Description& d = s.descriptions[static_cast<size_t>(o.state)];
      for (int k = d.first; k <= d.last; ++k) {
        const Setup::State& row = s.states[static_cast<size_t>(k)];
        if (row.entity != o.entity || row.current != o.state) continue;
        if (!test(s, o, s.triggers[static_cast<size_t>(row.trigger)], mask, old, frame)) continue;
        ++fired;
      }
    }
    old = mask;
    benchmark::DoNotOptimize(fired);
  }
}

}  // namespace

BENCHMARK(Evolve)->Unit(benchmark::kMicrosecond);
BENCHMARK(Vector)->Unit(benchmark::kMicrosecond);
BENCH_GOAL("Evolve / Vector", bench::timeRatio("Evolve", "Vector"), bench::atMost(2));

// The tables and objects are built before any benchmark runs, so that no
// measured run (nor a profile of one) holds the set-up's first frame.
int main(int argc, char** argv) {
  if (!bench::initialize(&argc, argv)) return 1;
  setup();
  bench::run();
  return 0;
}
