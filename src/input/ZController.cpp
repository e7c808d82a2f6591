/*
 * Supplies the default state and the index-checked access that readers of a controller use. A
 * derived update() writes the counters, axes and exist flags directly, while readers go through
 * accessors that test the index first. The base never advances a counter: its update() only clears
 * the any-button flag, so a derived update() has to call it before decoding.
 */
#include "ZController.h"

#include "ZCore.h"

namespace {
bool validButton(int button) { return button >= 0 && button < ZController::MAX_BUTTONS; }
bool validAxis(int axis) { return axis >= 0 && axis < ZController::MAX_AXES; }
}  // namespace

ZController::ZController()
    : m_Number(0),
      m_bAttached(false),
      m_bSupported(false),
      m_Type(TYPE_UNKNOWNCONTROLLER),
      m_NumButtons(0),
      m_NumAxes(0),
      m_bAnyButtonPressed(false),
      m_ControllerStatus(0) {
  // The initialiser list leaves the arrays out. reset() fills the exist flags and
  // setExistsToFalse() the counters and axes, so both calls are needed.
  reset();
  setExistsToFalse();
}

ZController::~ZController() {}

void ZController::setRumble(float) {}

void ZController::setVibrationDelay(int) {}

int ZController::getVibrationDelay() { return 0; }

bool ZController::initialize(unsigned number) {
  m_Type = TYPE_UNKNOWNCONTROLLER;
  m_bSupported = true;
  // Virtual call: a derived override runs here, which is how ZControllerPS2 gets its name during
  // initialize().
  setNumber(number);
  return true;
}

bool ZController::setNumber(unsigned number) {
  m_Number = number;
  return true;
}

bool ZController::update() {
  m_bAnyButtonPressed = false;
  return true;
}

uint32_t ZController::getButton(e_button button) const {
  ZASSERT(validButton(button));
  // The range is tested again after the assertion, so a bad index reads as an unpressed button if
  // execution goes on.
  return validButton(button) ? m_ButtonCount[button] : 0;
}

void ZController::resetButton(e_button button) {
  ZASSERT(validButton(button));
  if (validButton(button)) m_ButtonCount[button] = 0;
}

float ZController::getAxisValue(e_axis axis) const {
  ZASSERT(validAxis(axis));
  return validAxis(axis) ? m_AxisValue[axis] : 0.5f;
}

bool ZController::buttonExists(e_button button) const { return validButton(button) && m_bExistButton[button]; }

bool ZController::axisExists(e_axis axis) const { return validAxis(axis) && m_bExistAxis[axis]; }

void ZController::reset() {
  for (bool& exists : m_bExistButton) exists = false;
  for (bool& exists : m_bExistAxis) exists = false;
}

void ZController::setExistsToFalse() {
  for (uint32_t& count : m_ButtonCount) count = 0;
  for (float& value : m_AxisValue) value = 0.5f;
}
