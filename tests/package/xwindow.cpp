// The desktop's side of a start of the installed program on an X server of
// its own (Xvfb): waits for the program's windows, tells what the desktop
// sees of them, and closes the main window as its close button does.
//
//   xwindow close SECONDS   waits until a window is shown and no other one
//                           follows for a moment; prints every shown window
//                           (title, class, icon sizes); when it is the only
//                           one, asks it to close (WM_DELETE_WINDOW), else
//                           fails
//   xwindow shown SECONDS   waits until a window is shown, prints it
//
// Every top-level window on the server is the program's: the server is the
// test's own. Exit status 0 on success, 1 when no window came in time, 2 when
// more than one window is shown, 3 when the server cannot be reached.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

xcb_connection_t *conn = nullptr;
xcb_window_t root = 0;

xcb_atom_t atom(const char *name) {
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    std::free(r);
    return a;
}

// The bytes of a property (at most 4 MiB), or empty.
std::string property(xcb_window_t w, xcb_atom_t name) {
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, w, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr);
    std::string bytes;
    if (r) bytes.assign(static_cast<const char *>(xcb_get_property_value(r)), size_t(xcb_get_property_value_length(r)));
    std::free(r);
    return bytes;
}

// The top-level windows that are shown.
std::vector<xcb_window_t> shown() {
    std::vector<xcb_window_t> out;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(conn, xcb_query_tree(conn, root), nullptr);
    if (!tree) return out;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t *a =
            xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, children[i]), nullptr);
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect) out.push_back(children[i]);
        std::free(a);
    }
    std::free(tree);
    return out;
}

void describe(xcb_window_t w) {
    const std::string title = property(w, atom("_NET_WM_NAME"));
    std::string wmClass = property(w, XCB_ATOM_WM_CLASS);
    for (char &c : wmClass)
        if (c == '\0') c = '/';
    // _NET_WM_ICON: width, height, then width x height pixels, for each size.
    const std::string icon = property(w, atom("_NET_WM_ICON"));
    std::string sizes;
    for (size_t at = 0; at + 8 <= icon.size();) {
        uint32_t wh[2];
        std::memcpy(wh, icon.data() + at, 8);
        sizes += (sizes.empty() ? "" : " ") + std::to_string(wh[0]) + "x" + std::to_string(wh[1]);
        at += 8 + size_t(wh[0]) * wh[1] * 4;
    }
    std::printf("window\ntitle: %s\nclass: %s\nicon: %s\n", title.c_str(), wmClass.c_str(), sizes.c_str());
    std::fflush(stdout);
}

void closeWindow(xcb_window_t w) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = atom("WM_PROTOCOLS");
    e.data.data32[0] = atom("WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(conn, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&e));
    // A round trip: the server has sent the message on before this
    // connection ends.
    std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3 || (std::strcmp(argv[1], "close") != 0 && std::strcmp(argv[1], "shown") != 0)) {
        std::fprintf(stderr, "usage: xwindow close|shown SECONDS\n");
        return 3;
    }
    const bool close = std::strcmp(argv[1], "close") == 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    conn = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn)) {
        std::fprintf(stderr, "xwindow: no X server\n");
        return 3;
    }
    root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;

    // A window, then (to close it) a moment in which no other one follows:
    // a message the start-up shows comes at once.
    std::vector<xcb_window_t> windows;
    auto quietSince = std::chrono::steady_clock::now();
    for (;;) {
        const std::vector<xcb_window_t> now = shown();
        if (now != windows) {
            windows = now;
            quietSince = std::chrono::steady_clock::now();
        }
        if (!windows.empty() &&
            (!close || std::chrono::steady_clock::now() - quietSince > std::chrono::milliseconds(700)))
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "xwindow: no window shown in %s s\n", argv[2]);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (xcb_window_t w : windows) describe(w);
    if (!close) return 0;
    if (windows.size() != 1) {
        std::fprintf(stderr, "xwindow: %zu windows shown, the main window alone expected\n", windows.size());
        return 2;
    }
    closeWindow(windows[0]);
    xcb_disconnect(conn);
    return 0;
}
