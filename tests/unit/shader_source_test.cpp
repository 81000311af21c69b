// The embedded shader against the kinds the program knows: the fragment
// stage's switch names every kind but Plain, which its default draws, and no
// number past the last kind, so a kind added on one side only is caught here.

#include "render/sprite.h"
#include "render/sprite_shader_source.h"

#include <gtest/gtest.h>

#include <charconv>
#include <set>
#include <string_view>

namespace {

// The text of the fragment stage: from its signature to the next function.
std::string_view fragment_stage(std::string_view source)
{
    const std::size_t start = source.find("fn fs(");
    if (start == std::string_view::npos) return {};
    const std::size_t end = source.find("\nfn ", start);
    return source.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Every number after a `case` in the text, `case 4, 9:` giving both.
std::set<std::uint32_t> case_numbers(std::string_view text)
{
    std::set<std::uint32_t> numbers;
    for (std::size_t at = text.find("case "); at != std::string_view::npos; at = text.find("case ", at + 1)) {
        const char* next = text.data() + at + 5;
        const char* const end = text.data() + text.size();
        while (next < end && *next != ':') {
            std::uint32_t number = 0;
            const auto [stop, error] = std::from_chars(next, end, number);
            if (error == std::errc{}) {
                numbers.insert(number);
                next = stop;
            } else {
                ++next;
            }
        }
    }
    return numbers;
}

TEST(ShaderSource, FragmentStageDrawsEveryKindAndNoOther)
{
    const std::string_view stage = fragment_stage(sprite_shader_source());
    ASSERT_FALSE(stage.empty()) << "no fragment stage fs in the shader";
    std::set<std::uint32_t> want;
    for (std::uint32_t kind = 0; kind < sprite_kind_count; ++kind) {
        if (kind != static_cast<std::uint32_t>(SpriteKind::Plain)) want.insert(kind);
    }
    EXPECT_EQ(case_numbers(stage), want);
    EXPECT_NE(stage.find("default"), std::string_view::npos) << "no default for Plain and unknown numbers";
}

}  // namespace
