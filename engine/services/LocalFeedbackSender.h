#pragma once

#include <string>

#include "engine/services/FeedbackSender.h"

namespace Engine {

// Keeps reports on this machine: each in a folder of its own under the root, named by the local date
// and time of saving (with "-2", "-3", ... when several are saved in one second), holding report.txt,
// the screenshot and the attachments. The folder appears complete or not at all: it is written under a
// temporary name and renamed when everything is on disk.
class LocalFeedbackSender final : public FeedbackSender {
public:
    static constexpr const char* ReportFileName = "report.txt";

    // Reports go to <persistent data>/feedback.
    LocalFeedbackSender();
    explicit LocalFeedbackSender(std::string root);

    // Saves at once (blocking) and returns the report's folder. Throws IOException when it cannot be
    // written; nothing is left behind then.
    std::string SaveLocally(const FeedbackReport& report) const;

    void Send(FeedbackReport report, SuccessCallback onSuccess, FailureCallback onFailure) override;

    [[nodiscard]] const std::string& root() const { return folder; }

private:
    std::string folder;
};

} // namespace Engine
