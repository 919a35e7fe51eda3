#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

// A text or binary file from the resources folder (.txt, .xml, .json, .bytes, ...), as its raw bytes.
class TextAsset : public Object {
public:
    TextAsset(std::string name, std::vector<std::uint8_t> bytes);

    // The bytes as text (UTF-8, unchanged); valid while the asset lives.
    [[nodiscard]] std::string_view text() const {
        return {reinterpret_cast<const char*>(content.data()), content.size()};
    }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return content; }

private:
    std::vector<std::uint8_t> content;
};

} // namespace Engine
