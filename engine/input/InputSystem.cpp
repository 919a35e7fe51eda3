/*
 * Collects input events and turns them into device changes and action callbacks once per update.
 * Window events or injected ones enter through QueueEvent, and Update lets the devices start a new
 * update, then applies the queued events one at a time, dispatching to the actions after each. The
 * queue, settings, factory lists and action lists sit in one shared InputState, while press and
 * release points are mirrored into InputDevices. The context methods near the end are what
 * composites and interactions call back into: reads come from the binding and device state, and
 * requests go on to ActionRunner.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <string>
#include <utility>
#include <variant>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Guarded.h"
#include "engine/input/BuiltinComposites.h"
#include "engine/input/BuiltinInteractions.h"
#include "engine/input/InputAction.h"
#include "engine/input/detail/ActionRunner.h"
#include "engine/input/detail/InputDevices.h"
#include "engine/input/detail/InputState.h"
#include "engine/loop/FrameLoop.h"
#include "engine/runtime/Time.h"

namespace Engine {

namespace {

// The four-iterator std::equal also compares lengths, so "Hold" does not match "Holding". The
// casts are needed because std::tolower is undefined for negative char values.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Beyond this many waiting events (a stuck frame loop), new ones are dropped rather than hoarded.
constexpr size_t MaxQueuedEvents = 1u << 16;

template <class Entry, class Factory>
void Register(std::vector<Entry>& entries, std::string name, Factory factory, std::string_view what) {
    if (name.empty()) {
        throw ArgumentException(std::string("InputSystem: a ") + std::string(what) + " needs a name");
    }
    if (!factory) {
        throw ArgumentNullException("InputSystem: the " + std::string(what) + " '" + name + "' needs a factory");
    }
    // A match replaces the factory in place and keeps the first spelling: registering "press"
    // after "Press" leaves one entry, still named "Press". The built-in entries can be replaced
    // the same way.
    for (Entry& entry : entries) {
        if (EqualsIgnoringCase(entry.name, name)) {
            entry.factory = std::move(factory);
            return;
        }
    }
    entries.push_back({std::move(name), std::move(factory)});
}

// The return type is whatever the entry's factory returns; decltype does not evaluate front(), so
// an empty list is fine. The final nullptr becomes an empty unique_ptr, which callers must check
// for.
template <class Entry>
auto Create(const std::vector<Entry>& entries, std::string_view name) -> decltype(entries.front().factory()) {
    for (const Entry& entry : entries) {
        if (EqualsIgnoringCase(entry.name, name)) {
            return entry.factory();
        }
    }
    return nullptr;
}

void RaiseTyped(const TextInputEvent& event) {
    (void)GuardedCall([&] { Keyboard::current().onTextInput.Invoke(event.text); }, nullptr, "A text input handler");
}

} // namespace

namespace detail {

InputState& InputState::Get() {
    // Never destroyed, like the devices: actions may be freed during static destruction.
    static InputState* state = new InputState();
    return *state;
}

// There is one monitor list per control, indexed by control id, so the devices must already know
// their full control count here. The built-ins go in first, so a later registration under the same
// name finds and replaces them.
InputState::InputState() : monitors(static_cast<size_t>(InputDevices::Get().controlCount())) {
    composites.push_back({"2DVector", [] { return std::make_unique<Vector2Composite>(); }});
    composites.push_back({"OneModifier", [] { return std::make_unique<OneModifierComposite>(); }});
    composites.push_back({"TwoModifiers", [] { return std::make_unique<TwoModifiersComposite>(); }});
    interactions.push_back({"Press", [] { return std::make_unique<PressInteraction>(); }});
    interactions.push_back({"Hold", [] { return std::make_unique<HoldInteraction>(); }});
}

// Removes every pointer to the action from the shared lists. It must run while action->controls()
// still lists the controls the action was monitoring, since only those monitor lists are searched.
void InputState::Forget(InputAction* action) {
    for (const InputControl* control : action->controls()) {
        std::erase(monitors[static_cast<size_t>(control->id())], action);
    }
    std::erase(timed, action);
    std::erase(initialChecks, action);
    // Entries here become null instead of being erased, so the list keeps its length and
    // positions. Code that reads it has to skip nulls.
    std::replace(affected.begin(), affected.end(), action, static_cast<InputAction*>(nullptr));
}

// The two clocks advance differently, so a time taken here is only comparable with another taken
// in the same mode.
double InputState::Now() const {
    return settings.timeMode == InputTimeMode::Scaled ? Time::timeAsDouble() : Time::unscaledTimeAsDouble();
}

} // namespace detail

// The caller must keep the returned object, which owns both hook tokens. Without a window the
// listener token stays empty, and events come only from direct QueueEvent calls.
InputHooks InputSystem::Install(Window* window) {
    HookToken update = FrameLoop::AddHook(FramePhase::UpdateInput, [] { Update(); });
    HookToken listener;
    if (window != nullptr) {
        listener = window->AddInputListener([](const InputEvent& event) { QueueEvent(event); });
    }
    return InputHooks(std::move(update), std::move(listener));
}

// A move merges only with a move at the very back of the queue: the newest position wins and the
// deltas add up. A move to (10, 5) with delta (2, 0) followed by one to (13, 5) with delta (3, 0)
// becomes (13, 5) with delta (5, 0). A click between them keeps both moves, so the click is
// applied at the position it happened at.
void InputSystem::QueueEvent(InputEvent event) {
    detail::InputState& state = detail::InputState::Get();
    if (auto* move = std::get_if<MouseMoveEvent>(&event)) {
        state.lastQueuedPointer = {move->x, move->y};
        if (!state.queue.empty()) {
            if (auto* last = std::get_if<MouseMoveEvent>(&state.queue.back())) {
                *last = {move->x, move->y, last->deltaX + move->deltaX, last->deltaY + move->deltaY};
                return;
            }
        }
    }
    // Checked after merging, so a full queue that ends in a move still takes further moves.
    if (state.queue.size() >= MaxQueuedEvents) {
        return;
    }
    state.queue.push_back(std::move(event));
}

void InputSystem::Update() {
    detail::InputState& state = detail::InputState::Get();
    if (state.updating) {
        throw InvalidOperationException("InputSystem::Update was called from inside the input update");
    }
    state.updating = true;
    // Clears the flag on every way out, including an exception. It is created after the check
    // above, so a nested call that throws leaves the outer update's flag set.
    struct Done {
        detail::InputState& state;
        ~Done() { state.updating = false; }
    } done{state};

    detail::InputDevices& devices = detail::InputDevices::Get();
    state.changed.clear();
    // Changes made by starting the update are dispatched before any queued event, so actions
    // follow them separately from new input.
    devices.BeginUpdate(state.changed);
    detail::ActionRunner::Dispatch(state.changed);
    // Timeouts and initial checks run before this update's events are applied, so they see the
    // controls as they stood before the new input.
    detail::ActionRunner::RunTimeouts();
    detail::ActionRunner::RunInitialChecks();

    // Events queued by callbacks during this update wait for the next one.
    std::vector<InputEvent> events = std::move(state.queue);
    // A moved-from vector is only guaranteed to be valid, not empty, so it is cleared explicitly.
    state.queue.clear();
    for (const InputEvent& event : events) {
        // Emptied for each event so that Dispatch gets only what this event changed.
        state.changed.clear();
        devices.Apply(event, state.changed);
        detail::ActionRunner::Dispatch(state.changed);
        // Text handlers run after the dispatch for the same event, so they see the devices with it
        // already applied.
        if (const auto* text = std::get_if<TextInputEvent>(&event)) {
            RaiseTyped(*text);
        }
    }
}

std::uint64_t InputSystem::updateCount() {
    return detail::InputDevices::Get().update();
}

const InputSettings& InputSystem::settings() {
    return detail::InputState::Get().settings;
}

// All checks come before the first write, so a throw leaves the old settings in force. The
// conditions are written as negated ranges because NaN fails every comparison and is therefore
// rejected too.
void InputSystem::SetSettings(const InputSettings& settings) {
    if (!(settings.defaultPressPoint > 0.0f && settings.defaultPressPoint <= 1.0f)) {
        throw ArgumentOutOfRangeException("InputSettings: the press point must be in (0, 1], got " +
                                          std::to_string(settings.defaultPressPoint));
    }
    if (!(settings.buttonReleaseThreshold > 0.0f && settings.buttonReleaseThreshold <= 1.0f)) {
        throw ArgumentOutOfRangeException("InputSettings: the release threshold must be in (0, 1], got " +
                                          std::to_string(settings.buttonReleaseThreshold));
    }
    // Infinity passes the >= 0 test, so it needs its own check; the two settings above are capped
    // at 1.
    if (!(settings.defaultHoldTime >= 0.0f) || !std::isfinite(settings.defaultHoldTime)) {
        throw ArgumentOutOfRangeException("InputSettings: the hold time must be zero or more seconds, got " +
                                          std::to_string(settings.defaultHoldTime));
    }
    detail::InputState::Get().settings = settings;
    detail::InputDevices& devices = detail::InputDevices::Get();
    // The devices keep their own copies, which must change together with the settings. With the
    // defaults, a button presses at 0.5 and releases below 0.5 * 0.75 = 0.375.
    devices.pressPoint = settings.defaultPressPoint;
    devices.releasePoint = settings.defaultPressPoint * settings.buttonReleaseThreshold;
}

// Composites and interactions are kept in separate lists, so the same name may exist in both.
void InputSystem::RegisterBindingComposite(std::string name, CompositeFactory factory) {
    Register(detail::InputState::Get().composites, std::move(name), std::move(factory), "composite");
}

void InputSystem::RegisterInteraction(std::string name, InteractionFactory factory) {
    Register(detail::InputState::Get().interactions, std::move(name), std::move(factory), "interaction");
}

std::unique_ptr<InputBindingComposite> InputSystem::CreateComposite(std::string_view name) {
    return Create(detail::InputState::Get().composites, name);
}

std::unique_ptr<IInputInteraction> InputSystem::CreateInteraction(std::string_view name) {
    return Create(detail::InputState::Get().interactions, name);
}

// Goes through SetSettings so the devices' press and release points return to their defaults as
// well. Registered composites and interactions stay.
void InputSystem::Reset() {
    detail::InputState& state = detail::InputState::Get();
    state.queue.clear();
    state.lastQueuedPointer = {};
    SetSettings(InputSettings{});
    detail::InputDevices::Get().Reset();
}

// The queued move has zero deltas, so a warp adds no movement of its own. Merged into a waiting
// move with delta 4, it changes the position and leaves the delta at 4.
void Mouse::WarpCursorPosition(Vector2 to) {
    if (Window* window = Window::current()) {
        window->WarpMouse(to.x, to.y);
        return;
    }
    // No window to move a pointer in: the position follows in the next update, as it would after the
    // window reported the warp.
    InputSystem::QueueEvent(MouseMoveEvent{to.x, to.y, 0.0f, 0.0f});
}

// ---- composite and interaction contexts ----

void InputCompositeParts::Add(std::string_view name, int& partNumber, bool required) {
    declared.push_back({std::string(name), required});
    // Taken after the push, so the first part gets 1 and 0 is never handed out.
    partNumber = static_cast<int>(declared.size());
}

InputValue InputBindingCompositeContext::ReadValueAsObject(int part) const {
    const detail::InputDevices& devices = detail::InputDevices::Get();
    std::optional<InputValue> best;
    // Starts below any magnitude so that a control at rest is still picked, which keeps its type:
    // an idle vector part yields a zero vector, not a float. The strict comparison below keeps the
    // first on ties, so 0.3, 0.8, 0.8 picks the second control.
    float bestMagnitude = -1.0f;
    for (size_t i = 0; i < binding.controls.size(); ++i) {
        if (binding.controlPart[i] != part) {
            continue;
        }
        const InputValue value = devices.control(binding.controls[i]).ReadValueAsObject();
        if (value.magnitude() > bestMagnitude) {
            bestMagnitude = value.magnitude();
            best = value;
        }
    }
    return best.value_or(InputValue::Float(0.0f));
}

// Compares with the press point alone; the lower release point plays no role. At a press point of
// 0.5, a control falling back to 0.45 already reads as false.
bool InputBindingCompositeContext::ReadValueAsButton(int part) const {
    const detail::InputDevices& devices = detail::InputDevices::Get();
    for (size_t i = 0; i < binding.controls.size(); ++i) {
        if (binding.controlPart[i] == part && devices.control(binding.controls[i]).magnitude() >= devices.pressPoint) {
            return true;
        }
    }
    return false;
}

void InputBindingComposite::SetParameter(std::string_view name, std::string_view) {
    throw ArgumentException("no parameter '" + std::string(name) + "'");
}

void IInputInteraction::SetParameter(std::string_view name, std::string_view) {
    throw ArgumentException("no parameter '" + std::string(name) + "'");
}

InputActionPhase InputInteractionContext::phase() const {
    return slot.phase;
}

// A threshold of zero needs the strict comparison, because 0 >= 0 would count a control at rest as
// actuated.
bool InputInteractionContext::ControlIsActuated(float threshold) const {
    return threshold <= 0.0f ? binding.magnitude > 0.0f : binding.magnitude >= threshold;
}

float InputInteractionContext::pressPoint() const {
    return InputSystem::settings().defaultPressPoint;
}

InputValue InputInteractionContext::ReadValueAsObject() const {
    return binding.value;
}

// This and the next three methods change no phase themselves; they pass the context and the wanted
// transition to ActionRunner.
void InputInteractionContext::Started() {
    detail::ActionRunner::Request(*this, detail::Transition::Started);
}

void InputInteractionContext::Performed() {
    detail::ActionRunner::Request(*this, detail::Transition::Performed);
}

void InputInteractionContext::PerformedAndStayPerformed() {
    detail::ActionRunner::Request(*this, detail::Transition::PerformedAndStay);
}

void InputInteractionContext::Canceled() {
    detail::ActionRunner::Request(*this, detail::Transition::Canceled);
}

void InputInteractionContext::SetTimeout(float seconds) {
    detail::ActionRunner::SetTimeout(*this, seconds);
}

} // namespace Engine
