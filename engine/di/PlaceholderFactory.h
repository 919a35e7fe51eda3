#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Exceptions.h"
#include "engine/core/TypeName.h"
#include "engine/di/DiContainer.h"
#include "engine/di/detail/TypeList.h"

namespace Engine {

namespace detail {

template <class T, class Params>
class FactoryBase;

template <class T, class... Params>
class FactoryBase<T, TypeList<Params...>> {
public:
    virtual ~FactoryBase() = default;

    // A new T built by the container: its Dependencies first, then the parameters in this order.
    // The caller owns it.
    virtual std::unique_ptr<T> Create(Params... params) {
        if (container == nullptr) {
            throw InvalidOperationException("The factory of '" + TypeName<T>() +
                                            "' was not bound with BindFactory, so it has no container");
        }
        return container->Instantiate<T>(std::forward<Params>(params)...);
    }

private:
    friend class Engine::DiContainer;
    DiContainer* container = nullptr;
};

} // namespace detail

// Creates T objects with injected services and call-site parameters:
//   class PlaceBuildingCommand { using Dependencies = Deps<IWorld>; PlaceBuildingCommand(IWorld&, Record); };
//   class PlaceBuildingFactory : public PlaceholderFactory<Record, PlaceBuildingCommand> {};
//   container.BindFactory<Record, PlaceBuildingCommand, PlaceBuildingFactory>();
template <class... ParamsThenT>
class PlaceholderFactory
    : public detail::FactoryBase<detail::LastOf<ParamsThenT...>, detail::DropLast<ParamsThenT...>> {};

template <class... ParamsThenTThenFactory>
void DiContainer::BindFactory() {
    static_assert(sizeof...(ParamsThenTThenFactory) >= 2, "BindFactory<Params..., T, Factory>()");
    using Factory = detail::LastOf<ParamsThenTThenFactory...>;
    using ParamsThenT = detail::DropLast<ParamsThenTThenFactory...>;
    using Base =
        detail::FactoryBase<detail::Apply<detail::LastOf, ParamsThenT>, detail::Apply<detail::DropLast, ParamsThenT>>;
    static_assert(std::is_base_of_v<Base, Factory>,
                  "BindFactory<Params..., T, Factory>(): Factory must derive from PlaceholderFactory<Params..., T>");
    Bind<Factory>()
        .FromMethod([](DiContainer& owner) {
            std::unique_ptr<Factory> factory = owner.Instantiate<Factory>();
            static_cast<Base&>(*factory).container = &owner;
            return factory;
        })
        .AsSingle();
}

} // namespace Engine
