/*
 * Moves the name into the Object base, the bytes into content.
 */
#include "engine/resources/TextAsset.h"

namespace Engine {

TextAsset::TextAsset(std::string name, std::vector<std::uint8_t> bytes)
    : Object(std::move(name)), content(std::move(bytes)) {}

} // namespace Engine
