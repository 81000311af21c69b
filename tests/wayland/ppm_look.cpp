// Looks at a screenshot in binary PPM (grim -t ppm) for the tests of the
// saver: prints the number of distinct colours in it and the colour of its
// first pixel, or, given a colour R G B, the number of distinct colours and
// the number of pixels of that colour.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 5) {
        std::fprintf(stderr, "usage: ppm_look FILE [R G B]\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    int width = 0;
    int height = 0;
    int maximum = 0;
    if (std::fscanf(file, "P6 %d %d %d", &width, &height, &maximum) != 3 || maximum != 255 || std::fgetc(file) == EOF) {
        std::fprintf(stderr, "%s: not a binary PPM of 8-bit channels\n", argv[1]);
        return 1;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    if (std::fread(pixels.data(), 1, pixels.size(), file) != pixels.size()) {
        std::fprintf(stderr, "%s: cut short\n", argv[1]);
        return 1;
    }
    std::fclose(file);
    std::set<long> colours;
    long matching = 0;
    const long wanted = argc == 5 ? std::atol(argv[2]) << 16 | std::atol(argv[3]) << 8 | std::atol(argv[4]) : -1;
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        const long colour = long{pixels[i]} << 16 | long{pixels[i + 1]} << 8 | pixels[i + 2];
        colours.insert(colour);
        if (colour == wanted) ++matching;
    }
    if (argc == 5) {
        std::printf("%zu %ld\n", colours.size(), matching);
    } else if (!pixels.empty()) {
        std::printf("%zu %d %d %d\n", colours.size(), pixels[0], pixels[1], pixels[2]);
    }
    return 0;
}
