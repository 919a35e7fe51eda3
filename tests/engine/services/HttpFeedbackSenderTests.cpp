/*
 * Sends a sample report through HttpFeedbackSender to a local server and checks both the bytes
 * that arrive and the callback that runs. SendAndWait starts the upload and drains the main-thread
 * queue until a callback fills `success` or `failure`, which the tests then inspect. Other tests
 * cover the endpoints that the constructor refuses and the settings read from PlayerPrefs.
 * TearDown stops the worker pool and empties the main-thread queue, both shared by the whole
 * process.
 */
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/runtime/MainThread.h"
#include "engine/runtime/WorkerPool.h"
#include "engine/services/HttpFeedbackSender.h"
#include "tests/engine/services/fakes/LocalHttpServer.h"

namespace Engine::Tests {

namespace {
// One distinctive value, so a search of the request, the log or the failure text can't match by
// chance.
constexpr const char* Token = "s3cret-t0ken-value";
}

class HttpFeedbackSenderTest : public ::testing::Test {
protected:
    void TearDown() override {
        WorkerPool::Shutdown();
        MainThread::Clear();
    }

    // Fills each kind of content that the upload test looks for: title, label, two routing values,
    // a section, a screenshot and an attachment.
    static FeedbackReport SampleReport() {
        FeedbackReport report;
        report.SetTitle("Idea: more bridges");
        report.AddLabel("design");
        report.SetRouting("ideas", "normal");
        report.GetSection("Details").SetText("Over every river");
        report.SetScreenshot({0xFF, 0xD8, 0xFF, 0xD9});
        report.AddAttachment("player.log", {'l', 'o', 'g'});
        return report;
    }

    // Sends and drains the main-thread queue until a callback ran; the guard only stops a hang.
    void SendAndWait(const std::string& endpoint, float timeout) {
        // The sender lives until this function returns, so it outlasts the wait below.
        HttpFeedbackSender sender({endpoint, Token, timeout});
        sender.Send(
            SampleReport(),
            [this](const std::string& message) {
                // The callbacks write fields that the waiting loop reads without a lock; that is
                // sound only because both run on the main thread.
                EXPECT_TRUE(MainThread::IsMainThread());
                success = message;
            },
            [this](const std::string& message, const std::string& reason) {
                EXPECT_TRUE(MainThread::IsMainThread());
                failure = message + ": " + reason;
            });
        // Sixty seconds is well above the longest timeout a test passes, 10 seconds, so the
        // sender's own timeout is reached first.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!success && !failure && std::chrono::steady_clock::now() < giveUp) {
            MainThread::Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A failed ASSERT leaves only this helper, not the test that called it, so callers check
        // `success` and `failure` themselves.
        ASSERT_TRUE(success || failure) << "no callback ran";
    }

