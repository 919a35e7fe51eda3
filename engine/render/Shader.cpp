/*
 * Keeps the library of shaders by name, gives property and keyword names their integer ids, and
 * compiles GPU programs on demand. A material's enabled keyword ids become a bit mask through
 * KeywordMask, and Variant looks that mask up in the shader's cache or compiles it. The cache
 * belongs to one device generation and is discarded when a compile finds another. Ids come from a
 * registry shared by all shaders, so equal names match across them.
 */
#include "engine/render/Shader.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/render/BuiltinShaders.h"

namespace Engine {

namespace {

// The two members mirror each other: an id is the index of its name in names, and entries are
// never removed, so ids stay valid for the whole run.
struct PropertyRegistry {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

PropertyRegistry& Registry() {
    static PropertyRegistry registry;
    return registry;
}

std::vector<std::unique_ptr<Shader>>& Library() {
    static std::vector<std::unique_ptr<Shader>> library;
    return library;
}

// GLSL wants #version ahead of other code, so the defines go in after that line, or at the very
// front when the source does not begin with one. With keywords A and B and mask 2, only "#define B
// 1" is inserted.
std::string WithDefines(const std::string& source, const std::vector<std::string>& keywords, uint32_t mask) {
    std::string defines;
    for (size_t i = 0; i < keywords.size(); ++i) {
        if ((mask & (1u << i)) != 0) {
            defines += "#define " + keywords[i] + " 1\n";
        }
    }
    const size_t versionEnd = source.starts_with("#version") ? source.find('\n') : std::string::npos;
    if (versionEnd == std::string::npos) {
        return defines + source;
    }
    return source.substr(0, versionEnd + 1) + defines + source.substr(versionEnd + 1);
}

ShaderBuiltins FindBuiltins(RenderDevice& device, uint32_t program) {
    ShaderBuiltins b;
    b.viewProjection = device.UniformLocation(program, "uViewProjection");
    b.cameraPosition = device.UniformLocation(program, "uCameraPosition");
    b.time = device.UniformLocation(program, "uTime");
    b.ambient = device.UniformLocation(program, "uAmbient");
    b.directionalCount = device.UniformLocation(program, "uDirectionalCount");
    b.directionalDirection = device.UniformLocation(program, "uDirectionalDirection");
    b.directionalColor = device.UniformLocation(program, "uDirectionalColor");
    b.pointCount = device.UniformLocation(program, "uPointCount");
    b.pointPosition = device.UniformLocation(program, "uPointPosition");
    b.pointColor = device.UniformLocation(program, "uPointColor");
    b.fogColor = device.UniformLocation(program, "uFogColor");
    b.fogParams = device.UniformLocation(program, "uFogParams");
    return b;
}

} // namespace

// The base is initialised before def, so the name is read before the definition is moved from.
// From there on, only def may be used.
Shader::Shader(ShaderDefinition definition) : Object(definition.name), def(std::move(definition)) {
    if (def.name.empty()) {
        throw ArgumentException("Shader: a shader needs a name");
    }
    // Each keyword takes one bit of a uint32_t mask, and shifting 1u by 32 or more is undefined.
    if (def.keywords.size() > 32) {
        throw ArgumentException("Shader '" + def.name + "': " + std::to_string(def.keywords.size()) +
                                " keywords, at most 32 are supported");
    }
    // ids runs parallel to def.properties, which lets FindPropertyIndex return a position valid in
    // both. keywordIds does the same for def.keywords, where the position is the bit number.
    for (const ShaderProperty& p : def.properties) {
        ids.push_back(PropertyToID(p.name));
    }
    for (const std::string& k : def.keywords) {
        keywordIds.push_back(PropertyToID(k));
    }
}

Shader::~Shader() {
    MarkDestroyed();
    DropVariants();
}

Shader* Shader::Find(std::string_view name) {
    detail::EnsureBuiltinShaders();
    for (auto it = Library().rbegin(); it != Library().rend(); ++it) {
        if ((*it)->name() == name) {
            return it->get();
        }
    }
    return nullptr;
}

Shader* Shader::Add(ShaderDefinition definition) {
    detail::EnsureBuiltinShaders();
    // Built before the library is touched: a definition the constructor rejects throws here and
    // leaves the earlier shader of that name in place. Otherwise the erase below destroys that
    // one, along with its programs.
    auto shader = std::make_unique<Shader>(std::move(definition));
    std::erase_if(Library(), [&](const auto& s) { return s->name() == shader->name(); });
    Library().push_back(std::move(shader));
    return Library().back().get();
}

int Shader::PropertyToID(std::string_view name) {
    PropertyRegistry& r = Registry();
    auto found = r.ids.find(std::string(name));
    if (found != r.ids.end()) {
        return found->second;
    }
    // The next id is the current count, so the first name gets 0 and the next new one 1.
    const int id = static_cast<int>(r.names.size());
    r.names.emplace_back(name);
    r.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::PropertyName(int id) {
    static const std::string none;
    const PropertyRegistry& r = Registry();
    return id >= 0 && id < static_cast<int>(r.names.size()) ? r.names[static_cast<size_t>(id)] : none;
}

int Shader::FindPropertyIndex(int id) const {
    auto found = std::find(ids.begin(), ids.end(), id);
    return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

// Bits follow the definition's keyword order, not the order of the enabled list. With keyword ids
// 5, 9, 12 and enabled 12, 5, 40, bits 0 and 2 are set, giving 5; the undeclared 40 is ignored.
uint32_t Shader::KeywordMask(const std::vector<int>& enabled) const {
    uint32_t mask = 0;
    for (size_t i = 0; i < keywordIds.size(); ++i) {
        if (std::find(enabled.begin(), enabled.end(), keywordIds[i]) != enabled.end()) {
            mask |= 1u << i;
        }
    }
    return mask;
}

const ShaderVariant* Shader::Variant(uint32_t keywordMask) {
    RenderDevice* device = RenderDevice::current();
    if (device == nullptr) {
        return nullptr;
    }
    // Entries from another generation hold program numbers that mean nothing on this device, so
    // they are skipped and CompileVariant clears them.
    if (device->generation() == deviceGeneration) {
        for (const CachedVariant& v : variants) {
            if (v.mask == keywordMask) {
                return v.failed ? nullptr : &v.variant;
            }
        }
    }
    try {
        return &CompileVariant(keywordMask);
    } catch (const ShaderCompileException& e) {
        Debug::LogError(e.what(), this);
        // The failure is cached too, so later calls with this mask return null without compiling
        // or logging again. CompileVariant has already updated the generation by the time it
        // throws.
        variants.push_back({keywordMask, true, {}});
        return nullptr;
    }
}

const ShaderVariant& Shader::CompileVariant(uint32_t keywordMask) {
    RenderDevice* device = RenderDevice::current();
    if (device == nullptr) {
        throw InvalidOperationException("Shader '" + def.name + "': no render device to compile on");
    }
    if (device->generation() != deviceGeneration) {
        variants.clear(); // the old device freed its programs with itself
        deviceGeneration = device->generation();
    }
    std::erase_if(variants, [keywordMask](const CachedVariant& v) { return v.mask == keywordMask; });
    CachedVariant cached{keywordMask, false, {}};
    ShaderVariant& v = cached.variant;
    v.program = device->CreateProgram(def.name, WithDefines(def.vertexSource, def.keywords, keywordMask),
                                      WithDefines(def.fragmentSource, def.keywords, keywordMask));
    v.builtins = FindBuiltins(*device, v.program);
    // Units are handed out to texture properties alone: float, texture, color, texture gives -1,
    // 0, -1, 1. A texture the program does not use still takes its unit, but has no location to
    // set.
    int unit = 0;
    for (const ShaderProperty& p : def.properties) {
        v.locations.push_back(device->UniformLocation(v.program, p.name.c_str()));
        v.textureUnits.push_back(p.type == ShaderPropertyType::Texture ? unit++ : -1);
    }
    // Uniforms are set on the program in use. A sampler keeps its unit as part of the program's
    // state, so setting it once here is enough.
    device->UseProgram(v.program);
    for (size_t i = 0; i < def.properties.size(); ++i) {
        if (v.textureUnits[i] >= 0 && v.locations[i] >= 0) {
            device->SetUniformInt(v.locations[i], v.textureUnits[i]);
        }
    }
    // Added last, so a compile that throws leaves no half-filled entry behind.
    variants.push_back(std::move(cached));
    return variants.back().variant;
}

void Shader::DropVariants() {
    RenderDevice* device = RenderDevice::current();
    // Programs are destroyed only on the device generation that made them; on another, the same
    // number could name a different program.
    if (device != nullptr && device->generation() == deviceGeneration) {
        for (const CachedVariant& v : variants) {
            if (!v.failed) {
                device->DestroyProgram(v.variant.program);
            }
        }
    }
    variants.clear();
}

} // namespace Engine
