#pragma once

#include "Ostrane.Kavi7/editing/ICityEditor.h"
#include "engine/core/Ref.h"

namespace Ostrane::Kavi7::City {
class AttachSocket;
}

namespace Ostrane::Kavi7::Editing {

// The option components on one part model's socket object, as the commands reach them. A socket that
// is gone, or has no such component, answers false and changes nothing.
class SocketOptions final : public IPartOptions {
public:
    SocketOptions() = default;
    explicit SocketOptions(City::AttachSocket* socket);

    bool SetRotation(float degrees) override;
    bool ApplyMaterial(const City::MaterialEntry& choice, bool instant, float durationScale) override;
    bool ApplyChildVariant(const std::string& choice) override;
    // No shipped part has an on/off option.
    bool ApplyToggle(const std::string& choice) override;
    bool ApplyText(const std::string& text) override;

private:
    template <class T>
    [[nodiscard]] T* Find() const;

    Engine::Ref<City::AttachSocket> socket;
};

} // namespace Ostrane::Kavi7::Editing
