/*
 * Drives one GTK window holding one WebKit view, from creation to destruction. create builds the
 * window, prepares the scripts, makes the view, connects the signals and loads the page; size and
 * position queries then report physical pixels. A close by the window manager is put to the page
 * first, after a timeout to the user in a native dialog, and ends in the core's request_close. The
 * navigation policy and the load handler share page_loaded_ and reload_requested_ to keep a loaded
 * page in place. on_destroy hands the record back to the core.
 */
#include <gdk/gdk.h>

#include <cmath>
#include <cstring>
#include <tuple>

#include "scripted.hpp"
#include "window_impl.hpp"

namespace zunta::shell {

namespace {

// Defines the page's event entry before any page script runs. The label is
// written with the JSON encoder, so no text of ours is pasted into script.
std::string bootstrap_script(const std::string& label) {
    // A second run returns at once, so it cannot replace the object or its queue. dispatch parses
    // the payload from JSON text, and text that does not parse reaches the handler as null. Until
    // onEvent is a function, events collect in pending as [name, payload] pairs; the script does
    // not replay them, so the page has to go through pending when it sets its handler.
    return "(function () {\n"
           "  if (window.__ZUNTA__) return;\n"
           "  var z = { pending: [], onEvent: null };\n"
           "  Object.defineProperty(z, 'label', { value: " +
           Json(label).dump() +
           ", enumerable: true });\n"
           "  z.dispatch = function (name, json) {\n"
           "    var payload = null;\n"
           "    try { payload = JSON.parse(json); } catch (e) { payload = null; }\n"
           "    if (typeof z.onEvent === 'function') {\n"
           "      try { z.onEvent(name, payload); } catch (e) { console.error('[shell] event handler failed', e); }\n"
           "    } else {\n"
           "      z.pending.push([name, payload]);\n"
           "    }\n"
           "  };\n"
           "  Object.defineProperty(window, '__ZUNTA__', { value: z, enumerable: false });\n"
           "})();\n";
}

bool has_scheme(const char* uri, const char* scheme) {
    size_t n = std::strlen(scheme);
    // The colon test makes the match exact: for the scheme data, n is 4, so data:text/html passes
    // while database:x fails on its fifth character. Case is ignored, and a null uri gives false
    // before it is read.
    return uri && g_ascii_strncasecmp(uri, scheme, n) == 0 && uri[n] == ':';
}

// Navigations a page may make: its own scheme, and the documents that frames
// are built from. Everything else (other schemes, remote pages) is refused.
bool navigation_allowed(const char* uri) {
    if (!uri) return false;
    return has_scheme(uri, kAssetScheme) || has_scheme(uri, "data") || std::strcmp(uri, "about:srcdoc") == 0;
}

// How long a page has to take a close request before the shell asks itself.
constexpr guint kCloseAnswerMs = 3000;
// English until the page hands the shell its texts in the interface's language.
constexpr const char* kUnansweredCloseMessage = "This window is not responding.";
constexpr const char* kUnansweredCloseDetail = "Unsaved changes in it will be lost if you close it now.";
constexpr const char* kUnansweredCloseCancel = "_Cancel";
constexpr const char* kUnansweredCloseAnyway = "_Close Anyway";

// 800 logical pixels at scale 2 give 1600. Negative values become 0 first, since the unsigned
// result would otherwise wrap to a huge number.
uint32_t to_physical(int logical, int scale) { return static_cast<uint32_t>(std::max(0, logical) * scale); }

#ifdef ZUNTA_TEST_HOOKS
// For the start-up benchmark: when ZUNTA_TEST_READY_FILE names a file, the
// monotonic time (microseconds) at which the first page's scripts begin is
// written to it.
void add_ready_probe(WebKitUserContentManager* content) {
    static bool reported = false;
    const char* file = g_getenv("ZUNTA_TEST_READY_FILE");
    if (!file || reported) return;
    webkit_user_content_manager_register_script_message_handler(content, "zuntaReady");
    g_signal_connect(content, "script-message-received::zuntaReady",
                     G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
                         // Several windows may have been given the probe before the first one
                         // reported; only the first message is written.
                         if (reported) return;
                         reported = true;
                         std::string stamp = std::to_string(g_get_monotonic_time()) + "\n";
                         g_file_set_contents(g_getenv("ZUNTA_TEST_READY_FILE"), stamp.c_str(), -1, nullptr);
                     }),
                     nullptr);
    WebKitUserScript* script = webkit_user_script_new(
        "window.webkit.messageHandlers.zuntaReady.postMessage(0);", WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}
#endif

}  // namespace

