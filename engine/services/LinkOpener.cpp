/*
 * Checks a web address or folder path and, when it passes, hands it to xdg-open as a single
 * argument. OpenUrl judges the text alone, while OpenFolder resolves the path on disk, compares it
 * with the allowed roots and turns it into a file: address. Both end in Launch, which calls the
 * installed launcher or else detail::SpawnDetached. The allowed folders and the launcher are
 * shared by the whole process behind one mutex, so AllowFolder has to run before an OpenFolder
 * that relies on it.
 */
#include "engine/services/LinkOpener.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

#include "engine/core/Debug.h"
#include "engine/loop/Application.h"
#include "engine/services/detail/Process.h"

namespace Engine {

namespace {

constexpr std::size_t MaxAddressLength = 8192;
// In bytes; a longer text is logged as these 120 and three dots.
constexpr std::size_t MaxShownLength = 120;

struct OpenerState {
    std::mutex mutex;
    std::vector<std::string> allowedFolders;
    LinkOpener::Launcher launcher;
};

// Built on first use, so it is ready even when another static initialiser calls in.
OpenerState& State() {
    static OpenerState state;
    return state;
}

// The refused text as it may appear in the log: cut short, control characters shown as '?'.
std::string Shown(std::string_view text) {
    std::string shown;
    for (const char c : text.substr(0, MaxShownLength)) {
        // A plain char may be signed; UTF-8 bytes from 0x80 up would then be negative, compare
        // below 0x20 and be logged as '?'.
        const auto byte = static_cast<unsigned char>(c);
        shown.push_back(byte < 0x20 || byte == 0x7F ? '?' : c);
    }
    if (text.size() > MaxShownLength) {
        shown += "...";
    }
    return shown;
}

// Only the text is lowered, so the prefix must be passed in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// http(s)://host... with a host, and no blank or control character anywhere (they would have to be
// percent-encoded in a real address).
bool IsWebAddress(std::string_view address) {
    if (address.empty() || address.size() > MaxAddressLength) {
        return false;
    }
    std::size_t rest = 0;
    if (StartsWithNoCase(address, "https://")) {
        rest = 8;
    } else if (StartsWithNoCase(address, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            return false;
        }
    }
    const std::size_t hostEnd = address.find_first_of("/?#", rest);
    return hostEnd != rest && rest < address.size();
}

// Resolves links, "." and ".."; the result is empty when the path does not exist or cannot be
// resolved.
std::string Canonical(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
        return {};
    }
    return resolved;
}

// A plain text comparison, so both paths must already be canonical. An empty root, as from a
// failed Canonical, contains nothing.
bool IsInside(const std::string& path, const std::string& root) {
    if (root.empty()) {
        return false;
    }
    if (path == root) {
        return true;
    }
    // The closing slash keeps "/data/game2" from counting as inside "/data/game". The root "/"
    // already ends in one; a second would match nothing.
    const std::string prefix = root.back() == '/' ? root : root + "/";
    return path.compare(0, prefix.size(), prefix) == 0;
}

// Unreserved characters and '/' stay as they are, everything else is %XX, so a '#', '?' or '%' in a
// folder name cannot change what the address means.
std::string FileAddress(std::string_view path) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            address.push_back(c);
        } else {
            address.push_back('%');
            // High four bits first: '#' is 0x23 and becomes %23.
            address.push_back(Hex[byte >> 4]);
            address.push_back(Hex[byte & 0xF]);
        }
    }
    return address;
}

bool Launch(std::string address) {
    const std::vector<std::string> arguments = {"xdg-open", std::move(address)};
    LinkOpener::Launcher launcher;
    {
        // Copied under the lock but called after it is released, so a launcher may itself call
        // SetLauncher or AllowFolder without deadlocking.
        const std::lock_guard lock(State().mutex);
        launcher = State().launcher;
    }
    const bool started = launcher ? launcher(arguments) : detail::SpawnDetached(arguments);
    if (!started) {
        Debug::LogWarning("Could not start xdg-open to open a link or folder");
    }
    return started;
}

bool IsAllowedFolder(const std::string& canonical) {
    std::vector<std::string> roots;
    {
        const std::lock_guard lock(State().mutex);
        roots = State().allowedFolders;
    }
    // Added at each check rather than stored, so the persistent-data folder stays allowed after
    // Reset. Roots are resolved here too, so one that is a link, or was created after AllowFolder,
    // still matches.
    roots.push_back(Application::persistentDataPath());
    for (const std::string& root : roots) {
        if (IsInside(canonical, Canonical(root))) {
            return true;
        }
    }
    return false;
}

} // namespace

bool LinkOpener::OpenUrl(std::string_view address) {
    if (!IsWebAddress(address)) {
        Debug::LogWarning("Refused to open '" + Shown(address) + "': only http and https addresses are opened");
        return false;
    }
    return Launch(std::string(address));
}

bool LinkOpener::OpenFolder(std::string_view path) {
    const std::string text(path);
    // A null byte would end the C string given to realpath early, and a different folder from the
    // one asked for would be checked.
    if (path.empty() || path.front() != '/' || text.find('\0') != std::string::npos) {
        Debug::LogWarning("Refused to open the folder '" + Shown(path) + "': it is not an absolute path");
        return false;
    }
    const std::string canonical = Canonical(text);
    struct stat info {};
    if (canonical.empty() || ::stat(canonical.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        Debug::LogWarning("Refused to open the folder '" + Shown(path) + "': there is no such folder");
        return false;
    }
    if (!IsAllowedFolder(canonical)) {
        Debug::LogWarning("Refused to open the folder '" + Shown(path) + "': it is not one of the game's folders");
        return false;
    }
    // Passes on the resolved path that was checked, not the text the caller gave.
    return Launch(FileAddress(canonical));
}

void LinkOpener::AllowFolder(std::string path) {
    const std::lock_guard lock(State().mutex);
    State().allowedFolders.push_back(std::move(path));
}

void LinkOpener::SetLauncher(Launcher launcher) {
    const std::lock_guard lock(State().mutex);
    State().launcher = std::move(launcher);
}

void LinkOpener::Reset() {
    const std::lock_guard lock(State().mutex);
    State().allowedFolders.clear();
    State().launcher = nullptr;
}

} // namespace Engine
