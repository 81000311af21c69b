#include "held_scenes.h"

#include "show/show.h"

std::vector<Sprite> held_scene_frames(std::uint32_t width, std::uint32_t height, double seconds)
{
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    std::vector<Sprite> sprites;
    for (int scene = 0; scene < scene_count; ++scene) {
        Show show = make_show(11, ShowOptions{.scene = static_cast<Scene>(scene), .hold = true});
        for (double clock = 0.0; clock < seconds; clock += 1.0 / 60) {
            advance_show(show, 1.0 / 60, w, h);
        }
        const std::vector<Sprite> frame = draw_show(show, w, h, 1.0f);
        sprites.insert(sprites.end(), frame.begin(), frame.end());
    }
    return sprites;
}
