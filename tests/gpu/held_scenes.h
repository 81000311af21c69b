#pragma once

// Real frames for the GPU tests: every scene's board, held and well into its
// show, as the program would hand them to the renderer.

#include <cstdint>
#include <vector>

#include "render/sprite.h"

// The sprites of every scene's frame after `seconds`, one list after another,
// for a target of width x height.
std::vector<Sprite> held_scene_frames(std::uint32_t width, std::uint32_t height, double seconds);
