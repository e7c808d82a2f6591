// HudState: everything the HUD keeps from one call to the next, as bytes
// that can be compared and put back.
//
// The HUD manager and its widgets, the loading screen and the fader live for
// the whole program; the game never rebuilds them, and its own resets (the
// HUD's Reset between levels, the loading screen's Finish, the fader's
// reset) leave most of their motion as it stands. A test or fuzz target that
// must run every case from the same HUD takes its state once and puts it
// back before each case, where rebuilding the HUD would cost milliseconds of
// model loading and text rendering.
//
// What a state holds:
//   - every member of every widget: places, springs, turns, scales,
//     activities, counts, texts and timers of the plates, buttons, counters,
//     the health figure, the holder, the logo halves, the timer, the awards,
//     the alarm, the overlay, the speech box (plate, text) and the manager;
//     the loading screen's text, ring, progress and bar, and its report time
//     and sound mark; the fader and its logo units;
//   - the values the widgets share by class: the speech box's size and
//     place, its plate's lagging size and outline, the shared tuning values;
//   - the kit state the widgets own or change: each widget clump's frame
//     matrix, world, material colours and textures and (for a clump that
//     plays a morph animation) its atomics' morph weights; the order of the
//     clumps of the HUD's world (scene 2), which is the order they are drawn
//     in, and that world's ambient light (the alarm tints it); the render
//     states and the driver's render states; the 2-D toolkit's layer depth
//     and transformation, scene 1's brush colours and width; the fonts'
//     scales; the text renderers' texts.
// Pointers to objects that live as long as the HUD (models, renderers,
// paths, animations) are kept as they are: put back, each must still be the
// object it was.
//
// Putting back a text renderer whose text changed renders its face again
// (as the widget does when its text changes), so the face shows the text it
// had; the render states and 2-D state are put back after that.
//
// Any state can be taken and compared; some cannot be put back (restore()
// stops the program with a message): one with a model in the holder, an
// outline of the speech plate (its Reset leaves none), a loading picture
// being drawn, or a 2-D transformation other than the identity; nor can a
// state be put back once a widget's model or renderer is no longer the
// object taken. The holder's model is noted only as present, since each
// model put in it is a new clone. Not held: the brush's texture
// coordinates (the kit offers no reading of them; every textured fill of the
// HUD sets them first) and the brush's texture, which every user of the
// brush sets back to none and restore() sets to none.
//
// The state is taken in the HUD's class layouts: a member added to a widget
// must be added here too (a size check in HudState.cpp fails until it is).
//
// Main thread only, outside the render passes, with the HUD, the loading
// screen and the fader made.
#pragma once
#include <string>

class HudState {
 public:
  // The state of the live HUD, loading screen and fader.
  static HudState take();
  // Puts the live HUD, loading screen and fader back into this state.
  void restore() const;

  const std::string& bytes() const { return m_bytes; }
  bool operator==(const HudState& other) const { return m_bytes == other.m_bytes; }
  bool operator!=(const HudState& other) const { return m_bytes != other.m_bytes; }

 private:
  // The visits of each class (HudState.cpp); friends of the HUD's classes
  // through HudState.
  struct Visit;

  std::string m_bytes;
};
