// The pad library stand-in: two ports of scripted pads.
//
// Each port keeps the pad plugged into it (its kind, its current mode, the
// frame it was plugged in), a command in progress (polls left in state 5,
// polls left with the request busy, the mode it will switch to), the held
// buttons and sticks, and what its actuators were told. The script is a list
// of events sorted by frame; every library call first applies the events
// whose frame is not after the current vertical-blank count, in order, then
// what the window posted since the last call (under the post lock, the only
// state another thread touches; the motor records are published under it
// for the window's rumble).
#include "eepad.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <vector>

#include "HostClock.h"
#include "HostFault.h"
#include "HostTrace.h"

namespace {

// One port and the pad in it. The default values are the state after a reset: eePadResetForTest
// assigns Port{} and relies on them for a closed, empty port with centred sticks.
struct Port {
  bool open = false;
  EePadKind kind = EePadKind::None;
  bool analogue = false;      // a DualShock's current mode
  // While the clock still reads this count, scePadGetState answers PAD_STATE_CONNECTED; once it
  // has moved on, PAD_STATE_STABLE.
  uint64_t plugFrame = 0;     // vertical-blank count when plugged in
  // Runs down before requestPolls does: scePadGetReqState leaves its own counter alone until this
  // one is 0.
  int busyPolls = 0;          // polls of scePadGetState left in state 5
  int requestPolls = 0;       // polls of scePadGetReqState left busy after that
  // -1 leaves the mode as it is, which is how an alignment command runs.
  int pendingMode = -1;       // main mode taking effect when the command ends
  uint16_t pressed = 0;       // EePadButton bits held down
  // Left stick first here; the report carries the right stick first, so scePadRead swaps the
  // pairs.
  uint8_t sticks[4] = {128, 128, 128, 128};  // left X, left Y, right X, right Y
  // 0xFF matches neither actuator number (0 or 1), so direct data reaches no motor until a table
  // is set.
  uint8_t align[kEePadActuatorBytes] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  uint8_t direct[kEePadActuatorBytes] = {};
  int directCount = 0;
};

enum class EventType : uint8_t { Plug, Buttons, Sticks };

// One script line. Only the fields that belong to its type are read; parseLine leaves the others
// zero.
struct Event {
  uint64_t frame;
  int port;
  EventType type;
  EePadKind kind;
  uint16_t pressed;
  uint8_t sticks[4];
};

bool g_initialised = false;
Port g_ports[kEePadPorts];
std::vector<Event> g_script;
// Index of the first event not yet applied. It only moves forward until a load or a reset sets it
// back to 0.
size_t g_nextEvent = 0;
uint64_t g_quitFrame = kEePadNoQuit;

// What the window posted and the library has not applied yet, and the motor
// records published for it; under g_postLock. g_posted is set with a post
// so that a call with nothing posted takes no lock.
struct Posted {
  bool plug = false;
  EePadKind kind = EePadKind::None;
  bool state = false;
  uint16_t pressed = 0;
  uint8_t sticks[4] = {};
};
std::mutex g_postLock;
std::atomic<bool> g_posted{false};
// One slot per port, with separate flags for plug and state, so a new post of one kind does not
// drop a waiting post of the other.
Posted g_posts[kEePadPorts];
EePadMotorState g_publishedMotors[kEePadPorts] = {};

// Derives both motor bytes from the table. The loop runs downwards so that the lowest matching
// entry wins: with align {0, 1, 0, 0xFF...} and direct {10, 200, 30, ...}, smallMotor is first 30,
// then 10, and largeMotor is 200. A motor that no entry names stays 0.
EePadMotorState motorState(const Port& p) {
  EePadMotorState state{};
  state.directCount = p.directCount;
  std::memcpy(state.direct, p.direct, sizeof state.direct);
  std::memcpy(state.align, p.align, sizeof state.align);
  for (int i = kEePadActuatorBytes - 1; i >= 0; --i) {
    if (p.align[i] == 0) state.smallMotor = p.direct[i];
    if (p.align[i] == 1) state.largeMotor = p.direct[i];
  }
  return state;
}

// Publishes the port's motor record after a call that changed it.
void publishMotors(const Port& p) {
  // The index comes from the address, so p must be an element of g_ports, not a copy.
  const int index = static_cast<int>(&p - g_ports);
  const EePadMotorState state = motorState(p);
  std::lock_guard<std::mutex> guard(g_postLock);
  g_publishedMotors[index] = state;
}

bool validPort(int port) { return port >= 0 && port < kEePadPorts; }

// The one path for script events, window posts and eePadPlug. It ends in publishMotors, which
// locks g_postLock, so no caller may hold that lock. The port's open flag is kept, so a pad can be
// swapped without reopening the port.
void plug(Port& p, EePadKind kind) {
  p.kind = kind;
  p.analogue = kind == EePadKind::DualShock;
  // The time at which the plug is applied, not the event's own frame: a plug scripted for frame 10
  // but first noticed at frame 15 reports connected during 15 and stable from 16.
  p.plugFrame = host::clockVBlankCount();
  p.busyPolls = 0;
  p.requestPolls = 0;
  p.pendingMode = -1;
  std::memset(p.align, 0xFF, sizeof p.align);
  std::memset(p.direct, 0, sizeof p.direct);
  p.directCount = 0;
  publishMotors(p);
}

void applyEvent(const Event& e) {
  Port& p = g_ports[e.port];
  switch (e.type) {
    case EventType::Plug:
      plug(p, e.kind);
      break;
    case EventType::Buttons:
      p.pressed = e.pressed;
      break;
    case EventType::Sticks:
      std::memcpy(p.sticks, e.sticks, sizeof p.sticks);
      break;
  }
}

// Copies the posts out under the lock and applies them after releasing it, because plug() takes
// the same non-recursive mutex through publishMotors.
void applyPosts() {
  if (!g_posted.load(std::memory_order_acquire)) return;
  Posted posts[kEePadPorts];
  {
    std::lock_guard<std::mutex> guard(g_postLock);
    for (int i = 0; i < kEePadPorts; ++i) {
      posts[i] = g_posts[i];
      g_posts[i] = Posted{};
    }
    // Cleared while the lock is held, so a post is either in the copy just taken or sets the flag
    // again afterwards. Relaxed order is enough, since the mutex guards the data.
    g_posted.store(false, std::memory_order_relaxed);
  }
  for (int i = 0; i < kEePadPorts; ++i) {
    Port& p = g_ports[i];
    if (posts[i].plug) plug(p, posts[i].kind);
    if (posts[i].state) {
      p.pressed = posts[i].pressed;
      std::memcpy(p.sticks, posts[i].sticks, sizeof p.sticks);
    }
  }
}

// Brings the pads up to the present frame. With events at frames 10, 20 and 20 and the clock at
// 20, all three are applied in list order, so the last one to touch a value decides it.
void applyDueEvents() {
  const uint64_t frame = host::clockVBlankCount();
  while (g_nextEvent < g_script.size() && g_script[g_nextEvent].frame <= frame) applyEvent(g_script[g_nextEvent++]);
  applyPosts();
}

// The port, with the script brought up to date; null for a port or slot out
// of range.
Port* port(int number, int slot) {
  // Comes before the range check, so a call with a bad port or slot still advances the script.
  applyDueEvents();
  if (!validPort(number) || slot != 0) return nullptr;
  return &g_ports[number];
}

// Accepts null, unlike isDualShock and busy below, which dereference p; callers therefore test
// this one first.
bool connected(const Port* p) { return p && p->open && p->kind != EePadKind::None; }
// Both kinds are the same switchable pad and differ only in the mode they start in.
bool isDualShock(const Port* p) { return p->kind == EePadKind::Digital || p->kind == EePadKind::DualShock; }
bool busy(const Port* p) { return p->busyPolls > 0 || p->requestPolls > 0; }

int identifier(const Port* p) {
  switch (p->kind) {
    case EePadKind::None: return 0;
    case EePadKind::Digital:
    case EePadKind::DualShock: return p->analogue ? PAD_ID_DUALSHOCK : PAD_ID_DIGITAL;
    case EePadKind::DigitalOnly: return PAD_ID_DIGITAL;
    case EePadKind::Other: return 5;
  }
  return 0;
}

// Loads both counters at once. Three polls of scePadGetState then answer executing, the next two
// of scePadGetReqState answer busy, and until both counters are 0 busy() makes the pad refuse
// another command.
void startCommand(Port* p, int mode) {
  p->busyPolls = kEePadCommandPolls;
  p->requestPolls = kEePadRequestPolls;
  p->pendingMode = mode;
}

void finishCommand(Port* p) {
  if (p->pendingMode >= 0) p->analogue = p->pendingMode == PAD_MAIN_MODE_ANALOGUE;
  p->pendingMode = -1;
}

// Each byte takes three characters, and each write overwrites the terminator of the one before.
// Six bytes need 17 characters and a terminator, so text must hold at least 18.
void formatBytes(const unsigned char* data, char* text) {
  for (int i = 0; i < kEePadActuatorBytes; ++i)
    std::snprintf(text + 3 * i, 4, i + 1 < kEePadActuatorBytes ? "%02x " : "%02x", data[i]);
}

// ---- script parsing ---------------------------------------------------------

struct Names {
  const char* name;
  uint16_t bit;
};
const Names kButtonNames[] = {
    {"L2", EE_PAD_L2},         {"R2", EE_PAD_R2},         {"L1", EE_PAD_L1},     {"R1", EE_PAD_R1},
    {"TRIANGLE", EE_PAD_TRIANGLE}, {"CIRCLE", EE_PAD_CIRCLE}, {"X", EE_PAD_X},   {"SQUARE", EE_PAD_SQUARE},
    {"SELECT", EE_PAD_SELECT}, {"L3", EE_PAD_L3},         {"R3", EE_PAD_R3},     {"START", EE_PAD_START},
    {"UP", EE_PAD_UP},         {"RIGHT", EE_PAD_RIGHT},   {"DOWN", EE_PAD_DOWN}, {"LEFT", EE_PAD_LEFT},
};

// Folds ASCII letters only, independent of the locale.
bool sameIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char ca = *a, cb = *b;
    if (ca >= 'a' && ca <= 'z') ca = static_cast<char>(ca - 'a' + 'A');
    if (cb >= 'a' && cb <= 'z') cb = static_cast<char>(cb - 'a' + 'A');
    if (ca != cb) return false;
  }
  // True only when both strings ended together, so "L" does not match "L1".
  return *a == *b;
}

