// The movie-item build's entity chaser: its route and its crumb trail are
// singly linked lists of positions, newest at the head, bounded like the
// reference build's (100 sampled route points, 31 crumbs), the oldest entry
// reused once a list is full. A long chase keeps exactly the newest samples
// and allocates no more positions once full.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "EntityChaser.h"
#include "GameTimer.h"
#include "PathControl.h"
#include "SceneEntity.h"
#include "ZSList.h"
#include "ZVec3.h"
#include "eekernel.h"

namespace {

// A chaser whose lists the test reads, newest first.
class OpenChaser : public EntityChaser {
 public:
  static_assert(std::is_same<decltype(m_NewPoints), ZSList<ZVec3*>>::value, "the route is a singly linked list");
  static_assert(std::is_same<decltype(m_CrumbList), ZSList<ZVec3*>>::value, "the trail is a singly linked list");

  std::vector<ZVec3*> route() const { return itemsOf(m_NewPoints); }
  std::vector<ZVec3*> crumbs() const { return itemsOf(m_CrumbList); }

 private:
  static std::vector<ZVec3*> itemsOf(const ZSList<ZVec3*>& list) {
    std::vector<ZVec3*> items;
    ZSListIterator<ZVec3*> it(list);
    for (it.first(); !it.isDone(); it.next()) items.push_back(it.currentItem());
    return items;
  }
};

std::vector<ZVec3> valuesOf(const std::vector<ZVec3*>& items) {
  std::vector<ZVec3> values;
  for (const ZVec3* p : items) values.push_back(*p);
  return values;
}

std::vector<ZVec3*> sorted(std::vector<ZVec3*> items) {
  std::sort(items.begin(), items.end());
  return items;
}

class Late3Chaser : public testing::Test {
 protected:
  void SetUp() override {
    eeKernelResetForTest();
    testing::internal::CaptureStdout();  // the chaser's and the planner's lines
    m_timer = std::make_unique<GameTimer>(0);
    for (auto* e : {&m_self, &m_target}) {
      *e = std::make_unique<SceneEntity>();
      (*e)->setGlobal(true);
    }
    m_self->setPosition(ZVec3(0, 0, 0));
    m_target->setPosition(ZVec3(5000, 0, 0));
    m_chaser = new OpenChaser;
    m_self->setEntityChaser(m_chaser);  // the entity owns it
    m_chaser->setChaser(m_self.get());
    m_chaser->setChaseTarget(m_target.get());
    m_chaser->start();
  }
  void TearDown() override {
    m_self.reset();
    m_target.reset();
    m_timer.reset();
    testing::internal::GetCapturedStdout();
    eeKernelResetForTest();
  }
  // Update i (from 1) finds the chaser at (i, 0, 0) and the target at
  // (5000 + 2i, 0, 0): both move every update, so every fifth update
  // (i a multiple of 5) samples a new route point and a new crumb.
  void chaseTo(int last) {
    for (int i = m_updates + 1; i <= last; ++i) {
      m_self->setPosition(ZVec3(static_cast<float>(i), 0, 0));
      m_target->setPosition(ZVec3(5000.0f + 2.0f * i, 0, 0));
      m_chaser->update(*m_timer);
    }
    m_updates = last;
  }

  std::unique_ptr<GameTimer> m_timer;
  std::unique_ptr<SceneEntity> m_self, m_target;
  OpenChaser* m_chaser = nullptr;
  int m_updates = 0;
};

TEST_F(Late3Chaser, TheListsFillNewestFirstUpToTheirBounds) {
  // Where the chase began, then one sample every fifth update.
  struct Row {
    int updates;
    int routePoints, crumbs;
  };
  for (const Row& row : {Row{4, 1, 0}, Row{5, 2, 1}, Row{150, 31, 30}, Row{155, 32, 31}, Row{495, 100, 31},
                         Row{500, 100, 31}, Row{2000, 100, 31}}) {
    chaseTo(row.updates);
    EXPECT_EQ(m_chaser->routePointCount(), row.routePoints) << row.updates;
    EXPECT_EQ(m_chaser->crumbCount(), row.crumbs) << row.updates;
  }
  // After 2000 updates: the newest 100 route samples and 31 crumbs, in the
  // order they were taken, newest at the head.
  std::vector<ZVec3> route, crumbs;
  for (int k = 0; k < EntityChaser::kMaxRoutePoints; ++k) route.push_back(ZVec3(2000.0f - 5 * k, 0, 0));
  for (int k = 0; k < EntityChaser::kMaxCrumbs; ++k) crumbs.push_back(ZVec3(5000.0f + 2 * (2000.0f - 5 * k), 0, 0));
  EXPECT_EQ(valuesOf(m_chaser->route()), route);
  EXPECT_EQ(valuesOf(m_chaser->crumbs()), crumbs);
}

TEST_F(Late3Chaser, AFullListReusesItsOldestEntryAndTakesNoMore) {
  chaseTo(1000);
  ASSERT_EQ(m_chaser->routePointCount(), EntityChaser::kMaxRoutePoints);
  ASSERT_EQ(m_chaser->crumbCount(), EntityChaser::kMaxCrumbs);
  const std::vector<ZVec3*> route = m_chaser->route();
  const std::vector<ZVec3*> crumbs = m_chaser->crumbs();
  // The next sample takes the oldest entry's place at the head.
  chaseTo(1005);
  EXPECT_EQ(m_chaser->route().front(), route.back());
  EXPECT_EQ(*m_chaser->route().front(), ZVec3(1005, 0, 0));
  EXPECT_EQ(m_chaser->route()[1], route.front());
  EXPECT_EQ(m_chaser->crumbs().front(), crumbs.back());
  EXPECT_EQ(*m_chaser->crumbs().front(), ZVec3(7010, 0, 0));
  // A long chase goes on with the same positions, whatever it samples.
  chaseTo(6000);
  EXPECT_EQ(sorted(m_chaser->route()), sorted(route));
  EXPECT_EQ(sorted(m_chaser->crumbs()), sorted(crumbs));
  EXPECT_EQ(*m_chaser->route().back(), ZVec3(6000.0f - 5 * (EntityChaser::kMaxRoutePoints - 1), 0, 0));
}

TEST_F(Late3Chaser, StandingStillSamplesNothingNewAndTheReturnTakesTheRoute) {
  chaseTo(50);
  const int points = m_chaser->routePointCount();
  const int crumbs = m_chaser->crumbCount();
  // Neither moves: a sample equal to the newest entry is not taken again.
  for (int i = 0; i < 50; ++i) m_chaser->update(*m_timer);
  EXPECT_EQ(m_chaser->routePointCount(), points);
  EXPECT_EQ(m_chaser->crumbCount(), crumbs);
  // The return makes the route a path (the list ends empty) that the
  // control follows from the chaser's position; the end drops the trail.
  m_chaser->returnToPath();
  EXPECT_TRUE(m_chaser->isReturningToPath());
  EXPECT_EQ(m_chaser->routePointCount(), 0);
  PathControl* control = m_self->getPathControl();
  ASSERT_NE(control, nullptr);
  ASSERT_NE(control->getDynamicPath(), nullptr);
  m_chaser->endReturn();
  EXPECT_EQ(m_chaser->crumbCount(), 0);
  EXPECT_EQ(m_chaser->returnPathCount(), 0);
  EXPECT_FALSE(m_chaser->isReturningToPath());
}

}  // namespace