WindowImpl::WindowImpl(AppCore* core, WindowConfig config) : core_(core), config_(std::move(config)) {}

// view_ is a reference of its own, taken in create, so the view and its content manager can still
// be reached here after the GTK window is gone. A record whose create never ran has no view and
// returns early.
WindowImpl::~WindowImpl() {
    if (background_css_) g_object_unref(background_css_);
    if (!view_) return;
    // The content manager may outlive this record; its messages must not reach it.
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view_), this);
    g_object_unref(view_);
}

// The order matters: scripts go into the content manager and signals are connected before the load
// begins, so the first page gets the scripts and its policy and load events reach the handlers.
// With visible false the page still loads, in a hidden window that show can reveal later.
Status WindowImpl::create() {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* win = GTK_WINDOW(window_);
    gtk_window_set_title(win, config_.title.c_str());
    gtk_window_set_default_size(win, static_cast<int>(std::lround(config_.width)),
                                static_cast<int>(std::lround(config_.height)));
    gtk_window_set_resizable(win, config_.resizable);
    gtk_window_set_decorated(win, config_.decorations);
    gtk_window_set_focus_on_map(win, config_.focus);
    apply_geometry_hints();
    // A position counts only when both coordinates are given; with just one, the window is centred
    // if center is set.
    if (config_.x && config_.y)
        gtk_window_move(win, static_cast<int>(std::lround(*config_.x)), static_cast<int>(std::lround(*config_.y)));
    else if (config_.center)
        gtk_window_set_position(win, GTK_WIN_POS_CENTER);
    if (config_.maximized) gtk_window_maximize(win);
    set_icon_list(core_->context.window_icons);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    auto add_script = [content](const std::string& source) {
        WebKitUserScript* script =
            webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
    };
    // The bootstrap goes in first, so the core's page scripts, injected at the same moment, can
    // already use window.__ZUNTA__.
    add_script(bootstrap_script(config_.label));
    for (const auto& source : core_->page_scripts()) add_script(source);
    install_print(content);
#ifdef ZUNTA_TEST_HOOKS
    add_ready_probe(content);
#endif

    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", core_->web_context,
                                         "user-content-manager", content, "is-controlled-by-automation",
                                         core_->automation ? TRUE : FALSE, nullptr));
    // The view keeps its own reference to the content manager, so the local one is dropped. The
    // view itself starts out floating; ref_sink turns that into a reference this object owns, and
    // the window takes another when the view is added to it.
    g_object_unref(content);
    g_object_ref_sink(view_);

    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

    g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
    g_signal_connect(window_, "focus-in-event", G_CALLBACK(on_focus_in), this);
    g_signal_connect(window_, "focus-out-event", G_CALLBACK(on_focus_out), this);
    g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(view_, "create", G_CALLBACK(on_create), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view_, "close", G_CALLBACK(on_view_close), this);
    g_signal_connect(view_, "print", G_CALLBACK(on_print), this);

    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show(GTK_WIDGET(view_));
    // The theme's colour from the start: a dark page never opens on light grey.
    if (auto background = core_->window_background()) paint_background(*background);
    webkit_web_view_load_uri(view_, core_->page_url(config_.url).c_str());
    if (config_.visible) {
        gtk_widget_show(window_);
        if (config_.focus) gtk_window_present(win);
    }
    return ok_status();
}

