#include "engine/services/detail/Process.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Engine::detail {

namespace {

struct Children {
    std::mutex mutex;
    std::vector<pid_t> waiting;  // RunProcess is blocked on these
    std::vector<pid_t> detached; // started by SpawnDetached, not yet reaped
};

Children& State() {
    static Children children;
    return children;
}

std::vector<char*> ArgvOf(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

// Spawns with stdin from /dev/null and, when stdoutFd >= 0, stdout into it. Returns the pid or -1.
pid_t Spawn(const std::vector<std::string>& arguments, int stdoutFd) {
    if (arguments.empty() || arguments[0].empty()) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (stdoutFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    }
    // Nothing of the game's beyond the three standard streams: a browser started through xdg-open may
    // outlive us, and must not hold our files (or the locks on them) open.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    std::vector<char*> argv = ArgvOf(arguments);
    pid_t pid = -1;
    const int status = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return status == 0 ? pid : -1;
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ReapFinishedDetached(Children& children) {
    std::erase_if(children.detached, [](pid_t pid) {
        int status = 0;
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}

} // namespace

ProcessResult RunProcess(const std::vector<std::string>& arguments, std::size_t outputLimit) {
    ProcessResult result;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return result;
    }
    Children& children = State();
    pid_t pid = -1;
    {
        // Registered under the lock, so TerminateRunning never misses a child that is starting.
        const std::lock_guard lock(children.mutex);
        pid = Spawn(arguments, pipeFds[1]);
        if (pid > 0) {
            children.waiting.push_back(pid);
        }
    }
    ::close(pipeFds[1]);
    if (pid <= 0) {
        ::close(pipeFds[0]);
        return result;
    }
    result.started = true;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(pipeFds[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        const std::size_t room = outputLimit - std::min(outputLimit, result.output.size());
        result.output.append(buffer, std::min(room, static_cast<std::size_t>(count)));
    }
    ::close(pipeFds[0]);
    // Wait for the exit without reaping, and stop listing the child before it is reaped: once reaped,
    // its pid may be given to another process, which TerminateRunning must never hit.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    {
        const std::lock_guard lock(children.mutex);
        std::erase(children.waiting, pid);
    }
    result.exitCode = WaitFor(pid);
    return result;
}

bool SpawnDetached(const std::vector<std::string>& arguments) {
    Children& children = State();
    const std::lock_guard lock(children.mutex);
    ReapFinishedDetached(children);
    const pid_t pid = Spawn(arguments, -1);
    if (pid <= 0) {
        return false;
    }
    children.detached.push_back(pid);
    return true;
}

std::string FindOnPath(std::string_view program) {
    if (program.empty()) {
        return {};
    }
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        if (!folder.empty()) {
            std::string candidate = std::string(folder) + "/" + std::string(program);
            struct stat info {};
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        if (colon == std::string_view::npos) {
            return {};
        }
        folders.remove_prefix(colon + 1);
    }
}

void TerminateRunning() {
    Children& children = State();
    const std::lock_guard lock(children.mutex);
    for (const pid_t pid : children.waiting) {
        ::kill(pid, SIGTERM);
    }
}

} // namespace Engine::detail
