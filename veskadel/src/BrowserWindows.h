// The open browser windows, as a service that getTagFromIEs asks: the real one reaches a browser
// through its debugging port on the loopback address; tests install a scripted one.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace veskadel {

/// What looking up a named element in one window gave, step by step as a page is examined.
struct ElementLookup {
    enum class Outcome {
        NotABrowser,         ///< the window shows no web page: skipped
        NoDocument,          ///< -1
        NotHtmlDocument,     ///< -2
        NoBody,              ///< -3
        NoElementCollection, ///< -4
        NoSuchElement,       ///< -5
        Found,
    };
    Outcome outcome = Outcome::NotABrowser;
    std::string innerText; ///< UTF-8, when found
};

/// The collection of open windows, addressed by index.
class BrowserWindows {
public:
    virtual ~BrowserWindows() = default;
    virtual std::size_t count() = 0;
    /// Looks up the element with this name (UTF-8) in the window's page and takes its inner text.
    virtual ElementLookup lookUpElement(std::size_t index, std::string_view name) = 0;
};

/// Creates the collection; null when it cannot be created.
using BrowserWindowsSource = std::function<std::unique_ptr<BrowserWindows>()>;

/// Installs the source getTagFromIEs uses (an empty one restores the browser's debugging port) and
/// returns the previous one.
BrowserWindowsSource SetBrowserWindowsSource(BrowserWindowsSource source);

/// The collection from the installed source.
std::unique_ptr<BrowserWindows> OpenBrowserWindows();

/// The collection of the browser whose debugging port the user setting Settings\BrowserDebugPort
/// names; empty when no port is set or no browser answers there.
std::unique_ptr<BrowserWindows> OpenDebuggingPortWindows();

} // namespace veskadel
