/*
 * Holds the frame's step order as a table and walks it, passing each entry to the virtual runStep,
 * so the sequence stays apart from the conditions a subclass puts on its steps. A false answer
 * stops the walk at once, and the steps after it are not run in that frame.
 */
#include "QuimblesFrameSteps.h"

// Keep this in the same order as the enum: QuimblesGame::runStep skips paused steps by comparing
// enum values between HUDUpdate and StartButtonPause, so an entry moved only here would be skipped
// or run wrongly.
const eFrameStep kInGameFrame[] = {
    eFrameStep::StoreFrameRate,   eFrameStep::InputUpdate,       eFrameStep::PauseChecks,
#if defined(QUIMBLES_VARIANT_EARLY)
    eFrameStep::CheckInteractStatus,
#endif
    eFrameStep::RumbleOff,        eFrameStep::DebugMenuStep,     eFrameStep::EndGameFadeOut,
    eFrameStep::FadedOut,         eFrameStep::PauseMenu,         eFrameStep::HUDUpdate,
    eFrameStep::LevelResetUpdated, eFrameStep::DoFade,           eFrameStep::AIEvolveFadeOut,
    eFrameStep::LevelEvolveCollision, eFrameStep::AIEvolve,      eFrameStep::CameraUpdate,
    eFrameStep::LevelEvolve,      eFrameStep::StartButtonPause,
#if defined(QUIMBLES_VARIANT_OLD)
    eFrameStep::CheckInteractStatus,
#endif
    eFrameStep::BeginRenderUpdate,
    eFrameStep::RenderEntireWorld, eFrameStep::LevelTempRender,  eFrameStep::EndRenderUpdate,
    eFrameStep::ParallelRender,   eFrameStep::Render2d,          eFrameStep::DoRender,
    eFrameStep::GameSoundFrame,   eFrameStep::ClockTick,
};
// Taken from the array itself, so it follows the entries that the build variant adds.
const int kInGameFrameSteps = static_cast<int>(sizeof kInGameFrame / sizeof kInGameFrame[0]);

const char* frameStepName(eFrameStep step) {
  switch (step) {
    case eFrameStep::StoreFrameRate: return "StoreFrameRate";
    case eFrameStep::InputUpdate: return "InputUpdate";
    case eFrameStep::PauseChecks: return "PauseChecks";
    case eFrameStep::RumbleOff: return "RumbleOff";
    case eFrameStep::DebugMenuStep: return "DebugMenuStep";
    case eFrameStep::EndGameFadeOut: return "EndGameFadeOut";
    case eFrameStep::FadedOut: return "FadedOut";
    case eFrameStep::PauseMenu: return "PauseMenu";
    case eFrameStep::HUDUpdate: return "HUDUpdate";
    case eFrameStep::LevelResetUpdated: return "LevelResetUpdated";
    case eFrameStep::DoFade: return "DoFade";
    case eFrameStep::AIEvolveFadeOut: return "AIEvolveFadeOut";
    case eFrameStep::LevelEvolveCollision: return "LevelEvolveCollision";
    case eFrameStep::AIEvolve: return "AIEvolve";
    case eFrameStep::CameraUpdate: return "CameraUpdate";
    case eFrameStep::LevelEvolve: return "LevelEvolve";
    case eFrameStep::StartButtonPause: return "StartButtonPause";
#if defined(QUIMBLES_OLDER)
    case eFrameStep::CheckInteractStatus: return "CheckInteractStatus";
#endif
    case eFrameStep::BeginRenderUpdate: return "BeginRenderUpdate";
    case eFrameStep::RenderEntireWorld: return "RenderEntireWorld";
    case eFrameStep::LevelTempRender: return "LevelTempRender";
    case eFrameStep::EndRenderUpdate: return "EndRenderUpdate";
    case eFrameStep::ParallelRender: return "ParallelRender";
    case eFrameStep::Render2d: return "Render2d";
    case eFrameStep::DoRender: return "DoRender";
    case eFrameStep::GameSoundFrame: return "GameSoundFrame";
    case eFrameStep::ClockTick: return "ClockTick";
  }
  // Reached only by a value that matches no case above.
  return "?";
}

InGameFrame::~InGameFrame() {}

bool InGameFrame::run() {
  for (int i = 0; i < kInGameFrameSteps; ++i) {
    if (!runStep(kInGameFrame[i])) return false;
  }
  return true;
}

// The stretch is found by position in the table: LevelResetUpdated to StartButtonPause runs eight
// steps. If `first` is not in the table, nothing runs and the answer is still true; if `last`
// stands before `first`, the walk goes on to the table's end.
bool InGameFrame::run(eFrameStep first, eFrameStep last) {
  bool inside = false;
  for (int i = 0; i < kInGameFrameSteps; ++i) {
    const eFrameStep step = kInGameFrame[i];
    if (step == first) inside = true;
    if (!inside) continue;
    if (!runStep(step)) return false;
    // Tested after the step has run, so `last` is included and equal bounds run one step.
    if (step == last) break;
  }
  return true;
}
