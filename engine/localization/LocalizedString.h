#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/localization/StringArgument.h"

namespace Engine {

class Locale;

// A reference to one entry of one string table, with its arguments and an optional locale of its own,
// resolved to text on demand. Copies share nothing: a copy has the same reference and arguments but
// none of the change handlers.
class LocalizedString {
public:
    using Handler = std::function<void(const std::string&)>;

    LocalizedString();
    LocalizedString(std::string table, std::string entry);
    LocalizedString(const LocalizedString& other);
    LocalizedString& operator=(const LocalizedString& other);
    LocalizedString(LocalizedString&& other) noexcept;
    LocalizedString& operator=(LocalizedString&& other) noexcept;
    ~LocalizedString();

    [[nodiscard]] const std::string& TableReference() const { return table; }
    [[nodiscard]] const std::string& TableEntryReference() const { return entry; }
    // Each setter below tells the change handlers the new text.
    void SetReference(std::string table, std::string entry);
    [[nodiscard]] const std::vector<StringArgument>& Arguments() const { return arguments; }
    void SetArguments(std::vector<StringArgument> values);
    // Resolves in this locale instead of the selected one; null follows the selection.
    [[nodiscard]] const std::shared_ptr<const Locale>& LocaleOverride() const { return localeOverride; }
    void SetLocaleOverride(std::shared_ptr<const Locale> locale);

    // True without a table or an entry.
    [[nodiscard]] bool IsEmpty() const { return table.empty() || entry.empty(); }
    // The text now; the missing-entry text when it cannot be found (see LocalizationSettings).
    [[nodiscard]] std::string GetLocalizedString() const;

    // Calls `handler` with the text at once and again whenever it may have changed: the selected locale
    // changed, or the reference or arguments did. Remove with the token before the handler's owner dies.
    EventToken AddStringChanged(Handler handler);
    bool RemoveStringChanged(EventToken token);
    // Tells the change handlers the current text.
    void RefreshString();

private:
    struct Notifier;

    std::string table;
    std::string entry;
    std::vector<StringArgument> arguments;
    std::shared_ptr<const Locale> localeOverride;
    std::unique_ptr<Notifier> notifier; // made with the first handler
};

} // namespace Engine
