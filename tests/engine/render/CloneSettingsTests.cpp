// Cloning a component copies its whole settings value: every setting below is changed from its default
// on the original, and the clone must have each one. A field left out of a component's settings (and
// so out of the copy) shows up here as the clone's default value.
#include <memory>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/effects/DecalProjector.h"
#include "engine/render/effects/Disc.h"
#include "engine/render/effects/Line.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/render/effects/Rectangle.h"
#include "engine/render/effects/TrailRenderer.h"
#include "engine/render/post/Volume.h"
#include "engine/render/post/VolumeProfile.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Engine {
namespace {

using CloneSettingsTest = Tests::RuntimeTest;

// Puts the component on a new game object of its own, so a test that calls this several times gets
// separate originals. The game object holds the component; callers just borrow the pointer.
template <class T>
T* Add() {
    return GameObject::Create("Original")->AddComponent<T>();
}

// Clones the whole game object and looks up the component of the same type on the copy. The checks
// are EXPECT because ASSERT cannot be used in a function that returns a value. The result may
// therefore be null, and callers assert on it before they read from it.
template <class T>
T* CloneOf(const T& original) {
    GameObject* copy = Instantiate(original.gameObject());
    EXPECT_NE(copy, nullptr);
    T* clone = copy == nullptr ? nullptr : copy->GetComponent<T>();
    EXPECT_NE(clone, nullptr);
    EXPECT_NE(clone, &original);
    return clone;
}

// The renderer part every drawing component shares: materials, property block and enabled flag.
void ChangeRenderer(Renderer& renderer, Material& material) {
    // The material is handed over by address and stays the caller's, so tests declare it ahead of
    // the component and keep it alive until the clone has been checked.
    renderer.SetSharedMaterial(&material);
    MaterialPropertyBlock block;
    block.SetFloat("_Cutoff", 0.25f);
    renderer.SetPropertyBlock(block);
    renderer.SetEnabled(false);
}

// Compares the material by address: the clone has to refer to the same material, not to a copy of
// it. The clone must also be disabled, since ChangeRenderer switched the original off.
void ExpectSameRenderer(const Renderer& clone, const Material& material) {
    EXPECT_EQ(clone.sharedMaterial(), &material);
    EXPECT_TRUE(clone.HasPropertyBlock());
    EXPECT_FALSE(clone.enabled());
}

// The values are copied and not computed, so floats are compared exactly here and in the tests
// below.
TEST_F(CloneSettingsTest, Camera) {
    RenderTexture texture(8, 8, 0);
    auto* camera = Add<Camera>();
    camera->SetFieldOfView(35.0f);
    camera->SetNearClipPlane(0.5f);
    camera->SetFarClipPlane(250.0f);
    // Field of view and orthographic size are both set, although a projection uses one or the
    // other. The clone has to carry both, whichever mode is on.
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(12.0f);
    camera->SetRect(Rect(0.1f, 0.2f, 0.5f, 0.6f));
    camera->SetDepth(3.0f);
    camera->SetCullingMask(0b1010);
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(Color(0.1f, 0.2f, 0.3f, 1.0f));
    // The texture is a local object that the camera refers to; the clone is expected to point to
    // this same texture.
    camera->SetTargetTexture(&texture);
    camera->SetRenderPostProcessing(true);
    camera->SetEnabled(false);

    const Camera* clone = CloneOf(*camera);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->fieldOfView(), 35.0f);
    EXPECT_EQ(clone->nearClipPlane(), 0.5f);
    EXPECT_EQ(clone->farClipPlane(), 250.0f);
    EXPECT_TRUE(clone->orthographic());
    EXPECT_EQ(clone->orthographicSize(), 12.0f);
    EXPECT_EQ(clone->rect(), Rect(0.1f, 0.2f, 0.5f, 0.6f));
    EXPECT_EQ(clone->depth(), 3.0f);
    EXPECT_EQ(clone->cullingMask(), 0b1010);
    EXPECT_EQ(clone->clearFlags(), CameraClearFlags::SolidColor);
    EXPECT_EQ(clone->backgroundColor(), Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(clone->targetTexture(), &texture);
    EXPECT_TRUE(clone->renderPostProcessing());
    EXPECT_FALSE(clone->enabled());
}

TEST_F(CloneSettingsTest, Light) {
    auto* light = Add<Light>();
    light->SetType(LightType::Directional);
    light->SetColor(Color(1.0f, 0.5f, 0.25f, 1.0f));
    light->SetIntensity(2.5f);
    // A range means little for a directional light, but it is still a setting and has to come
    // along with the rest.
    light->SetRange(40.0f);

    const Light* clone = CloneOf(*light);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->type(), LightType::Directional);
    EXPECT_EQ(clone->color(), Color(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_EQ(clone->intensity(), 2.5f);
    EXPECT_EQ(clone->range(), 40.0f);
}

// Covers two components on one game object, so it instantiates the object directly and reads both
// from the same copy, where CloneOf would make a new copy per component.
TEST_F(CloneSettingsTest, MeshFilterAndMeshRenderer) {
    Material material(Shader::Find("Unlit/Color"));
    auto mesh = std::make_shared<Mesh>("Owned");
    auto* filter = Add<MeshFilter>();
    filter->SetSharedMesh(mesh);
    auto* renderer = filter->gameObject().AddComponent<MeshRenderer>();
    ChangeRenderer(*renderer, material);

    GameObject* copy = Instantiate(filter->gameObject());
    ASSERT_NE(copy, nullptr);
    // After this line and the next, neither the test nor the original filter holds the mesh any
    // more. A mesh still found on the copy is kept alive by the copy's own shared pointer. The
    // filter and renderer pointers must not be used from here on.
    mesh.reset(); // the clones keep their share of the mesh
    DestroyImmediate(&filter->gameObject());
    ASSERT_NE(copy->GetComponent<MeshFilter>(), nullptr);
    EXPECT_NE(copy->GetComponent<MeshFilter>()->sharedMesh(), nullptr);
    ASSERT_NE(copy->GetComponent<MeshRenderer>(), nullptr);
    ExpectSameRenderer(*copy->GetComponent<MeshRenderer>(), material);
}

TEST_F(CloneSettingsTest, Volume) {
    // Two separate profiles, so that a clone which mixed up the shared profile with the volume's
    // own, or filled both from one, would fail. The shared pointers are compared by address: the
    // clone refers to the same two profiles and does not duplicate them.
    auto shared = std::make_shared<VolumeProfile>();
    auto own = std::make_shared<VolumeProfile>();
    auto* volume = Add<Volume>();
    volume->SetIsGlobal(false);
    volume->SetPriority(4.0f);
    volume->SetWeight(0.5f);
    volume->SetSharedProfile(shared);
    volume->SetProfile(own);

    Volume* clone = CloneOf(*volume);
    ASSERT_NE(clone, nullptr);
    EXPECT_FALSE(clone->isGlobal());
    EXPECT_EQ(clone->priority(), 4.0f);
    EXPECT_EQ(clone->weight(), 0.5f);
    EXPECT_EQ(clone->sharedProfile(), shared);
    EXPECT_EQ(clone->profile(), own);
}

TEST_F(CloneSettingsTest, DecalProjector) {
    Material material(Shader::Find("Decal"));
    auto* decal = Add<DecalProjector>();
    ChangeRenderer(*decal, material);
    // The three components differ in both vectors, so a swapped axis would show, as would size and
    // pivot trading places.
    decal->SetSize(Vector3(2.0f, 3.0f, 4.0f));
    decal->SetPivot(Vector3(0.5f, -1.0f, 2.0f));

    const DecalProjector* clone = CloneOf(*decal);
    ASSERT_NE(clone, nullptr);
    ExpectSameRenderer(*clone, material);
    EXPECT_EQ(clone->size(), Vector3(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(clone->pivot(), Vector3(0.5f, -1.0f, 2.0f));
}

TEST_F(CloneSettingsTest, TrailRenderer) {
    Material material(Shader::Find("Unlit/Color"));
    auto* trail = Add<TrailRenderer>();
    ChangeRenderer(*trail, material);
    trail->SetEmitting(false);
    trail->SetTime(2.0f);
    trail->SetMinVertexDistance(0.5f);
    // Start and end get different widths and colours, so a clone that took one for the other would
    // fail. The end colour also has an alpha of 0.5, which shows that transparency is copied too.
    trail->SetStartWidth(0.75f);
    trail->SetEndWidth(0.25f);
    trail->SetWidthMultiplier(3.0f);
    trail->SetStartColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    trail->SetEndColor(Color(0.0f, 0.0f, 1.0f, 0.5f));

    const TrailRenderer* clone = CloneOf(*trail);
    ASSERT_NE(clone, nullptr);
    ExpectSameRenderer(*clone, material);
    EXPECT_FALSE(clone->emitting());
    EXPECT_EQ(clone->time(), 2.0f);
    EXPECT_EQ(clone->minVertexDistance(), 0.5f);
    EXPECT_EQ(clone->startWidth(), 0.75f);
    EXPECT_EQ(clone->endWidth(), 0.25f);
    EXPECT_EQ(clone->widthMultiplier(), 3.0f);
    EXPECT_EQ(clone->startColor(), Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(clone->endColor(), Color(0.0f, 0.0f, 1.0f, 0.5f));
}

TEST_F(CloneSettingsTest, ParticleSystem) {
    Material material(Shader::Find("Particles"));
    auto* system = Add<ParticleSystem>();
    ChangeRenderer(*system, material);
    // The module accessors return references into the component, so these assignments change the
    // original directly and need no setter.
    ParticleMainModule& main = system->main();
    main.duration = 2.0f;
    main.loop = false;
    main.startLifetime = ParticleRange(1.0f, 2.0f);
    // A single number turns into a range, and so does the single colour below; the checks read the
    // lower end, min, of each. Lifetime and size get two different ends.
    main.startSpeed = 3.0f;
    main.startSize = ParticleRange(0.25f, 0.5f);
    main.startColor = ParticleColorRange(Color(1.0f, 0.0f, 0.0f, 1.0f));
    main.gravityModifier = 0.5f;
    main.simulationSpace = ParticleSystemSimulationSpace::World;
    main.maxParticles = 77;
    main.playOnAwake = false;
    system->emission().enabled = false;
    system->emission().rateOverTime = 4.0f;
    // Replaces the burst list with one burst of 9 particles at 0.5 seconds.
    system->emission().bursts = {ParticleBurst{0.5f, 9}};
    // The shape module is switched off, yet its remaining values are still set and checked: a
    // disabled module has to keep its settings in the clone.
    system->shape().enabled = false;
    system->shape().shapeType = ParticleSystemShapeType::Box;
    system->shape().radius = 2.0f;
    system->shape().angle = 10.0f;
    system->shape().boxSize = Vector3(1.0f, 2.0f, 3.0f);
    system->colorOverLifetime().enabled = true;
    // The gradient runs from green at 0 to blue at 1. The clone is asked for its colour at 1 and
    // must answer blue, which shows that the keys came along and not just the enabled flag.
    system->colorOverLifetime().color.SetColorKeys(std::vector<GradientColorKey>{
        GradientColorKey(Color(0.0f, 1.0f, 0.0f, 1.0f), 0.0f), GradientColorKey(Color(0.0f, 0.0f, 1.0f, 1.0f), 1.0f)});
    system->sizeOverLifetime().enabled = true;
    // The curve falls from 2 at time 0 to 0 at time 1, so evaluating the clone's curve at 0 must
    // give 2.
    system->sizeOverLifetime().size = AnimationCurve::Linear(0.0f, 2.0f, 1.0f, 0.0f);
    system->SetRandomSeed(1234);

    ParticleSystem* clone = CloneOf(*system);
    ASSERT_NE(clone, nullptr);
    ExpectSameRenderer(*clone, material);
    // A reference into the clone, so the checks below read the clone's own module and not the one
    // changed above.
    const ParticleMainModule& copied = clone->main();
    EXPECT_EQ(copied.duration, 2.0f);
    EXPECT_FALSE(copied.loop);
    EXPECT_EQ(copied.startLifetime.min, 1.0f);
    EXPECT_EQ(copied.startLifetime.max, 2.0f);
    EXPECT_EQ(copied.startSpeed.min, 3.0f);
    EXPECT_EQ(copied.startSize.max, 0.5f);
    EXPECT_EQ(copied.startColor.min, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(copied.gravityModifier, 0.5f);
    EXPECT_EQ(copied.simulationSpace, ParticleSystemSimulationSpace::World);
    EXPECT_EQ(copied.maxParticles, 77);
    EXPECT_FALSE(copied.playOnAwake);
    EXPECT_FALSE(clone->emission().enabled);
    EXPECT_EQ(clone->emission().rateOverTime, 4.0f);
    // Stops the test on a wrong count, because the next lines index the first burst.
    ASSERT_EQ(clone->emission().bursts.size(), 1u);
    EXPECT_EQ(clone->emission().bursts[0].time, 0.5f);
    EXPECT_EQ(clone->emission().bursts[0].count, 9);
    EXPECT_FALSE(clone->shape().enabled);
    EXPECT_EQ(clone->shape().shapeType, ParticleSystemShapeType::Box);
    EXPECT_EQ(clone->shape().radius, 2.0f);
    EXPECT_EQ(clone->shape().angle, 10.0f);
    EXPECT_EQ(clone->shape().boxSize, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(clone->colorOverLifetime().enabled);
    EXPECT_EQ(clone->colorOverLifetime().color.Evaluate(1.0f), Color(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_TRUE(clone->sizeOverLifetime().enabled);
    EXPECT_EQ(clone->sizeOverLifetime().size.Evaluate(0.0f), 2.0f);
    EXPECT_EQ(clone->randomSeed(), 1234);
}

// Takes the three flat shapes in turn, each on a game object of its own. The disc also goes
// through the shared renderer settings; the line and the rectangle are checked for their colour
// and their own fields.
TEST_F(CloneSettingsTest, Shapes) {
    Material material(Shader::Find("Unlit/Color"));
    // The channels differ from one another, so a mixed-up colour would be noticed.
    const Color tint(0.25f, 0.5f, 0.75f, 1.0f);

    auto* disc = Add<Disc>();
    ChangeRenderer(*disc, material);
    disc->SetColor(tint);
    disc->SetType(DiscType::Ring);
    disc->SetRadius(3.0f);
    disc->SetThickness(0.5f);
    // The arc's two ends are stored as separate angles in radians and get different values, so
    // neither can stand in for the other.
    disc->SetArcStartRadians(0.25f);
    disc->SetArcEndRadians(1.5f);
    const Disc* discClone = CloneOf(*disc);
    ASSERT_NE(discClone, nullptr);
    EXPECT_FALSE(discClone->enabled());
    EXPECT_TRUE(discClone->HasPropertyBlock());
    EXPECT_EQ(discClone->color(), tint);
    EXPECT_EQ(discClone->type(), DiscType::Ring);
    EXPECT_EQ(discClone->radius(), 3.0f);
    EXPECT_EQ(discClone->thickness(), 0.5f);
    EXPECT_EQ(discClone->arcStartRadians(), 0.25f);
    EXPECT_EQ(discClone->arcEndRadians(), 1.5f);

    auto* line = Add<Line>();
    line->SetColor(tint);
    // Start and end differ in each coordinate, so a clone with its ends exchanged fails both
    // comparisons.
    line->SetStart(Vector3(1.0f, 2.0f, 3.0f));
    line->SetEnd(Vector3(-1.0f, 0.0f, 5.0f));
    line->SetThickness(0.3f);
    const Line* lineClone = CloneOf(*line);
    ASSERT_NE(lineClone, nullptr);
    EXPECT_EQ(lineClone->color(), tint);
    EXPECT_EQ(lineClone->start(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(lineClone->end(), Vector3(-1.0f, 0.0f, 5.0f));
    EXPECT_EQ(lineClone->thickness(), 0.3f);

    auto* rectangle = Add<Rectangle>();
    rectangle->SetColor(tint);
    rectangle->SetSize(Vector2(4.0f, 2.0f));
    // Thickness is set along with filled = false, and the clone has to keep the two together with
    // the size.
    rectangle->SetFilled(false);
    rectangle->SetThickness(0.4f);
    const Rectangle* rectangleClone = CloneOf(*rectangle);
    ASSERT_NE(rectangleClone, nullptr);
    EXPECT_EQ(rectangleClone->color(), tint);
    EXPECT_EQ(rectangleClone->size(), Vector2(4.0f, 2.0f));
    EXPECT_FALSE(rectangleClone->filled());
    EXPECT_EQ(rectangleClone->thickness(), 0.4f);
}

} // namespace
} // namespace Engine
