/*
 * Turns the pad library's raw reports into the hold counters and axis values of the base class.
 * initialize() opens the port and attaches a pad that is already there; after that update() does
 * all the work, in a fixed order: wait, check the connection, run the vibration countdown, attach
 * if needed, read, decode. The layout chosen by switchLayout() decides how many table entries
 * decodeButtons() visits. Motor bytes are kept in m_MotorData so that later calls can tell whether
 * anything is still running.
 */
#include "ZControllerPS2.h"

#include <climits>

#include "QuimblesApplicationSettings.h"
#include "ZCore.h"
#include "ZInputManager.h"
#include "ZStdLib.h"
#include "eepad.h"

namespace {

const int kSlot = 0;

// The report's kinds (high nibble of byte 1).
const int kReportDigital = 4;
const int kReportDualShock = 7;

struct ButtonBit {
  uint16_t mask;
  e_button button;
};

// Bits of the report's button value (byte 2 × 256 + byte 3); a clear bit is
// a pressed button. The digital layout decodes the first 14.
const ButtonBit kButtonBits[] = {
    {0x1000, BUTTON_UP},         {0x4000, BUTTON_DOWN},         {0x8000, BUTTON_LEFT},
    {0x2000, BUTTON_RIGHT},      {0x0040, BUTTON_PS2_X},        {0x0080, BUTTON_PS2_SQUARE},
    {0x0010, BUTTON_PS2_TRIANGLE}, {0x0020, BUTTON_PS2_CIRCLE}, {0x0800, BUTTON_START},
    {0x0100, BUTTON_SELECT},     {0x0004, BUTTON_PS2_L1},       {0x0001, BUTTON_PS2_L2},
    {0x0008, BUTTON_PS2_R1},     {0x0002, BUTTON_PS2_R2},       {0x0200, BUTTON_PS2_STICK1},
    {0x0400, BUTTON_PS2_STICK2},
};

// Both button counts are taken from the start of kButtonBits, so the two stick presses must stay
// last in the table: the digital layout stops just before them.
const unsigned kDigitalButtons = 14;
const unsigned kDualShockButtons = 16;
const unsigned kDualShockAxes = 4;

// The whole part of 255 × level, for any level: values beyond the range of
// int are held at its ends (and a NaN reads 0) instead of overflowing.
int rumbleLevel(float level) {
  // A level of 0.5 gives 127.5 and so 127. The upper bound is written as 2147483648.0f because
  // INT_MAX has no exact float value; converting a float outside the range of int would be
  // undefined.
  const float scaled = 255.0f * level;
  if (!(scaled == scaled)) return 0;
  if (scaled >= 2147483648.0f) return INT_MAX;
  if (scaled < -2147483648.0f) return INT_MIN;
  return static_cast<int>(scaled);
}

}  // namespace

ZControllerPS2::ZControllerPS2() : m_MotorCount(0), m_VibrationDelay(0) {
  zmemset(m_Data, 0, sizeof m_Data);
  zmemset(m_MotorData, 0, sizeof m_MotorData);
  // -1 marks an actuator whose size has not been asked for.
  for (int8_t& size : m_MotorDataSize) size = -1;
}

ZControllerPS2::~ZControllerPS2() {}

bool ZControllerPS2::setNumber(unsigned number) {
  ZController::setNumber(number);
  char name[32];
  zsprintf(name, "PS Pad %d", static_cast<int>(number));
  m_Name = name;
  return true;
}

// Called after a mode change, so that the actuator queries which follow see the finished request,
// and at the start of each update before the state is judged.
void ZControllerPS2::waitForPad() {
  while (scePadGetState(port(), kSlot) == PAD_STATE_EXECUTING) {
  }
  while (scePadGetReqState(port(), kSlot) == PAD_REQUEST_BUSY) {
  }
}

void ZControllerPS2::setupActuators() {
  scePadSetMainMode(port(), kSlot, PAD_MAIN_MODE_ANALOGUE, PAD_MAIN_MODE_LOCK);
  waitForPad();
  // A negative answer is an error, not a number of actuators; more than
  // the table holds are not addressed.
  const int count = scePadInfoAct(port(), kSlot, -1, 0);
  m_MotorCount = count < 0 ? 0 : count > 8 ? 8 : count;

  unsigned char align[8];
  // Entries left at 0xFF map no actuator. With two actuators the table becomes 0, 1, 0xFF and so
  // on, so byte i of m_MotorData drives actuator i.
  zmemset(align, 0xFF, sizeof align);
  for (int8_t& size : m_MotorDataSize) size = -1;
  if (m_MotorCount != 0) {
    for (int i = 0; i < m_MotorCount; ++i) {
      align[i] = static_cast<unsigned char>(i);
      m_MotorDataSize[i] = static_cast<int8_t>(scePadInfoAct(port(), kSlot, i, PAD_INFO_ACT_SIZE));
    }
    scePadSetActAlign(port(), kSlot, align);
  }
}

bool ZControllerPS2::initialize(unsigned number) {
  // Has to come first: it stores the number that port() hands to every pad library call below.
  ZController::initialize(number);
  m_MotorCount = 0;
  ZASSERT(number < ZInputManager::numMaxControllers());
  // The number also indexes PadDMABuffers, so one out of range must be turned away before the port
  // is opened.
  if (number >= ZInputManager::numMaxControllers()) return false;

  if (scePadPortOpen(port(), kSlot, PadDMABuffers[number]) != 1) return false;

  waitForPad();
  if (scePadGetState(port(), kSlot) == PAD_STATE_DISCONNECTED) {
    m_bAttached = false;
    return false;
  }
  m_bAttached = true;
  if (scePadInfoMode(port(), kSlot, PAD_INFO_MODE_CURRENT_ID, 0) == PAD_ID_DIGITAL) setupActuators();
  update();
  return true;
}

