// The SDL2 window: the board's picture integer-scaled, presented when it changed;
// keyboard, pointer and buttons fed to the PC's input devices; the bell as a tone.
#include "pc/frontend/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc/board/board.h"
#include "pc/frontend/frame.h"
#include "pc/frontend/window_keymap.h"
#include "pc/input.h"
#include "pc/input/keys.h"
#include "pc/input/player.h"
#include "pc/settings.h"

namespace pc::frontend::window {
namespace {
constexpr Uint32 check_interval_ms = 10;  // how often a busy program's picture is looked at
constexpr int bell_rate = 22050;

SDL_Window* win = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int scale = 1;
Frame shown, scratch;
bool shown_valid = false;
Uint32 last_check = 0;
std::vector<Uint32> argb;
int closes = 0;
// Where the program keeps its pointer, in screen pixels, as far as the mickeys sent
// tell. It starts where a program of this machine puts its pointer at start, so the
// first motion over the window brings the sprite under the host pointer, and from
// then on the two move together.
int pointer_x = input::player::start_x, pointer_y = input::player::start_y;
uint8_t buttons = 0;
bool swallow_text = false;  // the key just pressed had a code of its own
SDL_AudioDeviceID audio = 0;
bool audio_tried = false;  // the sound device is opened at the first bell, once
int presents = 0;

int fit_scale(int w, int h) {
    if (settings().scale > 0) return settings().scale;
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) return 1;
    int s = std::min(r.w / w, (r.h - 48) / h);  // room for the title bar
    return s < 1 ? 1 : s;
}

void present(bool force) {
    if (!force && shown_valid && unchanged(shown)) return;
    capture(scratch);
    std::swap(scratch, shown);
    shown_valid = true;

    int tw = 0, th = 0;
    if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    if (!texture || tw != shown.width || th != shown.height) {
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, shown.width,
                                    shown.height);
        scale = fit_scale(shown.width, shown.height);
        SDL_SetWindowSize(win, shown.width * scale, shown.height * scale);
    }
    if (!texture) return;
    Uint32 colour[256];
    for (int i = 0; i < 256; ++i)
        colour[i] = 0xFF000000u | (Uint32(shown.palette[i * 3]) << 16) | (Uint32(shown.palette[i * 3 + 1]) << 8) |
                    shown.palette[i * 3 + 2];
    argb.resize(shown.pixels.size());
    for (size_t i = 0; i < argb.size(); ++i) argb[i] = colour[shown.pixels[i]];
    SDL_UpdateTexture(texture, nullptr, argb.data(), shown.width * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    ++presents;
}

void pointer_to(int wx, int wy) {
    int x = wx / scale, y = wy / scale;
    int dx = x - pointer_x, dy = y - pointer_y;
    // Two mickeys per screen pixel: the program's sprite then follows the host pointer.
    if (dx || dy) input::add_motion(2 * dx, 2 * dy);
    pointer_x = x;
    pointer_y = y;
}

uint8_t button_bit(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

void text(const char* utf8) {
    // Printable characters of the PC's character set below 128; others have no key here.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p; ++p)
        if (*p >= 0x20 && *p < 0x7F) input::push_key(*p);
}

void handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            // The first close asks the program to end as Alt+Q does; the second ends it.
            if (++closes >= 2) std::_Exit(0);
            input::push_key(input::extended(input::letter_scan_code('Q')));
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            present(true);
        }
        break;
    case SDL_KEYDOWN: {
        uint16_t code = dos_key(e.key.keysym.sym, e.key.keysym.mod);
        swallow_text = code != 0;
        if (code) input::push_key(code);
        break;
    }
    case SDL_TEXTINPUT:
        if (swallow_text) swallow_text = false;  // the text of Alt+letter and the like
        else text(e.text.text);
        break;
    case SDL_MOUSEMOTION: pointer_to(e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        pointer_to(e.button.x, e.button.y);
        if (e.type == SDL_MOUSEBUTTONDOWN) buttons |= button_bit(e.button.button);
        else buttons &= static_cast<uint8_t>(~button_bit(e.button.button));
        input::set_buttons(buttons);
        break;
    default: break;
    }
}

void open_audio() {
    audio_tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{}, have{};
    want.freq = bell_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio) SDL_PauseAudioDevice(audio, 0);
}
}  // namespace

bool start(std::string& why) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C in the terminal stays a signal
    // A 640x480 picture needs no GL: software drawing spares loading a GL driver (the
    // environment's SDL_RENDER_DRIVER still wins).
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; a window there
    // would leave the program waiting for keys nobody can send. They count only when
    // asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) &&
        !(asked && !std::strcmp(asked, driver))) {
        why = "no display could be opened";
        SDL_Quit();
        return false;
    }
    board::Picture p = board::picture();
    scale = fit_scale(p.width, p.height);
    win = SDL_CreateWindow("vokpc", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, p.width * scale, p.height * scale, 0);
    if (win) renderer = SDL_CreateRenderer(win, -1, 0);
    if (!renderer) {
        why = SDL_GetError();
        stop();
        return false;
    }
    SDL_ShowCursor(SDL_DISABLE);  // the program draws its own pointer
    SDL_StartTextInput();
    audio_tried = false;
    closes = 0;
    pointer_x = input::player::start_x;
    pointer_y = input::player::start_y;
    shown_valid = false;
    present(true);
    last_check = SDL_GetTicks();
    return true;
}

void stop() {
    if (audio) SDL_CloseAudioDevice(audio);
    audio = 0;
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (win) SDL_DestroyWindow(win);
    texture = nullptr;
    renderer = nullptr;
    win = nullptr;
    SDL_Quit();
}

void pump(int wait_ms) {
    SDL_Event e;
    bool any = false;
    while (SDL_PollEvent(&e)) {
        handle(e);
        any = true;
    }
    Uint32 now = SDL_GetTicks();
    bool will_wait = wait_ms > 0 && !any;
    // A program that draws without pause is looked at every few milliseconds; one that
    // is about to wait is shown as it is now, so the picture is never left behind.
    if (will_wait || now - last_check >= check_interval_ms) {
        present(false);
        last_check = now;
    }
    if (will_wait && SDL_WaitEventTimeout(&e, wait_ms)) {
        handle(e);
        while (SDL_PollEvent(&e)) handle(e);
    }
}

Stats stats() {
    Stats s{presents, 0, 0, scale};
    if (win) SDL_GetWindowSize(win, &s.width, &s.height);
    return s;
}

void bell() {
    if (!audio_tried) open_audio();
    if (!audio || SDL_GetQueuedAudioSize(audio) > 0) return;
    // A short square tone at a soft level.
    const int n = bell_rate / 8;
    std::vector<int16_t> tone(n);
    const int half = bell_rate / 880 / 2;
    for (int i = 0; i < n; ++i) tone[i] = static_cast<int16_t>(((i / half) & 1) ? 3000 : -3000);
    SDL_QueueAudio(audio, tone.data(), static_cast<Uint32>(tone.size() * sizeof(int16_t)));
}
}  // namespace pc::frontend::window

// Under LeakSanitizer: the system's D-Bus library, which SDL uses on X11, keeps its
// connection data to the end of the process. Not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
