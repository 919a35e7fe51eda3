/*
 * Keeps property values by id and enabled keywords as a sorted id list, and answers reads from the
 * stored value, then the shader's default, then zeros. The shader's keyword mask is computed only
 * when asked for: changes to the shader or the keywords mark it dirty, and keywordMask rebuilds it
 * on the next call.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace Engine {

namespace {
// Looked up during static initialisation, so PropertyToID has to work before main starts.
const int MainTexId = Shader::PropertyToID("_MainTex");
const int ColorId = Shader::PropertyToID("_Color");
} // namespace

// The base is constructed before the body can throw, so the name expression needs its own null
// test.
Material::Material(Shader* shader) : Object(shader != nullptr ? shader->name() : std::string()) {
    if (shader == nullptr) {
        throw ArgumentNullException("Material: shader is null (Shader::Find returns null for unknown names)");
    }
    shaderRef = Ref<Shader>(shader);
}

// The cached mask is not copied; it starts out dirty and is computed on first use.
Material::Material(const Material& source)
    : Object(source.name()), shaderRef(source.shaderRef), store(source.store), keywords(source.keywords),
      queueOverride(source.queueOverride) {}

Material::~Material() {
    MarkDestroyed();
}

// Stored values and keywords stay, but the mask depends on the shader and must be rebuilt. A null
// shader throws before anything changes.
void Material::SetShader(Shader* shader) {
    if (shader == nullptr) {
        throw ArgumentNullException("Material::SetShader: shader is null");
    }
    shaderRef = Ref<Shader>(shader);
    maskDirty = true;
}

// Fills the other three components with zero, so GetColor after SetFloat(id, 2) returns (2, 0, 0,
// 0).
void Material::SetFloat(int id, float value) {
    store.Set(id, {value, 0, 0, 0});
}

float Material::GetFloat(int id) const {
    return RawValue(id)[0];
}

void Material::SetRawValue(int id, std::array<float, 4> value) {
    store.Set(id, value);
}

std::array<float, 4> Material::RawValue(int id) const {
    // An entry holding a texture has no numeric value to give, so the search goes on to the
    // shader's default.
    if (const detail::StoredProperty* p = store.Find(id); p != nullptr && !p->isTexture) {
        return p->value;
    }
    if (const Shader* s = shader()) {
        const int index = s->FindPropertyIndex(id);
        if (index >= 0) {
            return s->properties()[static_cast<size_t>(index)].defaultValue;
        }
    }
    return {0, 0, 0, 0};
}

// Unlike RawValue this has no fallback to the shader, and an id that holds numbers gives null.
Object* Material::GetTexture(int id) const {
    const detail::StoredProperty* p = store.Find(id);
    return p != nullptr && p->isTexture ? p->texture.get() : nullptr;
}

Color Material::color() const {
    return GetColor(ColorId);
}

void Material::SetColor(Color value) {
    SetColor(ColorId, value);
}

Object* Material::mainTexture() const {
    return GetTexture(MainTexId);
}

bool Material::HasProperty(int id) const {
    const Shader* s = shader();
    return s != nullptr && s->FindPropertyIndex(id) >= 0;
}

// Inserting at the lower bound keeps the ids sorted and unique: with {3, 9}, adding 5 gives {3, 5,
// 9}, and adding 9 again changes nothing and leaves the mask valid.
void Material::EnableKeyword(std::string_view keyword) {
    const int id = Shader::PropertyToID(keyword);
    auto it = std::lower_bound(keywords.begin(), keywords.end(), id);
    if (it == keywords.end() || *it != id) {
        keywords.insert(it, id);
        maskDirty = true;
    }
}

void Material::DisableKeyword(std::string_view keyword) {
    const int id = Shader::PropertyToID(keyword);
    auto it = std::lower_bound(keywords.begin(), keywords.end(), id);
    if (it != keywords.end() && *it == id) {
        keywords.erase(it);
        maskDirty = true;
    }
}

// The binary search relies on the order that EnableKeyword maintains.
bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::binary_search(keywords.begin(), keywords.end(), Shader::PropertyToID(keyword));
}

// Names come out in id order, not in the order they were enabled.
std::vector<std::string> Material::shaderKeywords() const {
    std::vector<std::string> names;
    for (int id : keywords) {
        names.push_back(Shader::PropertyName(id));
    }
    return names;
}

// Replaces the whole store, so values the source lacks are gone afterwards. The render queue
// override stays, and the mask is rebuilt against this material's own shader.
void Material::CopyPropertiesFromMaterial(const Material& source) {
    store = source.store;
    keywords = source.keywords;
    maskDirty = true;
}

// A const call may write the cache, so calls on one material belong on one thread.
uint32_t Material::keywordMask() const {
    if (maskDirty) {
        const Shader* s = shader();
        cachedMask = s != nullptr ? s->KeywordMask(keywords) : 0;
        maskDirty = false;
    }
    return cachedMask;
}

} // namespace Engine
