/*
 * Drives input actions from control changes to callbacks. AddBinding resolves paths and checks
 * types while an action is disabled, and Enable registers the action under each of its controls.
 * Dispatch then finds the actions behind the changed controls, reads their bindings again and runs
 * the interactions, whose requests wait in a pending list until ApplyPending turns them into phase
 * changes and callbacks. RunTimeouts and RunInitialChecks enter the same path without a control
 * change. A callback may disable or destroy its action, so a false result from the steps below
 * means the caller must stop. The three entry points share one work list and must not be nested.
 */
#include "engine/input/detail/ActionRunner.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputSystem.h"
#include "engine/input/detail/InputDevices.h"
#include "engine/input/detail/InputState.h"

namespace Engine::detail {

namespace {

// The four-iterator std::equal also compares lengths, so "up" does not match "upper". The casts
// are needed because std::tolower is undefined for negative char values.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool InProgress(InputActionPhase phase) {
    return phase == InputActionPhase::Started || phase == InputActionPhase::Performed;
}

float PressPoint() {
    return InputState::Get().settings.defaultPressPoint;
}

// Kept as a fraction of the press point, so a wavering value does not flicker between pressed and
// released. With a press point of 0.5 and a threshold of 0.75 the release point is 0.375, and a
// value of 0.4 changes nothing either way.
float ReleasePoint() {
    const InputSettings& s = InputState::Get().settings;
    return s.defaultPressPoint * s.buttonReleaseThreshold;
}

// An unknown path throws instead of giving null, so a misspelled binding fails when it is added
// and not later during input.
const InputControl& ResolvePath(std::string_view path) {
    InputControl* control = InputDevices::Get().Find(path);
    if (control == nullptr) {
        throw ArgumentException("unknown control path '" + std::string(path) +
                                "' (paths look like <Keyboard>/space, <Mouse>/leftButton, <Mouse>/scroll/y)");
    }
    return *control;
}

// The type the controls of one composite part give together; Button for a part without controls.
InputValueType PartType(const BindingState& binding, int part, std::string_view partName) {
    std::optional<InputValueType> type;
    for (size_t i = 0; i < binding.controls.size(); ++i) {
        if (binding.controlPart[i] != part) {
            continue;
        }
        const InputValueType t = InputDevices::Get().control(binding.controls[i]).valueType();
        if (type && IsFloatType(*type) != IsFloatType(t)) {
            throw ArgumentException("part '" + std::string(partName) + "' mixes vector and float controls");
        }
        // The first control sets the type, and a later Axis replaces it: a button followed by an
        // axis gives Axis, and so does the reverse order.
        if (!type || t == InputValueType::Axis) {
            type = t;
        }
    }
    return type.value_or(InputValueType::Button);
}

// Fills in the controls, part numbers and value type of a composite binding. The parameters are
// set before the composite is asked for its parts and its value type. Throws for an unknown
// composite or part, or when a required part has no control.
void ResolveComposite(BindingState& state, const InputBinding& binding) {
    if (!binding.path.empty()) {
        throw ArgumentException("composite '" + binding.composite + "' takes parts, not a path ('" + binding.path +
                                "')");
    }
    state.composite = InputSystem::CreateComposite(binding.composite);
    if (!state.composite) {
        throw ArgumentException("unknown composite '" + binding.composite + "'");
    }
    for (const InputParameter& parameter : binding.compositeParameters) {
        state.composite->SetParameter(parameter.name, parameter.value);
    }
    InputCompositeParts parts;
    state.composite->DeclareParts(parts);
    const auto& declared = parts.parts();
    for (const InputBindingPart& part : binding.parts) {
        const auto found = std::find_if(declared.begin(), declared.end(),
                                        [&](const auto& d) { return EqualsIgnoringCase(d.name, part.name); });
        if (found == declared.end()) {
            std::string names;
            for (const auto& d : declared) {
                names += (names.empty() ? "" : ", ") + d.name;
            }
            throw ArgumentException("composite '" + binding.composite + "' has no part '" + part.name +
                                    "' (its parts: " + names + ")");
        }
        state.controls.push_back(ResolvePath(part.path).id());
        // Part numbers start at 1 and run parallel to the controls: a match at offset 2 in the
        // declared list is stored as 3. One part may be listed several times, and each entry then
        // adds a control under the same number.
        state.controlPart.push_back(static_cast<int>(found - declared.begin()) + 1);
    }
    std::vector<InputValueType> partTypes;
    for (size_t p = 0; p < declared.size(); ++p) {
        const int number = static_cast<int>(p) + 1;
        // An optional part may stay without controls; PartType then reports Button for it, so
        // partTypes still has one entry per declared part, in declaration order.
        if (declared[p].required &&
            std::find(state.controlPart.begin(), state.controlPart.end(), number) == state.controlPart.end()) {
            throw ArgumentException("composite '" + binding.composite + "' needs its part '" + declared[p].name + "'");
        }
        partTypes.push_back(PartType(state, number, declared[p].name));
    }
    state.valueType = state.composite->ValueType(partTypes);
}

std::string Describe(const InputBinding& binding) {
    return binding.isComposite() ? "composite '" + binding.composite + "'" : "'" + binding.path + "'";
}

} // namespace

