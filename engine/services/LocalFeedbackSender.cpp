/*
 * Writes a report into a temporary folder under the root, then renames that folder to a name made
 * from the local time. SaveLocally does this on the calling thread: create the folders, fill the
 * temporary one, publish it. Send runs the same call as a worker job and posts the outcome to the
 * main thread, which keeps the disk work off the caller's thread.
 */
#include "engine/services/LocalFeedbackSender.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <random>
#include <set>

#include "engine/core/Exceptions.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Directory.h"
#include "engine/io/Path.h"
#include "engine/loop/Application.h"
#include "engine/runtime/MainThread.h"
#include "engine/runtime/WorkerPool.h"

namespace Engine {

namespace {

// The last name tried ends in "-1000"; after that Publish throws.
constexpr int MaxSameSecondReports = 1000;

// Largest unit first, so sorting folders by name also sorts them by time.
std::string LocalTimeName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

// Random, so that two saves running at once do not share a partial folder.
std::string TemporaryName() {
    std::random_device device;
    return ".partial-" + std::to_string(device()) + std::to_string(device());
}

// Each file once: a later attachment with a name already used gets a number in front.
std::string UniqueName(std::set<std::string>& used, const std::string& name) {
    std::string unique = name;
    // insert reports false for a name already taken, so three attachments called a.png become
    // a.png, 2-a.png and 3-a.png.
    for (int n = 2; !used.insert(unique).second; ++n) {
        unique = std::to_string(n) + "-" + name;
    }
    return unique;
}

void WriteContents(const std::string& folder, const FeedbackReport& report) {
    std::set<std::string> used;
    AtomicFile::Write(Path::Combine(folder, UniqueName(used, LocalFeedbackSender::ReportFileName)), report.ToText());
    if (!report.screenshot().empty()) {
        AtomicFile::Write(Path::Combine(folder, UniqueName(used, std::string(FeedbackReport::ScreenshotFileName))),
                          report.screenshot());
    }
    for (const FeedbackAttachment& attachment : report.attachments()) {
        AtomicFile::Write(Path::Combine(folder, UniqueName(used, attachment.name)), attachment.bytes);
    }
}

// Renames the finished folder to the first free name of its second; rename(2) of a folder onto an
// existing non-empty folder fails, so a report never lands in another's folder.
std::string Publish(const std::string& partial, const std::string& root) {
    const std::string base = Path::Combine(root, LocalTimeName());
    for (int n = 1; n <= MaxSameSecondReports; ++n) {
        std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        // The Exists test is needed because rename may replace an empty folder. A rename that
        // fails for another reason, such as missing permission, also moves on to the next number
        // and ends in the exception below.
        if (!Directory::Exists(target) && std::rename(partial.c_str(), target.c_str()) == 0) {
            return target;
        }
    }
    throw IOException("Could not name the feedback report folder under " + root);
}

} // namespace

LocalFeedbackSender::LocalFeedbackSender()
    : LocalFeedbackSender(Path::Combine(Application::persistentDataPath(), "feedback")) {}

LocalFeedbackSender::LocalFeedbackSender(std::string root) : folder(std::move(root)) {}

std::string LocalFeedbackSender::SaveLocally(const FeedbackReport& report) const {
    Directory::CreateDirectory(folder);
    const std::string partial = Path::Combine(folder, TemporaryName());
    Directory::CreateDirectory(partial);
    try {
        WriteContents(partial, report);
        return Publish(partial, folder);
    } catch (...) {
        // With an error code, a failed cleanup does not throw, and the caller gets the exception
        // that stopped the save.
        std::error_code ignored;
        std::filesystem::remove_all(partial, ignored);
        throw;
    }
}

void LocalFeedbackSender::Send(FeedbackReport report, SuccessCallback onSuccess, FailureCallback onFailure) {
    // The job holds copies of the sender and owns the report and callbacks, so the sender may be
    // destroyed before the job runs.
    WorkerPool::Enqueue([sender = *this, report = std::move(report), onSuccess = std::move(onSuccess),
                         onFailure = std::move(onFailure)] {
        try {
            const std::string saved = sender.SaveLocally(report);
            MainThread::Post([onSuccess, saved] {
                if (onSuccess) {
                    onSuccess("Report saved in " + saved);
                }
            });
        } catch (const std::exception& error) {
            // The message is copied into a string because the exception is gone by the time the
            // main thread runs this.
            MainThread::Post([onFailure, reason = std::string(error.what())] {
                if (onFailure) {
                    onFailure("The report could not be saved", reason);
                }
            });
        }
    });
}

} // namespace Engine