// A whole decimal number no greater than max.
bool parseNumber(const std::string& token, uint64_t max, uint64_t* value) {
  // 20 digits is the length of the largest 64-bit value.
  if (token.empty() || token.size() > 20) return false;
  uint64_t v = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tests v * 10 + digit <= max without computing it, so nothing can overflow. With max 255,
    // "255" passes at its last digit (25 <= 250 / 10), while "256" fails (25 > 249 / 10 = 24).
    // Testing digit > max first keeps the unsigned subtraction from wrapping when max is below 9,
    // as for port numbers.
    if (digit > max || v > (max - digit) / 10) return false;
    v = v * 10 + digit;
  }
  *value = v;
  return true;
}

// Returns false so that a caller can report and leave in one statement.
bool fail(std::string* error, int line, const std::string& what) {
  if (error) *error = "input script line " + std::to_string(line) + ": " + what;
  return false;
}

// Parses one line. An event is appended only after the whole line has passed its checks; a blank
// or comment line succeeds and adds nothing.
bool parseLine(const std::string& text, int line, std::vector<Event>* events, uint64_t* quit, std::string* error) {
  // Without a '#', find gives npos and substr keeps the whole line. Splitting on white space also
  // drops the carriage return of a CRLF line.
  std::istringstream in(text.substr(0, text.find('#')));
  std::vector<std::string> tokens;
  for (std::string token; in >> token;) tokens.push_back(token);
  if (tokens.empty()) return true;
  // Recognised before the length check, because a quit line has two tokens where every other
  // command needs at least three.
  const bool quitLine = tokens.size() >= 2 && tokens[1] == "quit";
  if (tokens.size() < 3 && !quitLine)
    return fail(error, line, "expected \"<frame> <port> plug|buttons|sticks ...\" or \"<frame> quit\"");

  // Zeroed because the button loop ORs bits into e.pressed.
  Event e{};
  uint64_t value = 0;
  if (!parseNumber(tokens[0], UINT64_MAX, &value)) return fail(error, line, "bad frame number '" + tokens[0] + "'");
  e.frame = value;
  if (quitLine) {
    if (tokens.size() != 2) return fail(error, line, "quit takes no port and no values");
    // This value means "no quit", so it cannot also be a frame.
    if (value == kEePadNoQuit) return fail(error, line, "bad frame number '" + tokens[0] + "'");
    *quit = std::min(*quit, value);
    return true;
  }
  if (!parseNumber(tokens[1], kEePadPorts - 1, &value))
    return fail(error, line, "bad port '" + tokens[1] + "' (0 or 1)");
  e.port = static_cast<int>(value);

  const std::string& command = tokens[2];
  if (command == "plug") {
    if (tokens.size() != 4) return fail(error, line, "plug takes one kind (none, digital, dualshock, digitalonly, other)");
    e.type = EventType::Plug;
    if (!eePadKindFromName(tokens[3].c_str(), &e.kind)) return fail(error, line, "unknown pad kind '" + tokens[3] + "'");
  } else if (command == "buttons") {
    e.type = EventType::Buttons;
    // The names form the complete held set, not a change to it: "60 0 buttons X UP" gives 0x0040 |
    // 0x1000 = 0x1040, and a line with no names releases everything.
    for (size_t i = 3; i < tokens.size(); ++i) {
      const uint16_t bit = eePadButtonFromName(tokens[i].c_str());
      if (!bit) return fail(error, line, "unknown button '" + tokens[i] + "'");
      e.pressed = static_cast<uint16_t>(e.pressed | bit);
    }
  } else if (command == "sticks") {
    if (tokens.size() != 7) return fail(error, line, "sticks takes four values: lx ly rx ry (0 to 255)");
    e.type = EventType::Sticks;
    for (int i = 0; i < 4; ++i) {
      if (!parseNumber(tokens[3 + i], 255, &value))
        return fail(error, line, "bad stick value '" + tokens[3 + i] + "' (0 to 255)");
      e.sticks[i] = static_cast<uint8_t>(value);
    }
  } else {
    return fail(error, line, "unknown command '" + command + "' (plug, buttons or sticks)");
  }
  events->push_back(e);
  return true;
}

}  // namespace

