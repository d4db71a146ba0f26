// Reads screenshots of the viewer showing the still map, whose floor colour tells the cell: red by column % 3 and
// green by row % 3, each 1, 128 or 255 (levels 0, 1, 2), blue 128. The region given (x y w h: the window's client
// area in the screenshot) is sampled on a grid that leaves out the middle, where the player stands.
//
//   SampleShot floor a.png x y w h             the floor is drawn: most samples show floor colours, several kinds
//   SampleShot shift a.png b.png x y w h dc dr the floor moved by dc columns and dr rows between a and b
//   SampleShot same a.png b.png x y w h        the client areas are equal pixel for pixel
//   SampleShot differ a.png b.png x y w h      the view changed: many floor samples show another colour
//
// Exit code 0 when the check holds, 1 when it does not, 2 on bad arguments or unreadable files.

#include "Images.h"
#include "TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using sampledata::Image;

struct Region {
    int x, y, w, h;
};

struct Level {
    int column, row; // red and green levels, 0..2
    bool operator==(const Level&) const = default;
};

std::optional<int> ChannelLevel(int v)
{
    const int values[3] = {1, 128, 255};
    for (int i = 0; i < 3; ++i)
        if (std::abs(v - values[i]) <= 6) return i;
    return std::nullopt;
}

std::optional<Level> FloorLevel(const fixture::Rgba& p)
{
    const auto r = ChannelLevel(p.r), g = ChannelLevel(p.g);
    if (!r || !g || std::abs(p.b - 128) > 6) return std::nullopt;
    return Level{*r, *g};
}

Image Load(const char* path)
{
    Image image(1, 1);
    if (!sampledata::ReadPng(fixture::ReadBytes(path), image)) {
        std::fprintf(stderr, "SampleShot: cannot read %s\n", path);
        std::exit(2);
    }
    return image;
}

// Sample points: every 8th pixel of the region, leaving out a box around its middle (the player).
std::vector<std::pair<int, int>> Samples(const Region& r)
{
    std::vector<std::pair<int, int>> points;
    for (int y = 4; y < r.h; y += 8)
        for (int x = 4; x < r.w; x += 8) {
            const bool middle = std::abs(x - r.w / 2) < r.w / 8 && std::abs(y - r.h / 2) < r.h / 4;
            if (!middle) points.push_back({r.x + x, r.y + y});
        }
    return points;
}

const fixture::Rgba& At(const Image& image, int x, int y)
{
    static const fixture::Rgba outside{};
    return (x < image.width && y < image.height) ? image.At(x, y) : outside;
}

int Floor(const Image& a, const Region& r)
{
    int floor = 0, total = 0;
    bool seen[3][3] = {};
    for (const auto& [x, y] : Samples(r)) {
        ++total;
        if (const auto level = FloorLevel(At(a, x, y))) {
            ++floor;
            seen[level->column][level->row] = true;
        }
    }
    int kinds = 0;
    for (const auto& row : seen)
        for (bool s : row) kinds += s;
    std::printf("floor: %d of %d samples, %d colours\n", floor, total, kinds);
    return floor * 10 >= total * 6 && kinds >= 4 ? 0 : 1;
}

int Shift(const Image& a, const Image& b, const Region& r, int dc, int dr)
{
    int compared = 0, matched = 0;
    for (const auto& [x, y] : Samples(r)) {
        const auto la = FloorLevel(At(a, x, y)), lb = FloorLevel(At(b, x, y));
        if (!la || !lb) continue;
        ++compared;
        const Level expected{((la->column + dc) % 3 + 3) % 3, ((la->row + dr) % 3 + 3) % 3};
        matched += *lb == expected;
    }
    std::printf("shift by %d, %d: %d of %d floor samples match\n", dc, dr, matched, compared);
    return compared >= 200 && matched * 10 >= compared * 9 ? 0 : 1;
}

int Same(const Image& a, const Image& b, const Region& r)
{
    int differ = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) differ += !(At(a, x, y) == At(b, x, y));
    std::printf("same: %d pixels differ\n", differ);
    return differ == 0 ? 0 : 1;
}

int Differ(const Image& a, const Image& b, const Region& r)
{
    int compared = 0, changed = 0;
    for (const auto& [x, y] : Samples(r)) {
        const auto la = FloorLevel(At(a, x, y));
        if (!la) continue;
        ++compared;
        changed += !(At(a, x, y) == At(b, x, y));
    }
    std::printf("differ: %d of %d floor samples changed\n", changed, compared);
    return compared >= 200 && changed * 10 >= compared * 2 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const int images = mode == "floor" ? 1 : 2;
    const int extra = mode == "shift" ? 2 : 0;
    if ((mode != "floor" && mode != "shift" && mode != "same" && mode != "differ") || argc != 2 + images + 4 + extra) {
        std::fprintf(stderr, "usage: SampleShot floor|shift|same|differ <png> [<png>] x y w h [dc dr]\n");
        return 2;
    }
    const Image a = Load(argv[2]);
    const Image b = images == 2 ? Load(argv[3]) : a;
    const char* const* n = argv + 2 + images;
    const Region r{std::atoi(n[0]), std::atoi(n[1]), std::atoi(n[2]), std::atoi(n[3])};
    if (mode == "floor") return Floor(a, r);
    if (mode == "shift") return Shift(a, b, r, std::atoi(n[4]), std::atoi(n[5]));
    if (mode == "same") return Same(a, b, r);
    return Differ(a, b, r);
}
