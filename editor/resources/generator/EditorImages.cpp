// The toolbar images and the program icon. Each toolbar image stands for its button's command; the light grey of
// the strip shows the button's face.

#include "EditorImages.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace editorimages {
namespace {

using fixture::BmpImage;
using fixture::Rgba;

// The 16 colours of the strip.
const Rgba kBlack{0, 0, 0}, kMaroon{128, 0, 0}, kGreen{0, 128, 0}, kOlive{128, 128, 0}, kNavy{0, 0, 128},
    kPurple{128, 0, 128}, kTeal{0, 128, 128}, kFace{192, 192, 192}, kGrey{128, 128, 128}, kRed{255, 0, 0},
    kLime{0, 255, 0}, kYellow{255, 255, 0}, kBlue{0, 0, 255}, kMagenta{255, 0, 255}, kCyan{0, 255, 255},
    kWhite{255, 255, 255};
const std::vector<Rgba> kPalette = {kBlack, kMaroon, kGreen, kOlive,  kNavy, kPurple,  kTeal, kFace,
                                    kGrey,  kRed,    kLime,  kYellow, kBlue, kMagenta, kCyan, kWhite};

constexpr int kSide = 16;
constexpr int kStripImages = 40;

// Drawing on one image of the strip, in its own coordinates.
class Pen {
  public:
    Pen(BmpImage& image, int index) : image_(image), left_(index * kSide) {}

    void Dot(int x, int y, Rgba c)
    {
        if (x >= 0 && x < kSide && y >= 0 && y < kSide) image_.At(left_ + x, y) = c;
    }
    void Fill(int x0, int y0, int x1, int y1, Rgba c)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Dot(x, y, c);
    }
    void Frame(int x0, int y0, int x1, int y1, Rgba c)
    {
        Line(x0, y0, x1, y0, c);
        Line(x1, y0, x1, y1, c);
        Line(x1, y1, x0, y1, c);
        Line(x0, y1, x0, y0, c);
    }
    void Box(int x0, int y0, int x1, int y1, Rgba fill, Rgba edge)
    {
        Fill(x0, y0, x1, y1, fill);
        Frame(x0, y0, x1, y1, edge);
    }
    void Line(int x0, int y0, int x1, int y1, Rgba c)
    {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        for (int err = dx + dy;;) {
            Dot(x0, y0, c);
            if (x0 == x1 && y0 == y1) return;
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    }
    // A filled triangle.
    void Triangle(int ax, int ay, int bx, int by, int cx, int cy, Rgba c)
    {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int d1 = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
                const int d2 = (cx - bx) * (y - by) - (cy - by) * (x - bx);
                const int d3 = (ax - cx) * (y - cy) - (ay - cy) * (x - cx);
                const bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
                if (!(negative && positive)) Dot(x, y, c);
            }
    }
    // The arc of a circle from angle a0 to a1 (degrees, 0 to the right, counter-clockwise on screen).
    void Arc(double cx, double cy, double r, int a0, int a1, Rgba c)
    {
        for (int a = a0; a <= a1; ++a) {
            const double t = a * 3.14159265358979 / 180.0;
            Dot(static_cast<int>(std::lround(cx + r * std::cos(t))),
                static_cast<int>(std::lround(cy - r * std::sin(t))), c);
        }
    }

  private:
    BmpImage& image_;
    int left_;
};

void Page(Pen& p, int x0, int y0, int x1, int y1)
{
    p.Box(x0, y0, x1, y1, kWhite, kBlack);
    p.Fill(x1 - 3, y0, x1, y0 + 3, kFace); // the folded corner
    p.Line(x1 - 3, y0, x1 - 3, y0 + 3, kBlack);
    p.Line(x1 - 3, y0 + 3, x1, y0 + 3, kBlack);
    p.Line(x1 - 3, y0, x1, y0 + 3, kBlack);
}

// The four-way arrow of moving.
void Cross(Pen& p, Rgba c, bool horizontal, bool vertical)
{
    if (horizontal) {
        p.Fill(3, 7, 12, 8, c);
        p.Triangle(0, 7, 3, 4, 3, 11, c);
        p.Triangle(15, 7, 12, 4, 12, 11, c);
    }
    if (vertical) {
        p.Fill(7, 3, 8, 12, c);
        p.Triangle(7, 0, 4, 3, 11, 3, c);
        p.Triangle(7, 15, 4, 12, 11, 12, c);
    }
}