// Rebuilds the whole set from config_, because each call to GTK replaces the earlier hints;
// set_min_size relies on this to keep the maximum. With only min_width 400 the minimum is 400 by
// 0, and a missing side of a maximum becomes G_MAXSHORT.
void WindowImpl::apply_geometry_hints() {
    GdkGeometry geometry{};
    int mask = 0;
    if (config_.min_width || config_.min_height) {
        geometry.min_width = static_cast<int>(std::lround(config_.min_width.value_or(0)));
        geometry.min_height = static_cast<int>(std::lround(config_.min_height.value_or(0)));
        mask |= GDK_HINT_MIN_SIZE;
    }
    if (config_.max_width || config_.max_height) {
        geometry.max_width = config_.max_width ? static_cast<int>(std::lround(*config_.max_width)) : G_MAXSHORT;
        geometry.max_height = config_.max_height ? static_cast<int>(std::lround(*config_.max_height)) : G_MAXSHORT;
        mask |= GDK_HINT_MAX_SIZE;
    }
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &geometry, static_cast<GdkWindowHints>(mask));
}

int WindowImpl::scale() const { return std::max(1, gtk_widget_get_scale_factor(window_)); }

Result<double> WindowImpl::scale_factor() const { return static_cast<double>(scale()); }

Result<PhysicalSize> WindowImpl::inner_size() const {
    int w = 0, h = 0;
    gtk_window_get_size(GTK_WINDOW(window_), &w, &h);
    return PhysicalSize{to_physical(w, scale()), to_physical(h, scale())};
}

// Frame extents include the window manager's border and title bar, but mean something only for a
// mapped window; until then the inner size stands in.
Result<PhysicalSize> WindowImpl::outer_size() const {
    GdkWindow* gdk = gtk_widget_get_window(window_);
    if (!gdk || !gtk_widget_get_mapped(window_)) return inner_size();
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk, &frame);
    return PhysicalSize{to_physical(frame.width, scale()), to_physical(frame.height, scale())};
}

// Coordinates are signed and not clamped, unlike sizes, since a window may lie left of or above
// the origin.
Result<PhysicalPosition> WindowImpl::outer_position() const {
    GdkWindow* gdk = gtk_widget_get_window(window_);
    if (!gdk || !gtk_widget_get_mapped(window_)) {
        int x = 0, y = 0;
        gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
        return PhysicalPosition{x * scale(), y * scale()};
    }
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk, &frame);
    return PhysicalPosition{frame.x * scale(), frame.y * scale()};
}

// The origin of the GDK window leaves out a frame drawn by the window manager, which is the
// difference from outer_position. While the window is unmapped both give the same answer.
Result<PhysicalPosition> WindowImpl::inner_position() const {
    GdkWindow* gdk = gtk_widget_get_window(window_);
    if (!gdk || !gtk_widget_get_mapped(window_)) return outer_position();
    int x = 0, y = 0;
    gdk_window_get_origin(gdk, &x, &y);
    return PhysicalPosition{x * scale(), y * scale()};
}

Result<bool> WindowImpl::is_maximized() const { return static_cast<bool>(gtk_window_is_maximized(GTK_WINDOW(window_))); }

