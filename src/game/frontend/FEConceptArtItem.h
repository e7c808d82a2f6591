// FEConceptArtItem: the extras menu's "CONCEPT ART" entry of the concept-art
// build (QUIMBLES_VARIANT_LATE2): a picture-pad item (FEMenuPaddedItem)
// that answers X the way the trailer item does, by covering the screen and
// uncovering it again; no picture is shown in between yet (m_iCurImageID is
// set up for that and not read).
//
// While the item is selected and its fade value is 50 or more, X (bit
// 0x100) while idle plays sound 3 and starts the full-screen fader (style
// 0) towards black at 3 an update; every such Step then runs one frame of
// showArt:
//   fading to black (1)   once the cover is full (activity 100), fades
//                         back at -3 an update;
//   fading back (-1)      idle again once the cover has cleared (0 or less).
// A press during either fade is not taken. Step never chooses the item: it
// answers 0. Drawing is the padded item's.
//
// Main thread only.
#pragma once
#include "FEMenuPaddedItem.h"

class FEConceptArtItem : public FEMenuPaddedItem {
 public:
  // The padded item; idle, no picture.
  FEConceptArtItem();
  ~FEConceptArtItem() override;

  // The padded item's drawing.
  void Render() override;
  // See above; always 0.
  int Step(int& word) override;
  // One frame of the fade (see above).
  void showArt();

  int get_iArtPlayFadeDir() const { return m_iArtPlayFadeDir; }
  int get_iCurImageID() const { return m_iCurImageID; }

 private:
  int m_iArtPlayFadeDir;
  int m_iCurImageID;
};