// ---- the library's calls -------------------------------------------------

int scePadInit(int mode) {
  // Traced before any check, here and in the calls below, so that refused calls are recorded too.
  host::traceCall("scePadInit", "%d", mode);
  if (host::faultShouldFail("scePadInit")) return 0;
  g_initialised = true;
  return 1;
}

int scePadPortOpen(int portNumber, int slot, void* dmaBuffer) {
  host::traceCall("scePadPortOpen", "%d, %d", portNumber, slot);
  Port* p = port(portNumber, slot);
  // The buffer is only checked for null and alignment; its address is not kept, as reports go
  // straight to scePadRead's caller.
  if (!p || p->open || !g_initialised || !dmaBuffer || reinterpret_cast<uintptr_t>(dmaBuffer) % 64 != 0) return 0;
  // Asked after the argument checks, as in the calls below, so a fault is considered only for a
  // call that would otherwise succeed.
  if (host::faultShouldFail("scePadPortOpen")) return 0;
  p->open = true;
  return 1;
}

// Polling is what moves a command along: each call made during state 5 uses up one of its polls,
// whatever the clock reads.
int scePadGetState(int portNumber, int slot) {
  host::traceCall("scePadGetState", "%d, %d", portNumber, slot);
  Port* p = port(portNumber, slot);
  if (!connected(p)) return PAD_STATE_DISCONNECTED;
  if (p->busyPolls > 0) {
    // The last busy poll applies the new mode but still answers executing. With three polls, calls
    // 1 to 3 return 5 and the fourth returns the settled state.
    if (--p->busyPolls == 0) finishCommand(p);
    return PAD_STATE_EXECUTING;
  }
  return host::clockVBlankCount() <= p->plugFrame ? PAD_STATE_CONNECTED : PAD_STATE_STABLE;
}

