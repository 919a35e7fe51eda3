/*
 * Drives City::MaterialVariantOption through the requests its part raises, then compares what the
 * surface shows with what the record stores. BuildPoster supplies the model and the rig spawns it
 * from a placed-item record. The record outlives the part, so removing a part and spawning again
 * from the same record stands for a reload or an undone removal. Fades advance when the rig steps
 * time, while dialog answers and delayed toasts need frames ticked through FrameLoop. Undo
 * history, notices and toasts are read from the same rig, which is new for each test.
 */
#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/MaterialVariantOption.h"
#include "engine/core/Debug.h"
#include "engine/image/Texture2D.h"
#include "engine/io/File.h"
#include "engine/loop/FrameLoop.h"
#include "engine/math/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Tasks.h"
#include "engine/scene/Transform.h"
#include "tests/Ostrane.Kavi7/fakes/OptionRig.h"

using namespace Ostrane::Kavi7;
using City::MaterialVariantOption;

namespace {

// A hundred times finer than the 0.0001 between neighbouring surfaces, so a wrong ordinal cannot
// pass as rounding.
constexpr float Epsilon = 1e-6f;

// A dialog the player answers two frames after it opened.
Engine::Task<std::optional<std::string>> AnswerLater(std::optional<std::string> answer) {
    // The task stays pending until Frames ticks the loop. The answer is a by-value parameter, so
    // the coroutine holds its own copy across this suspension.
    co_await Engine::DelayFrame(2);
    co_return answer;
}

void Frames(int count) {
    for (int i = 0; i < count; ++i) {
        Engine::FrameLoop::Tick(0.1f);
    }
}

// A small wide picture on disk.
std::string WritePicture(const Fakes::OptionRig& rig) {
    // 32 by 18 is exactly 16:9, the aspect ratio BuildPoster gives the surface.
    Engine::Texture2D picture(32, 18, Engine::TextureFormat::RGBA32, false);
    const std::string path = rig.content.Path("holiday.png");
    const auto bytes = picture.EncodeToPNG();
    Engine::File::WriteAllBytes(path, bytes);
    return path;
}

// A poster model: the socket and the option on the root, the surface on a child, a visual that shows
// while the surface is revealed.
void BuildPoster(Engine::GameObject& root, bool allowCustomImage) {
    root.AddComponent<City::AttachSocket>();
    // The surface hangs on a child, so moving it by ordinal leaves the root in place. Its local z
    // of 0.5 is the base the stacking test counts from.
    Engine::GameObject* board = Engine::GameObject::Create("board", &root.transform());
    board->transform().SetLocalPosition({0.f, 1.f, 0.5f});
    MaterialVariantOption::Settings settings;
    settings.renderer = Engine::Ref<Engine::Renderer>(board->AddComponent<Engine::MeshRenderer>());
    settings.aspectRatio = {16, 9};
    settings.visual = Engine::Ref<Engine::GameObject>(Engine::GameObject::Create("glow", &root.transform()));
    // The one setting in which the two registered prefabs differ.
    settings.allowCustomImage = allowCustomImage;
    settings.primaryLabel = Engine::LocalizedString("Content", "next");
    settings.secondaryLabel = Engine::LocalizedString("Content", "own");
    root.AddComponent<MaterialVariantOption>()->SetSettings(settings);
}

class MaterialVariantOptionTest : public ::testing::Test {
protected:
    // The rig is a fixture member and so exists before this runs. Both prefabs must be registered
    // before a test spawns a record that names them.
    void SetUp() override {
        Fakes::FakeCityWorld::RegisterPrefab("Parts/poster", [](Engine::GameObject& root) { BuildPoster(root, true); });
        Fakes::FakeCityWorld::RegisterPrefab("Parts/plain_poster",
                                             [](Engine::GameObject& root) { BuildPoster(root, false); });
    }

    // Dereferences the lookup unchecked: the part must have been built by BuildPoster.
    static MaterialVariantOption& Option(const City::BuildingPart* part) {
        return *Fakes::OptionRig::On<MaterialVariantOption>(part);
    }
    // Reads the renderer, so during a fade it gives the material still on the surface, whatever
    // has been requested. "none" keeps a bare surface a readable mismatch instead of a null
    // access.
    static std::string Worn(const City::BuildingPart* part) {
        const Engine::Material* material = Option(part).settings().renderer->sharedMaterial();
        return material != nullptr ? material->name() : std::string("none");
    }
    // Reads the saved choice, independent of what is drawn. A missing key also comes back as
    // "none".
    static std::string Stored(const City::PlacedItemRecord& record, const Engine::Value& key) {
        const Engine::Value* value = record.choices.Find(key);
        return value != nullptr ? value->AsString() : std::string("none");
    }

