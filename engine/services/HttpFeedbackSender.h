#pragma once

#include <optional>
#include <string>

#include "engine/services/FeedbackSender.h"

namespace Engine {

// Where reports are uploaded. Nothing here is built into the game: it comes from the player's settings
// (FromPlayerPrefs), so a build without them has no upload at all. The token is a credential: it is sent
// only in the Authorization header and never logged, shown or written into a report.
struct FeedbackSettings {
    std::string endpoint; // https address; plain http only to this machine (127.0.0.1, localhost, [::1])
    std::string token;
    float timeoutSeconds = 30.0f; // the whole upload, connecting included

    static constexpr const char* EndpointKey = "feedback.endpoint";
    static constexpr const char* TokenKey = "feedback.token";
    static constexpr const char* TimeoutKey = "feedback.timeoutSeconds";

    // The settings from the player prefs, or nothing when no endpoint is set.
    [[nodiscard]] static std::optional<FeedbackSettings> FromPlayerPrefs();
};

// Posts each report to the endpoint as one multipart/form-data request: fields title, labels (one per
// line), routing1, routing2 and text (the sections), then the screenshot and the attachments as files
// named "file". Any 2xx answer is success; another status, a refused connection or the timeout is a
// failure. The upload runs on a worker; the callbacks come on the main thread.
class HttpFeedbackSender final : public FeedbackSender {
public:
    // Throws ArgumentException for an endpoint that is not http(s), or plain http to another machine
    // (the token would cross the network readable), or a timeout that is not above zero.
    explicit HttpFeedbackSender(FeedbackSettings settings);

    void Send(FeedbackReport report, SuccessCallback onSuccess, FailureCallback onFailure) override;

private:
    FeedbackSettings settings;
};

} // namespace Engine
