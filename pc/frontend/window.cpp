// The SDL2 window: one size for every mode, the picture scaled with its aspect kept and
// shown when it changed; keyboard, pointer, buttons and wheel fed to the PC's input
// devices; the bell as a tone. It reaches the machine only through its Machine table.
#include "pc/frontend/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc/board/planes.h"
#include "pc/frontend/frame.h"
#include "pc/frontend/frontend.h"
#include "pc/frontend/window_keymap.h"
#include "pc/input/keys.h"

namespace pc::frontend::window {
namespace {
constexpr int base_width = 640, base_height = 480;  // the window's size in screen pixels
constexpr int title_room = 48;                        // kept free of the window for its title bar
constexpr Uint32 frame_ms = 16;  // a busy program's picture is looked at once a display frame
constexpr int bell_rate = 22050;

const Machine* m = nullptr;
SDL_Window* win = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int scale = 1;
SDL_Rect place{};  // where the picture lies, in the renderer's pixels

// The screen as the window shows it, to tell the rows that really changed.
struct Shown {
    bool valid = false;
    bool graphics = false;
    uint16_t width = 0, height = 0, mode = 0;
    uint32_t generation = 0;
    std::vector<uint8_t> pixels;
    std::array<uint8_t, 768> dac{};
    Uint32 colour[256]{};
};
Shown shown;
std::vector<Uint32> argb;
Uint32 last_check = 0;

bool pointer_seen = false;  // the host pointer in window coordinates, once it has moved
int pointer_wx = 0, pointer_wy = 0;
uint8_t buttons = 0;
bool swallow_text = false;  // the key just pressed had a code of its own
float wheel = 0;            // wheel turns not yet a whole notch
int closes = 0;
SDL_AudioDeviceID audio = 0;
bool audio_tried = false;  // the sound device is opened at the first bell, once
int presents = 0;

// The largest scale at which the 640 x 480 window lies wholly on the desktop's usable
// area, at most the one asked for.
int fit_scale() {
    int s = m->scale > 0 ? m->scale : 16;
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) return m->scale > 0 ? m->scale : 1;
    while (s > 1 && (base_width * s > r.w || base_height * s > r.h - title_room)) --s;
    return s;
}

// Where a picture of w x h lies in the renderer's pixels: at the largest integer scale
// that fits the window, else the largest scale that fits, centred with black bars.
SDL_Rect layout_for(int w, int h) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    SDL_Rect r{};
    int s = std::min(ow / w, oh / h);
    if (s >= 1) {
        r.w = w * s;
        r.h = h * s;
    } else if (int64_t(ow) * h <= int64_t(oh) * w) {
        r.w = ow;
        r.h = static_cast<int>(int64_t(ow) * h / w);
    } else {
        r.h = oh;
        r.w = static_cast<int>(int64_t(oh) * w / h);
    }
    r.x = (ow - r.w) / 2;
    r.y = (oh - r.h) / 2;
    return r;
}

void lay_out() {
    place = layout_for(shown.width ? shown.width : base_width, shown.height ? shown.height : base_height);
}

// The host pointer over the window, in screen pixels of the mode the board is in now
// (not the one last shown), edges included: the program reads it in that mode.
int fed_width = 0, fed_height = 0;
void feed_pointer() {
    board::Picture p = m->picture();
    fed_width = p.width;
    fed_height = p.height;
    SDL_Rect at = layout_for(p.width, p.height);
    if (!pointer_seen || at.w <= 0 || at.h <= 0) return;
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(win, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    int64_t px = int64_t(pointer_wx) * ow / std::max(ww, 1), py = int64_t(pointer_wy) * oh / std::max(wh, 1);
    int x = px < at.x ? 0 : static_cast<int>((px - at.x) * p.width / at.w);
    int y = py < at.y ? 0 : static_cast<int>((py - at.y) * p.height / at.h);
    m->pointer_at(std::clamp(x, 0, p.width - 1), std::clamp(y, 0, p.height - 1));
}

void render() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (texture) SDL_RenderCopy(renderer, texture, nullptr, &place);
    SDL_RenderPresent(renderer);
    ++presents;
}

