// Held no-wait calls of the SIF stand-in: the request is read and the reply
// written only when the call completes at a later status poll.
#include <gtest/gtest.h>

#include <cstring>

#include "eesif.h"
#include "iopserver.h"

namespace {

constexpr unsigned kServer = 0x7A001;
uint8_t g_seen[16];
int g_served = 0;

int echo(unsigned int, const uint8_t* request, int size, uint8_t* reply, int replySize) {
  ++g_served;
  std::memcpy(g_seen, request, size < 16 ? static_cast<size_t>(size) : 16);
  if (reply && replySize >= 4) std::memcpy(reply, request, 4);
  return 4;
}

class SifHold : public testing::Test {
 protected:
  void SetUp() override {
    eeSifResetHeldForTest();
    iopRegisterServer(kServer, "test.irx", echo);
    ASSERT_EQ(sceSifBindRpc(&client, kServer, 0), 0);
    g_served = 0;
  }
  void TearDown() override { eeSifResetHeldForTest(); }
  SifRpcClientData_t client{};
  alignas(64) uint8_t send[64] = {};
  alignas(64) uint8_t reply[64] = {};
};

TEST_F(SifHold, AHeldCallIsServedAtTheNthPollWithTheBytesOfThatMoment) {
  eeSifHoldCalls(kServer, 3);
  send[0] = 1;
  ASSERT_EQ(sceSifCallRpc(&client, 0, SIF_RPC_M_NOWAIT, send, 16, reply, 16, nullptr, nullptr), 0);
  EXPECT_EQ(eeSifHeldCount(), 1);
  // A second call while the first is in flight fails.
  EXPECT_LT(sceSifCallRpc(&client, 0, SIF_RPC_M_NOWAIT, send, 16, reply, 16, nullptr, nullptr), 0);
  send[0] = 9;  // the buffer reused in flight
  EXPECT_EQ(sceSifCheckStatRpc(&client), 1);
  EXPECT_EQ(sceSifCheckStatRpc(&client), 1);
  EXPECT_EQ(g_served, 0);
  EXPECT_EQ(reply[0], 0);
  EXPECT_EQ(sceSifCheckStatRpc(&client), 0);  // the third poll serves it
  EXPECT_EQ(g_served, 1);
  EXPECT_EQ(g_seen[0], 9);  // what the buffer held then: the reuse shows
  EXPECT_EQ(reply[0], 9);
  EXPECT_EQ(eeSifHeldCount(), 0);
}

TEST_F(SifHold, UntilReleasedAndWaitingCallsAreNotHeld) {
  eeSifHoldCalls(kServer, kSifHoldUntilReleased);
  ASSERT_EQ(sceSifCallRpc(&client, 0, SIF_RPC_M_NOWAIT, send, 16, reply, 16, nullptr, nullptr), 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(sceSifCheckStatRpc(&client), 1);
  EXPECT_EQ(eeSifReleaseHeld(kServer), 1);
  EXPECT_EQ(sceSifCheckStatRpc(&client), 0);
  EXPECT_EQ(g_served, 1);
  // A call that waits is served at once even while holding is on.
  ASSERT_EQ(sceSifCallRpc(&client, 0, 0, send, 16, reply, 16, nullptr, nullptr), 0);
  EXPECT_EQ(g_served, 2);
  eeSifHoldCalls(kServer, 0);
  ASSERT_EQ(sceSifCallRpc(&client, 0, SIF_RPC_M_NOWAIT, send, 16, reply, 16, nullptr, nullptr), 0);
  EXPECT_EQ(g_served, 3);
  EXPECT_EQ(sceSifCheckStatRpc(&client), 0);
}

}  // namespace
