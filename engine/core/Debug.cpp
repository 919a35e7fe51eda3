/*
 * Formats log lines and routes them to a file, to the innermost capture or to stderr. The logging
 * functions funnel into Debug::Write, which builds the entry before locking and hands it out under
 * one mutex. That mutex guards the single LogState and also the entries of each LogCapture, since
 * Write appends to them from whichever thread logs. Captures form a linked stack through previous,
 * with the top held in LogState.
 */
#include "engine/core/Debug.h"

#include <cstdio>
#include <fstream>
#include <mutex>

#include "engine/core/Object.h"

namespace Engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::ofstream file;
    bool echo = true;
    LogCapture* capture = nullptr;
};

// Built on the first call, so logging works even during the initialisation of other static
// objects.
LogState& State() {
    static LogState state;
    return state;
}

} // namespace

std::string_view ToString(LogType type) {
    switch (type) {
    case LogType::Error:
        return "Error";
    case LogType::Assert:
        return "Assert";
    case LogType::Warning:
        return "Warning";
    case LogType::Log:
        return "Info";
    case LogType::Exception:
        return "Exception";
    }
    return "Info";
}

void Debug::Write(LogType type, std::string_view message, const Object* context) {
    LogEntry entry{type, std::string(message), {}, 0};
    if (context != nullptr) {
        entry.contextName = context->name();
        entry.contextId = context->GetInstanceID();
    }
    // A warning "x" with a context named Door becomes "[Warning] x (Door)".
    std::string line = "[" + std::string(ToString(type)) + "] " + entry.message;
    if (!entry.contextName.empty()) {
        line += " (" + entry.contextName + ")";
    }
    line += '\n';

    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file.is_open()) {
        state.file << line;
        // Flushed per line so that the text has left the process's buffer if the program crashes
        // right after.
        state.file.flush();
    }
    if (state.capture != nullptr) {
        state.capture->entries.push_back(std::move(entry));
    } else if (state.echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

void Debug::Log(std::string_view message, const Object* context) {
    Write(LogType::Log, message, context);
}

void Debug::LogWarning(std::string_view message, const Object* context) {
    Write(LogType::Warning, message, context);
}

void Debug::LogError(std::string_view message, const Object* context) {
    Write(LogType::Error, message, context);
}

void Debug::LogException(const std::exception& exception, const Object* context) {
    Write(LogType::Exception, exception.what(), context);
}

bool Debug::SetLogFile(const std::string& path) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // An open stream refuses a second open, so the old file is closed first; if the new path then
    // fails, no file is logged to.
    if (state.file.is_open()) {
        state.file.close();
    }
    if (path.empty()) {
        return true;
    }
    state.file.open(path, std::ios::app);
    return state.file.is_open();
}

void Debug::SetEchoToStderr(bool echo) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.echo = echo;
}

LogCapture::LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    previous = state.capture;
    state.capture = this;
}

LogCapture::~LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Puts back the capture that was active at construction, so nested captures must be destroyed
    // in reverse order of creation.
    state.capture = previous;
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(State().mutex);
    // Returns a copy made under the lock, so the caller can walk it while other threads keep
    // logging.
    return entries;
}

std::vector<LogEntry> LogCapture::Entries(LogType type) const {
    std::lock_guard lock(State().mutex);
    std::vector<LogEntry> result;
    for (const LogEntry& entry : entries) {
        if (entry.type == type) {
            result.push_back(entry);
        }
    }
    return result;
}

bool LogCapture::Contains(LogType type, std::string_view text) const {
    std::lock_guard lock(State().mutex);
    for (const LogEntry& entry : entries) {
        if (entry.type == type && entry.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

size_t LogCapture::Count(LogType type) const {
    std::lock_guard lock(State().mutex);
    size_t count = 0;
    for (const LogEntry& entry : entries) {
        count += entry.type == type ? 1 : 0;
    }
    return count;
}

void LogCapture::Clear() {
    std::lock_guard lock(State().mutex);
    entries.clear();
}

} // namespace Engine