void convert_rows(int from, int to) {
    if (from >= to) return;
    size_t w = shown.width;
    argb.resize(w * size_t(to - from));
    for (int y = from; y < to; ++y) {
        const uint8_t* row = &shown.pixels[size_t(y) * w];
        Uint32* out = &argb[size_t(y - from) * w];
        for (size_t x = 0; x < w; ++x) out[x] = shown.colour[row[x]];
    }
    SDL_Rect r{0, from, shown.width, to - from};
    SDL_UpdateTexture(texture, &r, argb.data(), shown.width * 4);
}

// Takes in what changed on the board since the last look; true when anything did. The
// board names the memory the program can have written, and only those rows are
// compared; a new generation (palette, mode, the PC's own drawing) means a full look.
bool take_changes() {
    board::Picture p = m->picture();
    uint32_t g = m->generation();
    board::Span written = m->take_written();
    bool same_shape = shown.valid && shown.graphics == p.graphics && shown.width == p.width &&
                      shown.height == p.height && shown.mode == p.mode;
    const uint8_t* mem = m->memory();
    int lo = p.height, hi = 0;
    auto look_at_rows = [&](uint32_t from_row, uint32_t to_row) {
        for (uint32_t y = from_row; y < to_row; ++y) {
            uint32_t at = y * p.pitch;
            uint8_t* row = &shown.pixels[size_t(y) * p.width];
            if (at + p.width > board::memory_size || std::memcmp(row, mem + at, p.width) == 0) continue;
            std::memcpy(row, mem + at, p.width);
            lo = std::min(lo, int(y));
            hi = std::max(hi, int(y) + 1);
        }
    };

    if (!same_shape) {
        shown.valid = true;
        shown.graphics = p.graphics;
        shown.width = p.width;
        shown.height = p.height;
        shown.mode = p.mode;
        shown.generation = g - 1;  // everything is looked at below
        shown.pixels.assign(size_t(p.width) * p.height, 0);
        shown.dac.fill(0xFF);
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, p.width, p.height);
        lay_out();
        feed_pointer();
    }
    if (!texture) return false;
    if (!p.graphics) {  // the console's screen: four planes of sixteen colours
        // Only the PC draws there, and it marks what it drew.
        if (same_shape && g == shown.generation) return false;
        shown.generation = g;
        if (!same_shape)
            for (int i = 0; i < 256; ++i) {
                const uint8_t* c = board::planar_palette[i & 15];
                shown.colour[i] = 0xFF000000u | (Uint32(widen(c[0])) << 16) | (Uint32(widen(c[1])) << 8) | widen(c[2]);
            }
        uint8_t row[board::planar_width];
        for (uint16_t y = 0; y < p.height && p.width <= board::planar_width; ++y) {
            board::planar_row(mem, y, row);
            uint8_t* was = &shown.pixels[size_t(y) * p.width];
            if (std::memcmp(was, row, p.width) == 0) continue;
            std::memcpy(was, row, p.width);
            lo = std::min(lo, int(y));
            hi = std::max(hi, int(y) + 1);
        }
        if (!same_shape) convert_rows(0, p.height);
        else convert_rows(lo, hi);
        return lo < hi || !same_shape;
    }
    bool full = !same_shape || g != shown.generation;
    shown.generation = g;
    bool colours = false;
    if (full) {
        const uint8_t* dac = m->dac();
        for (int i = 0; i < 768; ++i) {
            uint8_t v = dac[i] & 0x3F;
            if (shown.dac[i] != v) colours = true;
            shown.dac[i] = v;
        }
        if (colours)
            for (int i = 0; i < 256; ++i)
                shown.colour[i] = 0xFF000000u | (Uint32(widen(shown.dac[i * 3])) << 16) |
                                  (Uint32(widen(shown.dac[i * 3 + 1])) << 8) | widen(shown.dac[i * 3 + 2]);
        look_at_rows(0, p.height);
    } else if (written.to > written.from && p.pitch) {
        look_at_rows(std::min<uint32_t>(written.from / p.pitch, p.height),
                     std::min<uint32_t>((written.to + p.pitch - 1) / p.pitch, p.height));
    }
    if (colours) convert_rows(0, p.height);
    else convert_rows(lo, hi);
    return colours || lo < hi || !same_shape;
}

