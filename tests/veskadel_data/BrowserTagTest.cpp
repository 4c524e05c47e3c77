// getTagFromIEs over a scripted window collection, and end to end against headless Chromium.
#include "veskadel/veskadel.h"

#include "platform/Settings.h"
#include "tests/support/TestEnvironment.h"
#include "veskadel/src/BrowserWindows.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

namespace veskadel {
namespace {

using Outcome = ElementLookup::Outcome;

// Each lookup records the name it was asked for and returns the scripted result of that window.
// at() throws if the index is past the list.
class ScriptedWindows : public BrowserWindows {
public:
    explicit ScriptedWindows(std::vector<ElementLookup> windows, std::vector<std::string>* asked)
        : m_windows(std::move(windows)), m_asked(asked) {}
    std::size_t count() override { return m_windows.size(); }
    ElementLookup lookUpElement(std::size_t index, std::string_view name) override {
        m_asked->push_back(std::string(name));
        return m_windows.at(index);
    }

private:
    std::vector<ElementLookup> m_windows;
    // The list is not owned. It points into the asked list of the ScriptedSource that made this
    // collection.
    std::vector<std::string>* m_asked;
};

/// Installs a scripted collection (or a failing source when `windows` is null) for the scope.
class ScriptedSource {
public:
    explicit ScriptedSource(const std::vector<ElementLookup>* windows) {
        // The factory captures this, so a ScriptedSource must stay where it was built. Each call
        // copies the scripted list into a new collection, and a null list makes the factory return
        // nullptr.
        m_previous = SetBrowserWindowsSource([this, windows]() -> std::unique_ptr<BrowserWindows> {
            if (!windows)
                return nullptr;
            return std::make_unique<ScriptedWindows>(*windows, &asked);
        });
    }
    // Sources in one scope are destroyed in reverse order, so each one puts back the source that
    // was active before it.
    ~ScriptedSource() { SetBrowserWindowsSource(std::move(m_previous)); }
    std::vector<std::string> asked;

private:
    BrowserWindowsSource m_previous;
};

TEST(GetTagFromIEs, CountsHitsAndReportsTheLastFailure) {
    const ElementLookup skip{Outcome::NotABrowser, {}};
    struct Case {
        std::vector<ElementLookup> windows;
        int result;
        std::string out;
    };
    // Windows that are not browsers count neither as hits nor as failures, so only skips give 0.
    // Otherwise the result is the last failure's code: NoDocument after NoSuchElement gives -1,
    // the NotHtmlDocument and NoBody pair gives -3, and NoElementCollection gives -4. Any hit wins
    // over failures, and the result is the number of hits. The text of the last hit is kept with
    // its blanks removed, so "last one" becomes "lastone".
    const std::vector<Case> cases = {
        {{}, 0, ""},
        {{skip, skip}, 0, ""},
        {{{Outcome::NoSuchElement, {}}, skip, {Outcome::NoDocument, {}}}, -1, ""},
        {{{Outcome::NotHtmlDocument, {}}, {Outcome::NoBody, {}}}, -3, ""},
        {{{Outcome::NoElementCollection, {}}}, -4, ""},
        {{{Outcome::NoSuchElement, {}}, {Outcome::Found, " 12 345 "}, skip}, 1, "12345"},
        {{{Outcome::Found, "first"}, {Outcome::NoBody, {}}, {Outcome::Found, "last one"}}, 2, "lastone"},
        {{{Outcome::Found, "Gr\xC3\xBC\xC3\x9F"
                           "e \xE2\x82\xAC"}},
         1,
         "Gr\xFC\xDF"
         "e\x80"},
    };
    for (const Case& c : cases) {
        ScriptedSource source(&c.windows);
        // The "old" start value shows that out is emptied whenever no element is found.
        char out[200] = "old";
        // The name goes in as single bytes, and the check below expects it to reach each window as
        // UTF-8.
        EXPECT_EQ(getTagFromIEs("Feld\xE4", out), c.result);
        EXPECT_EQ(std::string(out), c.out);
        for (const std::string& asked : source.asked)
            EXPECT_EQ(asked, "Feld\xC3\xA4"); // the name reaches the page as Unicode
    }
}

TEST(GetTagFromIEs, LongNamesAndTextsAndAMissingCollection) {
    const std::vector<ElementLookup> one = {{Outcome::Found, std::string(150, 'x') + std::string(50, ' ')}};
    ScriptedSource source(&one);
    char out[200];
    // A 100-character name is refused with -101 before any window is asked. A 99-character name is
    // accepted.
    EXPECT_EQ(getTagFromIEs(std::string(100, 'n').c_str(), out), -101);
    EXPECT_TRUE(source.asked.empty());
    EXPECT_EQ(getTagFromIEs(std::string(99, 'n').c_str(), out), 1);
    // The 150 x's followed by blanks are cut to 99 characters.
    EXPECT_EQ(std::string(out), std::string(99, 'x'));

    const std::vector<ElementLookup> wide = {
        {Outcome::Found, std::string(97, 'y') + "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"}};
    ScriptedSource wideSource(&wide);
    EXPECT_EQ(getTagFromIEs("n", out), 1);
    EXPECT_EQ(std::string(out), std::string(97, 'y') + "?"); // two units each: only one fits in 99

    ScriptedSource failing(nullptr);
    // A source that makes no collection gives -1.
    EXPECT_EQ(getTagFromIEs("n", out), -1);
}

TEST(GetTagFromIEs, WithoutABrowserTheResultIsZero) {
    testsupport::TempDir registry;
    testsupport::ScopedEnv env("TARVELMOOR_REGISTRY", registry.path());
    char out[200] = "old";
    // With no debugging port set, the result is 0, as if no browser were there, and out is
    // emptied.
    EXPECT_EQ(getTagFromIEs("x", out), 0); // no port set
    EXPECT_STREQ(out, "");
    // Port 1 on the loopback address: nobody listens there.
    ASSERT_TRUE(platform::SettingsStore::instance().setNumber(
        platform::Hive::User, "SOFTWARE\\Tarvelmoor\\Shared\\Settings", "BrowserDebugPort", 1));
    EXPECT_EQ(getTagFromIEs("x", out), 0);
}

/// Headless Chromium serving a local page, with its debugging port on 127.0.0.1.
class HeadlessChromium {
public:
    // If the binary is not executable, m_pid stays -1 and available() is false, so the test skips.
    explicit HeadlessChromium(const std::string& pageUrl) {
        const std::string binary = "/usr/bin/chromium";
        if (access(binary.c_str(), X_OK) != 0)
            return;
        const std::string profile = "--user-data-dir=" + m_profile.path();
        // Port 0 lets the browser pick a free port. It writes the chosen port into the profile,
        // and the loop below reads it from there.
        std::vector<std::string> arguments = {binary,
                                              "--headless",
                                              "--no-sandbox",
                                              "--disable-gpu",
                                              "--no-first-run",
                                              "--disable-background-networking",
                                              "--disable-component-update",
                                              "--disable-sync",
                                              "--remote-debugging-address=127.0.0.1",
                                              "--remote-debugging-port=0",
                                              profile,
                                              pageUrl};
        m_pid = fork();
        // In the child, argv points into the child's copy of arguments and ends with the null that
        // execv needs. Output is silenced. If exec fails, _exit(127) leaves at once without
        // running the parent's destructors or the test framework in the child.
        if (m_pid == 0) {
            std::vector<char*> argv;
            for (std::string& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            freopen("/dev/null", "w", stderr);
            freopen("/dev/null", "w", stdout);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        // The browser writes the port it took into the profile.
        for (int i = 0; i < 300 && m_port == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::ifstream file(m_profile.path() + "/DevToolsActivePort");
            file >> m_port;
        }
    }
    ~HeadlessChromium() {
        if (m_pid > 0) {
            // The child is terminated and reaped before the profile TempDir member is destroyed,
            // so the browser has exited before its profile is removed.
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // This only says the fork succeeded. The port may still be 0, which the test checks
    // separately.
    bool available() const { return m_pid > 0; }
    int port() const { return m_port; }

private:
    testsupport::TempDir m_profile;
    pid_t m_pid = -1;
    int m_port = 0;
};

TEST(GetTagFromIEs, ReadsAnElementOfAPageInHeadlessChromium) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "page.html",
                           "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>t</title></head><body>"
                           "<div id=\"Kennung\">AB 12 \xC3\x84</div><input name=\"feld\" value=\"v\">"
                           "<p id=\"twice\">one</p><p id=\"twice\">two</p><p id=\"Ende\"></p></body></html>");
    HeadlessChromium browser("file://" + dir.path() + "/page.html");
    if (!browser.available())
        GTEST_SKIP() << "chromium is not installed (/usr/bin/chromium); tools/install-deps.sh installs it";
    ASSERT_NE(browser.port(), 0) << "chromium did not open its debugging port";

    testsupport::TempDir registry;
    testsupport::ScopedEnv env("TARVELMOOR_REGISTRY", registry.path());
    ASSERT_TRUE(
        platform::SettingsStore::instance().setNumber(platform::Hive::User, "SOFTWARE\\Tarvelmoor\\Shared\\Settings",
                                                      "BrowserDebugPort", static_cast<uint32_t>(browser.port())));
    char out[200] = "";
    // The parser builds the page in order and may pause anywhere, an element's text too: once the last
    // element is there, every element before it is whole.
    int loaded = 0;
    // The loop polls the last element for up to 100 tries, 100 ms apart.
    for (int i = 0; i < 100 && loaded != 1; ++i) {
        loaded = getTagFromIEs("Ende", out);
        if (loaded != 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(loaded, 1) << "the page did not load";
    EXPECT_EQ(getTagFromIEs("Kennung", out), 1);
    // The blanks are removed and the UTF-8 letter comes back as one byte.
    EXPECT_STREQ(out, "AB12\xC4");
    EXPECT_EQ(getTagFromIEs("twice", out), 1);
    // When two elements share an id, the first one's text is returned.
    EXPECT_STREQ(out, "one");
    // On a real page, an element that is not there gives -5 and an empty out.
    EXPECT_EQ(getTagFromIEs("nichtda", out), -5);
    EXPECT_STREQ(out, "");
}

} // namespace
} // namespace veskadel
