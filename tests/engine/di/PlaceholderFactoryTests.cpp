/*
 * Checks that a typed factory obtained from the container builds a new object per Create call,
 * mixing services the container injects with values given at the call. The factory is bound first,
 * the container is started, and a consumer then receives the factory by reference as its own
 * dependency. A factory that no container has bound throws instead.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/di/DiContainer.h"
#include "engine/di/PlaceholderFactory.h"

namespace Engine {
namespace {

struct World {
    int id = 0;
};

// An injected service first, then the three call-site values.
struct MoveCommand {
    using Dependencies = Deps<World>;
    // Parameter order is the contract: the types listed in Dependencies come first, then the
    // Create arguments in the order of the factory's template parameters.
    MoveCommand(World& world, int target, std::string label, float distance)
        : world(world), target(target), label(std::move(label)), distance(distance) {}
    World& world;
    int target;
    std::string label;
    float distance;
};

struct MoveCommandFactory : PlaceholderFactory<int, std::string, float, MoveCommand> {};

struct Tool {
    using Dependencies = Deps<MoveCommandFactory>;
    explicit Tool(MoveCommandFactory& factory) : factory(factory) {}
    MoveCommandFactory& factory;
};

TEST(PlaceholderFactory, CreatesWithInjectedServicesAndArgumentsInOrder) {
    World world{3};
    DiContainer container;
    container.BindInstance(world);
    container.BindFactory<int, std::string, float, MoveCommand, MoveCommandFactory>();
    container.Bind<Tool>().AsSingle();
    container.Start();

    MoveCommandFactory& factory = container.Resolve<Tool>().factory;
    EXPECT_EQ(&factory, &container.Resolve<MoveCommandFactory>());
    std::unique_ptr<MoveCommand> first = factory.Create(7, "up", 2.5f);
    std::unique_ptr<MoveCommand> second = factory.Create(8, "down", -1.0f);
    EXPECT_EQ(&first->world, &world);
    EXPECT_EQ(first->target, 7);
    EXPECT_EQ(first->label, "up");
    EXPECT_EQ(first->distance, 2.5f);
    EXPECT_EQ(second->target, 8);
    EXPECT_EQ(second->label, "down");
    EXPECT_NE(first.get(), second.get());
}

TEST(PlaceholderFactory, UnboundFactoryFailsClearly) {
    // Constructed directly, so no container stands behind it to supply the World that MoveCommand
    // needs.
    MoveCommandFactory factory;
    EXPECT_THROW(factory.Create(1, "x", 0.0f), InvalidOperationException);
}

} // namespace
} // namespace Engine
