#pragma once

#include <string>
#include <vector>

namespace Engine {

// A named setting of a composite or an interaction as the data file gives it ("duration" = "0.5").
// Numbers arrive in their shortest text form; the receiver parses and checks them.
struct InputParameter {
    std::string name;
    std::string value;
};

struct InputInteractionDescription {
    std::string name; // as registered: "Press", "Hold", or a game interaction
    std::vector<InputParameter> parameters;
};

// One control path feeding one part of a composite; a part may have several.
struct InputBindingPart {
    std::string name; // the composite's part name: "up", "modifier", "x"
    std::string path;
};

// How an action reads its input: either one control path, or a composite of parts. Interactions
// decide when the binding starts, performs and cancels the action; without any, the action's type
// decides. Groups name the control schemes the binding belongs to.
struct InputBinding {
    std::string path;      // "<Keyboard>/space", "<Mouse>/scroll/y"; empty for a composite
    std::string composite; // registered composite name: "2DVector", "OneModifier", ...
    std::vector<InputParameter> compositeParameters;
    std::vector<InputBindingPart> parts;
    std::vector<InputInteractionDescription> interactions;
    std::vector<std::string> groups;

    [[nodiscard]] bool isComposite() const { return !composite.empty(); }
};

} // namespace Engine