// The binding is built in a local state and every check runs on that, so a rejected binding leaves
// the action as it was. The action must be disabled because only Enable registers controls; one
// added later would not be watched.
void ActionRunner::AddBinding(InputAction& action, const InputBinding& binding) {
    ActionState& st = *action.state;
    if (st.enabled) {
        throw InvalidOperationException("Cannot add a binding to " + action.fullName() +
                                        " while it is enabled; disable it first");
    }
    BindingState state;
    if (binding.isComposite()) {
        ResolveComposite(state, binding);
    } else {
        if (binding.path.empty()) {
            throw ArgumentException("a binding needs a control path or a composite");
        }
        // Parts and parameters mean nothing without a composite, so they are rejected here rather
        // than silently dropped.
        if (!binding.parts.empty() || !binding.compositeParameters.empty()) {
            throw ArgumentException("binding '" + binding.path + "' is not a composite but has parts or parameters");
        }
        const InputControl& control = ResolvePath(binding.path);
        state.controls.push_back(control.id());
        state.valueType = control.valueType();
    }
    for (const InputInteractionDescription& description : binding.interactions) {
        InteractionSlot slot;
        slot.interaction = InputSystem::CreateInteraction(description.name);
        if (!slot.interaction) {
            throw ArgumentException("unknown interaction '" + description.name + "'");
        }
        for (const InputParameter& parameter : description.parameters) {
            slot.interaction->SetParameter(parameter.name, parameter.value);
        }
        state.interactions.push_back(std::move(slot));
    }
    // Interactions are checked against the first control of the whole action, which belongs to an
    // earlier binding if there is one. It is null when a composite was given no parts and the
    // action has no controls yet.
    const InputControl* firstControl = !st.controls.empty()     ? st.controls.front()
                                       : state.controls.empty() ? nullptr
                                                                : &InputDevices::Get().control(state.controls.front());
    for (const InteractionSlot& slot : state.interactions) {
        slot.interaction->CheckBinding(firstControl);
    }
    // Only the split between float and vector matters here, so Button and Axis bindings can share
    // an action. The declared expected type decides first; without one, the first binding sets the
    // kind that later bindings must match.
    const bool floatBinding = IsFloatType(state.valueType);
    if (action.expected && IsFloatType(*action.expected) != floatBinding) {
        throw ArgumentException("binding " + Describe(binding) + " gives " + std::string(ToString(state.valueType)) +
                                " but the action expects " + std::string(ToString(*action.expected)));
    }
    if (action.actionType == InputActionType::Button && !floatBinding) {
        throw ArgumentException("binding " + Describe(binding) + " gives Vector2 but a button action reads a float");
    }
    if (!action.expected && !st.bindings.empty() && IsFloatType(st.bindings.front().valueType) != floatBinding) {
        throw ArgumentException("binding " + Describe(binding) + " gives " + std::string(ToString(state.valueType)) +
                                " but the action's first binding gives " +
                                std::string(ToString(st.bindings.front().valueType)));
    }
    // Starts as a zero of the right kind, so a read before the first evaluation already has the
    // type the action reports.
    state.value = IsFloatType(state.valueType) ? InputValue::Float(0.0f) : InputValue::Vector({});
    // Bindings without interactions are handled together as one default group by RunDefault; this
    // flag tells whether the group has a member.
    st.hasDefaultBindings = st.hasDefaultBindings || state.interactions.empty();
    for (const int id : state.controls) {
        const InputControl* control = &InputDevices::Get().control(id);
        // Two bindings may use the same control. Listing it once keeps Enable from registering the
        // action twice under that control.
        if (std::find(st.controls.begin(), st.controls.end(), control) == st.controls.end()) {
            st.controls.push_back(control);
        }
    }
    st.bindings.push_back(std::move(state));
    st.descriptions.push_back(binding);
}

