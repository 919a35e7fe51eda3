#pragma once

#include "engine/core/Exceptions.h"

namespace Engine {

// A binding could not be resolved or built: missing, ambiguous, circular, or without a way to create it.
// The message names the type and the chain of types that were being built when it happened.
class ResolveException : public InvalidOperationException {
public:
    using InvalidOperationException::InvalidOperationException;
};

} // namespace Engine
