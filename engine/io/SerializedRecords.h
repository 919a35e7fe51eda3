#pragma once

namespace Engine {

// Plain records of floats that stand for maths values inside saved dictionaries (Value). They carry no
// behaviour; the conversions to the maths types live with those types' users.
struct SerializedVector2 {
    float x = 0.f;
    float y = 0.f;
};

struct SerializedVector3 {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
};

struct SerializedVector4 {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
    float w = 0.f;
};

struct SerializedQuaternion {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
    float w = 1.f;
};

struct SerializedColor {
    float r = 0.f;
    float g = 0.f;
    float b = 0.f;
    float a = 1.f;
};

} // namespace Engine
