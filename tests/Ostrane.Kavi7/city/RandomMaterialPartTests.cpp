/*
 * Builds a poster prefab through the container and checks that its part takes a material of the
 * matching aspect ratio from the content catalog. The settings are handed over before the content
 * is loaded, and the catalog is bound before the first instantiation, since the part depends on
 * it. With a single 16:9 entry the random choice has one possible outcome.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/RandomMaterialPart.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Lifecycle.h"
#include "tests/Ostrane.Kavi7/fakes/UnlockContent.h"

using namespace Ostrane::Kavi7;

TEST(RandomMaterialPart, WearsAMaterialOfItsRatioWhenBuiltThroughTheContainer) {
    // The inner block ends the world and the content fixture before the closing reset runs.
    Engine::Lifecycle::ResetAll();
    {
        Fakes::ContentFixture content("random-material-part");
        Fakes::FakeCityWorld world;
        City::ContentLoaderSettings settings;
        auto wide = std::make_shared<Engine::Material>(Engine::Shader::Find("Lit"));
        wide->SetName("wide");
        settings.materialEntries.push_back({.index = 0, .material = wide, .ratio = {16, 9}});
        world.UseContentSettings(settings);
        Fakes::LoadUnlockContent(content, world);
        world.container.BindInstance(world.catalog());

        auto make = [&](Ostran::Core::AspectRatio ratio) {
            Engine::Prefab prefab("poster", [ratio](Engine::GameObject& root) {
                auto* piece = root.AddComponent<City::RandomMaterialPart>();
                // The renderer starts without a material, which is why an unmatched ratio reads as
                // null below.
                piece->SetRenderer(root.AddComponent<Engine::MeshRenderer>());
                piece->SetAspectRatio(ratio);
            });
            return world.container.InstantiatePrefab(prefab)->GetComponent<Engine::Renderer>()->sharedMaterial();
        };
        EXPECT_EQ(make({16, 9}), wide.get());
        EXPECT_EQ(make({1, 1}), nullptr); // no entry of that ratio: the catalog warns, the material stays
    }
    Engine::Lifecycle::ResetAll();
}