// A plain binding has exactly one control, and its magnitude follows from the value. A composite
// supplies value and magnitude separately, so its strength need not be the length of what it
// returns.
void ActionRunner::EvaluateBinding(BindingState& binding) {
    if (binding.composite) {
        const InputBindingCompositeContext context(binding);
        binding.value = binding.composite->ReadValue(context);
        binding.magnitude = binding.composite->EvaluateMagnitude(context);
    } else {
        binding.value = InputDevices::Get().control(binding.controls.front()).ReadValueAsObject();
        binding.magnitude = binding.value.magnitude();
    }
}

void ActionRunner::Evaluate(InputAction& action) {
    for (BindingState& binding : action.state->bindings) {
        EvaluateBinding(binding);
    }
}

// Tracks presses across all bindings, apart from phases and interactions. The strongest binding
// counts, so with two keys bound, letting go of one while the other is held is no release. The
// stamps record the update in which the state flipped.
void ActionRunner::UpdatePressState(InputAction& action) {
    ActionState& st = *action.state;
    float actuation = 0.0f;
    for (const BindingState& binding : st.bindings) {
        actuation = std::max(actuation, binding.magnitude);
    }
    const std::uint64_t update = InputDevices::Get().update();
    if (!st.pressed && actuation >= PressPoint()) {
        st.pressed = true;
        st.pressUpdate = update;
    } else if (st.pressed && actuation < ReleasePoint()) {
        st.pressed = false;
        st.releaseUpdate = update;
    }
}

void ActionRunner::Enable(InputAction& action) {
    ActionState& st = *action.state;
    if (st.enabled) {
        return;
    }
    st.enabled = true;
    st.phase = InputActionPhase::Waiting;
    st.driver = NoSource;
    st.pending.clear();
    // Stamps from an earlier enabled period are wiped, so an old press is not taken for one made
    // since this call.
    st.pressUpdate = st.releaseUpdate = st.performedUpdate = 0;
    for (BindingState& binding : st.bindings) {
        for (InteractionSlot& slot : binding.interactions) {
            slot.phase = InputActionPhase::Waiting;
            slot.deadline = NoDeadline;
        }
    }
    InputState& input = InputState::Get();
    // The monitor lists are indexed by control id; Dispatch uses them to get from a changed
    // control to the actions that read it.
    for (const InputControl* control : st.controls) {
        input.monitors[static_cast<size_t>(control->id())].push_back(&action);
    }
    // A key still held from before counts as held, but not as a new press.
    Evaluate(action);
    float actuation = 0.0f;
    for (const BindingState& binding : st.bindings) {
        actuation = std::max(actuation, binding.magnitude);
    }
    st.pressed = actuation >= PressPoint();
    // A value action may be enabled while its control is already away from zero, and no change
    // event would then announce it. The check is queued rather than run here, so Enable itself
    // raises no callbacks. The flag keeps the action from being queued twice.
    if (action.actionType == InputActionType::Value && !st.initialCheck) {
        st.initialCheck = true;
        input.initialChecks.push_back(&action);
    }
}

// Takes the action off the shared lists before raising canceled, so the callback already sees a
// disabled action and may enable it again or destroy it. Does nothing if the action is already
// disabled.
void ActionRunner::Disable(InputAction& action) {
    ActionState& st = *action.state;
    if (!st.enabled) {
        return;
    }
    st.enabled = false;
    InputState::Get().Forget(&action);
    st.timed = false;
    st.initialCheck = false;
    st.pending.clear();
    for (BindingState& binding : st.bindings) {
        for (InteractionSlot& slot : binding.interactions) {
            // Only an interaction that had left waiting is told to reset; the slot fields are put
            // back in either case.
            if (slot.phase != InputActionPhase::Waiting) {
                slot.interaction->Reset();
            }
            slot.phase = InputActionPhase::Waiting;
            slot.deadline = NoDeadline;
        }
    }
    // The token is taken while the action surely exists, because after the callback it is the only
    // thing that may be read. The result of Fire is no use here: it is false for a disabled action
    // even when that action is still alive.
    const auto life = action.Liveness();
    if (InProgress(st.phase)) {
        st.phase = InputActionPhase::Canceled;
        (void)Fire(action, InputActionPhase::Canceled);
        if (!life->alive || action.state->enabled) {
            return; // destroyed or enabled again by its callback
        }
    }
    // Reached only if the action survived and stayed disabled. Writing these fields after a
    // callback had enabled it again would undo that Enable.
    ActionState& after = *action.state;
    after.phase = InputActionPhase::Disabled;
    after.driver = NoSource;
    after.pressed = false;
}

