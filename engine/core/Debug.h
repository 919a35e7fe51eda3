#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Object;

// Severity of a log line, in the platform's order.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

struct LogEntry {
    LogType type = LogType::Log;
    std::string message;
    std::string contextName; // name of the context object, empty without one
    int contextId = 0;       // instance id of the context object, 0 without one
};

// The engine log. Thread-safe: any thread may log; sinks are called under the log's lock, in order.
// Lines go to stderr and, once SetLogFile was called, to that file too. While a LogCapture is alive,
// lines go to the capture instead of stderr (the file still gets them).
class Debug {
public:
    static void Log(std::string_view message, const Object* context = nullptr);
    static void LogWarning(std::string_view message, const Object* context = nullptr);
    static void LogError(std::string_view message, const Object* context = nullptr);
    static void LogException(const std::exception& exception, const Object* context = nullptr);
    static void Write(LogType type, std::string_view message, const Object* context = nullptr);

    // Opens (appends to) the log file; an empty path closes it. Returns false when it cannot be opened.
    static bool SetLogFile(const std::string& path);

    // When false (default true) nothing is written to stderr; the file and captures still get lines.
    static void SetEchoToStderr(bool echo);
};

// Collects every log line written while it is alive, for tests. Captures nest: the innermost gets lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] std::vector<LogEntry> Entries() const;
    [[nodiscard]] std::vector<LogEntry> Entries(LogType type) const;
    // True when some line of the given type contains the text.
    [[nodiscard]] bool Contains(LogType type, std::string_view text) const;
    [[nodiscard]] size_t Count(LogType type) const;
    void Clear();

private:
    friend class Debug;
    std::vector<LogEntry> entries;
    LogCapture* previous = nullptr;
};

[[nodiscard]] std::string_view ToString(LogType type);

} // namespace Engine