// Before the window is realized it has no GDK window and counts as not minimized; is_fullscreen
// follows the same rule.
Result<bool> WindowImpl::is_minimized() const {
    GdkWindow* gdk = gtk_widget_get_window(window_);
    return gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

Result<bool> WindowImpl::is_visible() const { return static_cast<bool>(gtk_widget_get_visible(window_)); }
Result<bool> WindowImpl::is_focused() const { return static_cast<bool>(gtk_window_is_active(GTK_WINDOW(window_))); }
Result<bool> WindowImpl::is_decorated() const { return static_cast<bool>(gtk_window_get_decorated(GTK_WINDOW(window_))); }
Result<bool> WindowImpl::is_resizable() const { return static_cast<bool>(gtk_window_get_resizable(GTK_WINDOW(window_))); }

Result<bool> WindowImpl::is_fullscreen() const {
    GdkWindow* gdk = gtk_widget_get_window(window_);
    return gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

Result<std::string> WindowImpl::title() const {
    const char* t = gtk_window_get_title(GTK_WINDOW(window_));
    return std::string(t ? t : "");
}

Status WindowImpl::set_min_size(double width, double height) {
    config_.min_width = width;
    config_.min_height = height;
    apply_geometry_hints();
    return ok_status();
}

Status WindowImpl::set_size(double width, double height) {
    // The negated comparison also refuses NaN, for which every ordering comparison is false. A
    // size of 0.5 fails and 1 passes.
    if (!(width >= 1) || !(height >= 1)) return fail("window size must be at least 1 by 1");
    int w = static_cast<int>(std::lround(width)), h = static_cast<int>(std::lround(height));
    // The size request goes to the window system; keep the default in step
    // so a window that is still hidden opens at this size.
    gtk_window_set_default_size(GTK_WINDOW(window_), w, h);
    gtk_window_resize(GTK_WINDOW(window_), w, h);
    // Resizing is asynchronous, so center needs the size that is on its way. on_configure clears
    // this once an event reports exactly this width and height.
    requested_size_ = {w, h};
    return ok_status();
}

Status WindowImpl::center() {
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkWindow* gdk = gtk_widget_get_window(window_);
    // The choice falls from the monitor the window is on to the primary one, then to the first; a
    // window not yet realized starts at the second step.
    GdkMonitor* monitor = gdk ? gdk_display_get_monitor_at_window(display, gdk) : nullptr;
    if (!monitor) monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return fail("no monitor to centre the window on");
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    // Centre the size just requested, not the one still on screen.
    int w = 0, h = 0;
    if (requested_size_)
        std::tie(w, h) = *requested_size_;
    else
        gtk_window_get_size(GTK_WINDOW(window_), &w, &h);
    // On a work area of 1920 by 1080 at 0,0, a window of 800 by 600 goes to 560,240. For a window
    // larger than the area the half is negative, and max pins it to the area's top-left corner.
    gtk_window_move(GTK_WINDOW(window_), area.x + std::max(0, (area.width - w) / 2),
                    area.y + std::max(0, (area.height - h) / 2));
    return ok_status();
}

Status WindowImpl::maximize() {
    gtk_window_maximize(GTK_WINDOW(window_));
    return ok_status();
}

Status WindowImpl::unmaximize() {
    gtk_window_unmaximize(GTK_WINDOW(window_));
    return ok_status();
}

Status WindowImpl::toggle_maximize() {
    if (gtk_window_is_maximized(GTK_WINDOW(window_)))
        gtk_window_unmaximize(GTK_WINDOW(window_));
    else
        gtk_window_maximize(GTK_WINDOW(window_));
    return ok_status();
}

Status WindowImpl::minimize() {
    gtk_window_iconify(GTK_WINDOW(window_));
    return ok_status();
}

Status WindowImpl::show() {
    gtk_widget_show(window_);
    return ok_status();
}

Status WindowImpl::hide() {
    gtk_widget_hide(window_);
    return ok_status();
}

Status WindowImpl::set_focus() {
    gtk_window_present(GTK_WINDOW(window_));
    return ok_status();
}

Status WindowImpl::start_dragging() {
    GdkWindow* gdk = gtk_widget_get_window(window_);
    if (!gdk) return fail("window is not shown");
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return fail("no pointer to drag the window with");
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // This is a copy that has to be freed. A call made outside an event handler has no event, and
    // GDK_CURRENT_TIME stands in for its timestamp.
    GdkEvent* current = gtk_get_current_event();
    guint32 time = current ? gdk_event_get_time(current) : GDK_CURRENT_TIME;
    if (current) gdk_event_free(current);
    gtk_window_begin_move_drag(GTK_WINDOW(window_), 1, x, y, time);
    return ok_status();
}

// Does not start the question to the page: this goes straight to request_close, while the window
// manager's close button arrives in on_delete.
Status WindowImpl::close() {
    core_->request_close(*this);
    return ok_status();
}

namespace {

// Expects four bytes per pixel in rows without padding, so a 32 by 32 icon needs exactly 4096
// bytes and any other length gives null. The pixbuf uses the pixels it is handed without copying
// them, so it gets a copy of its own, which the callback frees along with it.
GdkPixbuf* icon_pixbuf(const std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return nullptr;
    auto* copy = static_cast<guchar*>(g_memdup2(rgba.data(), rgba.size()));
    return gdk_pixbuf_new_from_data(copy, GDK_COLORSPACE_RGB, TRUE, 8, width, height, width * 4,
                                    [](guchar* pixels, gpointer) { g_free(pixels); }, nullptr);
}

}  // namespace

// Icons whose data does not fit their size are skipped, and if none is left the window's icon
// stays as it was. GTK takes its own references, so the list and ours are released afterwards.
void WindowImpl::set_icon_list(const std::vector<Icon>& icons) {
    GList* list = nullptr;
    for (const Icon& icon : icons)
        if (GdkPixbuf* pixbuf = icon_pixbuf(icon.rgba, icon.width, icon.height)) list = g_list_append(list, pixbuf);
    if (!list) return;
    gtk_window_set_icon_list(GTK_WINDOW(window_), list);
    g_list_free_full(list, g_object_unref);
}

Status WindowImpl::set_icon(const std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        return fail("icon data does not match its size");
    GdkPixbuf* pixbuf = icon_pixbuf(rgba, width, height);
    if (!pixbuf) return fail("icon could not be made");
    gtk_window_set_icon(GTK_WINDOW(window_), pixbuf);
    g_object_unref(pixbuf);
    return ok_status();
}

// Colours the view behind the page and, through CSS, the window around it. The provider is made
// once per window and reloaded on later calls, so a new colour replaces the old rule instead of
// adding another.
void WindowImpl::paint_background(const GdkRGBA& color) {
    webkit_web_view_set_background_color(view_, &color);
    if (!background_css_) {
        background_css_ = gtk_css_provider_new();
        gtk_style_context_add_provider(gtk_widget_get_style_context(window_), GTK_STYLE_PROVIDER(background_css_),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    gchar* value = gdk_rgba_to_string(&color);
    std::string css = std::string("window { background-color: ") + value + "; background-image: none; }";
    g_free(value);
    gtk_css_provider_load_from_data(background_css_, css.c_str(), -1, nullptr);
}

Status WindowImpl::set_background(const std::string& color) {
    GdkRGBA parsed;
    if (!gdk_rgba_parse(&parsed, color.c_str())) return fail("`" + color + "` is not a colour");
    // Fully opaque: behind a see-through page the desktop would show.
    parsed.alpha = 1.0;
    paint_background(parsed);
    core_->keep_window_background(parsed);
    return ok_status();
}

void WindowImpl::emit(const std::string& event, const Json& payload) { core_->emit_to(config_.label, event, payload); }

// Name and payload travel as arguments of the function, not as part of its source, so quotes or
// line breaks in them cannot change the script. No callback is given, so nobody waits for the
// result, and a document without __ZUNTA__ ignores the event.
void WindowImpl::dispatch_to_page(const std::string& event, const std::string& payload_json) {
    if (destroyed || !view_) return;
    GVariantBuilder args;
    g_variant_builder_init(&args, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&args, "{sv}", "name", g_variant_new_string(event.c_str()));
    g_variant_builder_add(&args, "{sv}", "payload", g_variant_new_string(payload_json.c_str()));
    static const char body[] = "if (window.__ZUNTA__) window.__ZUNTA__.dispatch(name, payload);";
    webkit_web_view_call_async_javascript_function(view_, body, -1, g_variant_builder_end(&args), nullptr, nullptr,
                                                   nullptr, nullptr, nullptr);
}

gboolean WindowImpl::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<WindowImpl*>(self)->ask_page_to_close();
    return TRUE;  // the window goes only through request_close
}

// Takes a close request through its stages: the first one starts the timer and tells the page,
// further ones during the wait are ignored without extending it, and once the dialog is open they
// bring it to the front.
void WindowImpl::ask_page_to_close() {
    if (closing || destroyed) return;
    if (close_dialog_) {
        gtk_window_present(GTK_WINDOW(close_dialog_));
        return;
    }
    if (close_answer_timer_) return;  // still waiting for the page
    // Set before the event goes out, so take_close_request finds a request waiting however soon
    // the page answers.
    close_answer_timer_ = g_timeout_add(kCloseAnswerMs, on_close_unanswered, this);
    core_->emit_to(config_.label, "zunta://close-requested", nullptr);
}

// Reports whether a close request was still open and ends it either way. The state is read first
// because stop_asking_to_close clears it: a page answering within the 3 seconds gets true, and a
// second call gets false.
Result<bool> WindowImpl::take_close_request() {
    // A page that comes back while the shell asks answers after all: the
    // shell's question goes. Once the user has answered it, nothing waits.
    bool waiting = close_answer_timer_ != 0 || close_dialog_ != nullptr;
    stop_asking_to_close();
    return waiting;
}

void WindowImpl::stop_asking_to_close() {
    if (close_answer_timer_) g_source_remove(close_answer_timer_);
    close_answer_timer_ = 0;
    if (close_dialog_) {
        GtkWidget* dialog = close_dialog_;
        // Cleared before the destruction, so code that runs during it finds no dialog to destroy
        // again.
        close_dialog_ = nullptr;
        gtk_widget_destroy(dialog);
    }
}

gboolean WindowImpl::on_close_unanswered(gpointer self) {
    auto* w = static_cast<WindowImpl*>(self);
    // Returning G_SOURCE_REMOVE ends this source, so its id has to be forgotten, or a later
    // g_source_remove would be given a dead one. That happens before the question, which may
    // already lead to request_close.
    w->close_answer_timer_ = 0;
    w->ask_close_natively();
    return G_SOURCE_REMOVE;
}

// The dialog does not block: its answer arrives in on_close_dialog_response while the main loop
// keeps running, so a page that recovers can still withdraw the question through
// take_close_request.
void WindowImpl::ask_close_natively() {
    if (closing || destroyed) return;
    std::string message = core_->text("closeUnanswered.message", kUnansweredCloseMessage);
    std::string detail = core_->text("closeUnanswered.detail", kUnansweredCloseDetail);
    std::string cancel_label = core_->text("cancel", kUnansweredCloseCancel);
    std::string close_label = core_->text("closeUnanswered.closeAnyway", kUnansweredCloseAnyway);
#ifdef ZUNTA_TEST_HOOKS
    if (auto answer = take_scripted_answer(
            "close", Json{{"label", config_.label},
                          {"message", message + " " + detail},
                          {"buttons", Json::array({cancel_label, close_label})}})) {
        if (*answer == Json(true)) core_->request_close(*this);
        return;
    }
#endif
    // The texts go through %s because they may hold percent signs, which GTK would otherwise read
    // as format directives.
    close_dialog_ = gtk_message_dialog_new(GTK_WINDOW(window_),
                                           GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                           GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s", message.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(close_dialog_), "%s", detail.c_str());
    gtk_window_set_title(GTK_WINDOW(close_dialog_), core_->context.config.product_name.c_str());
    gtk_dialog_add_button(GTK_DIALOG(close_dialog_), cancel_label.c_str(), GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(close_dialog_), close_label.c_str(), GTK_RESPONSE_ACCEPT);
    // Enter picks the answer that keeps the window open.
    gtk_dialog_set_default_response(GTK_DIALOG(close_dialog_), GTK_RESPONSE_CANCEL);
    g_signal_connect(close_dialog_, "response", G_CALLBACK(on_close_dialog_response), this);
    gtk_widget_show(close_dialog_);
}

// Dismissing the dialog without a button gives a response other than ACCEPT and so counts as a
// refusal. request_close comes last, since it may lead to the deletion of w.
void WindowImpl::on_close_dialog_response(GtkDialog*, gint response, gpointer self) {
    auto* w = static_cast<WindowImpl*>(self);
    w->stop_asking_to_close();
    if (response == GTK_RESPONSE_ACCEPT) w->core_->request_close(*w);
}

// Setting the flag first makes a repeated destroy signal return at once. Nothing may touch w after
// window_destroyed.
void WindowImpl::on_destroy(GtkWidget*, gpointer self) {
    auto* w = static_cast<WindowImpl*>(self);
    if (w->destroyed) return;
    w->destroyed = true;
    // The dialog goes with its parent; only the timer would outlive us.
    if (w->close_answer_timer_) g_source_remove(w->close_answer_timer_);
    w->close_answer_timer_ = 0;
    w->close_dialog_ = nullptr;
    w->core_->window_destroyed(w->config_.label);  // deletes w
}

// Reports only what differs from the last known geometry; the first event counts as both a move
// and a resize. Label and core are copied out because a handler may delete w, so the resize part
// first checks that the label still leads to this pointer. At scale 2 a logical position of 100,50
// is reported as 200,100.
gboolean WindowImpl::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
    auto* w = static_cast<WindowImpl*>(self);
    int s = w->scale();
    PhysicalPosition pos{event->x * s, event->y * s};
    PhysicalSize size{to_physical(event->width, s), to_physical(event->height, s)};
    std::string label = w->config_.label;
    AppCore* core = w->core_;
    bool moved = !w->last_position_ || w->last_position_->x != pos.x || w->last_position_->y != pos.y;
    bool resized = !w->last_size_ || w->last_size_->width != size.width || w->last_size_->height != size.height;
    w->last_position_ = pos;
    w->last_size_ = size;
    // Compared in logical pixels, the unit set_size stored. An event with another size leaves the
    // request standing for center.
    if (w->requested_size_ && w->requested_size_->first == event->width && w->requested_size_->second == event->height)
        w->requested_size_.reset();
    if (moved) {
        core->emit_to(label, "zunta://move", Json{{"x", pos.x}, {"y", pos.y}});
        core->window_event(*w, WindowEventKind::Moved);
    }
    // A handler may have closed the window.
    if (resized && core->find_window(label) == w) {
        core->emit_to(label, "zunta://resize", Json{{"width", size.width}, {"height", size.height}});
        core->window_event(*w, WindowEventKind::Resized);
    }
    // FALSE lets GTK's own configure handling run as well.
    return FALSE;
}

gboolean WindowImpl::on_focus_in(GtkWidget*, GdkEvent*, gpointer self) {
    auto* w = static_cast<WindowImpl*>(self);
    w->core_->window_event(*w, WindowEventKind::Focused);
    return FALSE;
}

gboolean WindowImpl::on_focus_out(GtkWidget*, GdkEvent*, gpointer self) {
    auto* w = static_cast<WindowImpl*>(self);
    w->core_->window_event(*w, WindowEventKind::Unfocused);
    return FALSE;
}

gboolean WindowImpl::on_window_state(GtkWidget*, GdkEventWindowState*, gpointer) { return FALSE; }

// Says whether a navigation may go ahead without losing the loaded page. Before the first commit,
// and for other schemes, it agrees and leaves the scheme to navigation_allowed. After that, a
// reload passes only when reload_page asked for it, and another address only when it differs from
// the current one in nothing but its fragment.
bool WindowImpl::keeps_page(WebKitNavigationAction* action, const char* uri) const {
    if (!page_loaded_ || !has_scheme(uri, kAssetScheme)) return true;
    // The engine does not say which frame navigates, but no frame of ours
    // loads a page of our scheme besides the top one: once that has loaded,
    // such a navigation would replace it, and every tab's edits with it.
    if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_RELOAD)
        return reload_requested_;
    // An anchor of the page itself moves within it.
    const char* current = webkit_web_view_get_uri(view_);
    const char* hash = std::strchr(uri, '#');
    if (!current || !hash) return false;
    size_t base = static_cast<size_t>(hash - uri);
    const char* current_hash = std::strchr(current, '#');
    size_t current_base = current_hash ? static_cast<size_t>(current_hash - current) : std::strlen(current);
    return base == current_base && std::strncmp(uri, current, base) == 0;
}

// The flag is set before the reload because keeps_page and on_load_changed both consult it. The
// latter clears it when the load starts, so one call permits one reload.
Status WindowImpl::reload_page() {
    reload_requested_ = true;
    webkit_web_view_reload(view_);
    return ok_status();
}

// TRUE tells the engine that the decision was made here, FALSE leaves it to the default handling.
// Navigations must pass both the scheme test and keeps_page, and new windows are refused.
// Responses are checked only for the top frame's own document.
gboolean WindowImpl::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                      gpointer self) {
    auto* w = static_cast<WindowImpl*>(self);
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
            auto* action = webkit_navigation_policy_decision_get_navigation_action(
                WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
            if (navigation_allowed(uri) && w->keeps_page(action, uri))
                webkit_policy_decision_use(decision);
            else
                webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
            webkit_policy_decision_ignore(decision);
            return TRUE;
        case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
            auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            if (webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) {
                WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
                if (!has_scheme(webkit_uri_response_get_uri(response), kAssetScheme)) {
                    webkit_policy_decision_ignore(decision);
                    return TRUE;
                }
            }
            return FALSE;
        }
    }
    return FALSE;
}

