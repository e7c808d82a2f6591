// The remote sound library over the SIF (see eesdremote.h).
#include "eesdremote.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "HostTrace.h"
#include "eesif.h"
#include "iopsdrdrv.h"

namespace {

SifRpcClientData_t g_client = {};

// The arguments each command takes (the block transfer's depend on its mode).
int argumentsOf(int command, int mode) {
  switch (static_cast<uint32_t>(command)) {
    case kSdrSetParam: return 2;
    case kSdrVoiceTrans: return 5;
    case kSdrBlockTransStatus: return 2;
    case kSdrBlockTrans: return static_cast<uint32_t>(mode) == kSdrModeStop ? 2 : 5;
    default: return 0;
  }
}

}  // namespace

int sceSdRemoteInit() {
  host::traceCall("sceSdRemoteInit");
  // Clears any earlier binding first: sceSifBindRpc can fail before it touches the record, and a
  // null server is what makes sceSdRemote refuse.
  std::memset(&g_client, 0, sizeof g_client);
  return sceSifBindRpc(&g_client, kSdrDrvServerId, 0) < 0 ? -1 : 0;
}

int sceSdRemote(int arg, int command, ...) {
  (void)arg;
  // Both buffers are 64-byte aligned because sceSifCallRpc refuses others.
  alignas(64) uint8_t request[kSdrRequestBytes] = {};
  alignas(64) uint8_t reply[kSdrReplyBytes] = {};
  uint32_t words[5] = {};
  va_list args;
  va_start(args, command);
  int count = 0;
  // Mode 0 only tests whether the command is known. Every known command takes at least two words,
  // so these can be read before the mode, words[1], settles the count. A stop block transfer then
  // reads 2 words, not 5; reading arguments the caller never passed would be undefined.
  if (argumentsOf(command, 0) != 0) {
    words[0] = static_cast<uint32_t>(va_arg(args, int));
    words[1] = static_cast<uint32_t>(va_arg(args, int));
    count = argumentsOf(command, static_cast<int>(words[1]));
    for (int i = 2; i < count; ++i) words[i] = static_cast<uint32_t>(va_arg(args, int));
  }
  va_end(args);
  host::traceCall("sceSdRemote", "0x%x, 0x%x, 0x%x", static_cast<unsigned>(command), words[0], words[1]);
  if (count == 0 || !g_client.server) return -1;
  // Words travel low byte first: 0x13 becomes 13 00 00 00. Unused words go out as zero.
  for (int i = 0; i < 5; ++i)
    for (int b = 0; b < 4; ++b) request[4 * i + b] = static_cast<uint8_t>(words[i] >> (8 * b));
  if (sceSifCallRpc(&g_client, static_cast<unsigned>(command), 0, request, kSdrRequestBytes, reply, kSdrReplyBytes,
                    nullptr, nullptr) < 0)
    return -1;
  return static_cast<int>(static_cast<uint32_t>(reply[0]) | static_cast<uint32_t>(reply[1]) << 8 |
                          static_cast<uint32_t>(reply[2]) << 16 | static_cast<uint32_t>(reply[3]) << 24);
}
