/*
 * Parses the arguments and hands them to RunGame; a bad argument exits with 2 and a help request
 * with 0, both before the engine boots.
 */
#include <cstdio>
#include <span>
#include <string>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"

int main(int argc, char** argv) {
    Kavi7App::LaunchOptions options;
    try {
        // Skips argv[0], the program's name.
        options = Kavi7App::ParseCommandLine(std::span<const char* const>(argv + 1, static_cast<size_t>(argc - 1)));
    } catch (const Engine::ArgumentException& error) {
        Engine::Debug::LogError(std::string("kavi7: ") + error.what() + " (see --help)");
        return 2;
    }
    if (options.help) {
        // The usage text is the program's answer, not a log line.
        const std::string_view usage = Kavi7App::Usage();
        // Written by length, since a string_view need not end in a null character.
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        return 0;
    }
    return Kavi7App::RunGame(options);
}