void ActionRunner::OnControlsChanged(InputAction& action, std::span<const int> changed) {
    // Every binding and the press state are brought up to date before the first callback, so a
    // callback never sees one binding new and another old.
    Evaluate(action);
    UpdatePressState(action);
    for (size_t i = 0; i < action.state->bindings.size(); ++i) {
        const BindingState& binding = action.state->bindings[i];
        if (binding.interactions.empty()) {
            continue;
        }
        // Interactions run only for bindings that use one of the changed controls, even though all
        // bindings were read again above.
        const bool touched = std::any_of(changed.begin(), changed.end(), [&](int c) { return binding.Uses(c); });
        if (touched) {
            RunInteractions(action, static_cast<int>(i), -1);
            if (!ApplyPending(action)) {
                return;
            }
        }
    }
    // The default group comes after the interactions. If one of them has already taken the action,
    // Apply ignores what the group requests, except for pass-through actions, which do not go
    // through Apply.
    if (action.state->hasDefaultBindings) {
        RunDefault(action, changed, false);
    }
}

// Runs the interactions whose deadline has passed and returns whether some slot still has one,
// which tells RunTimeouts to keep the action listed. False is also the answer when a callback
// disabled or destroyed the action.
bool ActionRunner::CheckTimeouts(InputAction& action, double now) {
    bool running = false;
    for (size_t i = 0; i < action.state->bindings.size(); ++i) {
        for (size_t s = 0; s < action.state->bindings[i].interactions.size(); ++s) {
            InteractionSlot& slot = action.state->bindings[i].interactions[s];
            if (slot.deadline <= now) {
                // Cleared before the interaction runs, so that a new timeout it sets while
                // processing is kept.
                slot.deadline = NoDeadline;
                RunInteractions(action, static_cast<int>(i), static_cast<int>(s));
                if (!ApplyPending(action)) {
                    return false;
                }
            }
            // Looked up again rather than read through the earlier reference, since callbacks may
            // have run in between.
            running = running || action.state->bindings[i].interactions[s].deadline != NoDeadline;
        }
    }
    return running;
}

// Treats each binding with a magnitude above zero as if its control had just changed. The press
// state is left alone: Enable has already set it for held controls, without stamping a press.
void ActionRunner::InitialCheck(InputAction& action) {
    Evaluate(action);
    for (size_t i = 0; i < action.state->bindings.size(); ++i) {
        const BindingState& binding = action.state->bindings[i];
        if (!binding.interactions.empty() && binding.magnitude > 0.0f) {
            RunInteractions(action, static_cast<int>(i), -1);
            if (!ApplyPending(action)) {
                return;
            }
        }
    }
    if (action.state->hasDefaultBindings) {
        RunDefault(action, {}, true);
    }
}

// Processes one binding's interactions in order until one leaves waiting. With slot 0 waiting and
// slot 1 started, only slot 1 is processed. An expiredSlot of -1 means a control change; otherwise
// only that slot may run, and not even that one while another slot is driving.
void ActionRunner::RunInteractions(InputAction& action, int bindingIndex, int expiredSlot) {
    BindingState& binding = action.state->bindings[static_cast<size_t>(bindingIndex)];
    int driving = -1;
    for (size_t s = 0; s < binding.interactions.size(); ++s) {
        if (binding.interactions[s].phase != InputActionPhase::Waiting) {
            driving = static_cast<int>(s);
            break;
        }
    }
    // The first interaction that leaves waiting has the binding to itself until it is done.
    for (size_t s = 0; s < binding.interactions.size(); ++s) {
        const int index = static_cast<int>(s);
        if ((driving >= 0 && index != driving) || (expiredSlot >= 0 && index != expiredSlot)) {
            continue;
        }
        InteractionSlot& slot = binding.interactions[s];
        InputInteractionContext context(action, binding, slot, bindingIndex, index == expiredSlot);
        slot.interaction->Process(context);
        if (slot.phase != InputActionPhase::Waiting) {
            break;
        }
    }
}

