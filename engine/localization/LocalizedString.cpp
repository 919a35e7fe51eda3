/*
 * Resolves a table and entry to text through LocalizationSettings and pushes that text to handlers
 * when something it depends on changes. The first AddStringChanged creates the Notifier, which
 * listens for locale changes. The setters, copy assignment and the locale callback all end in
 * RefreshString, which calls the handlers. A string without handlers stays plain data and does no
 * lookup when it is changed.
 */
#include "engine/localization/LocalizedString.h"

#include "engine/localization/Locale.h"
#include "engine/localization/LocalizationSettings.h"

namespace Engine {

// The handlers and the subscription to locale changes. Held by pointer so the subscription's callback
// keeps a stable address when the string moves; `owner` follows the string.
struct LocalizedString::Notifier {
    LocalizedString* owner = nullptr;
    Event<const std::string&> changed;
    EventToken localeToken;

    explicit Notifier(LocalizedString* string) : owner(string) {
        // The callback captures the Notifier and reaches the string through owner, so a move only
        // has to update that pointer. With a locale override the selection does not affect the
        // text, so the handlers are not called.
        localeToken = LocalizationSettings::SelectedLocaleChanged().Add([this] {
            if (!this->owner->localeOverride) {
                this->owner->RefreshString();
            }
        });
    }
    ~Notifier() { LocalizationSettings::SelectedLocaleChanged().Remove(localeToken); }
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;
};

LocalizedString::LocalizedString() = default;

LocalizedString::LocalizedString(std::string table, std::string entry)
    : table(std::move(table)), entry(std::move(entry)) {}

LocalizedString::LocalizedString(const LocalizedString& other)
    : table(other.table), entry(other.entry), arguments(other.arguments), localeOverride(other.localeOverride) {}

LocalizedString& LocalizedString::operator=(const LocalizedString& other) {
    if (this != &other) {
        table = other.table;
        entry = other.entry;
        arguments = other.arguments;
        localeOverride = other.localeOverride;
        // This string keeps its own notifier, so its handlers receive the text of the newly
        // assigned reference.
        RefreshString();
    }
    return *this;
}

LocalizedString::LocalizedString(LocalizedString&& other) noexcept
    : table(std::move(other.table)), entry(std::move(other.entry)), arguments(std::move(other.arguments)),
      localeOverride(std::move(other.localeOverride)), notifier(std::move(other.notifier)) {
    // Without this the locale callback would go on refreshing the moved-from string.
    if (notifier) {
        notifier->owner = this;
    }
}

LocalizedString& LocalizedString::operator=(LocalizedString&& other) noexcept {
    if (this != &other) {
        table = std::move(other.table);
        entry = std::move(other.entry);
        arguments = std::move(other.arguments);
        localeOverride = std::move(other.localeOverride);
        // Handlers registered on this string are destroyed here and replaced by the other's; none
        // of them is told the new text.
        notifier = std::move(other.notifier);
        if (notifier) {
            notifier->owner = this;
        }
    }
    return *this;
}

LocalizedString::~LocalizedString() = default;

void LocalizedString::SetReference(std::string tableName, std::string entryName) {
    table = std::move(tableName);
    entry = std::move(entryName);
    RefreshString();
}

void LocalizedString::SetArguments(std::vector<StringArgument> values) {
    arguments = std::move(values);
    RefreshString();
}

void LocalizedString::SetLocaleOverride(std::shared_ptr<const Locale> locale) {
    localeOverride = std::move(locale);
    RefreshString();
}

std::string LocalizedString::GetLocalizedString() const {
    if (IsEmpty()) {
        return {};
    }
    return LocalizationSettings::GetLocalizedString(table, entry, arguments, localeOverride);
}

EventToken LocalizedString::AddStringChanged(Handler handler) {
    if (!notifier) {
        notifier = std::make_unique<Notifier>(this);
    }
    // The handler runs before it is registered, so its first call comes before the caller holds
    // the token.
    handler(GetLocalizedString());
    return notifier->changed.Add(std::move(handler));
}

bool LocalizedString::RemoveStringChanged(EventToken token) {
    return notifier && notifier->changed.Remove(token);
}

void LocalizedString::RefreshString() {
    if (notifier && notifier->changed.Count() > 0) {
        notifier->changed.Invoke(GetLocalizedString());
    }
}

} // namespace Engine
