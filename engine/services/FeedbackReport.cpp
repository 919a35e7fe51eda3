/*
 * Collects a feedback report in memory and renders it as text. Sections are found or made by title
 * and stay stored in the order they were made; they are sorted only when read, through a list of
 * pointers. Body renders the sorted sections, and ToText puts the title, labels and routing values
 * above that same Body.
 */
#include "engine/services/FeedbackReport.h"

#include <algorithm>

#include "engine/core/Exceptions.h"

namespace Engine {

void FeedbackSection::AddLine(std::string_view line) {
    text.append(line);
    text.push_back('\n');
}

void FeedbackReport::AddLabel(std::string label) {
    labelList.push_back(std::move(label));
}

FeedbackSection& FeedbackReport::GetSection(std::string_view title, int sortOrder) {
    for (FeedbackSection& section : sections) {
        if (section.title == title) {
            return section;
        }
    }
    // The push may move the whole vector, so references and pointers from earlier GetSection,
    // FindSection or SortedSections calls must not be kept across it.
    sections.push_back(FeedbackSection{std::string(title), sortOrder, {}});
    return sections.back();
}

const FeedbackSection* FeedbackReport::FindSection(std::string_view title) const {
    for (const FeedbackSection& section : sections) {
        if (section.title == title) {
            return &section;
        }
    }
    return nullptr;
}

std::vector<const FeedbackSection*> FeedbackReport::SortedSections() const {
    std::vector<const FeedbackSection*> sorted;
    for (const FeedbackSection& section : sections) {
        sorted.push_back(&section);
    }
    // Must be stable, so that equal orders keep their making order: orders 5, 0, 5 come out as 0,
    // the first 5, the second 5.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const FeedbackSection* a, const FeedbackSection* b) { return a->sortOrder < b->sortOrder; });
    return sorted;
}

void FeedbackReport::AddAttachment(std::string name, std::vector<std::uint8_t> bytes) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        throw ArgumentException("FeedbackReport::AddAttachment: '" + name +
                                "' is no plain file name; give a name without folders, such as \"log.txt\"");
    }
    files.push_back(FeedbackAttachment{std::move(name), std::move(bytes)});
}

void FeedbackReport::SetRouting(std::string primary, std::string secondary) {
    routing[0] = std::move(primary);
    routing[1] = std::move(secondary);
}

std::string FeedbackReport::Body() const {
    std::string body;
    for (const FeedbackSection* section : SortedSections()) {
        body += "## " + section->title + "\n" + section->text;
        // AddLine ends the text with a line break, but SetText need not. Title "Log" with text "a"
        // gives "## Log", "a" and a blank line.
        if (!section->text.empty() && section->text.back() != '\n') {
            body.push_back('\n');
        }
        body.push_back('\n');
    }
    return body;
}

std::string FeedbackReport::ToText() const {
    std::string text = "# " + reportTitle + "\n";
    if (!labelList.empty()) {
        text += "Labels:";
        for (const std::string& label : labelList) {
            text += " " + label;
        }
        text.push_back('\n');
    }
    // One value is enough to print the line; the other then shows as empty.
    if (!routing[0].empty() || !routing[1].empty()) {
        text += "Routing: " + routing[0] + " / " + routing[1] + "\n";
    }
    text.push_back('\n');
    return text + Body();
}

} // namespace Engine
