/*
 * Keeps the keyboard and mouse controls and turns platform events into control values. The
 * controls are built once, each with an id that is its index in a shared table. An update starts
 * with BeginUpdate, which advances the update count and rests the per-frame values; Apply then
 * handles one event at a time. Setters write a value only when it differs and append the control's
 * id to the caller's list, which tells the action side what to look at. Button edges are stored as
 * update numbers and compared with the current count when asked for.
 */
#include "engine/input/detail/InputDevices.h"

#include <cctype>
#include <string>
#include <type_traits>

#include "engine/core/Exceptions.h"

namespace Engine::detail {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast matters: std::tolower is undefined for negative values, which a plain char can
        // hold.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Joins several lambdas into one visitor. The using declaration puts their call operators into one
// overload set, so std::visit picks the lambda by event type.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Deduces the base classes from the lambdas given in the braces.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

InputDevices& InputDevices::Get() {
    // Never destroyed: actions and tokens may still reach the devices during static destruction.
    static InputDevices* devices = new InputDevices();
    return *devices;
}

InputDevices::InputDevices() {
    BuildKeyboard();
    BuildMouse();
}

// The caller receives ownership while the table keeps a plain pointer. The table size before the
// push becomes the id, so entries must never be removed or reordered. Extra arguments go by
// reference, which lets a vector control refer to its axes.
template <class T, class... Extra>
std::unique_ptr<T> InputDevices::Add(std::string name, std::string_view device, std::string_view parent,
                                     Extra&... extra) {
    std::string path = "<" + std::string(device) + ">/";
    if (!parent.empty()) {
        path += std::string(parent) + "/";
    }
    // The path must be complete before the next line moves the name away. Name "x" with parent
    // "scroll" on the mouse gives "<Mouse>/scroll/x".
    path += name;
    auto control = std::make_unique<T>(std::move(name), std::move(path), static_cast<int>(controls.size()), extra...);
    controls.push_back(control.get());
    return control;
}

void InputDevices::BuildKeyboard() {
    keyboard.keys.resize(static_cast<size_t>(KeyCount));
    // Starts at 1, so slot 0 stays null; Keyboard's index operator rejects 0 for that reason.
    for (int k = 1; k < KeyCount; ++k) {
        keyboard.keys[static_cast<size_t>(k)] =
            Add<KeyControl>(std::string(KeyName(static_cast<Key>(k))), "Keyboard", "");
    }
    // These three have no key of their own; SetKey derives them from the left and right keys.
    keyboard.shift = Add<KeyControl>("shift", "Keyboard", "");
    keyboard.ctrl = Add<KeyControl>("ctrl", "Keyboard", "");
    keyboard.alt = Add<KeyControl>("alt", "Keyboard", "");
}

// Axes come before the vector that refers to them, since its constructor takes them by reference.
void InputDevices::BuildMouse() {
    Mouse& m = mouse;
    m.positionX = Add<AxisControl>("x", "Mouse", "position");
    m.positionY = Add<AxisControl>("y", "Mouse", "position");
    m.pointerPosition = Add<Vector2Control>("position", "Mouse", "", *m.positionX, *m.positionY);
    m.deltaX = Add<AxisControl>("x", "Mouse", "delta");
    m.deltaY = Add<AxisControl>("y", "Mouse", "delta");
    m.motion = Add<Vector2Control>("delta", "Mouse", "", *m.deltaX, *m.deltaY);
    m.scrollX = Add<AxisControl>("x", "Mouse", "scroll");
    m.scrollY = Add<AxisControl>("y", "Mouse", "scroll");
    m.wheel = Add<Vector2Control>("scroll", "Mouse", "", *m.scrollX, *m.scrollY);
    m.left = Add<MouseButtonControl>("leftButton", "Mouse", "");
    m.right = Add<MouseButtonControl>("rightButton", "Mouse", "");
    m.middle = Add<MouseButtonControl>("middleButton", "Mouse", "");
    m.back = Add<MouseButtonControl>("backButton", "Mouse", "");
    m.forward = Add<MouseButtonControl>("forwardButton", "Mouse", "");
}

// Walks the whole table and compares paths, so it suits resolving a binding rather than work done
// per event.
InputControl* InputDevices::Find(std::string_view path) const {
    for (InputControl* control : controls) {
        if (EqualsIgnoringCase(control->path(), path)) {
            return control;
        }
    }
    return nullptr;
}

void InputDevices::BeginUpdate(std::vector<int>& changed) {
    // Counting before any event is applied makes the first update number 1, which leaves 0 free to
    // mean that an edge never happened.
    ++updateIndex;
    keyboard.typed.clear();
    // Delta and scroll describe one frame; they rest again in the next.
    SetVector(*mouse.motion, {}, changed);
    SetVector(*mouse.wheel, {}, changed);
}

// Two thresholds stop a value that hovers near one of them from toggling the button. With 0.5 and
// 0.375, a rise to 0.4 does not press, a rise to 0.5 does, a fall back to 0.4 keeps it pressed and
// 0.3 releases it. The id is listed for any change of value, even without an edge.
void InputDevices::SetButton(ButtonControl& button, float value, std::vector<int>& changed) {
    if (button.current.value.x == value) {
        return;
    }
    button.current = InputValue::Float(value);
    if (!button.pressed && value >= pressPoint) {
        button.pressed = true;
        button.pressUpdate = updateIndex;
    } else if (button.pressed && value < releasePoint) {
        button.pressed = false;
        button.releaseUpdate = updateIndex;
    }
    changed.push_back(button.id());
}

// Keeps the vector and its two axis controls in step. Going from (0, 0) to (3, 0) lists the vector
// and the x axis but not y.
void InputDevices::SetVector(Vector2Control& control, Vector2 value, std::vector<int>& changed) {
    const Vector2 old = control.current.value;
    if (old.x == value.x && old.y == value.y) {
        return;
    }
    control.current = InputValue::Vector(value);
    changed.push_back(control.id());
    if (old.x != value.x) {
        control.xAxis.current = InputValue::Float(value.x);
        changed.push_back(control.xAxis.id());
    }
    if (old.y != value.y) {
        control.yAxis.current = InputValue::Float(value.y);
        changed.push_back(control.yAxis.id());
    }
}

void InputDevices::SetKey(Key key, bool down, std::vector<int>& changed) {
    KeyControl& control = *keyboard.keys[static_cast<size_t>(key)];
    // A second press of a held key (a repeat without the flag) or a release of a free one changes nothing.
    if (control.isPressed() == down) {
        return;
    }
    SetButton(control, down ? 1.0f : 0.0f, changed);
    const auto either = [this](Key a, Key b) {
        return keyboard.keys[static_cast<size_t>(a)]->isPressed() || keyboard.keys[static_cast<size_t>(b)]->isPressed();
    };
    // Shift stays down until both shift keys are up. For an unrelated key the values are the same
    // as before, so SetButton returns early and lists nothing.
    SetButton(*keyboard.shift, either(Key::LeftShift, Key::RightShift) ? 1.0f : 0.0f, changed);
    SetButton(*keyboard.ctrl, either(Key::LeftCtrl, Key::RightCtrl) ? 1.0f : 0.0f, changed);
    SetButton(*keyboard.alt, either(Key::LeftAlt, Key::RightAlt) ? 1.0f : 0.0f, changed);
}

void InputDevices::Apply(const InputEvent& event, std::vector<int>& changed) {
    std::visit(Overloaded{
                   [&](const KeyEvent& e) {
                       // Keys without a counterpart here and repeats flagged by the platform are
                       // dropped.
                       const Key key = KeyFromUsage(e.usage);
                       if (key != Key::None && !(e.down && e.repeat)) {
                           SetKey(key, e.down, changed);
                       }
                   },
                   [&](const MouseMoveEvent& e) {
                       SetVector(*mouse.pointerPosition, {e.x, e.y}, changed);
                       // Movement adds up over the events of one update: deltas of 3 and 4 give 7.
                       // The position above is simply replaced.
                       const Vector2 sum = mouse.motion->value();
                       SetVector(*mouse.motion, {sum.x + e.deltaX, sum.y + e.deltaY}, changed);
                   },
                   [&](const MouseButtonEvent& e) {
                       // The order must match the numbers of the button enumeration, which index
                       // this array.
                       MouseButtonControl* buttons[] = {mouse.left.get(), mouse.right.get(), mouse.middle.get(),
                                                        mouse.back.get(), mouse.forward.get()};
                       SetButton(*buttons[static_cast<int>(e.button)], e.down ? 1.0f : 0.0f, changed);
                   },
                   [&](const MouseWheelEvent& e) {
                       const Vector2 sum = mouse.wheel->value();
                       SetVector(*mouse.wheel,
                                 {sum.x + e.x * Mouse::ScrollPerNotch, sum.y + e.y * Mouse::ScrollPerNotch}, changed);
                   },
                   [&](const TextInputEvent& e) { keyboard.typed += e.text; },
                   [&](const FocusEvent& e) {
                       // Releases may go to another window while focus is away, so held keys would
                       // stick. Gaining focus changes nothing.
                       if (!e.focused) {
                           ReleaseAll(changed);
                       }
                   },
               },
               event);
}

// Goes through the normal setters, so held buttons get a release edge and their ids are listed;
// those already up are skipped. Pointer position, motion and scroll stay as they are.
void InputDevices::ReleaseAll(std::vector<int>& changed) {
    for (int k = 1; k < KeyCount; ++k) {
        SetKey(static_cast<Key>(k), false, changed);
    }
    for (MouseButtonControl* button :
         {mouse.left.get(), mouse.right.get(), mouse.middle.get(), mouse.back.get(), mouse.forward.get()}) {
        SetButton(*button, 0.0f, changed);
    }
}

void InputDevices::Reset() {
    for (InputControl* control : controls) {
        control->current.value = {};
        // Written directly, because SetButton would record a release edge in the current update.
        // No ids are listed either, so actions are not told of a reset.
        if (auto* button = dynamic_cast<ButtonControl*>(control)) {
            button->pressed = false;
            button->pressUpdate = 0;
            button->releaseUpdate = 0;
        }
    }
    keyboard.typed.clear();
    // The update count goes on: an action that outlives the reset must not see an old edge come back.
}

} // namespace Engine::detail