// Changes the slot at once but only queues the change for the action, so no user callback runs
// while an interaction is still inside Process. ApplyPending must follow.
void ActionRunner::Request(InputInteractionContext& context, Transition kind) {
    InteractionSlot& slot = context.slot;
    switch (kind) {
    case Transition::Started:
        slot.phase = InputActionPhase::Started;
        break;
    case Transition::PerformedAndStay:
        slot.phase = InputActionPhase::Performed;
        break;
    // Both end the interaction: the slot waits again without a deadline, which frees the binding
    // for its other interactions. PerformedAndStay keeps hold of the binding until a later
    // request.
    case Transition::Performed:
    case Transition::Canceled:
        slot.phase = InputActionPhase::Waiting;
        slot.deadline = NoDeadline;
        slot.interaction->Reset();
        break;
    }
    context.owner.state->pending.push_back({kind, context.bindingIndex});
}

// The deadline is absolute: 0.4 seconds requested at time 10.0 expires at 10.4. A second call
// replaces the first. The timed flag keeps the action in the list once, however many of its slots
// have deadlines.
void ActionRunner::SetTimeout(InputInteractionContext& context, float seconds) {
    context.slot.deadline = InputState::Get().Now() + static_cast<double>(seconds);
    ActionState& st = *context.owner.state;
    if (!st.timed && context.slot.deadline != NoDeadline) {
        st.timed = true;
        InputState::Get().timed.push_back(&context.owner);
    }
}

// Returns false once the action is disabled or destroyed; the caller must then leave it alone, and
// the rest of the batch is dropped.
bool ActionRunner::ApplyPending(InputAction& action) {
    const auto life = action.Liveness();
    while (life->alive && action.state->enabled && !action.state->pending.empty()) {
        // The batch is moved out first because a callback may cause new requests, and growing the
        // vector during the loop would invalidate it. The outer loop picks up such additions.
        std::vector<PendingTransition> batch = std::move(action.state->pending);
        action.state->pending.clear();
        for (const PendingTransition& transition : batch) {
            if (!Apply(action, transition.kind, transition.source)) {
                return false;
            }
        }
    }
    return life->alive && action.state->enabled;
}

// Moves the action's phase for one source, which is a binding index or DefaultSource. The source
// that takes the action out of waiting becomes its driver, and requests from others are ignored
// until it is done. If binding 0 drives, a Performed from binding 2 has no effect; if the action
// is waiting, the same request raises started and then performed. Returns false when a callback
// disabled or destroyed the action.
bool ActionRunner::Apply(InputAction& action, Transition kind, int source) {
    ActionState& st = *action.state;
    if (kind == Transition::Canceled) {
        if (st.driver != source || !InProgress(st.phase)) {
            return true;
        }
        st.phase = InputActionPhase::Canceled;
        if (!Fire(action, InputActionPhase::Canceled)) {
            return false;
        }
        // The callback may have moved the phase on, for instance by disabling and enabling the
        // action, so it is reset only if still unchanged.
        if (st.phase == InputActionPhase::Canceled) {
            st.phase = InputActionPhase::Waiting;
            st.driver = NoSource;
        }
        return true;
    }
    if (st.phase == InputActionPhase::Waiting) {
        st.phase = InputActionPhase::Started;
        st.driver = source;
        if (!Fire(action, InputActionPhase::Started)) {
            return false;
        }
    }
    // Tested after the started callback, which may have changed driver or phase. A request that
    // stays performed can come again, and then raises performed without another started.
    if (kind == Transition::Started || st.driver != source || !InProgress(st.phase)) {
        return true;
    }
    st.phase = InputActionPhase::Performed;
    st.performedUpdate = InputDevices::Get().update();
    if (!Fire(action, InputActionPhase::Performed)) {
        return false;
    }
    if (kind == Transition::Performed && st.driver == source && st.phase == InputActionPhase::Performed) {
        st.phase = InputActionPhase::Waiting;
        st.driver = NoSource;
    }
    return true;
}