    Fakes::OptionRig rig{"material-option"};
};

} // namespace

TEST_F(MaterialVariantOptionTest, StackedSurfacesMoveApartByTheirOrdinal) {
    Engine::Prefab buildingRoot("BuildingRoot", [](Engine::GameObject& root) { root.AddComponent<City::Building>(); });
    City::Building* building = rig.world.SpawnBuilding(
        buildingRoot, std::make_shared<City::BuildingRecord>(Engine::Vector3{}, Engine::Quaternion::identity,
                                                             Fakes::FakeCityWorld::SelectorFor({"a"}), "style"));
    std::vector<City::BuildingPart*> parts;
    for (int i = 0; i < 3; ++i) {
        auto record = Fakes::OptionRig::Record("poster");
        // Set before the spawn, so the three posters share one parent and are counted together as
        // 0, 1 and 2.
        record->parentId = building->record()->id;
        parts.push_back(rig.Spawn(record));
    }
    // The surface moves along local z by 0.0001 per ordinal: ordinal 2 ends at 0.5 + 2 * 0.0001 =
    // 0.5002.
    for (const auto& [ordinal, z] : {std::pair{0, 0.5f}, {1, 0.5001f}, {2, 0.5002f}}) {
        SCOPED_TRACE(ordinal);
        EXPECT_EQ(parts[static_cast<std::size_t>(ordinal)]->ordinal(), ordinal);
        EXPECT_NEAR(Option(parts[static_cast<std::size_t>(ordinal)]).settings().renderer->transform().localPosition().z,
                    z, Epsilon);
    }
}

TEST_F(MaterialVariantOptionTest, ANewPartWearsARandomMaterialOfItsRatioAndKeepsItWhenRebuilt) {
    auto record = Fakes::OptionRig::Record("poster");
    City::BuildingPart* part = rig.Spawn(record, true);
    const std::string first = Worn(part);
    // The draw is random, so any of the three 16:9 materials will do; what matters is that the
    // record holds the same one.
    EXPECT_TRUE(first == "dawn" || first == "dusk" || first == "noon") << first;
    EXPECT_EQ(Stored(*record, MaterialVariantOption::MaterialKey()), first);
    // No time has been stepped yet: a new part starts fully revealed, with its visual on, and does
    // not fade in.
    EXPECT_EQ(Option(part).DissolveValue(), 1.f);
    EXPECT_TRUE(Option(part).settings().visual->activeSelf());
    EXPECT_EQ(part->primaryLabel().TableEntryReference(), "next");

    // Rebuilt (as after a load or an undone removal) from the same record, with other draws in between.
    for (int i = 0; i < 5; ++i) {
        Fakes::OptionRig::Remove(part);
        // Shifts the random sequence, so the match has to come from the record. With three equally
        // likely materials, five rebuilds would agree by luck once in 3^5 = 243 runs.
        static_cast<void>(Engine::Random::value());
        part = rig.Spawn(record, true);
        EXPECT_EQ(Worn(part), first);
    }
}

