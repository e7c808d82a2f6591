// The SDL2 window (see Window.h).
//
// The window's loop, on the process's main thread, does one round per SDL
// event or every 5 ms when none comes:
//   - events: the window closing (a quit asked, a fatal screen's drawer let
//     go), controllers arriving and leaving (the first two kept: slot 0
//     feeds pad 0 with the keyboard, slot 1 pad 1, which it plugs and
//     unplugs), a new size (drawn again);
//   - pads: the keyboard's state and each kept controller's buttons and
//     axes through the tables of WindowPads.h, posted to the pad library
//     when a pad's state changed;
//   - rumble: each kept controller's motors from the published motor
//     record of its pad (the large motor's byte as the low-frequency
//     strength, the small motor on or off as the high-frequency one),
//     renewed while they run;
//   - drawing: the newest frame the triple buffer hands over is uploaded
//     into a streaming texture of its size and drawn into the largest 4:3
//     rectangle of the window, the rest black; a fatal screen paints that
//     rectangle its colour instead.
// The sound device's callback pulls from the ring on SDL's audio thread.
#include "Window.h"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "HostClock.h"
#include "HostDisplay.h"
#include "HostFatal.h"
#include "WindowAudio.h"
#include "WindowFrames.h"
#include "WindowPads.h"
#include "eepad.h"
#include "iopaudio.h"

namespace window {
namespace {

constexpr int kStartWidth = 960, kStartHeight = 720;
constexpr Uint32 kLoopMs = 5;
constexpr Uint32 kCloseGraceMs = 2000;
constexpr Uint32 kRumbleMs = 500;       // how long one rumble call lasts
constexpr Uint32 kRumbleRenewMs = 250;  // renewed this often while it runs

struct Controller {
  SDL_GameController* pad = nullptr;
  SDL_JoystickID id = -1;
  uint16_t low = 0, high = 0;  // the rumble last asked for
  Uint32 rumbledAt = 0;
};

struct State {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0, textureHeight = 0;
  bool hasPicture = false;
  bool dirty = true;
  SDL_AudioDeviceID audio = 0;
  Uint32 wakeEvent = static_cast<Uint32>(-1);
  Controller controllers[2];
  PadState posted[2];
  bool postedOnce[2] = {false, false};
  bool closing = false;  // the window was closed at closedAt
  Uint32 closedAt = 0;
  WindowPresenter presenter;
  AudioRing ring;
  std::atomic<bool> programDone{false};
  // The fatal screen (set by the drawer on the program's thread) and the
  // window's close, which lets the drawer go.
  std::mutex fatalLock;
  std::condition_variable fatalChanged;
  bool fatal = false;
  uint8_t fatalColour[3] = {0, 0, 0};
  bool closed = false;
};

State* g_state = nullptr;

void wake(State& s) {
  if (s.wakeEvent == static_cast<Uint32>(-1)) return;
  SDL_Event e;
  SDL_zero(e);
  e.type = s.wakeEvent;
  SDL_PushEvent(&e);
}

void audioCallback(void* user, Uint8* stream, int bytes) {
  static_cast<AudioRing*>(user)->pull(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

// The program's thread: paints the fatal screen until the window closes.
void drawFatal(host::FatalScreen, uint8_t r, uint8_t g, uint8_t b) {
  State* s = g_state;
  if (!s) return;
  std::unique_lock<std::mutex> lock(s->fatalLock);
  s->fatal = true;
  s->fatalColour[0] = r;
  s->fatalColour[1] = g;
  s->fatalColour[2] = b;
  wake(*s);
  s->fatalChanged.wait(lock, [s] { return s->closed; });
}

int slotOf(State& s, SDL_JoystickID id) {
  for (int i = 0; i < 2; ++i)
    if (s.controllers[i].pad && s.controllers[i].id == id) return i;
  return -1;
}

void addController(State& s, int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (slotOf(s, id) >= 0) return;
  for (int i = 0; i < 2; ++i) {
    Controller& c = s.controllers[i];
    if (c.pad) continue;
    c.pad = SDL_GameControllerOpen(deviceIndex);
    if (!c.pad) return;
    c.id = id;
    c.low = c.high = 0;
    if (i == 1) eePadPostPlug(1, EePadKind::DualShock);
    return;
  }
}

void removeController(State& s, SDL_JoystickID id) {
  const int i = slotOf(s, id);
  if (i < 0) return;
  SDL_GameControllerClose(s.controllers[i].pad);
  s.controllers[i] = Controller{};
  if (i == 1) eePadPostPlug(1, EePadKind::None);
}

void windowClosed(State& s) {
  if (s.closing) return;
  s.closing = true;
  s.closedAt = SDL_GetTicks();
  host::requestQuit();
  SDL_HideWindow(s.window);
  std::lock_guard<std::mutex> guard(s.fatalLock);
  s.closed = true;
  s.fatalChanged.notify_all();
}

void handle(State& s, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      windowClosed(s);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) windowClosed(s);
      s.dirty = true;
      break;
    case SDL_CONTROLLERDEVICEADDED:
      addController(s, e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      removeController(s, e.cdevice.which);
      break;
    default:
      break;
  }
}

PadState readController(const Controller& c) {
  bool buttons[SDL_CONTROLLER_BUTTON_MAX];
  int16_t axes[SDL_CONTROLLER_AXIS_MAX];
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    buttons[b] = SDL_GameControllerGetButton(c.pad, static_cast<SDL_GameControllerButton>(b)) != 0;
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
    axes[a] = SDL_GameControllerGetAxis(c.pad, static_cast<SDL_GameControllerAxis>(a));
  return controllerPad(buttons, axes);
}

void postPads(State& s) {
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  PadState pads[2];
  pads[0] = keyboardPad(keys, count);
  if (s.controllers[0].pad) pads[0] = mergePads(pads[0], readController(s.controllers[0]));
  if (s.controllers[1].pad) pads[1] = readController(s.controllers[1]);
  for (int port = 0; port < 2; ++port) {
    if (s.postedOnce[port] && pads[port] == s.posted[port]) continue;
    eePadPostState(port, pads[port].buttons, pads[port].sticks);
    s.posted[port] = pads[port];
    s.postedOnce[port] = true;
  }
}

void rumble(State& s) {
  const Uint32 now = SDL_GetTicks();
  for (int port = 0; port < 2; ++port) {
    Controller& c = s.controllers[port];
    if (!c.pad) continue;
    const EePadMotorState m = eePadMotorStatePublished(port);
    const uint16_t low = static_cast<uint16_t>(m.largeMotor * 257);
    const uint16_t high = m.smallMotor ? 0xFFFF : 0;
    const bool running = low || high;
    if (low == c.low && high == c.high && (!running || now - c.rumbledAt < kRumbleRenewMs)) continue;
    SDL_GameControllerRumble(c.pad, low, high, running ? kRumbleMs : 0);
    c.low = low;
    c.high = high;
    c.rumbledAt = now;
  }
}

void draw(State& s) {
  if (const FrameSlot* frame = s.presenter.frames().take()) {
    if (!s.texture || s.textureWidth != frame->width || s.textureHeight != frame->height) {
      if (s.texture) SDL_DestroyTexture(s.texture);
      s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, frame->width,
                                    frame->height);
      s.textureWidth = s.texture ? frame->width : 0;
      s.textureHeight = s.texture ? frame->height : 0;
    }
    if (s.texture) {
      SDL_UpdateTexture(s.texture, nullptr, frame->rgba.data(), frame->width * 4);
      s.hasPicture = true;
    }
    s.dirty = true;
  }
  bool fatal;
  uint8_t colour[3];
  {
    std::lock_guard<std::mutex> guard(s.fatalLock);
    fatal = s.fatal;
    std::memcpy(colour, s.fatalColour, sizeof colour);
  }
  if (fatal) s.dirty = true;
  if (!s.dirty) return;
  s.dirty = false;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(s.renderer, &w, &h) != 0) SDL_GetWindowSize(s.window, &w, &h);
  const Rect fit = fitFourByThree(w, h);
  const SDL_Rect picture{fit.x, fit.y, fit.w, fit.h};
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  if (fatal) {
    SDL_SetRenderDrawColor(s.renderer, colour[0], colour[1], colour[2], 255);
    SDL_RenderFillRect(s.renderer, &picture);
  } else if (s.hasPicture) {
    SDL_RenderCopy(s.renderer, s.texture, nullptr, &picture);
  }
  SDL_RenderPresent(s.renderer);
}

}  // namespace

