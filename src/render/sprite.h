#pragma once

#include <cstddef>
#include <cstdint>

// What the shader draws for a sprite; the value travels in kind.x.
enum class SpriteKind : std::uint8_t {
    Backdrop = 0,
    Halo = 1,
    Dot = 2,
    Highlight = 3,
    Plain = 4,
    Glass = 5,
    Body = 6,
    Hairline = 7,
    LowLight = 8,
    MoonDisc = 9,
    SoftLight = 10,
};

// How many kinds there are: the last one's number and one. A new kind takes
// the next number and replaces SoftLight here; a test holds the shader's
// switch to this count.
inline constexpr std::uint32_t sprite_kind_count = static_cast<std::uint32_t>(SpriteKind::SoftLight) + 1;

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// One instanced quad, in physical pixels of the target, y down. The renderer
// copies a list of these byte for byte into its instance buffer, so the layout
// here is the vertex layout of the shader.
struct Sprite {
    Vec2 center;
    Vec2 half;
    Vec4 color;   // straight (not premultiplied) display values and opacity
    Vec4 params;  // meaning depends on the kind
    Vec4 kind;    // x: the kind number; y, z, w: more numbers for some kinds
};

static_assert(sizeof(Sprite) == 16 * sizeof(float));
static_assert(offsetof(Sprite, center) == 0);
static_assert(offsetof(Sprite, half) == 8);
static_assert(offsetof(Sprite, color) == 16);
static_assert(offsetof(Sprite, params) == 32);
static_assert(offsetof(Sprite, kind) == 48);
static_assert(alignof(Sprite) == alignof(float));

constexpr float kind_number(SpriteKind kind) { return static_cast<float>(kind); }

// The shader's one uniform block: the target's size in pixels.
struct Globals {
    Vec2 screen;
    Vec2 pad;  // always zero
};

static_assert(sizeof(Globals) == 16);
static_assert(offsetof(Globals, screen) == 0);
static_assert(offsetof(Globals, pad) == 8);
