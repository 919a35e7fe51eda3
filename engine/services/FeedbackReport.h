#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct FeedbackAttachment {
    std::string name; // a plain file name: no folders
    std::vector<std::uint8_t> bytes;
};

// One titled block of a report. Sections are listed by ascending sort order, then in the order they
// were made.
struct FeedbackSection {
    std::string title;
    int sortOrder = 0;
    std::string text;

    // Appends the line (and a line break) to the text.
    void AddLine(std::string_view line);
    void SetText(std::string value) { text = std::move(value); }
};

// A feedback report the player sends: a title, labels, sections, files and a screenshot, plus two
// routing values that tell the receiving board where it belongs.
class FeedbackReport {
public:
    [[nodiscard]] const std::string& title() const { return reportTitle; }
    void SetTitle(std::string value) { reportTitle = std::move(value); }

    [[nodiscard]] const std::vector<std::string>& labels() const { return labelList; }
    void AddLabel(std::string label);

    // The section with this title, made with the sort order when there is none yet (an existing one
    // keeps its order). The reference stays valid until the next section is made.
    FeedbackSection& GetSection(std::string_view title, int sortOrder = 0);
    [[nodiscard]] const FeedbackSection* FindSection(std::string_view title) const;
    // By ascending sort order, then in the order they were made.
    [[nodiscard]] std::vector<const FeedbackSection*> SortedSections() const;

    // A name that is empty, "." or "..", or holds '/' or a NUL throws ArgumentException: attachments
    // become files of the saved report and must stay inside its folder.
    void AddAttachment(std::string name, std::vector<std::uint8_t> bytes);
    [[nodiscard]] const std::vector<FeedbackAttachment>& attachments() const { return files; }

    // The screen as the player saw it, JPEG bytes; saved and sent as ScreenshotFileName.
    void SetScreenshot(std::vector<std::uint8_t> jpeg) { screenshotBytes = std::move(jpeg); }
    [[nodiscard]] std::span<const std::uint8_t> screenshot() const { return screenshotBytes; }
    static constexpr std::string_view ScreenshotFileName = "screenshot.jpg";

    void SetRouting(std::string primary, std::string secondary);
    [[nodiscard]] const std::string& primaryRouting() const { return routing[0]; }
    [[nodiscard]] const std::string& secondaryRouting() const { return routing[1]; }

    // The sections as text: each title on its own line, then its text.
    [[nodiscard]] std::string Body() const;
    // Everything but the files, as the text file of a locally saved report.
    [[nodiscard]] std::string ToText() const;

private:
    std::string reportTitle;
    std::vector<std::string> labelList;
    std::vector<FeedbackSection> sections;
    std::vector<FeedbackAttachment> files;
    std::vector<std::uint8_t> screenshotBytes;
    std::string routing[2];
};

} // namespace Engine
