// The movie-item build's distance keeping of the follow camera.
#include <cmath>

#include "StandardCamera.h"

namespace {

// Share of the near bound's shortfall by which the altitude rises when the
// subject comes too close.
constexpr float kLiftFactor = 0.3f;
// The corrections aim just inside the bound they enforce.
constexpr float kNearMargin = 1.01f;
constexpr float kFarMargin = 0.99f;
// The jump past the bound (beyond view_coll_bound) that one step clips.
constexpr float kJumpSlack = 5.0f;
// Height errors within this are left alone.
constexpr float kAltitudeDeadBand = 0.1f;
// The height correction's share of the position correction.
constexpr float kVerticalShare = 0.2f;

}  // namespace

void StandardCamera::KeepDistance2() {
  if (!m_pSubject) return;
  const ZVec3 subject = m_pSubject->getPosition();
  const float nearBound = m_NearBound;
  const float farBound = m_FarBound;
  const float b = view_coll_bound;

  const SubjectOffset offset = subjectOffset();
  ZVec3 d = offset.direction;
  const float h = offset.horizontal;
  const float altitudeError = offset.altitudeError;
  ZVec3 correction(0.0f, 0.0f, 0.0f);
  bool setVelocity = false;
  bool correct = false;

  m_Near2Bound = nearBound + 0.25f * (farBound - nearBound);
  m_Far2Bound = nearBound + 0.75f * (farBound - nearBound);

  if (h < nearBound) {
    // Too close: the camera rises (never sinks here) and backs away.
    const float lift = m_defaultAltitude + kLiftFactor * (nearBound - h);
    if (m_currentAltitude < lift) m_currentAltitude = lift;
    if (m_CameraMode != kUserMode && altitudeError < m_currentAltitude) {
      float k = h - kNearMargin * nearBound;
      if (k < -(kJumpSlack + b)) k = -b;
      d *= k;
      setVelocity = true;
    }
  } else if (h > farBound) {
    float k = h - kFarMargin * farBound;
    if (k > kJumpSlack + b && offset.moved < kJumpSlack + b) k = b;
    d *= k;
    setVelocity = true;
  } else if (m_CameraMode != kUserMode && (h < m_Near2Bound || h > m_Far2Bound)) {
    // Drawn to the inner band, behind the subject at the current altitude.
    const float band = h < m_Near2Bound ? m_Near2Bound : m_Far2Bound;
    ZVec3 target = subject + d * -band;
    target.y = subject.y + m_currentAltitude;
    correction = target - m_Position;
    correct = true;
  }
  if (setVelocity) {
    m_Vel.x = d.x;
    m_Vel.z = d.z;
  }
  const float vertical = altitudeError + m_currentAltitude;
  if (std::fabs(vertical) > kAltitudeDeadBand) {
    correction.y = vertical;
    correct = true;
  }
  if (correct) {
    correction *= AccelerationKoeffValue;
    correction.y *= kVerticalShare;
    m_Vel += correction;
  }
  dampAndMove();
}