// The frame a window manager puts round the window is known once it is shown: the
// picture and the title bar are then kept on the usable area (a border of a pixel or
// two may hang over the edge of a window as wide as the screen).
void keep_on_screen(int w, int h) {
    SDL_Rect usable;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (m->fullscreen || SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    SDL_PumpEvents();
    if (SDL_GetWindowBordersSize(win, &top, &left, &bottom, &right) != 0) return;
    int x = usable.x + (usable.w - w) / 2;
    if (usable.w >= w + left + right) x = std::max(x, usable.x + left);
    int y = usable.y + top + std::max(0, (usable.h - top - bottom - h) / 2);
    SDL_SetWindowPosition(win, x, y);
}

// When the window moves or changes size (full screen) under a resting host pointer,
// the pointer is over another place of the picture, though it has not moved.
void find_resting_pointer() {
    int gx = 0, gy = 0, wx = 0, wy = 0, ww = 0, wh = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(win, &wx, &wy);
    SDL_GetWindowSize(win, &ww, &wh);
    if (gx < wx || gy < wy || gx >= wx + ww || gy >= wy + wh) return;
    pointer_seen = true;
    pointer_wx = gx - wx;
    pointer_wy = gy - wy;
    feed_pointer();
}

void present_if_changed() {
    if (take_changes()) render();
    last_check = SDL_GetTicks();
}

uint8_t button_bit(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

void toggle_full_screen() {
    bool full = SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN;
    SDL_SetWindowFullscreen(win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Hands text SDL gave (and is to be freed) to the console as a paste; true when taken.
bool paste(char* text) {
    bool taken = m->push_paste(text ? text : "");
    SDL_free(text);
    return taken;
}

// The console's own keys: paging its view and pasting the clipboard; true when it took
// the key.
bool console_takes(SDL_Keycode sym, uint16_t mod) {
    switch (console_key(sym, mod)) {
    case ConsoleKey::scroll_back: return m->push_scroll(1);
    case ConsoleKey::scroll_forward: return m->push_scroll(-1);
    case ConsoleKey::paste: return paste(SDL_GetClipboardText());
    case ConsoleKey::none: break;
    }
    return false;
}

void handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            m->closed(++closes);
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            lay_out();
            find_resting_pointer();
            feed_pointer();
            render();
        } else if (e.window.event == SDL_WINDOWEVENT_MOVED) {
            find_resting_pointer();
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            render();
        }
        break;
    case SDL_KEYDOWN: {
        SDL_Keycode sym = e.key.keysym.sym;
        if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)) {
            // Alt+Enter belongs to the window: full screen on and off.
            if (!e.key.repeat) toggle_full_screen();
            swallow_text = true;
            break;
        }
        if (console_takes(sym, e.key.keysym.mod)) {
            swallow_text = true;
            break;
        }
        uint16_t code = dos_key(sym, e.key.keysym.mod);
        swallow_text = code != 0;
        if (code) m->push_key(code);
        break;
    }
    case SDL_KEYUP: swallow_text = false; break;  // any text of that key has come by now
    case SDL_TEXTINPUT:
        if (swallow_text) swallow_text = false;  // the text of Alt+letter and the like
        else if (!m->push_text(e.text.text))      // a program on the console takes it whole
            for (uint8_t c : text_codes(e.text.text)) m->push_key(c);
        break;
    case SDL_MOUSEWHEEL: {
        // Each notch is an Up or Down key; a wheel that turns in finer steps gives a key
        // for each whole notch.
        wheel += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
        int notches = static_cast<int>(wheel);
        wheel -= static_cast<float>(notches);
        uint16_t key = input::extended(notches > 0 ? 0x48 : 0x50);
        for (int i = std::abs(notches); i > 0; --i) m->push_key(key);
        break;
    }
    case SDL_MOUSEMOTION:
        pointer_seen = true;
        pointer_wx = e.motion.x;
        pointer_wy = e.motion.y;
        feed_pointer();
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        pointer_seen = true;
        pointer_wx = e.button.x;
        pointer_wy = e.button.y;
        feed_pointer();
        // The middle button pastes the primary selection to a program on the console.
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_MIDDLE && paste(SDL_GetPrimarySelectionText()))
            break;
        if (e.type == SDL_MOUSEBUTTONDOWN) buttons |= button_bit(e.button.button);
        else buttons &= static_cast<uint8_t>(~button_bit(e.button.button));
        m->set_buttons(buttons);
        break;
    default: break;
    }
}