// Counts down only after the executing phase is over, so scePadGetState has to be polled first;
// polling this call alone stays busy.
int scePadGetReqState(int portNumber, int slot) {
  host::traceCall("scePadGetReqState", "%d, %d", portNumber, slot);
  Port* p = port(portNumber, slot);
  if (!connected(p)) return PAD_REQUEST_COMPLETE;
  if (p->busyPolls > 0) return PAD_REQUEST_BUSY;
  if (p->requestPolls > 0) {
    --p->requestPolls;
    return PAD_REQUEST_BUSY;
  }
  return PAD_REQUEST_COMPLETE;
}

int scePadRead(int portNumber, int slot, unsigned char* data) {
  host::traceCall("scePadRead", "%d, %d", portNumber, slot);
  Port* p = port(portNumber, slot);
  if (!connected(p) || !data) return 0;
  if (host::faultShouldFail("scePadRead")) return 0;
  std::memset(data, 0, kEePadReportSize);
  const int id = identifier(p);
  const bool sticks = id != PAD_ID_DIGITAL;
  // Identifier 7 gives 0x73: three 16-bit words, one of buttons and two of sticks. A digital pad
  // gives 0x41, buttons alone.
  data[1] = static_cast<unsigned char>(id << 4 | (sticks ? 3 : 1));
  // Held buttons are set bits in the port but clear bits in the report. With only X held, 0x0040
  // becomes 0xFFBF, sent as 0xFF then 0xBF.
  const uint16_t bits = static_cast<uint16_t>(~p->pressed);
  data[2] = static_cast<unsigned char>(bits >> 8);
  data[3] = static_cast<unsigned char>(bits & 0xFF);
  if (sticks) {
    data[4] = p->sticks[2];
    data[5] = p->sticks[3];
    data[6] = p->sticks[0];
    data[7] = p->sticks[1];
  }
  return kEePadReportSize;
}

