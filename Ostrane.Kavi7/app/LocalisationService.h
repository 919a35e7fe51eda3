#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/app/ILocalisationService.h"
#include "Ostrane.Kavi7/app/LoggingServiceBase.h"
#include "engine/di/IInitializable.h"

namespace Ostrane::Kavi7::App {

class IApplicationService;
class IGameSettings;
class ILocalePackage;

struct LocalisationConfig {
    // Tables of categories 0 and 1, 2, 3 and 4.
    std::array<std::string, 4> tables{"General", "Messages", "Dialogs", "Content"};
    std::vector<std::string> allowedCodes{"en", "de"};
};

// Chooses the locale at start (the stored choice, else the system language, else the default) among
// the allowed ones, and looks up texts by category. Main thread only.
class LocalisationService final : public LoggingServiceBase,
                                  public ILocalisationService,
                                  public Engine::IInitializable {
public:
    // Set once a choice was made, so later starts follow the locale setting, not the system language.
    static constexpr std::string_view ChosenKey = "localisation.chosen";

    LocalisationService(IGameSettings& settings, LocalisationConfig config, const IApplicationService& application,
                        ILocalePackage& package);

    void Initialize() override;

    const std::vector<std::string>& GetLocales() override;
    [[nodiscard]] std::string CurrentLocale() const override;
    [[nodiscard]] bool IsReady() const override;
    void SetLocale(std::string_view code) override;
    using ILocalisationService::GetLocalizedString;
    std::string GetLocalizedString(std::string_view key, TextCategory category) override;
    std::string GetLocalizedString(std::string_view key, TextCategory category, std::string_view argument) override;

    // Throws Engine::ArgumentOutOfRangeException for a category outside 0 to 4.
    [[nodiscard]] const std::string& GetTable(TextCategory category) const;
    [[nodiscard]] bool IsAllowed(const std::optional<std::string>& code);

private:
    [[nodiscard]] std::string ChooseLocale();

    IGameSettings* settings; // the settings service's
    LocalisationConfig config;
    const IApplicationService* application; // outlives the service
    ILocalePackage* package;                // the boot code's
    std::optional<std::vector<std::string>> allowed;
};

} // namespace Ostrane::Kavi7::App