TEST_F(MaterialVariantOptionTest, TheNextMaterialFadesOverTwoHalvesAndUndoSwitchesAtOnce) {
    auto record = Fakes::OptionRig::Record("poster");
    City::BuildingPart* part = rig.Spawn(record, true);
    const std::string before = Worn(part);
    part->PrimaryActionRequested.Invoke();
    // The change enters the history at the press, before the fade has swapped anything.
    EXPECT_EQ(rig.history.UndoCount(), 1);
    EXPECT_EQ(Worn(part), before); // still fading out

    // Each half lasts 0.125 s. At 0.124 the old material is still on and not quite dissolved.
    Fakes::OptionRig::Step(0.124f);
    EXPECT_EQ(Worn(part), before);
    EXPECT_GT(Option(part).DissolveValue(), 0.f);
    // Now at 0.126 s, just past the middle: the swap has happened and the new material has barely
    // begun to appear, hence a dissolve value under 0.1.
    Fakes::OptionRig::Step(0.002f);
    const std::string after = Worn(part);
    EXPECT_NE(after, before);
    EXPECT_EQ(Stored(*record, MaterialVariantOption::MaterialKey()), after);
    EXPECT_LT(Option(part).DissolveValue(), 0.1f);
    // Brings the total to 0.251 s, past the end of the second half.
    Fakes::OptionRig::Step(0.125f);
    EXPECT_NEAR(Option(part).DissolveValue(), 1.f, Epsilon);

    // No step follows, so the old material must be back on the surface and in the record within
    // this call. The redo below is given the full 0.25 s.
    rig.history.Undo();
    EXPECT_EQ(Worn(part), before);
    EXPECT_EQ(Stored(*record, MaterialVariantOption::MaterialKey()), before);
    rig.history.Redo();
    Fakes::OptionRig::Step(0.25f);
    EXPECT_EQ(Worn(part), after);

    // Three presses from `after` come back to it: the catalog's 16:9 materials in turn.
    for (int i = 0; i < 3; ++i) {
        // Stepping the full fade before the next press lets each press start from a settled
        // material.
        part->PrimaryActionRequested.Invoke();
        Fakes::OptionRig::Step(0.25f);
    }
    EXPECT_EQ(Worn(part), after);
}

TEST_F(MaterialVariantOptionTest, OnlyAPartThatAllowsPicturesOffersAndTakesOne) {
    City::BuildingPart* plain = rig.Spawn(Fakes::OptionRig::Record("plain_poster"), true);
    EXPECT_TRUE(plain->secondaryLabel().IsEmpty());
    const std::string worn = Worn(plain);
    rig.world.application.chosenFile = rig.content.Path("missing.png");
    // The request can be raised even where no label offers it, so the option itself has to ignore
    // it.
    plain->SecondaryActionRequested.Invoke();
    EXPECT_EQ(rig.history.UndoCount(), 0);
    EXPECT_EQ(Worn(plain), worn);

    City::BuildingPart* poster = rig.Spawn(Fakes::OptionRig::Record("poster"), true);
    EXPECT_EQ(poster->secondaryLabel().TableEntryReference(), "own");
    // A cancelled choice, and a file that is gone, change nothing.
    for (const std::optional<std::string>& chosen :
         {std::optional<std::string>{}, std::optional<std::string>{rig.content.Path("missing.png")}}) {
        // An empty optional is the cancelled dialog; the other value is a path where no file was
        // written.
        rig.world.application.chosenFile = chosen;
        poster->SecondaryActionRequested.Invoke();
        EXPECT_EQ(rig.history.UndoCount(), 0);
        // A picture that is taken raises this count to 1, as the dialog test below shows.
        EXPECT_EQ(rig.session.notices, 0);
        EXPECT_FALSE(poster->record()->choices.Contains(MaterialVariantOption::ImagePathKey()));
    }
}

TEST_F(MaterialVariantOptionTest, APictureThatIsGoneOnRebuildIsDroppedReportedAndReplaced) {
    auto record = Fakes::OptionRig::Record("poster");
    // Nothing is written here. The subfolder matters for the toast, which must show "holiday.png"
    // without its directories.
    const std::string path = rig.content.Path("Pictures/holiday.png");
    record->choices.Set(MaterialVariantOption::ImagePathKey(), Engine::Value(path));
    // Has to exist before the spawn, because the loading error is logged during it.
    Engine::LogCapture log;
    City::BuildingPart* part = rig.Spawn(record, true);
    EXPECT_FALSE(record->choices.Contains(MaterialVariantOption::ImagePathKey()));
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "picture could not be loaded"));
    Fakes::OptionRig::Step(0.5f);
    const std::string worn = Worn(part);
    EXPECT_TRUE(worn == "dawn" || worn == "dusk" || worn == "noon") << worn;

    // The toast waits three seconds (the scene is on screen by then) and names the file.
    const auto wait = [](float seconds) {
        // The margin of 1e-3 absorbs rounding in the summed tenths: 2.8 gives 28 ticks and 0.3
        // gives three, so the checks fall at 2.8 s and 3.1 s, either side of the delay.
        for (float waited = 0.f; waited < seconds - 1e-3f; waited += 0.1f) {
            Engine::FrameLoop::Tick(0.1f);
        }
    };
    wait(2.8f);
    EXPECT_TRUE(rig.toasts.empty());
    wait(0.3f);
    // Asserted, since the next check indexes the list.
    ASSERT_EQ(rig.toasts.size(), 1u);
    EXPECT_EQ(rig.toasts[0],
              rig.world.localisation.GetMessageText(MaterialVariantOption::ImageLostMessageKey) + " holiday.png");
}