// Null means that no view is made, so a request for a new window opens nothing.
GtkWidget* WindowImpl::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

void WindowImpl::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* w = static_cast<WindowImpl*>(self);
    if (event == WEBKIT_LOAD_STARTED) {
        // Only the top frame's loads come here: one that got past the
        // policies above while our page stands is stopped before it commits.
        if (w->page_loaded_ && !w->reload_requested_) {
            webkit_web_view_stop_loading(view);
            return;
        }
        // A permitted start uses up the reload flag. page_loaded_ stays false until the commit, so
        // in between keeps_page does not hold back navigations to our scheme.
        w->reload_requested_ = false;
        w->page_loaded_ = false;
        w->core_->window_event(*w, WindowEventKind::PageLoadStarted);
    } else if (event == WEBKIT_LOAD_COMMITTED) {
        // The policies above stop every ordinary way off our scheme; a page
        // that still got its top frame elsewhere is sent back home.
        const char* uri = webkit_web_view_get_uri(view);
        // After a permitted start page_loaded_ is still false here, so the load that leads home is
        // not stopped by the check above.
        if (!has_scheme(uri, kAssetScheme))
            webkit_web_view_load_uri(view, w->core_->page_url(w->config_.url).c_str());
        else
            w->page_loaded_ = true;
    }
}

// The page asked to close by itself, so it is not asked again.
void WindowImpl::on_view_close(WebKitWebView*, gpointer self) {
    auto* w = static_cast<WindowImpl*>(self);
    w->core_->request_close(*w);
}

}  // namespace zunta::shell
