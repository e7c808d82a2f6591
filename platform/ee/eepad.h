// The console's pad library, over scripted pads.
//
// Two ports (0 and 1), one slot each (slot 0; there is no multitap). A port
// is opened once with a 64-byte aligned DMA buffer after scePadInit; from
// then on the library reports the state of whatever pad is in the port.
//
// The pads themselves are driven by a script or directly by a test:
//   - which pad is plugged into each port (EePadKind), and when;
//   - which buttons are held and where the four stick axes stand.
// Script events are keyed to the vertical-blank count of the virtual clock
// (host::clockVBlankCount, "the frame"); every pad call first applies the
// events whose frame has come. The script format is documented in
// docs/input-script.md.
//
// The pad model:
//   - state (scePadGetState): 0 disconnected (or the port is not open);
//     2 connected, on the frame the pad was plugged in; 6 connected and
//     stable from the next frame on; 5 while a command runs. A command
//     (scePadSetMainMode, scePadSetActAlign) keeps the pad in state 5 for
//     kEePadCommandPolls polls of scePadGetState, then its request state
//     (scePadGetReqState) stays 2 (busy) for kEePadRequestPolls more polls,
//     then reads 0 (complete). So every wait for a pad ends after a bounded
//     number of polls, whatever the clock does.
//   - identifier (scePadInfoMode with PAD_INFO_MODE_CURRENT_ID): 4 digital,
//     7 DualShock in analogue mode. A DualShock in digital mode answers 4
//     until scePadSetMainMode(…, PAD_MAIN_MODE_ANALOGUE, lock) has run, then
//     7, like the real pad; one plugged in analogue mode answers 7 at once.
//   - reports (scePadRead, 32 bytes): byte 0 status (0), byte 1 high nibble
//     the identifier and low nibble the number of 16-bit words that follow,
//     bytes 2 and 3 the buttons (bit masks EePadButton of byte 2 × 256 +
//     byte 3, a pressed button's bit clear), bytes 4 to 7 right stick X,
//     right stick Y, left stick X, left stick Y (0 to 255, 128 centred;
//     0 in a digital report), the rest 0.
//   - actuators: a DualShock has two (0 the small motor, 1 the large motor),
//     each taking one byte of data; other pads have none. scePadSetActAlign
//     maps the bytes of the direct data onto the actuators (byte i drives the
//     actuator named by entry i of the table, 0xFF none); scePadSetActDirect
//     sends the direct data. The stand-in records both per port
//     (eePadMotorState), so tests read what the motors were told.
//
// Every call records itself in the host call trace ("scePadRead(0, 0)").
// Fault injection (host::faultArm) by call name: "scePadInit",
// "scePadPortOpen", "scePadSetMainMode", "scePadSetActAlign",
// "scePadSetActDirect" answer 0 (refused, nothing changes); "scePadRead"
// answers 0 (nothing read, the buffer untouched).
//
// Main thread only, like the game code that reads the pads, except the live
// input's posts and the published motor records (any thread: the window).
#pragma once
#include <cstdint>
#include <string>

// ---- the library's calls -------------------------------------------------

enum {
  PAD_STATE_DISCONNECTED = 0,
  PAD_STATE_CONNECTED = 2,
  PAD_STATE_EXECUTING = 5,   // a command is running
  PAD_STATE_STABLE = 6,
};

enum {
  PAD_REQUEST_COMPLETE = 0,
  PAD_REQUEST_FAILED = 1,
  PAD_REQUEST_BUSY = 2,
};

enum {
  PAD_ID_DIGITAL = 4,
  PAD_ID_DUALSHOCK = 7,
};

// Terms of scePadInfoMode and scePadInfoAct.
enum {
  PAD_INFO_MODE_CURRENT_ID = 1,  // the pad's identifier now
  PAD_INFO_ACT_SIZE = 3,         // data bytes an actuator takes
};

// Main modes of scePadSetMainMode; a lock of 3 keeps the mode (the pad's
// mode button no longer changes it).
enum {
  PAD_MAIN_MODE_DIGITAL = 0,
  PAD_MAIN_MODE_ANALOGUE = 1,
  PAD_MAIN_MODE_LOCK = 3,
};

constexpr int kEePadPorts = 2;
constexpr int kEePadReportSize = 32;
constexpr int kEePadDmaBufferSize = 256;
constexpr int kEePadActuatorBytes = 6;   // direct data and alignment table
constexpr int kEePadCommandPolls = 3;
constexpr int kEePadRequestPolls = 2;