void CurvedArrow(Pen& p, bool back)
{
    p.Arc(7.5, 9, 5, 0, 180, kNavy);
    p.Arc(7.5, 9, 4, 0, 180, kNavy);
    if (back)
        p.Triangle(0, 9, 6, 9, 3, 13, kNavy);
    else
        p.Triangle(9, 9, 15, 9, 12, 13, kNavy);
}

void DrawToolbarImage(Pen& p, int index)
{
    switch (index) {
    case 0: // new
        Page(p, 3, 1, 12, 14);
        break;
    case 1: // open
        p.Box(1, 4, 10, 13, kYellow, kBlack);
        p.Fill(1, 3, 5, 4, kYellow);
        p.Triangle(3, 13, 6, 7, 15, 7, kOlive);
        p.Line(3, 13, 12, 13, kBlack);
        p.Line(6, 7, 15, 7, kBlack);
        p.Line(15, 7, 12, 13, kBlack);
        break;
    case 2: // save
        p.Box(1, 1, 14, 14, kNavy, kBlack);
        p.Fill(4, 2, 11, 6, kWhite);
        p.Fill(5, 10, 10, 14, kGrey);
        p.Fill(8, 11, 9, 13, kNavy);
        break;
    case 3: // close
        p.Line(3, 3, 12, 12, kRed);
        p.Line(4, 3, 13, 12, kRed);
        p.Line(12, 3, 3, 12, kRed);
        p.Line(13, 3, 4, 12, kRed);
        break;
    case 4: // header: the page with its title band
        Page(p, 2, 1, 13, 14);
        p.Fill(3, 5, 12, 6, kNavy);
        for (int y = 8; y <= 12; y += 2) p.Line(4, y, 11, y, kGrey);
        break;
    case 5: // texture: a checkered square
        for (int y = 2; y < 14; ++y)
            for (int x = 2; x < 14; ++x) p.Dot(x, y, ((x - 2) / 3 + (y - 2) / 3) % 2 ? kTeal : kYellow);
        p.Frame(1, 1, 14, 14, kBlack);
        break;
    case 6: // mesh: a wire cube
        p.Frame(2, 5, 10, 13, kBlue);
        p.Frame(5, 2, 13, 10, kBlue);
        p.Line(2, 5, 5, 2, kBlue);
        p.Line(10, 5, 13, 2, kBlue);
        p.Line(2, 13, 5, 10, kBlue);
        p.Line(10, 13, 13, 10, kBlue);
        break;
    case 7: // character: a figure
        p.Fill(6, 1, 9, 4, kMaroon);
        p.Fill(5, 5, 10, 10, kRed);
        p.Line(4, 6, 2, 10, kRed);
        p.Line(11, 6, 13, 10, kRed);
        p.Fill(5, 11, 6, 15, kNavy);
        p.Fill(9, 11, 10, 15, kNavy);
        break;
    case 8: // block: a solid cube
        p.Fill(2, 6, 10, 14, kGreen);
        p.Triangle(2, 6, 6, 2, 14, 2, kLime);
        p.Triangle(2, 6, 10, 6, 14, 2, kLime);
        p.Triangle(10, 6, 14, 2, 14, 10, kOlive);
        p.Triangle(10, 6, 10, 14, 14, 10, kOlive);
        p.Frame(2, 6, 10, 14, kBlack);
        break;
    case 9: // focus move: a target
        p.Arc(7.5, 7.5, 6, 0, 360, kBlack);
        p.Arc(7.5, 7.5, 3, 0, 360, kRed);
        p.Line(7, 0, 7, 15, kBlack);
        p.Line(0, 7, 15, 7, kBlack);
        break;
    case 10: // map move: the grid and the arrows
        for (int i = 1; i < 16; i += 4) p.Line(i, 1, i, 13, kGrey), p.Line(1, i, 13, i, kGrey);
        Cross(p, kNavy, true, true);
        break;
    case 11: // link edit: two chain links
        p.Arc(5, 8, 3.5, 0, 360, kNavy);
        p.Arc(10, 8, 3.5, 0, 360, kTeal);
        break;
    case 12: // offset edit: a square moved along an arrow
        p.Frame(1, 8, 6, 13, kGrey);
        p.Box(9, 2, 14, 7, kCyan, kBlack);
        p.Line(4, 10, 11, 4, kRed);
        p.Triangle(8, 4, 11, 4, 11, 7, kRed);
        break;
    case 13: // transform edit: a square with its corner handles
        p.Frame(3, 3, 12, 12, kBlue);
        for (const auto& [x, y] : {std::pair{2, 2}, {11, 2}, {2, 11}, {11, 11}})
            p.Box(x, y, x + 2, y + 2, kWhite, kBlack);
        break;
    case 14: // angle edit: a turning arrow
        p.Arc(7.5, 7.5, 6, 30, 330, kMaroon);
        p.Arc(7.5, 7.5, 5, 30, 330, kMaroon);
        p.Triangle(10, 0, 15, 4, 10, 6, kMaroon);
        break;
    case 15: // colour averaging: colours running into each other
        for (int x = 1; x < 15; ++x) {
            const Rgba c = x < 4 ? kRed : x < 7 ? kMagenta : x < 10 ? kPurple : x < 13 ? kBlue : kNavy;
            p.Line(x, 2, x, 13, c);
        }
        p.Frame(0, 1, 15, 14, kBlack);
        break;
    case 16: // mouse free
        Cross(p, kBlack, true, true);
        break;
    case 17: // horizontal only
        Cross(p, kBlack, true, false);
        break;
    case 18: // vertical only
        Cross(p, kBlack, false, true);
        break;
    case 19: // undo
        CurvedArrow(p, true);
        break;
    case 20: // redo
        CurvedArrow(p, false);
        break;
    case 21: // play
        p.Triangle(4, 2, 4, 13, 12, 7, kGreen);
        break;
    case 22: // stop
        p.Fill(3, 3, 12, 12, kRed);
        break;
    case 23: // frame advance
        p.Triangle(2, 2, 2, 13, 9, 7, kGreen);
        p.Fill(11, 2, 13, 13, kGreen);
        break;
    case 24: // copy: two pages
        Page(p, 1, 1, 9, 11);
        Page(p, 6, 4, 14, 14);
        break;
    case 25: // cut: scissors
        p.Line(4, 1, 10, 9, kBlack);
        p.Line(11, 1, 5, 9, kBlack);
        p.Arc(4, 12, 2.5, 0, 360, kNavy);
        p.Arc(11, 12, 2.5, 0, 360, kNavy);
        break;
    case 26: // paste: the clipboard with its page
        p.Box(2, 2, 11, 14, kOlive, kBlack);
        p.Box(5, 1, 8, 3, kGrey, kBlack);
        Page(p, 7, 6, 14, 15);
        break;
    default:
        break;
    }
}