// Skips the started and canceled steps and the driver rule: each call raises performed, even when
// the control has returned to zero. The binding index is kept so that CurrentValue reads the
// control that changed last.
bool ActionRunner::ApplyPassThrough(InputAction& action, int binding) {
    ActionState& st = *action.state;
    st.passThroughBinding = binding;
    st.phase = InputActionPhase::Performed;
    st.driver = DefaultSource;
    st.performedUpdate = InputDevices::Get().update();
    return Fire(action, InputActionPhase::Performed);
}

// Exceptions from callbacks are logged and stop here, so the phase change that raised the event is
// still completed. The liveness token is taken first, because the action may be gone when Invoke
// returns.
bool ActionRunner::Fire(InputAction& action, InputActionPhase phase) {
    const auto life = action.Liveness();
    Event<const InputAction::CallbackContext&>& event = phase == InputActionPhase::Started     ? action.started
                                                        : phase == InputActionPhase::Performed ? action.performed
                                                                                               : action.canceled;
    const InputAction::CallbackContext context(action, phase);
    try {
        event.Invoke(context);
    } catch (const std::exception& error) {
        Debug::LogException(error, life->alive ? &action : nullptr);
    } catch (...) {
        Debug::LogError("An input action callback threw something that is not a std::exception",
                        life->alive ? &action : nullptr);
    }
    return life->alive && action.state->enabled;
}

// Picks the strongest binding without interactions. The comparison is strict, so magnitudes 0.3,
// 0.8 and 0.8 give the second binding, and if all are zero the result is a zero value with
// magnitude 0.
InputValue ActionRunner::DefaultGroupValue(const InputAction& action, float& magnitude) {
    const ActionState& st = *action.state;
    magnitude = 0.0f;
    InputValue best = ZeroOf(action);
    for (const BindingState& binding : st.bindings) {
        if (binding.interactions.empty() && binding.magnitude > magnitude) {
            magnitude = binding.magnitude;
            best = binding.value;
        }
    }
    return best;
}

// Runs the bindings without interactions as one source. On an initial check `changed` is empty,
// and pass-through looks for an actuated binding instead of a changed one.
void ActionRunner::RunDefault(InputAction& action, std::span<const int> changed, bool initial) {
    ActionState& st = *action.state;
    if (action.actionType == InputActionType::PassThrough) {
        for (size_t i = 0; i < st.bindings.size(); ++i) {
            const BindingState& binding = st.bindings[i];
            if (!binding.interactions.empty()) {
                continue;
            }
            const bool touched =
                initial ? binding.magnitude > 0.0f
                        : std::any_of(changed.begin(), changed.end(), [&](int c) { return binding.Uses(c); });
            if (touched) {
                (void)ApplyPassThrough(action, static_cast<int>(i));
                // At most one performed per call, for the earliest matching binding. The callback
                // may have destroyed the action, so the loop must not go on.
                return;
            }
        }
        return;
    }
    float actuation = 0.0f;
    const InputValue value = DefaultGroupValue(action, actuation);
    // With a press point of 0.5 and a release point of 0.375, a value of 0.6 performs, a drop to
    // 0.4 keeps the action held and 0.3 cancels it. Further changes while held raise nothing.
    if (action.actionType == InputActionType::Button) {
        if (st.phase == InputActionPhase::Waiting && actuation >= PressPoint()) {
            (void)Apply(action, Transition::PerformedAndStay, DefaultSource);
        } else if (st.driver == DefaultSource && actuation < ReleasePoint()) {
            (void)Apply(action, Transition::Canceled, DefaultSource);
        }
        return;
    }
    // Any actuation starts a value action, and only a different value performs again. A control
    // going 0.2, 0.2, 0.5, 0 raises started and performed, then nothing, then performed, then
    // canceled.
    if (actuation > 0.0f) {
        if (st.phase == InputActionPhase::Waiting || (st.driver == DefaultSource && !(value == st.defaultValue))) {
            st.defaultValue = value;
            (void)Apply(action, Transition::PerformedAndStay, DefaultSource);
        }
    } else if (st.driver == DefaultSource) {
        st.defaultValue = ZeroOf(action);
        (void)Apply(action, Transition::Canceled, DefaultSource);
    }
}

