// ZInputManager: the game's input devices.
//
// The single manager starts the pad library (the remote-call layer, the pad
// module on the IOP, the library itself) and owns one controller per pad
// port, port 0 first. The frame loops call update() once per frame; the game
// reads the controllers through getController. Keyboard and mouse do not
// exist on this console.
//
// Main thread only.
#pragma once
#include "IopModule.h"

#include "ZArray.h"

class ZController;

// The pad library's DMA buffers, one per port, filled by the library.
extern unsigned char PadDMABuffers[2][256];

class ZInputManager {
 public:
  // Created on the first call and never destroyed.
  static ZInputManager* instance();
  // The manager when instance() has made it; never creates it (for readers
  // of the pads that must not start the pad library themselves).
  static ZInputManager* existingInstance();

  // Starts the pad library and creates and initialises the controllers. A pad
  // module that does not load is tried again after each vertical blank
  // ("Can't load module padman\n" each time), at most kModuleLoadTries times;
  // then the program stops for ever.
  ZInputManager();
  // Deletes the controllers (only a manager made outside instance() ends).
  ~ZInputManager();
  ZInputManager(const ZInputManager&) = delete;
  ZInputManager& operator=(const ZInputManager&) = delete;

  static constexpr int kModuleLoadTries = kIopModuleLoadTries;

  static unsigned numMaxControllers() { return 2; }
  // The controller of port i (0 or 1).
  ZController* getController(unsigned i);
  // Updates every controller in port order. True.
  bool update();

 private:
  bool m_bKeyboard;
  bool m_bMouse;
  void* m_pKeyboard;
  void* m_pMouse;
  ZArray<ZController*>* m_pControllerArray;
  unsigned m_NumControllers;
};
