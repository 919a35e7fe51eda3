/*
 * Ties a temporary render texture to a scope: the constructor takes it, the destructor gives it
 * back, and moving passes that duty on, while copying is ruled out by the move members.
 */
#pragma once

#include "engine/render/RenderTexture.h"

namespace Engine::detail {

// A pooled HDR colour target without depth, handed back to the pool when the holder goes.
class PooledTarget {
public:
    PooledTarget() = default;
    PooledTarget(int width, int height)
        : texture(RenderTexture::GetTemporary(width, height, 0, RenderTextureFormat::DefaultHDR)) {}
    ~PooledTarget() { RenderTexture::ReleaseTemporary(texture); }
    PooledTarget(PooledTarget&& other) noexcept : texture(other.texture) { other.texture = nullptr; }
    PooledTarget& operator=(PooledTarget&& other) noexcept {
        if (this != &other) {
            RenderTexture::ReleaseTemporary(texture);
            texture = other.texture;
            // Clearing the source keeps the texture from being released twice.
            other.texture = nullptr;
        }
        return *this;
    }

    [[nodiscard]] RenderTexture* get() const { return texture; }
    [[nodiscard]] explicit operator bool() const { return texture != nullptr; }

private:
    RenderTexture* texture = nullptr;
};

} // namespace Engine::detail