InputValue ActionRunner::ZeroOf(const InputAction& action) {
    return action.valueType() == InputValueType::Vector2 ? InputValue::Vector({}) : InputValue::Float(0.0f);
}

// Gives zero unless the action is enabled and started or performed, so it is already zero during
// canceled. A binding that drives through an interaction supplies its own value, even if another
// binding is actuated more strongly.
InputValue ActionRunner::CurrentValue(const InputAction& action) {
    const ActionState& st = *action.state;
    if (!st.enabled || !InProgress(st.phase)) {
        return ZeroOf(action);
    }
    if (st.driver >= 0) {
        return st.bindings[static_cast<size_t>(st.driver)].value;
    }
    if (action.actionType == InputActionType::PassThrough && st.passThroughBinding >= 0) {
        return st.bindings[static_cast<size_t>(st.passThroughBinding)].value;
    }
    float magnitude = 0.0f;
    return DefaultGroupValue(action, magnitude);
}

// Contains exceptions thrown by composites and interactions, so one failing action does not keep
// the rest of the work list from running. Exceptions from callbacks have already been caught in
// Fire.
template <class F>
void ActionRunner::Guarded(InputAction& action, F&& run) {
    const auto life = action.Liveness();
    try {
        run();
    } catch (const std::exception& error) {
        Debug::LogException(error, life->alive ? &action : nullptr);
    } catch (...) {
        Debug::LogError("An input composite or interaction threw something that is not a std::exception",
                        life->alive ? &action : nullptr);
    }
}

void ActionRunner::RunTimeouts() {
    InputState& input = InputState::Get();
    if (input.timed.empty()) {
        return;
    }
    // Read once, so all actions in this pass are measured against the same time.
    const double now = input.Now();
    // Forget clears entries of this list when a callback disables or destroys an action.
    input.affected = std::move(input.timed);
    input.timed.clear();
    for (size_t i = 0; i < input.affected.size(); ++i) {
        InputAction* action = input.affected[i];
        if (action == nullptr) {
            continue;
        }
        // Cleared before the check, so that SetTimeout can list the action again. The test below
        // then adds it only if deadlines remain and SetTimeout has not done so already.
        action->state->timed = false;
        bool running = false;
        const auto life = action->Liveness();
        Guarded(*action, [&] { running = CheckTimeouts(*action, now); });
        if (life->alive && running && action->state->enabled && !action->state->timed) {
            action->state->timed = true;
            input.timed.push_back(action);
        }
    }
    input.affected.clear();
}

void ActionRunner::RunInitialChecks() {
    InputState& input = InputState::Get();
    if (input.initialChecks.empty()) {
        return;
    }
    // The list is moved aside because callbacks may enable further actions, which then queue for
    // the next pass instead of growing the list being walked.
    input.affected = std::move(input.initialChecks);
    input.initialChecks.clear();
    for (size_t i = 0; i < input.affected.size(); ++i) {
        if (InputAction* action = input.affected[i]) {
            // Cleared first, so an action that is disabled and enabled again by its own callback
            // can be queued anew.
            action->state->initialCheck = false;
            Guarded(*action, [&] { InitialCheck(*action); });
        }
    }
    input.affected.clear();
}

// Visits each affected action once per call, with all the changed controls together. If A and D
// both changed and one action uses both, the first sets its stamp and the second skips it.
void ActionRunner::Dispatch(std::span<const int> changed) {
    if (changed.empty()) {
        return;
    }
    InputState& input = InputState::Get();
    const std::uint64_t stamp = ++input.stamp;
    input.affected.clear();
    for (const int control : changed) {
        for (InputAction* action : input.monitors[static_cast<size_t>(control)]) {
            if (action->state->stamp != stamp) {
                action->state->stamp = stamp;
                input.affected.push_back(action);
            }
        }
    }
    // Runs only after collecting is finished, since callbacks may enable or disable actions and so
    // alter the monitor lists. An entry may have turned null by the time it is reached.
    for (size_t i = 0; i < input.affected.size(); ++i) {
        if (InputAction* action = input.affected[i]) {
            Guarded(*action, [&] { OnControlsChanged(*action, changed); });
        }
    }
    input.affected.clear();
}

} // namespace Engine::detail
