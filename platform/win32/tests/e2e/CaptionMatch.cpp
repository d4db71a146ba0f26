// Draws a text with Pango and cairo in a font, black on the dialog face colour, with GTK's font settings (the
// context of a widget: resolution, antialiasing and hinting), and looks for it in a box of a screenshot: every pixel
// of the box must be the text's or the face's. Ends with 0 when some placement of the text inside the box matches
// within the given number of levels per channel, else 1; prints the best difference either way.
//
//     CaptionMatch <screenshot.rgb> <width> <height> <x> <y> <w> <h> <text> <font> <tolerance>

#include <gtk/gtk.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int kFace = 0xF0; // the dialog face #f0f0f0

// The text drawn into a box of its own logical size: rows of RGB bytes.
std::vector<unsigned char> Draw(const char* text, const char* font, int& width, int& height)
{
    GtkWidget* label = g_object_ref_sink(gtk_label_new(nullptr));
    PangoLayout* layout = pango_layout_new(gtk_widget_get_pango_context(label));
    PangoFontDescription* description = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, text, -1);
    pango_layout_get_pixel_size(layout, &width, &height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, kFace / 255.0, kFace / 255.0, kFace / 255.0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    pango_cairo_show_layout(cr, layout);
    cairo_surface_flush(surface);
    std::vector<unsigned char> rgb;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            rgb.insert(rgb.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                   static_cast<unsigned char>(p)});
        }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    pango_font_description_free(description);
    g_object_unref(layout);
    g_object_unref(label);
    return rgb;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 11) {
        std::fprintf(stderr, "usage: CaptionMatch shot.rgb width height x y w h text font tolerance\n");
        return 2;
    }
    gtk_init(nullptr, nullptr);
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> shot{std::istreambuf_iterator<char>(in), {}};
    const int shotWidth = std::atoi(argv[2]), shotHeight = std::atoi(argv[3]);
    const int boxX = std::atoi(argv[4]), boxY = std::atoi(argv[5]), boxW = std::atoi(argv[6]),
              boxH = std::atoi(argv[7]);
    const int tolerance = std::atoi(argv[10]);
    if (shot.size() != size_t(shotWidth) * shotHeight * 3) {
        std::fprintf(stderr, "the screenshot is not %dx%d RGB\n", shotWidth, shotHeight);
        return 2;
    }
    int width = 0, height = 0;
    const std::vector<unsigned char> text = Draw(argv[8], argv[9], width, height);
    // Every pixel of the box counts: the text where it is drawn, the face around it.
    const auto expected = [&](int x, int y, int c) {
        return x >= 0 && y >= 0 && x < width && y < height ? int(text[(size_t(y) * width + x) * 3 + c]) : kFace;
    };
    if (boxX < 0 || boxY < 0 || boxX + boxW > shotWidth || boxY + boxH > shotHeight) {
        std::fprintf(stderr, "the box lies outside the screenshot\n");
        return 2;
    }
    int best = INT_MAX, bestX = 0, bestY = 0;
    for (int dy = 0; dy + height <= boxH; ++dy)
        for (int dx = 0; dx + width <= boxW; ++dx) {
            int worst = 0;
            for (int y = 0; y < boxH && worst < best; ++y)
                for (int x = 0; x < boxW && worst < best; ++x)
                    for (int c = 0; c < 3; ++c) {
                        const int seen = shot[(size_t(boxY + y) * shotWidth + boxX + x) * 3 + c];
                        worst = std::max(worst, std::abs(seen - expected(x - dx, y - dy, c)));
                    }
            if (worst < best) {
                best = worst;
                bestX = dx;
                bestY = dy;
            }
        }
    std::printf("text %dx%d, best placement %+d,%+d in the box, largest difference %d levels\n", width, height, bestX,
                bestY, best);
    return best <= tolerance ? 0 : 1;
}
