// The SDL2 window: one size for every mode, the picture (window_render) scaled with its
// aspect kept and shown when it changed; keyboard, pointer, buttons and wheel fed to
// the PC's input devices; the bell as a tone. It reaches the machine only through its
// Machine table.
#include "pc/frontend/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc/frontend/frontend.h"
#include "pc/frontend/window_aside.h"
#include "pc/frontend/window_keymap.h"
#include "pc/frontend/window_pad.h"
#include "pc/frontend/window_render.h"
#include "pc/frontend/window_scale.h"
#include "pc/input/keys.h"

namespace pc::frontend::window {
namespace {
constexpr int base_width = 640, base_height = 480;  // the window's size in screen pixels
constexpr int title_room = 48;                        // kept free of the window for its title bar
constexpr Uint32 frame_ms = 16;  // a busy program's picture is looked at once a display frame
constexpr int bell_rate = 22050;

const Machine* m = nullptr;
SDL_Window* win = nullptr;
int scale = 1;
std::string size_note;  // the window is not of the scale asked

Uint32 last_check = 0;

bool pointer_seen = false;  // the host pointer in window coordinates, once it has moved
int pointer_wx = 0, pointer_wy = 0;
uint8_t buttons = 0;
bool swallow_text = false;  // the key just pressed had a code of its own
float wheel = 0;            // wheel turns not yet a whole notch
int closes = 0;
SDL_AudioDeviceID audio = 0;
bool audio_tried = false;  // the sound device is opened at the first bell, once

// The host pointer over the window, in screen pixels of the mode the board is in now
// (not the one last shown), edges included: the program reads it in that mode.
int fed_width = 0, fed_height = 0;
void feed_pointer() {
    board::Picture p = m->picture();
    fed_width = p.width;
    fed_height = p.height;
    Place at = place_for(p.width, p.height);
    if (!pointer_seen || at.w <= 0 || at.h <= 0) return;
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(win, &ww, &wh);
    output_size(ow, oh);
    int64_t px = int64_t(pointer_wx) * ow / std::max(ww, 1), py = int64_t(pointer_wy) * oh / std::max(wh, 1);
    int x = px < at.x ? 0 : static_cast<int>((px - at.x) * p.width / at.w);
    int y = py < at.y ? 0 : static_cast<int>((py - at.y) * p.height / at.h);
    m->pointer_at(std::clamp(x, 0, p.width - 1), std::clamp(y, 0, p.height - 1));
}

// The window's size for the scale asked on the desktop's usable area, less the room of
// the frame's title bar and foot.
Size size_for(const SDL_Rect& usable, int frame_height) {
    return window_size(m->scale, usable.w, usable.h - frame_height, m->whole_scales);
}

// The frame a window manager puts round the window is known once it is shown: the
// window is then sized for the room the frame leaves rather than for a guess, and the
// picture and the title bar are kept on the usable area (a border of a pixel or two
// may hang over the edge of a window as wide as the screen).
void keep_on_screen(int& w, int& h) {
    SDL_Rect usable;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (m->fullscreen || SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    SDL_PumpEvents();
    if (SDL_GetWindowBordersSize(win, &top, &left, &bottom, &right) != 0) return;
    Size fits = size_for(usable, top + bottom);
    if (fits.w != w || fits.h != h) {
        w = fits.w;
        h = fits.h;
        SDL_SetWindowSize(win, w, h);
    }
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
    show_changes();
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
            show_all();
            find_resting_pointer();
            feed_pointer();
        } else if (e.window.event == SDL_WINDOWEVENT_MOVED) {
            find_resting_pointer();
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            show_all();
        }
        break;
    case SDL_KEYDOWN: {
        SDL_Keycode sym = e.key.keysym.sym;
        if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)) {
            // Alt+Enter belongs to the window: full screen on and off (a kiosk's stays).
            if (!e.key.repeat && !m->kiosk) toggle_full_screen();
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
    default: pads::handle(e, m->push_key); break;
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
    // The picture is drawn into the window's own pixels, and only the rows that changed
    // are handed over. On X11 those pixels are shared with the server as they are, with
    // no GL driver loaded; elsewhere SDL keeps them in a texture of its own.
    if (driver && !std::strcmp(driver, "x11"))
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_Rect usable;
    bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    Size size = known ? size_for(usable, title_room) : Size{base_width * std::max(m->scale, 1), base_height * std::max(m->scale, 1)};
    int w = size.w, h = size.h;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (known) {
        x = usable.x + std::max(0, (usable.w - w) / 2);
        y = usable.y + std::max(0, (usable.h - h) / 2);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (m->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    win = SDL_CreateWindow(m->title, x, y, w, h, flags);
    if (!win || !SDL_GetWindowSurface(win)) {
        why = SDL_GetError();
        if (win) SDL_DestroyWindow(win);
        win = nullptr;
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(win, base_width / 2, base_height / 2);
    keep_on_screen(w, h);
    scale = w % base_width == 0 && w / base_width * base_height == h ? w / base_width : 0;
    // Said at the first pump, once standard error is the program's again (the window
    // system's libraries are kept quiet while the window opens).
    size_note.clear();
    if (m->scale > 0 && scale != m->scale)
        size_note = "vokpc: VOKPC_SCALE=" + std::to_string(m->scale) + " does not fit the desktop (" +
                    std::to_string(base_width * m->scale) + "x" + std::to_string(base_height * m->scale) +
                    " would); the window is " + std::to_string(w) + "x" + std::to_string(h) + "\n";
    SDL_ShowCursor(SDL_DISABLE);  // the program draws its own pointer
    SDL_StartTextInput();
    pads::start();
    aside::start(win, m->program_processes);
    audio_tried = false;
    closes = 0;
    buttons = 0;
    swallow_text = false;
    pointer_seen = false;
    render_start(win, m);
    present_if_changed();
    return true;
}

void stop() {
    aside::stop();
    pads::stop();
    if (audio) SDL_CloseAudioDevice(audio);
    audio = 0;
    render_stop();
    if (win) SDL_DestroyWindow(win);
    win = nullptr;
    SDL_Quit();
}

void say_size_note() {
    if (size_note.empty()) return;
    std::fputs(size_note.c_str(), stderr);
    size_note.clear();
}

void pump(int wait_ms) {
    say_size_note();
    board::Picture p = m->picture();
    if (p.width != fed_width || p.height != fed_height) feed_pointer();
    SDL_Event e;
    bool any = false;
    while (SDL_PollEvent(&e)) {
        handle(e);
        any = true;
    }
    // A held pad direction repeats, and a running program's windows are looked for, in
    // their own time: a wait lasts until the sooner of the two at most.
    int soon = pads::tick(m->push_key), look = aside::watch(m->program_running());
    if (look >= 0 && (soon < 0 || look < soon)) soon = look;
    if (soon >= 0 && (wait_ms < 0 || soon < wait_ms)) wait_ms = soon;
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

void present() {
    say_size_note();
    present_if_changed();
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

// Any event ends the pump's wait; this one means nothing else.
void wake() {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

const Frontend table{start, stop, pump, present, bell, wake};
}  // namespace

}  // namespace pc::frontend::window

extern "C" pc::frontend::window::Stats vokpc_window_stats() {
    using namespace pc::frontend::window;
    Place at = place();
    Stats s{presents(), 0, 0, scale, at.x, at.y, at.w, at.h, presented_ns()};
    if (win) SDL_GetWindowSize(win, &s.width, &s.height);
    return s;
}

extern "C" const pc::frontend::Frontend* vokpc_window_frontend(const pc::frontend::Machine* machine) {
    pc::frontend::window::m = machine;
    return &pc::frontend::window::table;
}
