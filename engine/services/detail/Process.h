#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::detail {

struct ProcessResult {
    bool started = false; // false when the program could not be run at all
    int exitCode = -1;    // -1 when it was killed by a signal
    std::string output;   // what it wrote on its standard output, cut at the limit
};

// Programs are run straight from an argument vector, never through a shell, so nothing in an argument
// is ever interpreted. arguments[0] names the program: looked up on PATH unless it contains a '/'.
// The child gets no standard input (/dev/null) and inherits standard error.

// Runs the program and waits for it. Blocking: call it from a worker. TerminateRunning() ends it early.
ProcessResult RunProcess(const std::vector<std::string>& arguments, std::size_t outputLimit = 64 * 1024);

// Starts the program and returns at once; true when it started. Children that finished are reaped at
// the next call, so none lingers for long.
bool SpawnDetached(const std::vector<std::string>& arguments);

// Full path of the program on PATH, or empty when there is none (or it is not executable).
std::string FindOnPath(std::string_view program);

// Sends SIGTERM to every program RunProcess is waiting for (a dialog open while the game quits).
void TerminateRunning();

} // namespace Engine::detail
