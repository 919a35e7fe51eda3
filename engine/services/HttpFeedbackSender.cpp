/*
 * Sends a feedback report as a multipart form in one HTTP POST through libcurl. The constructor
 * checks the settings, so Send can rely on them; Send moves the report to a worker, where Post
 * builds the form, blocks until the transfer ends and returns an Outcome. That Outcome is then
 * posted to the main thread, where one of the two callbacks runs. The worker job holds its own
 * copy of the settings and does not touch the sender.
 */
#include "engine/services/HttpFeedbackSender.h"

#include <cctype>
#include <cmath>
#include <curl/curl.h>
#include <memory>
#include <mutex>

#include "engine/core/Exceptions.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/runtime/MainThread.h"
#include "engine/runtime/WorkerPool.h"

namespace Engine {

namespace {

struct Outcome {
    bool ok = false;
    std::string error;
};

std::string Lowercase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // std::tolower is undefined for negative values, which a plain char can have for bytes
        // above 127, hence the cast to unsigned char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

bool IsLoopbackHttp(const std::string& lower) {
    for (const char* prefix : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
        const std::string start(prefix);
        if (lower.compare(0, start.size(), start) == 0 &&
            (lower.size() == start.size() || lower.find_first_of(":/", start.size()) == start.size())) {
            return true;
        }
    }
    return false;
}

void CheckSettings(const FeedbackSettings& settings) {
    const std::string lower = Lowercase(settings.endpoint);
    const bool https = lower.compare(0, 8, "https://") == 0 && lower.size() > 8;
    if (!https && !IsLoopbackHttp(lower)) {
        throw ArgumentException("HttpFeedbackSender: the endpoint must be an https address (plain http only to "
                                "127.0.0.1 or localhost), got '" +
                                settings.endpoint + "'");
    }
    // Written as a negated comparison so that NaN, for which every comparison is false, is
    // rejected along with zero and negative values. Infinity needs the second test.
    if (!(settings.timeoutSeconds > 0.0f) || !std::isfinite(settings.timeoutSeconds)) {
        throw ArgumentException("HttpFeedbackSender: the timeout must be above zero seconds, got " +
                                std::to_string(settings.timeoutSeconds));
    }
}

void EnsureCurl() {
    static std::once_flag once;
    // curl's global setup must not run twice at the same time, and both the constructor and the
    // workers come through here.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t DiscardBody(char*, size_t size, size_t count, void*) {
    // curl takes any other count as a write error and fails the transfer. Without a write function
    // it would print the answer to standard output.
    return size * count;
}

void AddField(curl_mime* mime, const char* name, const std::string& value) {
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_name(part, name);
    // The size is passed explicitly, so a NUL byte inside the value does not cut it short. curl
    // copies the data, so the value may be a temporary.
    curl_mime_data(part, value.data(), value.size());
}

void AddFile(curl_mime* mime, const std::string& fileName, const std::uint8_t* bytes, size_t size) {
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_name(part, "file");
    curl_mime_filename(part, fileName.c_str());
    curl_mime_type(part, "application/octet-stream");
    curl_mime_data(part, reinterpret_cast<const char*>(bytes), size);
}

curl_mime* BuildForm(CURL* curl, const FeedbackReport& report) {
    curl_mime* mime = curl_mime_init(curl);
    std::string labels;
    for (const std::string& label : report.labels()) {
        // One label per line: "bug" and "ui" become "bug\nui\n". The field is sent empty when
        // there are no labels.
        labels += label + "\n";
    }
    AddField(mime, "title", report.title());
    AddField(mime, "labels", labels);
    AddField(mime, "routing1", report.primaryRouting());
    AddField(mime, "routing2", report.secondaryRouting());
    AddField(mime, "text", report.Body());
    if (!report.screenshot().empty()) {
        AddFile(mime, std::string(FeedbackReport::ScreenshotFileName), report.screenshot().data(),
                report.screenshot().size());
    }
    for (const FeedbackAttachment& attachment : report.attachments()) {
        AddFile(mime, attachment.name, attachment.bytes.data(), attachment.bytes.size());
    }
    return mime;
}

// Blocking: runs on a worker. The error text comes from curl or the status and never holds the token.
Outcome Post(const FeedbackSettings& settings, const FeedbackReport& report) {
    EnsureCurl();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        return {false, "the HTTP client could not start"};
    }
    // Locals are destroyed in reverse order, so the form and the header list are freed before the
    // curl handle they were used with.
    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> form(BuildForm(curl.get(), report), curl_mime_free);
    const std::string authorization = "Authorization: Bearer " + settings.token;
    curl_slist* headers = curl_slist_append(nullptr, authorization.c_str());
    // A header name with nothing after the colon tells curl to leave out a header it would
    // otherwise add itself.
    headers = curl_slist_append(headers, "Expect:"); // no 100-continue round trip
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, curl_slist_free_all);
    char errorText[CURL_ERROR_SIZE] = {};

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, settings.endpoint.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L); // a redirect must not carry the token elsewhere
    // Keeps curl from using signals for its timeouts, which does not work well in a program with
    // several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // The limit covers the whole transfer, upload included; 2.5 seconds becomes 2500. The option
    // is read as a long, hence the cast.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(std::lround(settings.timeoutSeconds * 1000.0f)));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, form.get());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, DiscardBody);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK) {
        // curl does not fill the buffer for every error, so the general text for the code stands
        // in when it is empty.
        return {false, errorText[0] != '\0' ? std::string(errorText) : std::string(curl_easy_strerror(code))};
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // A finished transfer only means that an answer came. Since redirects are not followed, a 302
    // also ends here as a failure.
    if (status < 200 || status >= 300) {
        return {false, "the server answered with status " + std::to_string(status)};
    }
    return {true, {}};
}

} // namespace

std::optional<FeedbackSettings> FeedbackSettings::FromPlayerPrefs() {
    FeedbackSettings settings;
    settings.endpoint = PlayerPrefs::GetString(EndpointKey);
    // An empty endpoint means that sending is not set up, which is no error. Other values are
    // checked only when a sender is constructed from them.
    if (settings.endpoint.empty()) {
        return std::nullopt;
    }
    settings.token = PlayerPrefs::GetString(TokenKey);
    settings.timeoutSeconds = PlayerPrefs::GetFloat(TimeoutKey, settings.timeoutSeconds);
    return settings;
}

HttpFeedbackSender::HttpFeedbackSender(FeedbackSettings value) : settings(std::move(value)) {
    // Checks the member, since the parameter has already been moved from.
    CheckSettings(settings);
    EnsureCurl();
}

void HttpFeedbackSender::Send(FeedbackReport report, SuccessCallback onSuccess, FailureCallback onFailure) {
    WorkerPool::Enqueue([settings = settings, report = std::move(report), onSuccess = std::move(onSuccess),
                         onFailure = std::move(onFailure)] {
        const Outcome outcome = Post(settings, report);
        // The enclosing lambda is not mutable, so its captures are const and the callbacks are
        // copied into the inner one. Either callback may be empty, and then nothing is called for
        // that result.
        MainThread::Post([outcome, onSuccess, onFailure] {
            if (outcome.ok) {
                if (onSuccess) {
                    onSuccess("Report sent");
                }
            } else if (onFailure) {
                onFailure("The report could not be sent", outcome.error);
            }
        });
    });
}

} // namespace Engine
