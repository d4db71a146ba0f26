// The static control: a label, sunken in a frame when asked, or a bitmap resource for an icon.

#include "Gtk.h"

#include "Resources.h"

namespace w32::gtk {
namespace {

// A bitmap resource (a DIB without its file header) as a pixbuf; nullptr when there is none.
GdkPixbuf* BitmapResource(const std::string& name)
{
    const plat::ResourceBytes dib = plat::FindResourceBytes(RT_BITMAP, name.c_str());
    // Fewer than 40 bytes cannot hold a BITMAPINFOHEADER, whose fields are read below at fixed
    // offsets: header size at 0, bit count at 14, colours used at 32.
    if (!dib.data || dib.size < 40) return nullptr;
    const uint32_t headerSize = dib.data[0] | dib.data[1] << 8 | dib.data[2] << 16 | uint32_t(dib.data[3]) << 24;
    const uint32_t colours = dib.data[32] | dib.data[33] << 8 | dib.data[34] << 16 | uint32_t(dib.data[35]) << 24;
    const uint16_t bits = dib.data[14] | dib.data[15] << 8;
    // Palette bytes: four per entry, and only for 8 bits per pixel or fewer; zero colours used
    // means the full 1 << bits. E.g. 8 bits with 0 colours gives 256 * 4 = 1024.
    const uint32_t palette = bits <= 8 ? (colours ? colours : 1u << bits) * 4 : 0;
    const uint32_t fileSize = 14 + uint32_t(dib.size);
    // Pixel data offset from the start of the rebuilt file: for that 8-bit case with a 40-byte
    // header, 14 + 40 + 1024 = 1078.
    const uint32_t offset = 14 + headerSize + palette;
    // The file header is 'BM', the file size little-endian in bytes 2 to 5 and the pixel offset in
    // bytes 10 to 13; the reserved bytes stay zero.
    unsigned char fileHeader[14] = {'B', 'M'};
    for (int i = 0; i < 4; ++i) {
        fileHeader[2 + i] = static_cast<unsigned char>(fileSize >> (8 * i));
        fileHeader[10 + i] = static_cast<unsigned char>(offset >> (8 * i));
    }
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("bmp", nullptr);
    if (!loader) return nullptr;
    GdkPixbuf* pixbuf = nullptr;
    // The loader reads the file header and then the DIB as one BMP stream; after a failed write it
    // is still closed before being released.
    if (gdk_pixbuf_loader_write(loader, fileHeader, sizeof fileHeader, nullptr) &&
        gdk_pixbuf_loader_write(loader, dib.data, dib.size, nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
        pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
        // The pixbuf belongs to the loader, so it is referenced before the loader goes; the caller
        // owns that reference.
        if (pixbuf) g_object_ref(pixbuf);
    } else {
        gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
    return pixbuf;
}

GtkWidget* CreateStatic(ControlWidget& control, const ChildView& view)
{
    const auto& detail = std::get<StaticView>(view.detail);
    GtkWidget* content = nullptr;
    if (detail.icon) {
        GdkPixbuf* pixbuf = BitmapResource(view.text);
        // A missing or unreadable bitmap still gives an empty image, so the control has a widget
        // either way; the image keeps its own reference to the pixbuf.
        content = pixbuf ? gtk_image_new_from_pixbuf(pixbuf) : gtk_image_new();
        if (pixbuf) g_object_unref(pixbuf);
        gtk_widget_set_halign(content, GTK_ALIGN_START);
        gtk_widget_set_valign(content, GTK_ALIGN_START);
    } else {
        content = gtk_label_new(nullptr);
        const float x = detail.align == TextAlign::Centre ? 0.5f : detail.align == TextAlign::Right ? 1.0f : 0.0f;
        gtk_label_set_xalign(GTK_LABEL(content), x);
        // A sunken label is centred vertically in its frame; a plain one sits at the top.
        gtk_label_set_yalign(GTK_LABEL(content), detail.sunken ? 0.5f : 0.0f);
        control.inner = content;
    }
    GtkWidget* outer = content;
    if (detail.sunken) {
        outer = gtk_frame_new(nullptr);
        gtk_frame_set_shadow_type(GTK_FRAME(outer), GTK_SHADOW_IN);
        gtk_container_add(GTK_CONTAINER(outer), content);
    }
    control.inner = content;
    gtk_widget_show_all(outer);
    return outer;
}

void UpdateStatic(ControlWidget& control, const ChildView& view)
{
    // Only a label takes the text; an icon's image is set once, at creation.
    if (GTK_IS_LABEL(control.inner)) gtk_label_set_text(GTK_LABEL(control.inner), DisplayText(view.text).c_str());
}

} // namespace

const KindView& StaticKindView()
{
    static const KindView kind{CreateStatic, UpdateStatic};
    return kind;
}

} // namespace w32::gtk