int scePadInfoMode(int portNumber, int slot, int term, int offset) {
  host::traceCall("scePadInfoMode", "%d, %d, %d, %d", portNumber, slot, term, offset);
  Port* p = port(portNumber, slot);
  if (!connected(p) || term != PAD_INFO_MODE_CURRENT_ID) return 0;
  return identifier(p);
}

int scePadInfoAct(int portNumber, int slot, int actuator, int term) {
  host::traceCall("scePadInfoAct", "%d, %d, %d, %d", portNumber, slot, actuator, term);
  Port* p = port(portNumber, slot);
  // Without a pad the count is 0, so the query for the number answers 0 and any actuator number
  // falls through to -1.
  const int count = connected(p) && isDualShock(p) ? 2 : 0;
  if (actuator == -1) return count;
  if (actuator < 0 || actuator >= count || term != PAD_INFO_ACT_SIZE) return -1;
  return 1;
}

int scePadSetMainMode(int portNumber, int slot, int mode, int lock) {
  host::traceCall("scePadSetMainMode", "%d, %d, %d, %d", portNumber, slot, mode, lock);
  Port* p = port(portNumber, slot);
  // connected() must stay first: it rejects the null pointer that the other two would dereference.
  if (!connected(p) || !isDualShock(p) || busy(p)) return 0;
  if (mode != PAD_MAIN_MODE_DIGITAL && mode != PAD_MAIN_MODE_ANALOGUE) return 0;
  if (host::faultShouldFail("scePadSetMainMode")) return 0;
  startCommand(p, mode);
  return 1;
}

