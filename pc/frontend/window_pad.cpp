/*
 * Turns SDL controller events into key codes passed to the caller's push function. handle maps a
 * button or a new stick direction to a pad::Button, tells the repeat state it is held and pushes
 * the code that comes back; tick pushes the codes that fall due later. One repeat state serves all
 * controllers. start only clears the table, so stop, which closes the handles, belongs before
 * another start.
 */
#include "pc/frontend/window_pad.h"

#include <map>

#include "pc/input/pad.h"

namespace pc::frontend::window::pads {
namespace {
namespace pad = input::pad;

struct Controller {
    SDL_GameController* c = nullptr;
    int x = 0, y = 0;                  // the left stick
    // The direction last given to the repeat state, so that the same one is released on a change
    // or a removal.
    pad::Stick stick = pad::Stick::none;
};
// Keyed by instance id, which removal and axis events carry; an added event carries a device index
// instead.
std::map<SDL_JoystickID, Controller> open_ones;
pad::Repeat repeat;
bool started = false;

bool button(Uint8 b, pad::Button& out) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: out = pad::Button::a; return true;
    case SDL_CONTROLLER_BUTTON_B: out = pad::Button::b; return true;
    case SDL_CONTROLLER_BUTTON_X: out = pad::Button::x; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = pad::Button::y; return true;
    case SDL_CONTROLLER_BUTTON_START: out = pad::Button::start; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = pad::Button::back; return true;
    case SDL_CONTROLLER_BUTTON_GUIDE: out = pad::Button::guide; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = pad::Button::up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = pad::Button::down; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = pad::Button::left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = pad::Button::right; return true;
    default: return false;
    }
}

void give(uint16_t code, PushKey push) {
    if (code) push(code);
}
}  // namespace

void start() {
    open_ones.clear();
    repeat = {};
    // A host without joystick support still has a window.
    started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // The controllers already there come as device-added events.
}

void stop() {
    for (auto& [id, c] : open_ones) SDL_GameControllerClose(c.c);
    open_ones.clear();
    // Quit only when the start succeeded, as SDL counts the two against each other.
    if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started = false;
}

bool handle(const SDL_Event& e, PushKey push) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (c) {
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            // For a controller already open SDL returns the same handle with its reference count
            // raised, so this close drops only the extra reference.
            if (open_ones.count(id)) SDL_GameControllerClose(c);  // opened once only
            else open_ones[id].c = c;
        }
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = open_ones.find(e.cdevice.which);
        if (it != open_ones.end()) {
            // No axis event will centre a stick that is gone, so its direction is let go here.
            if (it->second.stick != pad::Stick::none) pad::release(repeat, pad::button_of(it->second.stick));
            SDL_GameControllerClose(it->second.c);
            open_ones.erase(it);
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        pad::Button b;
        // A button without a mapping is still a controller's event, so it counts as taken.
        if (!button(e.cbutton.button, b)) return true;
        if (e.type == SDL_CONTROLLERBUTTONDOWN) give(pad::hold(repeat, b, SDL_GetTicks()), push);
        else pad::release(repeat, b);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        auto it = open_ones.find(e.caxis.which);
        if (it == open_ones.end()) return true;
        Controller& c = it->second;
        // An event carries one axis; the other keeps its last value, as the direction is judged
        // from both.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) c.x = e.caxis.value;
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) c.y = e.caxis.value;
        else return true;
        pad::Stick now = pad::stick(c.x, c.y);
        // Movement within one direction ends here, so a wavering stick does not begin its hold
        // again.
        if (now == c.stick) return true;
        if (c.stick != pad::Stick::none) pad::release(repeat, pad::button_of(c.stick));
        c.stick = now;
        if (now != pad::Stick::none) give(pad::hold(repeat, pad::button_of(now), SDL_GetTicks()), push);
        return true;
    }
    default: return false;
    }
}

int tick(PushKey push) {
    Uint32 now = SDL_GetTicks();
    give(pad::due(repeat, now), push);
    return pad::wait_ms(repeat, now);
}
}  // namespace pc::frontend::window::pads
