/*
 * Keeps the languages, the selected one and the string tables in a single State, and turns a table
 * and entry name into text. Initialize and InitializeAsync both read the locale list with
 * ReadLocaleList and pass it to Apply, which adds the locales, picks the startup one and sets the
 * ready flag. GetLocalizedString makes sure this has happened, gets the table from FindTable,
 * which loads and caches it, and formats the entry. Failures on that path end in a fallback text
 * and a log message that is not repeated for the same lookup.
 */
#include "engine/localization/LocalizationSettings.h"

#include <map>
#include <set>
#include <utility>

#include <pugixml.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/localization/Locale.h"
#include "engine/localization/StringTable.h"
#include "engine/localization/SystemLocaleSelector.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Tasks.h"

namespace Engine {

namespace {

struct LocaleRecord {
    std::string code;
    std::string name;
};

// What the worker reads: plain data, turned into engine objects on the main thread.
struct LocaleList {
    std::vector<LocaleRecord> locales;
    std::string defaultCode;
    std::string error;
};

struct State {
    std::string folder{LocalizationSettings::DefaultFolder};
    std::vector<std::shared_ptr<const Locale>> locales;
    std::string defaultCode;
    std::shared_ptr<const Locale> selected;
    // Keyed by table name, then locale code. A null pointer records a file that was missing or
    // damaged.
    std::map<std::pair<std::string, std::string>, std::shared_ptr<const StringTable>, std::less<>> tables;
    // Keys of the warnings already given, in the form "table/entry@code".
    std::set<std::string, std::less<>> warned;
    bool ready = false;
    Event<> changed;
};

// A function-local static is built on first use, so other static objects can call in during
// start-up without depending on initialisation order.
State& Settings() {
    static State state;
    return state;
}

LocaleList ReadLocaleList(const std::string& folder) {
    LocaleList list;
    const std::string path = folder + "/Locales";
    auto asset = Resources::TryLoad<TextAsset>(path);
    // Having no list file is no error: the result is empty, and locales can still come from
    // AddLocale.
    if (!asset) {
        return list;
    }
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(asset->text().data(), asset->text().size());
    const pugi::xml_node root = document.document_element();
    if (!result || std::string_view(root.name()) != "Locales") {
        list.error = "Locale list " + path + ".xml is damaged: " +
                     (result ? std::string("the root element must be <Locales>") : std::string(result.description()));
        return list;
    }
    list.defaultCode = root.attribute("default").value();
    for (const pugi::xml_node locale : root.children("Locale")) {
        const std::string code = locale.attribute("code").value();
        if (code.empty()) {
            list.error = "Locale list " + path + ".xml has a <Locale> without a code; it is skipped";
            continue;
        }
        // A locale without a name attribute shows its code as its name.
        list.locales.push_back({code, locale.attribute("name").as_string(code.c_str())});
    }
    return list;
}

// Has to run on the main thread, as it changes the shared State and creates engine objects. The
// locales go in first because the startup choice searches them.
void Apply(const LocaleList& list) {
    State& state = Settings();
    if (!list.error.empty()) {
        Debug::LogError(list.error);
    }
    for (const LocaleRecord& record : list.locales) {
        // A locale from the file takes the place of one added earlier with the same code.
        LocalizationSettings::AddLocale(std::make_shared<Locale>(record.code, record.name));
    }
    if (state.defaultCode.empty()) {
        state.defaultCode = list.defaultCode;
    }
    if (!state.selected) {
        std::shared_ptr<const Locale> startup = SystemLocaleSelector::GetStartupLocale(state.locales);
        if (!startup) {
            startup = LocalizationSettings::GetLocale(state.defaultCode);
        }
        if (!startup && !state.locales.empty()) {
            startup = state.locales.front();
        }
        // Set directly and not through SetSelectedLocale: that would call EnsureReady while the
        // flag is still false and start initialisation again. SelectedLocaleChanged is therefore
        // not raised for the startup locale.
        state.selected = std::move(startup);
    }
    // Set even when no locale was found, so an absent or damaged list is not read again on each
    // query.
    state.ready = true;
}

// A plain function, not a coroutine: GCC 12 mishandles a lambda's captured string built inside a
// coroutine frame.
Task<LocaleList> ReadLocaleListOnWorker(std::string folder) {
    // The lambda owns its copy of the folder, so the worker does not touch State, which the main
    // thread may change meanwhile.
    return RunOnWorker([folder = std::move(folder)] { return ReadLocaleList(folder); });
}

void EnsureReady() {
    if (!Settings().ready) {
        LocalizationSettings::Initialize();
    }
}

void WarnOnce(const std::string& key, const std::string& message) {
    // insert reports true only when the key is new, which is what limits the message to one.
    if (Settings().warned.insert(key).second) {
        Debug::LogWarning(message);
    }
}

// Returns null when the table cannot be had. The cache owns the table, so the pointer holds until
// AddTable replaces that table or Reset clears the cache.
const StringTable* FindTable(std::string_view table, const std::string& code) {
    State& state = Settings();
    auto key = std::make_pair(std::string(table), code);
    // A cached null is returned as it is, so a failed file is neither read nor logged a second
    // time.
    if (auto found = state.tables.find(key); found != state.tables.end()) {
        return found->second.get();
    }
    std::shared_ptr<const StringTable> loaded;
    const std::string path = state.folder + "/" + key.first + "/" + code;
    if (auto asset = Resources::TryLoad<TextAsset>(path)) {
        try {
            loaded = std::make_shared<StringTable>(StringTable::Parse(asset->text(), path + ".xml", key.first, code));
        } catch (const FormatException& error) {
            Debug::LogError(error.what());
        }
    }
    return state.tables.emplace(std::move(key), std::move(loaded)).first->second.get();
}

} // namespace

Task<void> LocalizationSettings::InitializeAsync() {
    if (Settings().ready) {
        co_return;
    }
    const LocaleList list = co_await ReadLocaleListOnWorker(Settings().folder);
    // Tested again because a query may have run Initialize while the worker was reading; the list
    // read here is then dropped instead of being applied twice.
    if (!Settings().ready) {
        Apply(list);
    }
}

void LocalizationSettings::Initialize() {
    if (!Settings().ready) {
        Apply(ReadLocaleList(Settings().folder));
    }
}

bool LocalizationSettings::IsReady() {
    return Settings().ready;
}

// The reference is to the live list, so adding a locale while iterating over it can invalidate the
// iterators.
const std::vector<std::shared_ptr<const Locale>>& LocalizationSettings::AvailableLocales() {
    EnsureReady();
    return Settings().locales;
}

// Does not call EnsureReady: Apply uses it before the ready flag is set, and the two would call
// each other without end.
void LocalizationSettings::AddLocale(std::shared_ptr<const Locale> locale) {
    if (!locale) {
        throw ArgumentNullException("AddLocale needs a locale, not null");
    }
    auto& locales = Settings().locales;
    for (auto& existing : locales) {
        if (existing->code() == locale->code()) {
            existing = std::move(locale);
            return;
        }
    }
    locales.push_back(std::move(locale));
}

// Searches the locales present so far without starting initialisation, since Apply calls it before
// the ready flag is set.
std::shared_ptr<const Locale> LocalizationSettings::GetLocale(std::string_view code) {
    for (const auto& locale : Settings().locales) {
        if (locale->code() == code) {
            return locale;
        }
    }
    return nullptr;
}

std::shared_ptr<const Locale> LocalizationSettings::SelectedLocale() {
    EnsureReady();
    return Settings().selected;
}

// Null is accepted and clears the selection; lookups that name no locale then give
// MissingEntryText.
void LocalizationSettings::SetSelectedLocale(std::shared_ptr<const Locale> locale) {
    EnsureReady();
    State& state = Settings();
    if (locale == state.selected) {
        return;
    }
    // Stored before the event is raised, so handlers that ask for the selected locale or its texts
    // get the new one.
    state.selected = std::move(locale);
    state.changed.Invoke();
}

bool LocalizationSettings::IsLocaleSelected(const Locale& locale) {
    // Compares the object, not the code: a second Locale made with the same code does not count as
    // selected.
    return Settings().selected.get() == &locale;
}

Event<>& LocalizationSettings::SelectedLocaleChanged() {
    return Settings().changed;
}

std::string LocalizationSettings::MissingEntryText(std::string_view table, std::string_view entry) {
    return "No translation found for '" + std::string(entry) + "' in " + std::string(table);
}

std::string LocalizationSettings::GetLocalizedString(std::string_view table, std::string_view entry,
                                                     const std::vector<StringArgument>& arguments,
                                                     const std::shared_ptr<const Locale>& locale) {
    EnsureReady();
    // Holding a shared_ptr of its own keeps the locale alive for the whole lookup.
    const std::shared_ptr<const Locale> target = locale ? locale : Settings().selected;
    const std::string code = target ? target->code() : std::string();
    // Identifies this lookup for WarnOnce, for example "Menu/Start@en". With no locale the part
    // after '@' is empty, so that case is counted separately.
    const std::string where = std::string(table) + "/" + std::string(entry) + "@" + code;
    if (!target) {
        WarnOnce(where, "No locale is selected, so '" + std::string(entry) + "' of table " + std::string(table) +
                            " has no text; add locales under " + Settings().folder);
        return MissingEntryText(table, entry);
    }
    const StringTable* strings = FindTable(table, code);
    if (strings == nullptr) {
        WarnOnce(where, "String table " + std::string(table) + " has no file for locale " + code + " (looked for " +
                            Settings().folder + "/" + std::string(table) + "/" + code + ".xml)");
        return MissingEntryText(table, entry);
    }
    const std::optional<std::string_view> text = strings->Get(entry);
    if (!text) {
        WarnOnce(where,
                 "String table " + std::string(table) + " (" + code + ") has no entry '" + std::string(entry) + "'");
        return MissingEntryText(table, entry);
    }
    return FormatString(*text, arguments);
}

void LocalizationSettings::AddTable(StringTable table) {
    // The key is copied out in a statement of its own, before the table is moved from on the next
    // line.
    auto key = std::make_pair(table.tableName(), table.localeCode());
    // Overwrites a cached null too, so a table can be supplied after its file failed to load.
    Settings().tables.insert_or_assign(std::move(key), std::make_shared<const StringTable>(std::move(table)));
}

// Affects later reads only: locales and tables already loaded stay. For the locale list to come
// from the new folder, call this before initialisation.
void LocalizationSettings::SetFolder(std::string folder) {
    Settings().folder = std::move(folder);
}

// The folder goes back to the default as well, so a SetFolder call has to come after this one.
// Locales already handed out stay valid through their shared_ptr.
void LocalizationSettings::Reset() {
    State& state = Settings();
    state.folder = std::string(DefaultFolder);
    state.locales.clear();
    state.defaultCode.clear();
    state.selected.reset();
    state.tables.clear();
    state.warned.clear();
    state.ready = false;
}

} // namespace Engine
