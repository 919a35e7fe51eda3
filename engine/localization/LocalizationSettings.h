#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/localization/StringArgument.h"
#include "engine/runtime/Task.h"

namespace Engine {

class Locale;
class StringTable;

// The game's languages and their string tables: the platform's localisation settings, one for the run.
//
// Content lives under the resources folder: <folder>/Locales.xml lists the locales
// (<Locales default="en"><Locale code="en" name="English"/>…</Locales>) and <folder>/<table>/<code>.xml
// holds one string table (see StringTable). Tables are read on first use and kept.
//
// Main thread only, apart from the file reading InitializeAsync does on a worker.
class LocalizationSettings {
public:
    static constexpr std::string_view DefaultFolder = "Localization";

    // Reads the locale list on a worker, then selects the startup locale on the main thread (unless one
    // was selected already): the system locale when offered, else the list's default, else the first.
    // A damaged list is logged and leaves no locales from files. IsReady() turns true when it completes.
    static Task<void> InitializeAsync();
    // As InitializeAsync, at once; what every query does when nothing initialised yet.
    static void Initialize();
    [[nodiscard]] static bool IsReady();

    [[nodiscard]] static const std::vector<std::shared_ptr<const Locale>>& AvailableLocales();
    // Adds a locale (one with the same code replaces it in place).
    static void AddLocale(std::shared_ptr<const Locale> locale);
    // Null when no locale has the code (codes compare exactly).
    [[nodiscard]] static std::shared_ptr<const Locale> GetLocale(std::string_view code);

    [[nodiscard]] static std::shared_ptr<const Locale> SelectedLocale();
    // Raises SelectedLocaleChanged when the locale differs from the selected one.
    static void SetSelectedLocale(std::shared_ptr<const Locale> locale);
    [[nodiscard]] static bool IsLocaleSelected(const Locale& locale);
    static Event<>& SelectedLocaleChanged();

    // The entry's text in the locale (the selected one when null), its placeholders filled. A missing
    // locale, table or entry gives MissingEntryText and logs one warning per table, entry and locale; a
    // damaged table file is logged as an error naming the file, once, and counts as missing.
    [[nodiscard]] static std::string GetLocalizedString(std::string_view table, std::string_view entry,
                                                        const std::vector<StringArgument>& arguments = {},
                                                        const std::shared_ptr<const Locale>& locale = nullptr);
    [[nodiscard]] static std::string MissingEntryText(std::string_view table, std::string_view entry);

    // Puts a table in place of its file (tools, tests).
    static void AddTable(StringTable table);

    // The resources folder the files are read from.
    static void SetFolder(std::string folder);
    // Forgets locales, tables, the selection, the warnings given and the ready flag; handlers of
    // SelectedLocaleChanged stay. For tests and restarts.
    static void Reset();
};

} // namespace Engine