TEST_F(MaterialVariantOptionTest, AStoredMaterialTheContentLostGivesWayToANewOne) {
    auto record = Fakes::OptionRig::Record("poster");
    // A name that no material of the content has, planted before the spawn as an old save would
    // hold it.
    record->choices.Set(MaterialVariantOption::MaterialKey(), Engine::Value(std::string("retired")));
    Engine::LogCapture log;
    City::BuildingPart* part = rig.Spawn(record, true);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "retired"));
    // The replacement is written back, so the record no longer names the lost material.
    EXPECT_EQ(Stored(*record, MaterialVariantOption::MaterialKey()), Worn(part));
    EXPECT_NE(Worn(part), "retired");
}

TEST_F(MaterialVariantOptionTest, ThePlayersPictureGoesOnOnceTheDialogAnswersAndComesBackOnRebuild) {
    auto record = Fakes::OptionRig::Record("poster");
    City::BuildingPart* part = rig.Spawn(record, true);
    const std::string before = Worn(part);
    const std::string path = WritePicture(rig);
    // The path is captured by copy and a new task is made per call, so dialogsOpened shows whether
    // the second press got through.
    rig.world.application.pendingDialog = [path] { return AnswerLater(path); };
    part->SecondaryActionRequested.Invoke();
    part->SecondaryActionRequested.Invoke(); // while the dialog is open
    EXPECT_EQ(rig.world.application.dialogsOpened, 1);
    EXPECT_EQ(rig.history.UndoCount(), 0); // the game goes on while the player chooses

    // Two frames for the answer, with four to spare for loading and applying the picture.
    Frames(6);
    EXPECT_EQ(rig.session.notices, 1);
    EXPECT_EQ(rig.history.UndoCount(), 1);
    EXPECT_EQ(Stored(*record, MaterialVariantOption::ImagePathKey()), path);
    // Longer than the 0.25 s fade, so the picture is on the surface afterwards.
    Fakes::OptionRig::Step(0.3f);
    ASSERT_TRUE(Option(part).current().has_value());
    // A picture goes by its full path as its name, where a content material has a catalog name.
    EXPECT_EQ(Option(part).current()->name, path);
    EXPECT_NE(Worn(part), before);

    Fakes::OptionRig::Remove(part);
    part = rig.Spawn(record, true);
    Fakes::OptionRig::Step(0.3f);
    ASSERT_TRUE(Option(part).current().has_value());
    EXPECT_EQ(Option(part).current()->name, path);
    // The name alone could come from the record; a texture shows that the file was read again.
    EXPECT_NE(Option(part).current()->texture, nullptr);

    // A poster of the content chosen after the picture is what the next rebuild shows; undoing it
    // brings the picture back.
    part->PrimaryActionRequested.Invoke();
    Fakes::OptionRig::Step(0.3f);
    const std::string poster = Worn(part);
    // Choosing a content material removes the stored path. Left in place, it would bring the
    // picture back at the rebuild below.
    EXPECT_FALSE(record->choices.Contains(MaterialVariantOption::ImagePathKey()));
    Fakes::OptionRig::Remove(part);
    part = rig.Spawn(record, true);
    EXPECT_EQ(Worn(part), poster);
    // The entry was recorded by the part removed above, yet it has to take effect on the one
    // spawned since from the same record.
    rig.history.Undo();
    EXPECT_EQ(Stored(*record, MaterialVariantOption::ImagePathKey()), path);
    EXPECT_EQ(Option(part).current()->name, path);
}

TEST_F(MaterialVariantOptionTest, APartRemovedWhileTheDialogIsOpenTakesNoPicture) {
    auto record = Fakes::OptionRig::Record("poster");
    City::BuildingPart* part = rig.Spawn(record, true);
    const std::string path = WritePicture(rig);
    rig.world.application.pendingDialog = [path] { return AnswerLater(path); };
    part->SecondaryActionRequested.Invoke();
    // The file exists and the dialog still answers during the frames below, so the removal is what
    // must keep the picture out.
    part->OnRemoved(false);
    Frames(6);
    EXPECT_EQ(rig.history.UndoCount(), 0);
    EXPECT_FALSE(record->choices.Contains(MaterialVariantOption::ImagePathKey()));
}