int scePadSetActAlign(int portNumber, int slot, const unsigned char* data) {
  // Formatted before the port is looked up, so the trace shows the bytes even of a refused call; a
  // null pointer keeps the text "(null)".
  char bytes[3 * kEePadActuatorBytes + 1] = "(null)";
  if (data) formatBytes(data, bytes);
  host::traceCall("scePadSetActAlign", "%d, %d, %s", portNumber, slot, bytes);
  Port* p = port(portNumber, slot);
  if (!connected(p) || !isDualShock(p) || busy(p) || !data) return 0;
  if (host::faultShouldFail("scePadSetActAlign")) return 0;
  // The table counts from now on, not from the end of the command; the command started below only
  // keeps the pad busy, and its -1 leaves the mode alone.
  std::memcpy(p->align, data, sizeof p->align);
  publishMotors(*p);
  startCommand(p, -1);
  return 1;
}

int scePadSetActDirect(int portNumber, int slot, const unsigned char* data) {
  char bytes[3 * kEePadActuatorBytes + 1] = "(null)";
  if (data) formatBytes(data, bytes);
  host::traceCall("scePadSetActDirect", "%d, %d, %s", portNumber, slot, bytes);
  Port* p = port(portNumber, slot);
  // Unlike the alignment call, this needs neither an idle pad nor one with actuators. The bytes
  // are recorded in any case, but move a motor only where the table names it.
  if (!connected(p) || !data) return 0;
  if (host::faultShouldFail("scePadSetActDirect")) return 0;
  std::memcpy(p->direct, data, sizeof p->direct);
  ++p->directCount;
  publishMotors(*p);
  return 1;
}

// ---- the pads ----------------------------------------------------------------

uint16_t eePadButtonFromName(const char* name) {
  if (!name) return 0;
  for (const Names& n : kButtonNames)
    if (sameIgnoringCase(name, n.name)) return n.bit;
  return 0;
}

bool eePadKindFromName(const char* name, EePadKind* kind) {
  static const struct {
    const char* name;
    EePadKind kind;
  } kKinds[] = {{"none", EePadKind::None},
                {"digital", EePadKind::Digital},
                {"dualshock", EePadKind::DualShock},
                {"digitalonly", EePadKind::DigitalOnly},
                {"other", EePadKind::Other}};
  if (!name) return false;
  for (const auto& k : kKinds) {
    if (sameIgnoringCase(name, k.name)) {
      if (kind) *kind = k.kind;
      return true;
    }
  }
  return false;
}

void eePadPlug(int portNumber, EePadKind kind) {
  // Due events go first, so that an older script event cannot overwrite this change at the next
  // call. The setters below do the same.
  applyDueEvents();
  if (validPort(portNumber)) plug(g_ports[portNumber], kind);
}

EePadKind eePadPlugged(int portNumber) {
  applyDueEvents();
  return validPort(portNumber) ? g_ports[portNumber].kind : EePadKind::None;
}

void eePadSetButtons(int portNumber, uint16_t pressed) {
  applyDueEvents();
  if (validPort(portNumber)) g_ports[portNumber].pressed = pressed;
}

