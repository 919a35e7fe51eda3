/*
 * Passes an option change to the matching component on the socket's game object. Each request
 * except the toggle goes through Find, which resolves the weak socket reference and looks the
 * component up anew, so nothing is cached between calls. The returned bool reports that a
 * component was there to receive the change, not how the change turned out.
 */
#include "Ostrane.Kavi7/editing/SocketOptions.h"

#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/ChildVariantOption.h"
#include "Ostrane.Kavi7/city/MaterialVariantOption.h"
#include "Ostrane.Kavi7/city/RotatablePart.h"
#include "Ostrane.Kavi7/city/TextOption.h"
#include "engine/scene/GameObject.h"

namespace Ostrane::Kavi7::Editing {

SocketOptions::SocketOptions(City::AttachSocket* socket) : socket(socket) {}

// Defined here because its uses are all in this file; instantiating it from another file would
// fail to link.
template <class T>
T* SocketOptions::Find() const {
    City::AttachSocket* live = socket.get();
    return live != nullptr ? live->gameObject().GetComponent<T>() : nullptr;
}

bool SocketOptions::SetRotation(float degrees) {
    City::RotatablePart* rotatable = Find<City::RotatablePart>();
    if (rotatable != nullptr) {
        rotatable->SetRotation(degrees);
    }
    return rotatable != nullptr;
}

bool SocketOptions::ApplyMaterial(const City::MaterialEntry& choice, bool instant, float durationScale) {
    City::MaterialVariantOption* option = Find<City::MaterialVariantOption>();
    if (option != nullptr) {
        (void)option->ApplyMaterial(choice, instant, durationScale);
    }
    return option != nullptr;
}

bool SocketOptions::ApplyChildVariant(const std::string& choice) {
    City::ChildVariantOption* option = Find<City::ChildVariantOption>();
    if (option != nullptr) {
        option->ApplyVariant(choice);
    }
    return option != nullptr;
}

bool SocketOptions::ApplyToggle(const std::string& choice) {
    // The choice is discarded, and false tells the caller that no option took it.
    static_cast<void>(choice);
    return false;
}

bool SocketOptions::ApplyText(const std::string& text) {
    City::TextOption* option = Find<City::TextOption>();
    if (option != nullptr) {
        option->Apply(text);
    }
    return option != nullptr;
}

} // namespace Ostrane::Kavi7::Editing
