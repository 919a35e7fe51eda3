#pragma once

#include <functional>
#include <string>

#include "engine/services/FeedbackReport.h"

namespace Engine {

// Sends feedback reports. Send returns at once; the work runs on a worker and exactly one of the two
// callbacks runs afterwards, on the main thread (at a drain of its queue, so in a later frame).
class FeedbackSender {
public:
    // A short text for the player: where the report went.
    using SuccessCallback = std::function<void(const std::string& message)>;
    // A short title and the reason, safe to log and show (it never holds a credential).
    using FailureCallback = std::function<void(const std::string& message, const std::string& error)>;

    virtual ~FeedbackSender() = default;
    virtual void Send(FeedbackReport report, SuccessCallback onSuccess, FailureCallback onFailure) = 0;
};

} // namespace Engine