void eePadSetSticks(int portNumber, uint8_t leftX, uint8_t leftY, uint8_t rightX, uint8_t rightY) {
  applyDueEvents();
  if (!validPort(portNumber)) return;
  uint8_t* s = g_ports[portNumber].sticks;
  s[0] = leftX;
  s[1] = leftY;
  s[2] = rightX;
  s[3] = rightY;
}

bool eePadLoadScript(const char* text, std::string* error) {
  // Parsed into locals and swapped in at the end, so a bad line leaves the loaded script, its
  // position and its quit frame untouched.
  std::vector<Event> events;
  uint64_t quit = kEePadNoQuit;
  std::istringstream in(text ? text : "");
  int line = 0;
  for (std::string row; std::getline(in, row);) {
    ++line;
    if (!parseLine(row, line, &events, &quit, error)) return false;
  }
  // applyDueEvents stops at the first event still in the future, so the list must be in frame
  // order. A stable sort keeps lines of the same frame in their written order: of two buttons
  // lines for frame 30, the later one holds.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
  g_script.swap(events);
  g_nextEvent = 0;
  g_quitFrame = quit;
  return true;
}

bool eePadLoadScriptFile(const char* path, std::string* error) {
  std::string text;
  bool read = false;
  if (std::FILE* file = path ? std::fopen(path, "rb") : nullptr) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    // fread returns 0 both at the end of the file and on an error, and ferror tells them apart. An
    // empty file is therefore a valid script with no events.
    read = !std::ferror(file);
    std::fclose(file);
  }
  if (!read) {
    if (error) *error = std::string("input script ") + (path ? path : "(null)") + ": cannot be read";
    return false;
  }
  return eePadLoadScript(text.c_str(), error);
}

uint64_t eePadScriptQuitFrame() { return g_quitFrame; }

EePadMotorState eePadMotorState(int portNumber) {
  applyDueEvents();
  if (!validPort(portNumber)) return EePadMotorState{};
  return motorState(g_ports[portNumber]);
}

void eePadPostPlug(int portNumber, EePadKind kind) {
  if (!validPort(portNumber)) return;
  std::lock_guard<std::mutex> guard(g_postLock);
  Posted& post = g_posts[portNumber];
  post.plug = true;
  post.kind = kind;
  g_posted.store(true, std::memory_order_release);
}

// Posts the full held state, not a change. Only the latest post before the next library call
// survives, so a press and release posted between two calls is not seen.
void eePadPostState(int portNumber, uint16_t pressed, const uint8_t sticks[4]) {
  if (!validPort(portNumber) || !sticks) return;
  std::lock_guard<std::mutex> guard(g_postLock);
  Posted& post = g_posts[portNumber];
  post.state = true;
  post.pressed = pressed;
  std::memcpy(post.sticks, sticks, sizeof post.sticks);
  g_posted.store(true, std::memory_order_release);
}

// Reads the copy under the lock and leaves g_ports and the script alone, since those belong to the
// main thread.
EePadMotorState eePadMotorStatePublished(int portNumber) {
  if (!validPort(portNumber)) return EePadMotorState{};
  std::lock_guard<std::mutex> guard(g_postLock);
  return g_publishedMotors[portNumber];
}

void eePadResetForTest() {
  g_initialised = false;
  for (Port& p : g_ports) p = Port{};
  // Swapping with a temporary also frees the storage, which clear() need not do.
  std::vector<Event>().swap(g_script);
  g_nextEvent = 0;
  g_quitFrame = kEePadNoQuit;
  std::lock_guard<std::mutex> guard(g_postLock);
  for (int i = 0; i < kEePadPorts; ++i) {
    g_posts[i] = Posted{};
    // Built from the ports just reset, so the published table reads 0xFF (no actuator) rather than
    // zeros, which would name the small motor.
    g_publishedMotors[i] = motorState(g_ports[i]);
  }
  g_posted.store(false);
}
