// Reading an X display's top-level windows through xcb.
#include "tests/quillon_desktop/XWindows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace desktoptest {

namespace {

// xcb hands each reply over as memory the caller must free with free(), so every reply is wrapped
// in this deleter.
template <class Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// The reply may be null when its request failed. A null ReplyPtr frees nothing, and each caller
// tests it before use.
template <class Reply> ReplyPtr<Reply> Owned(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

// only_if_exists is 1, so no atom is created. A name the server does not know, or a failed reply,
// gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* connection, const std::string& name) {
    auto reply = Owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.c_str()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Reads from offset 0 up to 1024 four-byte units, without deleting the property, so a longer title
// is cut. The result is empty when either atom is missing, when the property is absent, or when
// the property has another type.
std::string TextProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    if (property == XCB_ATOM_NONE || type == XCB_ATOM_NONE)
        return {};
    auto reply = Owned(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
    // When the type differs, the reply carries the actual type instead of the value, so comparing
    // types keeps a mismatched property out.
    if (!reply || reply->type != type)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

} // namespace

std::vector<ShownWindow> ShownWindows(const std::string& display) {
    std::vector<ShownWindow> shown;
    // The deleter disconnects on every return path. The pointer is never null, because xcb_connect
    // reports failure through xcb_connection_has_error.
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(display.c_str(), nullptr),
                                                                            &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return shown;
    xcb_connection_t* c = connection.get();
    // Only the first screen's root is searched.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t netName = Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    auto tree = Owned(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree)
        return shown;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        auto attributes = Owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr));
        // Unmapped and unviewable windows are skipped, as are windows whose attributes cannot be
        // read.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        auto geometry = Owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr));
        ShownWindow window;
        window.title = TextProperty(c, children[i], netName, utf8);
        // _NET_WM_NAME comes first; WM_NAME of type STRING is read only when the first gives
        // nothing.
        if (window.title.empty())
            window.title = TextProperty(c, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        // A failed geometry reply gives 0 x 0, which the launcher test treats as a small window.
        window.width = geometry ? geometry->width : 0;
        window.height = geometry ? geometry->height : 0;
        shown.push_back(std::move(window));
    }
    return shown;
}

} // namespace desktoptest
