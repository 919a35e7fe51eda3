#pragma once

#include <stdexcept>
#include <string>

namespace Engine {

// The engine's exception family. A broken contract throws one of these with a message that gives the
// offending value, the valid range and the likely fix; bad outside input throws FormatException.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

class ArgumentException : public Exception {
public:
    using Exception::Exception;
};

class ArgumentNullException : public ArgumentException {
public:
    using ArgumentException::ArgumentException;
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    using ArgumentException::ArgumentException;
};

class NullReferenceException : public Exception {
public:
    using Exception::Exception;
};

class InvalidOperationException : public Exception {
public:
    using Exception::Exception;
};

class KeyNotFoundException : public Exception {
public:
    using Exception::Exception;
};

class IndexOutOfRangeException : public Exception {
public:
    using Exception::Exception;
};

class FormatException : public Exception {
public:
    using Exception::Exception;
};

class OverflowException : public Exception {
public:
    using Exception::Exception;
};

class NotSupportedException : public Exception {
public:
    using Exception::Exception;
};

class IOException : public Exception {
public:
    using Exception::Exception;
};

// Reading past the end of a stream or file: the data is shorter than its format promises.
class EndOfStreamException : public IOException {
public:
    using IOException::IOException;
};

// A value converted to a type it is not (a token that is no operator, a pick of another kind).
class InvalidCastException : public Exception {
public:
    using Exception::Exception;
};

// Whole-number division by zero, thrown where the division would otherwise be undefined behaviour.
class DivideByZeroException : public Exception {
public:
    using Exception::Exception;
};

} // namespace Engine