bool built() { return true; }

bool open(const char* title, std::string* why) {
  auto fail = [why](const char* what) {
    if (why) *why = std::string(what) + SDL_GetError();
    close();
    return false;
  };
  if (g_state) close();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    if (why) *why = std::string("SDL could not start: ") + SDL_GetError();
    SDL_Quit();
    return false;
  }
  g_state = new State;
  State& s = *g_state;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  s.window = SDL_CreateWindow(title ? title : "quimblegame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kStartWidth,
                              kStartHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!s.window) return fail("SDL could not open the window: ");
  s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (!s.renderer) return fail("SDL could not draw into the window: ");
  s.wakeEvent = SDL_RegisterEvents(1);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want, have;
    SDL_zero(want);
    want.freq = kZAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audioCallback;
    want.userdata = &s.ring;
    s.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!s.audio) std::fprintf(stderr, "host: the window plays no sound: %s\n", SDL_GetError());
  } else {
    std::fprintf(stderr, "host: the window plays no sound: %s\n", SDL_GetError());
  }
  return true;
}

int run(ConsoleBody body, void* context) {
  if (!g_state || !body) return body ? body(context) : 0;
  State& s = *g_state;
  host::clockSetPaced(true);
  host::displayAddPresenter(&s.presenter);
  iopAudioAddSink(&s.ring);
  host::setFatalDrawer(drawFatal);
  if (s.audio) SDL_PauseAudioDevice(s.audio, 0);
  int status = 0;
  std::thread console([&] {
    status = body(context);
    s.programDone.store(true);
    wake(s);
  });
  while (!s.programDone.load()) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(kLoopMs))) {
      handle(s, e);
      while (SDL_PollEvent(&e)) handle(s, e);
    }
    postPads(s);
    rumble(s);
    draw(s);
    if (s.closing && !s.programDone.load() && SDL_GetTicks() - s.closedAt > kCloseGraceMs) {
      std::fprintf(stderr, "host: the program reached no vertical blank within 2 s of the window closing\n");
      host::endRun(host::kExitQuit);
    }
  }
  console.join();
  if (s.audio) SDL_PauseAudioDevice(s.audio, 1);
  host::setFatalDrawer(nullptr);
  iopAudioRemoveSink(&s.ring);
  host::displayRemovePresenter(&s.presenter);
  host::clockSetPaced(false);
  return status;
}

void close() {
  State* s = g_state;
  if (s) {
    if (s->audio) SDL_CloseAudioDevice(s->audio);
    for (Controller& c : s->controllers)
      if (c.pad) SDL_GameControllerClose(c.pad);
    if (s->texture) SDL_DestroyTexture(s->texture);
    if (s->renderer) SDL_DestroyRenderer(s->renderer);
    if (s->window) SDL_DestroyWindow(s->window);
    delete s;
    g_state = nullptr;
  }
  SDL_Quit();
}

}  // namespace window