// 1 (the mode is accepted and ignored).
int scePadInit(int mode);
// 1 when the port is opened; 0 for a port or slot out of range, a port
// already open, a null or unaligned DMA buffer, or before scePadInit.
int scePadPortOpen(int port, int slot, void* dmaBuffer);
int scePadGetState(int port, int slot);
int scePadGetReqState(int port, int slot);
// Copies the current 32-byte report to data and returns 32; 0 when no pad
// is connected (or the port is not open).
int scePadRead(int port, int slot, unsigned char* data);
// PAD_INFO_MODE_CURRENT_ID: the pad's identifier, 0 when none is connected.
// Other terms answer 0.
int scePadInfoMode(int port, int slot, int term, int offset);
// actuator -1: the number of actuators (0 without a pad). Otherwise, for
// term PAD_INFO_ACT_SIZE, the data size of that actuator; -1 for an
// actuator the pad does not have or another term.
int scePadInfoAct(int port, int slot, int actuator, int term);
// 1 when the command is accepted (a DualShock, either mode); 0 for a pad
// that has only one mode, no pad, or a mode other than 0 and 1. The new mode
// takes effect when the command has run (the pad leaves state 5).
int scePadSetMainMode(int port, int slot, int mode, int lock);
// Reads kEePadActuatorBytes bytes. 1 when accepted (a pad with actuators).
int scePadSetActAlign(int port, int slot, const unsigned char* data);
// Reads kEePadActuatorBytes bytes. 1 when sent (any connected pad).
int scePadSetActDirect(int port, int slot, const unsigned char* data);

// ---- the pads (tests and the host's input script) -------------------------

enum class EePadKind : uint8_t {
  None,         // nothing plugged in
  Digital,      // a DualShock in digital mode: identifier 4 until switched
  DualShock,    // a DualShock in analogue mode: identifier 7
  DigitalOnly,  // a pad with one digital mode and no actuators: identifier 4
  Other,        // a pad of a kind the game does not decode: identifier 5
};

// Button bits of the report's 16-bit value (set here = pressed).
enum EePadButton : uint16_t {
  EE_PAD_L2 = 0x0001,
  EE_PAD_R2 = 0x0002,
  EE_PAD_L1 = 0x0004,
  EE_PAD_R1 = 0x0008,
  EE_PAD_TRIANGLE = 0x0010,
  EE_PAD_CIRCLE = 0x0020,
  EE_PAD_X = 0x0040,
  EE_PAD_SQUARE = 0x0080,
  EE_PAD_SELECT = 0x0100,
  EE_PAD_L3 = 0x0200,
  EE_PAD_R3 = 0x0400,
  EE_PAD_START = 0x0800,
  EE_PAD_UP = 0x1000,
  EE_PAD_RIGHT = 0x2000,
  EE_PAD_DOWN = 0x4000,
  EE_PAD_LEFT = 0x8000,
};

// The button's bit for its script name ("X", "SQUARE", "L3", "START", ...;
// case is ignored), or 0.
uint16_t eePadButtonFromName(const char* name);
// The plug kind for its script name ("none", "digital", "dualshock",
// "digitalonly", "other"; case is ignored). False for an unknown name.
bool eePadKindFromName(const char* name, EePadKind* kind);

// Direct control, effective at once (later script events still apply when
// their frame comes). Ports outside 0..1 are ignored.
// Plugging a pad (or None) ends any command in progress and clears the
// port's actuator alignment; a DualShock starts in the mode of its kind.
// The held buttons and the sticks are not changed by plugging.
void eePadPlug(int port, EePadKind kind);
// What is plugged into the port now (after the script's due events); None
// for a port outside 0..1.
EePadKind eePadPlugged(int port);
// pressed: EePadButton bits of the buttons held down.
void eePadSetButtons(int port, uint16_t pressed);
void eePadSetSticks(int port, uint8_t leftX, uint8_t leftY, uint8_t rightX, uint8_t rightY);

// Loads an input script, replacing the one loaded before (the pads keep
// their present state; the new script's events apply as their frames come,
// those of frames already passed at the next pad call). On an error nothing
// changes and *error (when given) reads "input script line N: ..." (or
// "input script <path>: ..." for a file that cannot be read).
bool eePadLoadScript(const char* text, std::string* error);
bool eePadLoadScriptFile(const char* path, std::string* error);

// The script's quit frame: the earliest "<frame> quit" line of the script
// loaded last, kEePadNoQuit without one. The pad library only keeps it; the
// launcher arms it (host::setQuitFrame), so a test or a fuzz target that
// loads such a script is never ended by it.
constexpr uint64_t kEePadNoQuit = ~uint64_t{0};
uint64_t eePadScriptQuitFrame();

// Live input (the window's keyboard and game controllers), from any thread:
// kept under a lock and applied at the library's next call, after the
// script's events due by then: the plug first, then the held buttons and
// the sticks (left X, left Y, right X, right Y). A post replaces the port's
// post of the same kind not yet applied. Ports outside 0..1 are ignored.
void eePadPostPlug(int port, EePadKind kind);
void eePadPostState(int port, uint16_t pressed, const uint8_t sticks[4]);

// What the port's actuators were last told.
struct EePadMotorState {
  int directCount;                            // scePadSetActDirect calls accepted since plugging
  uint8_t direct[kEePadActuatorBytes];        // the last direct data
  uint8_t align[kEePadActuatorBytes];         // the alignment table (0xFF: no actuator)
  uint8_t smallMotor;                         // the small motor's byte after alignment
  uint8_t largeMotor;                         // the large motor's byte after alignment
};
EePadMotorState eePadMotorState(int port);
// The same record as the pad calls last left it, from any thread (the
// window's rumble), without applying anything: it may lag the script's due
// events until the next pad call.
EePadMotorState eePadMotorStatePublished(int port);

// Closes the ports, unplugs both pads, releases every button, centres the
// sticks, forgets the script and the motor records, and undoes scePadInit.
void eePadResetForTest();