namespace Engine {

InputControl::InputControl(std::string name, std::string path, InputValueType type, int id)
    : controlName(std::move(name)), controlPath(std::move(path)), type(type), controlId(id),
      current(type == InputValueType::Vector2 ? InputValue::Vector({}) : InputValue::Float(0.0f)) {}

// At a threshold of zero or less a plain >= would count a control at rest as actuated, since 0 >=
// 0 holds; any magnitude above zero is asked for instead.
bool InputControl::IsActuated(float threshold) const {
    const float m = magnitude();
    return threshold <= 0.0f ? m > 0.0f : m >= threshold;
}

void InputControl::ThrowWrongType(std::string_view wanted) const {
    throw InvalidOperationException("Cannot read a " + std::string(wanted) + " from " + controlPath + ", a " +
                                    std::string(ToString(type)) + " control");
}

// A press in update 7 answers true until BeginUpdate moves on to 8. Pressing and releasing within
// one update makes both this and wasReleasedThisFrame true.
bool ButtonControl::wasPressedThisFrame() const {
    return pressUpdate != 0 && pressUpdate == detail::InputDevices::Get().update();
}

bool ButtonControl::wasReleasedThisFrame() const {
    return releaseUpdate != 0 && releaseUpdate == detail::InputDevices::Get().update();
}

Keyboard& Keyboard::current() {
    return detail::InputDevices::Get().keyboard;
}

// Checks the range before indexing, so a number cast to Key throws instead of reading outside the
// array or through the empty slot 0.
const KeyControl& Keyboard::operator[](Key key) const {
    const int index = static_cast<int>(key);
    if (index <= 0 || index >= KeyCount) {
        throw ArgumentOutOfRangeException("Keyboard: no key " + std::to_string(index) + "; keys run from 1 to " +
                                          std::to_string(KeyCount - 1));
    }
    return *keys[static_cast<size_t>(index)];
}

Mouse& Mouse::current() {
    return detail::InputDevices::Get().mouse;
}

} // namespace Engine
