// The card watch, shared by the profiles screen and the save screen: the
// poll, and the dialog each card state is shown in.
//
// The poll: // the state of the card in a port, asking in this order and stopping at the
// first query that fails: present (else 1, no card), formatted (else 2),
// of this console's type (else 3, wrong type); 0 when usable. Each query
// waits for the card's answer.
//
// Main thread only.
#pragma once

class FEDialog;

namespace fecard {

enum eCardState { kUsable = 0, kNoCard = 1, kNotFormatted = 2, kWrongType = 3 };

int poll(unsigned port);

// The card port the front end uses ("MEMORY CARD SLOT 1").
constexpr unsigned kPort = 0;

// A new card-state dialog on the dialog background, shown and taking the
// pad: its text, then the answers `first` and `second` (null for none), whose
// ids are written to buttons[0] and buttons[1] (0 for one not given).
FEDialog* newDialog(const char* text, const char* first, const char* second, int* buttons);

}  // namespace fecard
