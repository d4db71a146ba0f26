// The GTK 3 backend: pump and lifetime, text for display, and the dialog font's base units.

#include "Gtk.h"

#include "Cp932.h"
#include "PaintErrors.h"
#include "WindowSurface.h"
#include "win32/FontRule.h"

#include <cmath>
#include <set>

namespace w32::gtk {

std::string DisplayText(const std::string& cp932)
{
    if (auto utf8 = plat::Cp932ToUtf8(cp932)) return *utf8;
    std::string out;
    for (size_t i = 0; i < cp932.size();) {
        const size_t n = plat::IsCp932Lead(static_cast<unsigned char>(cp932[i])) && i + 1 < cp932.size() ? 2 : 1;
        const auto one = plat::Cp932ToUtf8(std::string_view(cp932).substr(i, n));
        out += one ? *one : "?";
        i += n;
    }
    return out;
}

void LoadStyle(const char* css)
{
    static std::set<const char*> loaded;
    if (!loaded.insert(css).second) return;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

int ScaleOf(GtkWidget* widget)
{
    return std::max(1, gtk_widget_get_scale_factor(widget));
}

namespace {

gboolean Fire(gpointer fired)
{
    *static_cast<bool*>(fired) = true;
    return G_SOURCE_REMOVE;
}

} // namespace

GtkBackend::GtkBackend() = default;

GtkBackend::~GtkBackend()
{
    while (!prompts_.empty()) ClosePrompt(prompts_.begin()->first, PromptAnswer{});
    while (!windows_.empty()) Forget(windows_.begin()->first);
    for (int i = 0; i < 256 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}

// Each turn of GLib's loop asks the kernel about the display connection; for a program woken by a timer that has
// nothing to do, those calls are most of what the wake-up costs. So a pump that may not wait turns the loop only
// when its last turn is kFreshUs old or more (what arrives in between is taken at once by the wait that follows),
// and a wait ended by the program's timer, or only woken, leaves GLib's other work to the next pump. A turn that
// gives the program a message ends the pump: GTK acts on what follows (a click on the menu bar) only after the
// program has taken it.
void GtkBackend::Pump(int timeoutMs)
{
    constexpr gint64 kFreshUs = 1000;
    const WindowErrorsIgnored ignored; // GDK's requests for a window another client destroyed, as it handles input
    RefreshSurfaces();
    const uint64_t queued = QueuedSoFar();
    bool more = true;
    if (timeoutMs == 0) {
        more = g_get_monotonic_time() - pumpedAt_ >= kFreshUs;
    } else {
        bool fired = false;
        const guint timer = timeoutMs > 0 ? g_timeout_add(static_cast<guint>(timeoutMs), Fire, &fired) : 0;
        const bool dispatched = g_main_context_iteration(nullptr, TRUE); // false: only woken
        if (timer && !fired) g_source_remove(timer);
        more = dispatched && !fired;
        pumpedAt_ = g_get_monotonic_time();
    }
    for (int i = 0; more && i < 256 && QueuedSoFar() == queued; ++i) {
        more = g_main_context_iteration(nullptr, FALSE);
        pumpedAt_ = g_get_monotonic_time();
    }
    DeliverDeferred();
    RefreshSurfaces();
}

void GtkBackend::WakeUp()
{
    g_main_context_wakeup(nullptr);
}

uint64_t GtkBackend::Now()
{
    return static_cast<uint64_t>(g_get_monotonic_time() / 1000);
}

// The average width of the Latin letters (rounded as the dialog manager has always rounded it) and the height of a
// line, in device pixels of the default screen.
SIZE GtkBackend::DialogBaseUnits(const std::string& face, int pointSize)
{
    PangoContext* context = gdk_pango_context_get();
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, DisplayText(face).c_str());
    pango_font_description_set_size(font, std::max(1, pointSize) * PANGO_SCALE);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", -1);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    pango_font_description_free(font);
    g_object_unref(context);
    GdkMonitor* monitor = gdk_display_get_primary_monitor(gdk_display_get_default());
    const int scale = monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
    return SIZE{(width / 26 + 1) / 2 * scale, height * scale};
}

// Only what the writes changed is painted again: the controls above the rest of the client area stay as they are.
void GtkBackend::RefreshSurfaces()
{
    for (const auto& [hwnd, tw] : windows_) {
        if (tw->dialog || !gtk_widget_get_visible(tw->area)) continue;
        const auto surface = plat::FindSurface(hwnd);
        const plat::SurfaceRect damage = surface ? surface->TakeDamage() : plat::SurfaceRect{};
        if (damage.width <= 0 || damage.height <= 0) continue;
        EndFrameHold(tw.get(), false);
        const int scale = ScaleOf(tw->area);
        const int x = damage.x / scale, y = damage.y / scale;
        gtk_widget_queue_draw_area(tw->area, x, y, (damage.x + damage.width + scale - 1) / scale - x,
                                   (damage.y + damage.height + scale - 1) / scale - y);
    }
}

void GtkBackend::DeliverDeferred()
{
    while (!deferred_.empty()) {
        auto work = std::move(deferred_); // a window procedure may pump again and defer more
        deferred_.clear();
        for (auto& w : work) w();
    }
}

TopWindow* GtkBackend::Find(HWND hwnd)
{
    const auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second.get();
}

std::unique_ptr<Backend> Open(std::string* reason)
{
    if (!LoadFontRule()) Report("the font rule for \"MS Gothic\" could not be loaded; Japanese text may look wrong");
    // The programs keep the C library's "C" locale, as they had on their own platform: numbers are written and read
    // with '.' whatever language the desktop speaks. GTK itself works in UTF-8 regardless.
    gtk_disable_setlocale();
    if (!gtk_init_check(nullptr, nullptr)) {
        if (reason) *reason = "no graphical display could be opened (is DISPLAY or WAYLAND_DISPLAY set?)";
        return nullptr;
    }
    WatchKeyPresses();
    return std::make_unique<GtkBackend>();
}

} // namespace w32::gtk