// The sound libraries report a missing sound device at length on standard error; a
// machine without sound just has a silent bell.
void open_audio() {
    audio_tried = true;
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = bell_rate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (audio) SDL_PauseAudioDevice(audio, 0);
    }
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
}

bool start(std::string& why) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C in the terminal stays a signal
    // A 640x480 picture needs no GL: software drawing spares loading a GL driver (the
    // environment's SDL_RENDER_DRIVER still wins).
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");  // sharp pixels at any scale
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
    scale = fit_scale();
    int w = base_width * scale, h = base_height * scale;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        x = usable.x + std::max(0, (usable.w - w) / 2);
        y = usable.y + std::max(0, (usable.h - h) / 2);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (m->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    win = SDL_CreateWindow(m->title, x, y, w, h, flags);
    if (win) renderer = SDL_CreateRenderer(win, -1, 0);
    if (!renderer) {
        why = SDL_GetError();
        if (win) SDL_DestroyWindow(win);
        win = nullptr;
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(win, base_width / 2, base_height / 2);
    keep_on_screen(w, h);
    SDL_ShowCursor(SDL_DISABLE);  // the program draws its own pointer
    SDL_StartTextInput();
    audio_tried = false;
    closes = 0;
    buttons = 0;
    swallow_text = false;
    pointer_seen = false;
    shown = Shown{};
    presents = 0;
    present_if_changed();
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
    board::Picture p = m->picture();
    if (p.width != fed_width || p.height != fed_height) feed_pointer();
    SDL_Event e;
    bool any = false;
    while (SDL_PollEvent(&e)) {
        handle(e);
        any = true;
    }
    bool will_wait = wait_ms != 0 && !any;
    // A program that draws without pause is looked at once a display frame; one that is
    // about to wait is shown as it is now, so the picture is never left behind. Then
    // nothing can change until a host event comes.
    if (will_wait || SDL_GetTicks() - last_check >= frame_ms) present_if_changed();
    if (will_wait && SDL_WaitEventTimeout(&e, wait_ms < 0 ? -1 : wait_ms)) {
        handle(e);
        while (SDL_PollEvent(&e)) handle(e);
    }
}

void present() { present_if_changed(); }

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

const Frontend table{start, stop, pump, present, bell};
}  // namespace

}  // namespace pc::frontend::window

extern "C" pc::frontend::window::Stats vokpc_window_stats() {
    using namespace pc::frontend::window;
    Stats s{presents, 0, 0, scale, place.x, place.y, place.w, place.h};
    if (win) SDL_GetWindowSize(win, &s.width, &s.height);
    return s;
}

extern "C" const pc::frontend::Frontend* vokpc_window_frontend(const pc::frontend::Machine* machine) {
    pc::frontend::window::m = machine;
    return &pc::frontend::window::table;
}
