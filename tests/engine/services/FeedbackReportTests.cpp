/*
 * Checks that a feedback report finds its sections by title, lists them by order number and
 * refuses attachment names that are paths.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/services/FeedbackReport.h"

namespace Engine::Tests {

TEST(FeedbackReport, SectionsAreFoundByTitleAndListedBySortOrder) {
    FeedbackReport report;
    report.GetSection("Details").SetText("It froze");
    // Added before System but numbered higher, so insertion order and sorted order differ.
    report.GetSection("Settings", 102).AddLine("Quality: High");
    report.GetSection("System", 101).AddLine("OS: Linux");
    report.GetSection("System", 5).AddLine("CPU: 8 cores"); // found by title, keeps its order

    std::vector<std::string> titles;
    for (const FeedbackSection* section : report.SortedSections()) {
        titles.push_back(section->title);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Details", "System", "Settings"}));
    EXPECT_EQ(report.FindSection("System")->text, "OS: Linux\nCPU: 8 cores\n");
    EXPECT_EQ(report.FindSection("Missing"), nullptr);
    // One blank line follows each section, whether its text came from SetText or ended in the
    // newline AddLine adds.
    EXPECT_EQ(report.Body(), "## Details\nIt froze\n\n## System\nOS: Linux\nCPU: 8 cores\n\n"
                             "## Settings\nQuality: High\n\n");
}

TEST(FeedbackReport, AttachmentNamesMustStayInsideTheReportsFolder) {
    FeedbackReport report;
    for (const char* name : {"", ".", "..", "../../.bashrc", "/etc/passwd", "logs/a.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(report.AddAttachment(name, {1, 2}), ArgumentException);
    }
    // Two dots within a name are allowed. The count of one also shows that the refused names left
    // nothing behind.
    report.AddAttachment("save..kvs", {1});
    EXPECT_EQ(report.attachments().size(), 1u);
}

} // namespace Engine::Tests
