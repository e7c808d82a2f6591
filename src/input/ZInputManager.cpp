/*
 * Brings up the pad library once and then passes each frame's update on to the controllers. The
 * constructor does the whole start-up, so the first call to instance() carries its cost.
 * Controllers are stored in port order, which makes the array index the port number.
 */
#include "ZInputManager.h"


#include "SRBMemory.h"
#include "ZController.h"
#include "ZControllerPS2.h"
#include "eekernel.h"
#include "eepad.h"
#include "eesif.h"

// The pad library requires 64-byte alignment for the buffers it is given.
alignas(64) unsigned char PadDMABuffers[2][256];

namespace {
ZInputManager* s_pInstance = nullptr;
}  // namespace

ZInputManager* ZInputManager::instance() {
  // The pointer is set only after the constructor returns, so existingInstance() still gives null
  // during start-up.
  if (!s_pInstance) s_pInstance = SRB_NEW ZInputManager();
  return s_pInstance;
}

ZInputManager* ZInputManager::existingInstance() { return s_pInstance; }

ZInputManager::ZInputManager()
    : m_bKeyboard(false),
      m_bMouse(false),
      m_pKeyboard(nullptr),
      m_pMouse(nullptr),
      m_pControllerArray(nullptr),
      m_NumControllers(0) {
  // The order matters: the module load needs the remote-call layer, and scePadInit needs the
  // loaded module.
  sceSifInitRpc(0);

  loadIopModule("iop/modules/padman.irx", "padman");

  scePadInit(0);

  m_pControllerArray = SRB_NEW ZArray<ZController*>(static_cast<int>(numMaxControllers()));
  for (unsigned port = 0; port < numMaxControllers(); ++port) {
    ZController* controller = SRB_NEW ZControllerPS2();
    m_pControllerArray->addItem(controller);
    ++m_NumControllers;
    // The result is ignored on purpose of indexing: a port without a pad keeps its place in the
    // array and is still updated.
    controller->initialize(port);
  }
}

ZInputManager::~ZInputManager() {
  for (int i = 0; i < m_pControllerArray->size(); ++i) delete (*m_pControllerArray)[i];
  delete m_pControllerArray;
}

ZController* ZInputManager::getController(unsigned i) {
  ZASSERT(i < m_NumControllers);
  if (i >= m_NumControllers) return nullptr;
  return (*m_pControllerArray)[static_cast<int>(i)];
}

bool ZInputManager::update() {
  for (int i = 0; i < m_pControllerArray->size(); ++i) (*m_pControllerArray)[i]->update();
  return true;
}