std::vector<uint8_t> ToolbarStrip()
{
    BmpImage strip(kSide * kStripImages, kSide, kFace);
    for (int i = 0; i < 27; ++i) {
        Pen pen(strip, i);
        DrawToolbarImage(pen, i);
    }
    fixture::BmpOptions options;
    options.bits = 4;
    options.palette = kPalette;
    return fixture::BmpBytes(strip, options);
}

// The program's icon: a small block map seen from above, with the edit cursor on one block.
std::vector<uint8_t> ProgramIcon()
{
    constexpr int kIcon = 32;
    BmpImage icon(kIcon, kIcon, {40, 60, 110});
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Rgba floor = (row + col) % 2 ? Rgba{90, 170, 80} : Rgba{120, 200, 100};
            for (int y = 3 + row * 9; y < 3 + row * 9 + 8; ++y)
                for (int x = 3 + col * 9; x < 3 + col * 9 + 8; ++x) icon.At(x, y) = floor;
        }
    for (int i = 11; i <= 20; ++i) { // the edit cursor around the middle block
        icon.At(i, 11) = icon.At(i, 20) = icon.At(11, i) = icon.At(20, i) = Rgba{255, 255, 0};
    }
    return fixture::BmpBytes(icon);
}

} // namespace

std::vector<ImageFile> EditorImageFiles()
{
    return {{"IDB_TOOLBAR_115.bmp", ToolbarStrip()}, {"IDI_APP_16_32.bmp", ProgramIcon()}};
}

} // namespace editorimages
