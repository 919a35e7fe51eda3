/*
 * Exercises the container away from scenes: binding forms, scopes, dependency lists, start and
 * dispose order, child containers and error texts. Small service types write what happens to them
 * into a Journal, and tests compare its lines with an expected sequence. A type's Dependencies
 * list tells the container what to resolve for the leading constructor parameters. Start creates
 * the non-lazy bindings, gathers the initialisables and calls Initialize; Dispose works back
 * through the created objects. Objects passed by reference or raw pointer stay the test's
 * property.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/di/DiContainer.h"
#include "engine/di/Installer.h"
#include "engine/di/ResolveException.h"

// Outside namespace Engine so that error messages name the types shortly.
namespace Engine {
namespace {

using Engine::All;
using Engine::DiContainer;
using Engine::Id;
using Engine::Optional;

// What the objects of a test did, in order.
struct Journal {
    std::vector<std::string> lines;
};

struct IValue {
    virtual ~IValue() = default;
    [[nodiscard]] virtual int Value() const = 0;
};

struct IName {
    virtual ~IName() = default;
    [[nodiscard]] virtual std::string Name() const = 0;
};

struct Fixed : IValue {
    // The default of 42 marks an object the container built by itself, since no argument supplies
    // a value; the instances and factories in the tests pass other numbers.
    explicit Fixed(int value = 42) : value(value) {}
    [[nodiscard]] int Value() const override { return value; }
    int value;
};

struct Both : IValue, IName {
    [[nodiscard]] int Value() const override { return 1; }
    [[nodiscard]] std::string Name() const override { return "both"; }
};

struct Config {
    int bonus = 5;
};

// Built from its dependency list: value = the config's bonus + 100.
struct FromConfig : IValue {
    using Dependencies = Engine::Deps<Config>;
    explicit FromConfig(Config& config) : config(config) {}
    [[nodiscard]] int Value() const override { return config.bonus + 100; }
    // Held by reference and read on each call of Value, so the Config must outlive this object.
    // With the default bonus of 5, Value gives 105.
    Config& config;
};

// Logs its construction, Initialize, Dispose and destruction under its name.
struct Service : Engine::IInitializable, Engine::IDisposable {
    using Dependencies = Engine::Deps<Journal>;
    Service(Journal& journal, std::string name) : journal(journal), name(std::move(name)) {
        // The parameter has been moved from and hides the member, so the body must read
        // this->name.
        journal.lines.push_back("create " + this->name);
    }
    // Writes to the journal during destruction, so the journal has to be declared before whatever
    // owns the service.
    ~Service() override { journal.lines.push_back("delete " + name); }
    void Initialize() override { journal.lines.push_back("init " + name); }
    void Dispose() override { journal.lines.push_back("dispose " + name); }
    Journal& journal;
    std::string name;
};

// Each N gives a distinct type that can be bound and ordered separately. The one-letter name comes
// from 'A' + N: 0 gives "A", 3 gives "D".
template <int N>
struct NamedService : Service {
    using Dependencies = Engine::Deps<Journal>;
    explicit NamedService(Journal& journal) : Service(journal, std::string(1, static_cast<char>('A' + N))) {}
};
using A = NamedService<0>;
using B = NamedService<1>;
using C = NamedService<2>;
using D = NamedService<3>;

TEST(DiContainer, BindingFormsResolveAsDeclared) {
    // Static, so the captureless lambdas below can refer to it.
    static Fixed sharedInstance(7);
    struct Case {
        const char* form;
        std::function<void(DiContainer&)> install;
        // True where two Resolve calls must return one address. A method that returns a raw
        // pointer counts here even without a scope, because it hands back the same object each
        // time.
        bool sameObjectEachTime;
        int value;
    };
    // To and FromMethod are transient when no scope follows, while FromInstance has just one
    // object to give. FromMethod accepts a callable with or without the container parameter. The
    // values identify the source: 8, 9 and 10 each come from one factory or instance, and
    // FromConfig gives 5 + 100 = 105.
    const Case cases[] = {
        {"To AsSingle", [](DiContainer& c) { c.Bind<IValue>().To<Fixed>().AsSingle(); }, true, 42},
        {"To AsTransient", [](DiContainer& c) { c.Bind<IValue>().To<Fixed>().AsTransient(); }, false, 42},
        {"To without scope is transient", [](DiContainer& c) { c.Bind<IValue>().To<Fixed>(); }, false, 42},
        {"To with Dependencies", [](DiContainer& c) { c.Bind<IValue>().To<FromConfig>().AsSingle(); }, true, 105},
        {"FromInstance reference", [](DiContainer& c) { c.Bind<IValue>().FromInstance(sharedInstance); }, true, 7},
        {"FromInstance unique_ptr", [](DiContainer& c) { c.Bind<IValue>().FromInstance(std::make_unique<Fixed>(8)); },
         true, 8},
        {"FromMethod owned single",
         [](DiContainer& c) {
             c.Bind<IValue>().FromMethod([](DiContainer&) { return std::make_unique<Fixed>(9); }).AsSingle();
         },
         true, 9},
        {"FromMethod owned transient",
         [](DiContainer& c) { c.Bind<IValue>().FromMethod([] { return std::make_unique<Fixed>(10); }); }, false, 10},
        {"FromMethod pointer", [](DiContainer& c) { c.Bind<IValue>().FromMethod([] { return &sharedInstance; }); },
         true, 7},
        {"To FromNew AsSingle", [](DiContainer& c) { c.Bind<IValue>().To<Fixed>().FromNew().AsSingle(); }, true, 42},
        {"BindInterfacesTo", [](DiContainer& c) { c.BindInterfacesTo<FromConfig, IValue>().AsSingle(); }, true, 105},
        {"BindInterfacesAndSelfTo", [](DiContainer& c) { c.BindInterfacesAndSelfTo<FromConfig, IValue>().AsSingle(); },
         true, 105},
        {"Bind two contracts To", [](DiContainer& c) { c.Bind<IName, IValue>().To<Both>().AsSingle(); }, true, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.form);
        // Declared before the container, so it outlives the FromConfig objects that refer to it.
        Config config;
        DiContainer container;
        container.BindInstance(config);
        test.install(container);
        container.Start();
        IValue& first = container.Resolve<IValue>();
        IValue& second = container.Resolve<IValue>();
        EXPECT_EQ(&first == &second, test.sameObjectEachTime);
        // first is read after the second Resolve, so a transient object has to stay alive when the
        // next one is made.
        EXPECT_EQ(first.Value(), test.value);
    }
}

TEST(DiContainer, ContractsBoundTogetherShareOneObject) {
    DiContainer container;
    container.Bind<IName, IValue>().To<Both>().AsSingle();
    // The id keeps this second IValue binding apart; without it, the plain Resolve<IValue> below
    // would find two candidates and throw.
    container.BindInterfacesAndSelfTo<Fixed, IValue>().WithId("fixed").AsSingle();
    auto& asValue = container.Resolve<IValue>();
    auto& asName = container.Resolve<IName>();
    // IValue and IName pointers to one object have unrelated types and different addresses, so
    // both are cast back to Both before they are compared.
    EXPECT_EQ(dynamic_cast<Both*>(&asValue), dynamic_cast<Both*>(&asName));
    EXPECT_EQ(static_cast<IValue*>(&container.ResolveId<Fixed>("fixed")), &container.ResolveId<IValue>("fixed"));
}

TEST(DiContainer, BindInstanceBindsTheObjectUnderItsType) {
    Config config{3};
    DiContainer container;
    container.BindInstance(config).WithId("main");
    EXPECT_EQ(&container.ResolveId<Config>("main"), &config);
    // A binding with an id is invisible to a lookup without one, and TryResolve reports that with
    // null instead of throwing.
    EXPECT_EQ(container.TryResolve<Config>(), nullptr);
    EXPECT_TRUE(container.HasBinding<Config>("main"));
    EXPECT_FALSE(container.HasBinding<Config>());
}

// Resolves its dependencies through every kind of list entry.
struct Consumer {
    using Dependencies = Engine::Deps<Optional<IName>, Id<IValue, "big">, All<IValue>, DiContainer>;
    // The parameters follow the list entries in order: Optional arrives as a pointer that may be
    // null, Id as a reference, All as a vector of pointers, and DiContainer as the container doing
    // the build.
    Consumer(IName* name, IValue& big, std::vector<IValue*> all, DiContainer& container)
        : name(name), big(big), all(std::move(all)), container(container) {}
    IName* name;
    IValue& big;
    std::vector<IValue*> all;
    DiContainer& container;
};

TEST(DiContainer, DependencyListEntriesResolveAsDeclared) {
    DiContainer container;
    // Two plain bindings would make Resolve<IValue> ambiguous, yet the All entry accepts them and
    // delivers 1 and 2 in binding order.
    container.Bind<IValue>().FromInstance(std::make_unique<Fixed>(1));
    container.Bind<IValue>().FromInstance(std::make_unique<Fixed>(2));
    container.Bind<IValue>().WithId("big").To<Fixed>().FromMethod([] { return std::make_unique<Fixed>(1000); });

    EXPECT_TRUE(container.HasBinding<IValue>()) << "two bindings are still bindings";
    auto consumer = container.Instantiate<Consumer>();
    EXPECT_EQ(consumer->name, nullptr);
    EXPECT_EQ(consumer->big.Value(), 1000);
    ASSERT_EQ(consumer->all.size(), 2u); // the id binding is not part of All
    EXPECT_EQ(consumer->all[0]->Value(), 1);
    EXPECT_EQ(consumer->all[1]->Value(), 2);
    EXPECT_EQ(&consumer->container, &container);

    Both both;
    // Bindings may be added after earlier resolves: the next Consumer gets a non-null name from
    // the same Optional entry.
    container.Bind<IName>().FromInstance(both);
    EXPECT_EQ(container.Instantiate<Consumer>()->name, &both);
}

// Dependencies first, then the caller's arguments in their order.
struct WithArguments {
    using Dependencies = Engine::Deps<Config>;
    WithArguments(Config& config, int first, std::string second) : config(config), first(first), second(second) {}
    Config& config;
    int first;
    std::string second;
};

TEST(DiContainer, InstantiatePassesDependenciesThenArguments) {
    Config config;
    DiContainer container;
    container.BindInstance(config);
    // Config comes from the container, the other two values from the call. WithArguments needs no
    // binding of its own.
    auto object = container.Instantiate<WithArguments>(3, std::string("three"));
    EXPECT_EQ(&object->config, &config);
    EXPECT_EQ(object->first, 3);
    EXPECT_EQ(object->second, "three");
}

struct Injected : Engine::IInjectable {
    void Inject(DiContainer& container) override { config = &container.Resolve<Config>(); }
    // Null until Inject runs, so a matching address proves that injection took place.
    Config* config = nullptr;
};

TEST(DiContainer, InjectableObjectsGetInjectAfterConstruction) {
    Config config;
    DiContainer container;
    container.BindInstance(config);
    container.Bind<Injected>().AsSingle();
    EXPECT_EQ(container.Resolve<Injected>().config, &config);
    EXPECT_EQ(container.Instantiate<Injected>()->config, &config);
    Injected existing;
    // Inject also serves an object the container did not make; this one lives on the stack and
    // stays the test's.
    container.Inject(existing);
    EXPECT_EQ(existing.config, &config);
}

// Creation and initialisation follow different orders. A, B and D are created as bound, and lazy C
// comes after them. Initialize is sorted by execution order: C at -20 first, then A and D, which
// have no order set and keep their relative sequence, then B at 10.
TEST(DiContainer, StartCreatesNonLazyInBindingOrderThenInitializesByExecutionOrder) {
    Journal journal;
    DiContainer container;
    container.BindInstance(journal);
    container.BindInterfacesTo<A>().AsSingle().NonLazy();
    container.BindInterfacesTo<B>().AsSingle().NonLazy();
    container.BindInterfacesTo<C>().AsSingle(); // lazy: created when the initialisables are gathered
    container.BindInterfacesTo<D>().AsSingle().NonLazy();
    container.BindExecutionOrder<B>(10);
    container.BindExecutionOrder<C>(-20);
    container.Start();
    const std::vector<std::string> expected = {"create A", "create B", "create D", "create C",
                                               "init C",   "init A",   "init D",   "init B"};
    EXPECT_EQ(journal.lines, expected);
}

struct TickingService : Service, Engine::ITickable {
    using Dependencies = Engine::Deps<Journal>;
    explicit TickingService(Journal& journal) : Service(journal, "T") {}
    void Tick() override { journal.lines.push_back("tick " + name); }
};

TEST(DiContainer, ATransientNonLazyBindingInitializesAndTicksTheObjectItCreated) {
    Journal journal;
    DiContainer container;
    container.BindInstance(journal);
    container.BindInterfacesTo<TickingService>().NonLazy(); // no scope: transient
    container.Start();
    container.tickables().Tick();
    // The single create line is the point: resolving the transient binding again to gather
    // initialisables or tickables would build a second T and run that one instead.
    const std::vector<std::string> expected = {"create T", "init T", "tick T"};
    EXPECT_EQ(journal.lines, expected);
}

TEST(DiContainer, OnlyObjectsBoundAsInitializableAreInitialized) {
    Journal journal;
    DiContainer container;
    container.BindInstance(journal);
    // A implements IInitializable, but its binding does not list that contract, so it is created
    // and not initialised. The contracts of the binding decide, not the base classes.
    container.Bind<A>().AsSingle().NonLazy();                             // itself only
    container.Bind<Engine::IInitializable, Service>().To<B>().AsSingle(); // explicit contracts
    container.BindExecutionOrder<Service>(5);
    container.Start();
    const std::vector<std::string> expected = {"create A", "create B", "init B"};
    EXPECT_EQ(journal.lines, expected);
}

// The creation order is A, C, B, so disposal runs B, C, A. The first delete follows the last
// dispose, which means a service may still reach another one from its own Dispose.
TEST(DiContainer, DisposeRunsInReverseCreationOrderThenDeletesOwnedObjects) {
    Journal journal;
    {
        DiContainer container;
        container.BindInstance(journal);
        container.BindInterfacesTo<A>().AsSingle().NonLazy();
        container.BindInterfacesTo<B>().AsSingle(); // lazy: created after C, when initialisables are gathered
        container.BindInterfacesTo<C>().AsSingle().NonLazy();
        container.Start();
        journal.lines.clear();
        container.Dispose();
        const std::vector<std::string> expected = {"dispose B", "dispose C", "dispose A",
                                                   "delete B",  "delete C",  "delete A"};
        EXPECT_EQ(journal.lines, expected);
        // Empties the log, so a line written by the container's destructor at the end of this
        // block would be noticed.
        journal.lines.clear();
    }
    EXPECT_TRUE(journal.lines.empty()) << "the destructor disposed a second time";
}

// Ownership follows the argument: a reference stays with the caller, a unique_ptr passes to the
// container. Both services are disposed with the container, but just B is deleted; kept logs its
// own deletion when the test function ends, after the comparison.
TEST(DiContainer, DoesNotDeleteInstancesItWasNotGiven) {
    Journal journal;
    auto kept = std::make_unique<A>(journal);
    {
        DiContainer container;
        container.BindInstance(journal);
        container.BindInterfacesTo<A>().FromInstance(*kept);
        container.BindInterfacesTo<B>().FromInstance(std::make_unique<B>(journal));
        container.Start();
        // Drops the create and init lines, so that what remains was written by the container's
        // destructor.
        journal.lines.clear();
    }
    const std::vector<std::string> expected = {"dispose B", "dispose A", "delete B"};
    EXPECT_EQ(journal.lines, expected);
}

// The method returns one address twice under a transient scope, so the container meets the object
// twice but must dispose it once. Start is not called here; the destructor alone has to bring
// about the disposal.
TEST(DiContainer, AnExistingObjectHandedOutRepeatedlyIsDisposedOnce) {
    Journal journal;
    A service(journal);
    {
        DiContainer container;
        container.BindInterfacesTo<A>().FromMethod([&service] { return &service; }).AsTransient();
        container.Resolve<Engine::IDisposable>();
        container.Resolve<Engine::IDisposable>();
        journal.lines.clear();
    }
    EXPECT_EQ(journal.lines, std::vector<std::string>{"dispose A"});
}

struct Ticker : Engine::ITickable, Engine::ILateTickable, Engine::IFixedTickable {
    using Dependencies = Engine::Deps<Journal>;
    explicit Ticker(Journal& journal, std::string name = "") : journal(journal), name(std::move(name)) {}
    void Tick() override { journal.lines.push_back("tick " + name); }
    void LateTick() override { journal.lines.push_back("late " + name); }
    void FixedTick() override { journal.lines.push_back("fixed " + name); }
    Journal& journal;
    std::string name;
};
struct EarlyTicker : Ticker {
    using Dependencies = Engine::Deps<Journal>;
    explicit EarlyTicker(Journal& journal) : Ticker(journal, "early") {}
};
struct LateTicker : Ticker {
    using Dependencies = Engine::Deps<Journal>;
    explicit LateTicker(Journal& journal) : Ticker(journal, "late") {}
};

// LateTicker is bound first but has order 1, so EarlyTicker, which has no order set, runs ahead of
// it in each of the three phases.
TEST(DiContainer, TickablesRunSortedByExecutionOrder) {
    Journal journal;
    DiContainer container;
    container.BindInstance(journal);
    container.BindInterfacesTo<LateTicker>().AsSingle();
    container.BindInterfacesTo<EarlyTicker>().AsSingle();
    container.BindExecutionOrder<LateTicker>(1);
    container.Start();
    container.tickables().Tick();
    container.tickables().LateTick();
    container.tickables().FixedTick();
    const std::vector<std::string> expected = {"tick early", "tick late",   "late early",
                                               "late late",  "fixed early", "fixed late"};
    EXPECT_EQ(journal.lines, expected);
    container.Dispose();
    journal.lines.clear();
    // The tickables can still be called after Dispose, but must no longer reach the disposed
    // objects.
    container.tickables().Tick();
    EXPECT_TRUE(journal.lines.empty());
}

TEST(DiContainer, ChildResolvesFromParentAndShadowsIt) {
    Config parentConfig{1};
    Config childConfig{2};
    DiContainer parent;
    parent.BindInstance(parentConfig);
    parent.Bind<IValue>().To<FromConfig>().AsSingle();
    auto child = parent.CreateSubContainer();
    EXPECT_TRUE(child->HasBinding<IValue>());
    // The child has no IValue binding, so the lookup goes on to the parent, which keeps the
    // single; both containers return that object.
    EXPECT_EQ(&child->Resolve<IValue>(), &parent.Resolve<IValue>());

    child->BindInstance(childConfig);
    // The parent's object is built with the parent's bindings, the child's own with the child's.
    EXPECT_EQ(child->Resolve<IValue>().Value(), 101);
    // Instantiate on the child finds childConfig first: 2 + 100 = 102, against 1 + 100 = 101 for
    // the parent's object.
    EXPECT_EQ(child->Instantiate<FromConfig>()->Value(), 102);
    EXPECT_FALSE(parent.HasBinding<Fixed>());
}

// Baz needs Bar, which needs the unbound IFoo.
struct IFoo {
    virtual ~IFoo() = default;
};
struct Bar {
    using Dependencies = Engine::Deps<IFoo>;
    explicit Bar(IFoo&) {}
};
struct Baz {
    using Dependencies = Engine::Deps<Bar>;
    explicit Baz(Bar&) {}
};

// Runs the action and turns its outcome into text that a test can compare. Exceptions other than
// ResolveException pass through and fail the test, and the fixed text at the end makes a missing
// exception visible in the comparison.
template <class Action>
std::string ResolveError(Action action) {
    try {
        action();
    } catch (const Engine::ResolveException& error) {
        return error.what();
    }
    return "no ResolveException";
}

// The chain reads from the inside out: IFoo is missing for Bar, which was needed by Baz.
// Instantiate<Bar> begins a chain with Bar alone. A direct ResolveId has nothing under
// construction, so the "while building" part is left out and the id is named instead. The texts
// contain the types' full namespace, so moving the types changes the expected strings.
TEST(DiContainer, MissingBindingNamesTheTypeAndTheChainThatAskedForIt) {
    DiContainer container;
    container.Bind<Bar>().AsSingle();
    container.Bind<Baz>().AsSingle();
    EXPECT_EQ(ResolveError([&] { container.Resolve<Baz>(); }),
              "Unable to resolve 'Engine::(anonymous namespace)::IFoo' while building Engine::(anonymous "
              "namespace)::Bar <- Engine::(anonymous namespace)::Baz. "
              "Bind it in an installer of this container or of a parent.");
    EXPECT_EQ(
        ResolveError([&] { container.Instantiate<Bar>(); }),
        "Unable to resolve 'Engine::(anonymous namespace)::IFoo' while building Engine::(anonymous namespace)::Bar. "
        "Bind it in an installer of this container or of a parent.");
    EXPECT_EQ(ResolveError([&] { container.ResolveId<IFoo>("x"); }),
              "Unable to resolve 'Engine::(anonymous namespace)::IFoo' with id 'x'. Bind it in an installer of this "
              "container or of a parent.");
    // The failed attempt left nothing half-built behind: binding IFoo now makes it work.
    struct Foo : IFoo {};
    container.Bind<IFoo>().To<Foo>().AsSingle();
    EXPECT_NO_THROW(container.Resolve<Baz>());
}

// CycleA needs this name before CycleB is defined; a declaration is enough, because it is used
// there as a template argument and a reference parameter.
struct CycleB;
struct CycleA {
    using Dependencies = Engine::Deps<CycleB>;
    explicit CycleA(CycleB&) {}
};
struct CycleB {
    using Dependencies = Engine::Deps<CycleA>;
    explicit CycleB(CycleA&) {}
};

// Each CycleA asks for a CycleB and the other way round, so without detection the build would
// recurse endlessly. Both scopes are tested because a single has no finished object to return
// during its own build, and a transient would start a new one each time. The path reads from the
// outside in and closes with the type it began with.
TEST(DiContainer, CyclesFailWithTheirPath) {
    struct Case {
        const char* scope;
        bool single;
    };
    for (const Case test : {Case{"single", true}, Case{"transient", false}}) {
        SCOPED_TRACE(test.scope);
        DiContainer container;
        if (test.single) {
            container.Bind<CycleA>().AsSingle();
            container.Bind<CycleB>().AsSingle();
        } else {
            container.Bind<CycleA>();
            container.Bind<CycleB>();
        }
        const std::string message = ResolveError([&] { container.Resolve<CycleA>(); });
        EXPECT_NE(message.find("Circular dependency while building 'Engine::(anonymous namespace)::CycleA': "
                               "Engine::(anonymous namespace)::CycleA -> Engine::(anonymous namespace)::CycleB -> "
                               "Engine::(anonymous namespace)::CycleA"),
                  std::string::npos)
            << message;
    }
}

// Installing has to succeed, since it runs outside ResolveError; the faults show up on resolve.
// The expected part may stand anywhere in the message.
TEST(DiContainer, BindingErrorsAreReported) {
    struct Case {
        const char* what;
        std::function<void(DiContainer&)> install;
        std::function<void(DiContainer&)> resolve;
        std::string messagePart;
    };
    // Two contracts without To leave no concrete class to create, so the message asks for To<T>().
    // The last method spells out Fixed* as its return type, because a lambda returning a bare
    // nullptr would yield std::nullptr_t.
    const Case cases[] = {
        {"two bindings of one type",
         [](DiContainer& c) {
             c.Bind<IValue>().To<Fixed>();
             c.Bind<IValue>().To<FromConfig>();
         },
         [](DiContainer& c) { c.Resolve<IValue>(); },
         "Found several bindings for 'Engine::(anonymous namespace)::IValue'"},
        {"abstract type without To", [](DiContainer& c) { c.Bind<IValue>(); },
         [](DiContainer& c) { c.Resolve<IValue>(); }, "Unable to create 'Engine::(anonymous namespace)::IValue'"},
        {"two contracts without To", [](DiContainer& c) { c.Bind<IValue, IName>(); },
         [](DiContainer& c) { c.Resolve<IName>(); }, "add To<T>()"},
        {"method returning null",
         [](DiContainer& c) { c.Bind<IValue>().FromMethod([]() -> Fixed* { return nullptr; }); },
         [](DiContainer& c) { c.Resolve<IValue>(); }, "returned null"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        DiContainer container;
        test.install(container);
        const std::string message = ResolveError([&] { test.resolve(container); });
        EXPECT_NE(message.find(test.messagePart), std::string::npos) << message;
    }
}

TEST(DiContainer, FromInstanceRejectsNull) {
    DiContainer container;
    // A null instance is refused while binding, unlike a null from a method, which shows only once
    // the method is called. The cast gives the literal the type IValue*.
    EXPECT_THROW(container.Bind<IValue>().FromInstance(static_cast<IValue*>(nullptr)), Engine::ArgumentNullException);
}

TEST(DiContainer, StartTwiceIsAnError) {
    DiContainer container;
    container.Start();
    // Start is a one-time step: a second call throws even on a container without bindings.
    EXPECT_THROW(container.Start(), Engine::InvalidOperationException);
}

} // namespace
} // namespace Engine