    std::optional<std::string> success;
    std::optional<std::string> failure;
};

TEST_F(HttpFeedbackSenderTest, PostsTheReportWithTheConfiguredToken) {
    LocalHttpServer server(200);
    LogCapture log;
    SendAndWait(server.url(), 10.0f);
    EXPECT_TRUE(success.has_value()) << failure.value_or("");
    const std::string request = server.request();
    // rfind with position 0 can match only at the very start, so this tests for a prefix: the
    // request line must come first.
    EXPECT_EQ(request.rfind("POST /reports HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(request.find(std::string("Authorization: Bearer ") + Token + "\r\n"), std::string::npos);
    EXPECT_NE(request.find("multipart/form-data"), std::string::npos);
    // Most fragments span the blank line between a part's headers and its body, which ties a value
    // to its field name. "design" alone could match anywhere; after name="labels" and the blank
    // line it must be that field's value.
    for (const char* part :
         {"name=\"title\"\r\n\r\nIdea: more bridges", "name=\"labels\"\r\n\r\ndesign\n",
          "name=\"routing1\"\r\n\r\nideas", "name=\"routing2\"\r\n\r\nnormal", "## Details\nOver every river",
          "filename=\"screenshot.jpg\"", "filename=\"player.log\"", "\r\n\r\nlog\r\n"}) {
        SCOPED_TRACE(part);
        EXPECT_NE(request.find(part), std::string::npos);
    }
    for (const LogEntry& entry : log.Entries()) {
        EXPECT_EQ(entry.message.find(Token), std::string::npos) << "the token was logged";
    }
}

TEST_F(HttpFeedbackSenderTest, RefusedOrUnreachableEndpointsReachTheFailureCallback) {
    struct Case {
        const char* name;
        int status; // 0: nothing listens
        bool silent;
        const char* reason;
    };
    // An empty reason accepts any failure text, since find("") gives 0; with nothing listening,
    // the wording is left open. The silent server never sends its 200, so only the half-second
    // timeout can end that case.
    for (const Case c : {Case{"refused with 403", 403, false, "status 403"},
                         {"server error", 500, false, "status 500"},
                         {"nothing listening", 0, false, ""},
                         {"never answers", 200, true, "timed out"}}) {
        SCOPED_TRACE(c.name);
        // A result left from the previous case would end the wait in SendAndWait at once.
        success.reset();
        failure.reset();
        LogCapture log;
        if (c.status == 0) {
            SendAndWait("http://127.0.0.1:" + std::to_string(LocalHttpServer::FreePort()) + "/reports", 5.0f);
        } else {
            LocalHttpServer server(c.status, c.silent);
            SendAndWait(server.url(), 0.5f);
        }
        EXPECT_FALSE(success.has_value());
        ASSERT_TRUE(failure.has_value());
        EXPECT_NE(failure->find(c.reason), std::string::npos) << *failure;
        EXPECT_EQ(failure->find(Token), std::string::npos) << "the failure text shows the token";
    }
}

// The token travels in a request header, so plain http is accepted for the local machine only. Two
// hosts merely begin like a local one: "127.0.0.1.evil.example" is a different host, so comparing
// the start of the address is not enough. The timeout is valid throughout the loop, which leaves
// the endpoint as the sole cause of the exception.
TEST_F(HttpFeedbackSenderTest, EndpointsThatWouldExposeTheTokenAreRefused) {
    for (const char* endpoint : {"http://reports.example.com/upload", "ftp://127.0.0.1/", "file:///tmp/x",
                                 "http://127.0.0.1.evil.example/", "http://localhost.evil.example/", "", "https://"}) {
        SCOPED_TRACE(endpoint);
        EXPECT_THROW(HttpFeedbackSender({endpoint, Token, 5.0f}), ArgumentException);
    }
    // Here the endpoint is good and the timeout of zero is what gets refused.
    EXPECT_THROW(HttpFeedbackSender({"https://reports.example.com", Token, 0.0f}), ArgumentException);
    EXPECT_NO_THROW(HttpFeedbackSender({"https://reports.example.com/upload", Token, 5.0f}));
    EXPECT_NO_THROW(HttpFeedbackSender({"http://localhost:8080/upload", Token, 5.0f}));
}

TEST_F(HttpFeedbackSenderTest, SettingsComeFromThePlayerPrefsAndAreAbsentWithoutAnEndpoint) {
    // Clears stored values first, so the check for absent settings doesn't depend on what ran
    // before.
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(FeedbackSettings::FromPlayerPrefs().has_value());
    PlayerPrefs::SetString(FeedbackSettings::EndpointKey, "https://reports.example.com/upload");
    PlayerPrefs::SetString(FeedbackSettings::TokenKey, Token);
    PlayerPrefs::SetFloat(FeedbackSettings::TimeoutKey, 12.5f);
    const std::optional<FeedbackSettings> settings = FeedbackSettings::FromPlayerPrefs();
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->endpoint, "https://reports.example.com/upload");
    EXPECT_EQ(settings->token, Token);
    EXPECT_FLOAT_EQ(settings->timeoutSeconds, 12.5f);
    PlayerPrefs::DeleteAll();
}

} // namespace Engine::Tests