void ZControllerPS2::switchLayout(e_type type) {
  // Clearing comes before the new flags are set. Without it, a stick button held during a change
  // to the digital layout would keep its old count, since that layout never decodes it.
  reset();
  setExistsToFalse();
  m_Type = type;
  m_NumButtons = type == TYPE_PS2_DUALSHOCK ? kDualShockButtons : kDigitalButtons;
  m_NumAxes = type == TYPE_PS2_DUALSHOCK ? kDualShockAxes : 0;
  for (unsigned i = 0; i < m_NumButtons; ++i) m_bExistButton[kButtonBits[i].button] = true;
  for (unsigned i = 0; i < m_NumAxes; ++i) m_bExistAxis[i] = true;
}

void ZControllerPS2::decodeButtons() {
  // Pressed bits are clear. Bytes 0xEF and 0xFF give 0xEFFF, where only 0x1000 is missing, so
  // BUTTON_UP counts up and the other decoded buttons go to 0.
  const unsigned bits = static_cast<unsigned>(m_Data[2]) * 256 + m_Data[3];
  for (unsigned i = 0; i < m_NumButtons; ++i) {
    uint32_t& count = m_ButtonCount[kButtonBits[i].button];
    if (bits & kButtonBits[i].mask) {
      count = 0;
    } else {
      ++count;
      m_bAnyButtonPressed = true;
    }
  }
}

bool ZControllerPS2::update() {
  ZController::update();
  waitForPad();
  const int state = scePadGetState(port(), kSlot);

  if (state == PAD_STATE_DISCONNECTED) {
    for (int b = BUTTON_PS2_X; b <= BUTTON_PS2_STICK2; ++b) m_ButtonCount[b] = 0;
    for (int b = BUTTON_UP; b <= BUTTON_SELECT; ++b) m_ButtonCount[b] = 0;
    for (int a = AXIS_X1; a <= AXIS_Y2; ++a) m_AxisValue[a] = 0.5f;
    m_bAnyButtonPressed = false;
    m_bAttached = false;
    return false;
  }

  // A delay of 3 becomes 2 on the next update and 1 on the one after, which stops the motors. The
  // countdown stands still while the pad is unplugged, because that branch has already returned.
  if (m_VibrationDelay > 0) --m_VibrationDelay;
  if (m_VibrationDelay == 1 && m_MotorData[1] != 0) setRumble(0.0f);

  // Any other state detaches the pad but leaves counters and axes alone; the next usable state
  // then passes through the attach step below again.
  if (state != PAD_STATE_CONNECTED && state != PAD_STATE_STABLE) {
    m_bAttached = false;
    return false;
  }

  if (!m_bAttached) {
    if (scePadInfoMode(port(), kSlot, PAD_INFO_MODE_CURRENT_ID, 0) == PAD_ID_DIGITAL) setupActuators();
    m_bAttached = true;
  }
  // A read of 0 brings no report, so the counters and axes keep their previous values.
  if (scePadRead(port(), kSlot, m_Data) == 0) return true;

  // Only the high nibble selects the layout: 0x41 gives 4 and 0x73 gives 7. An unsupported report
  // leaves m_Type as it was, so a return to the former layout does not clear the counters.
  switch (m_Data[1] >> 4) {
    case kReportDigital:
      if (m_Type != TYPE_PS2_DIGITAL) switchLayout(TYPE_PS2_DIGITAL);
      m_bSupported = true;
      decodeButtons();
      break;
    case kReportDualShock:
      if (m_Type != TYPE_PS2_DUALSHOCK) switchLayout(TYPE_PS2_DUALSHOCK);
      m_bSupported = true;
      decodeButtons();
      // Bytes 0 to 255 map onto 0.0 to 1.0; 128 gives about 0.502, so readers should not compare a
      // resting stick with exactly 0.5. The right stick's bytes come before the left's in the
      // report.
      m_AxisValue[AXIS_X1] = m_Data[6] / 255.0f;
      m_AxisValue[AXIS_Y1] = m_Data[7] / 255.0f;
      m_AxisValue[AXIS_X2] = m_Data[4] / 255.0f;
      m_AxisValue[AXIS_Y2] = m_Data[5] / 255.0f;
      break;
    default:
      m_bSupported = false;
      break;
  }
  return true;
}

void ZControllerPS2::setRumble(float level) {
  if (m_MotorCount == 0) return;
  if (!QuimblesApplicationSettings::instance()->getControllerVibration()) {
    // The setting is off: only motors still running from before are stopped.
    if (m_MotorData[0] == 0 && m_MotorData[1] == 0) return;
    level = 0.0f;
  }
  const int whole = rumbleLevel(level);
  // Level 1.0 gives 255 and runs both motors; 0.5 gives 127 and runs only the large one. Level 0
  // clears both bytes, which is what lets the check above return early once the motors have
  // stopped.
  m_MotorData[1] = static_cast<unsigned char>(whole & 0xFF);
  m_MotorData[0] = whole >= 251 ? 1 : 0;
  scePadSetActDirect(port(), kSlot, m_MotorData);
}

void ZControllerPS2::setVibrationDelay(int updates) { m_VibrationDelay = updates; }

int ZControllerPS2::getVibrationDelay() { return m_VibrationDelay; }
