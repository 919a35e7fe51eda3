#pragma once

namespace Engine {
class Material;
}

namespace Engine::detail {

// Names of the effect shaders, registered with the engine's built-in shaders.
// "Particles/Billboard": quads around particle centres turned to the camera (the corner offset comes in
//   the normal attribute, in world units).
// "Trail": a ribbon whose points carry their direction × half width × side in the normal attribute and
//   widen sideways as seen from the camera.
// "Decal": a box that paints its texture onto the ground plane (world y = 0) where the plane lies
//   inside the box, projected along the box's local z.
inline constexpr const char* BillboardShaderName = "Particles/Billboard";
inline constexpr const char* TrailShaderName = "Trail";
inline constexpr const char* DecalShaderName = "Decal";

// Called once by the built-in shader set.
void AddEffectShaders();

// Gives an effect's own material the "_Color" and "_MainTex" of the material the user assigned (none:
// nothing changes).
void CopyColorAndTexture(const Material* source, Material& target);

} // namespace Engine::detail
