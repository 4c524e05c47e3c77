// quillon as a desktop launcher starts it: a new session without a terminal, its standard streams on
// /dev/null, a display. A command's message box must then be a window (nobody reads the streams), and
// no arguments open the workstation window.
#include "tests/quillon_desktop/XWindows.h"
#include "tests/quillon_desktop/XvfbServer.h"
#include "tests/support/InstallationBuilder.h"
#include "tests/support/ProcessGroup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr const char* kCaption = "Tarvelmoor Quillon";
constexpr auto kShowLimit = 30s; // a start of Qt on two busy cores, with room to spare

struct Launch {
    const char* what;
    std::vector<std::string> arguments;
    bool mainWindow; ///< the workstation window (at least 640 x 400), else a message box (smaller)
};

bool Expected(const desktoptest::ShownWindow& window, const Launch& launch) {
    const bool large = window.width >= 640 && window.height >= 400;
    return window.title == kCaption && large == launch.mainWindow;
}

std::string Describe(const std::vector<desktoptest::ShownWindow>& windows) {
    std::string text;
    for (const desktoptest::ShownWindow& window : windows)
        text += "\"" + window.title + "\" " + std::to_string(window.width) + "x" + std::to_string(window.height) + "; ";
    return text.empty() ? "no window" : text;
}

} // namespace

TEST(DesktopLaunch, ShowsItsWindowsWithoutATerminal) {
    if (!testsupport::ProgramOnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    desktoptest::XvfbServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";

    testsupport::InstallationBuilder installation;
    installation.addHost("DATA1");
    const std::string work = installation.root() + "/work";
    std::filesystem::create_directories(work);
    std::ofstream(work + "/noping"); // the hosts are directories, not computers that answer
    testsupport::ScopedEnv display("DISPLAY", server.display());
    display.set("QT_QPA_PLATFORM", std::nullopt);
    display.set("WAYLAND_DISPLAY", std::nullopt);

    const Launch launches[] = {
        {"a command's error box", {"X", "-info"}, false},
        {"the workstation window", {}, true},
    };
    for (const Launch& launch : launches) {
        SCOPED_TRACE(launch.what);
        std::vector<std::string> command = {QUILLON_BINARY};
        command.insert(command.end(), launch.arguments.begin(), launch.arguments.end());
        std::filesystem::remove(work + "/STDERR.OUT");
        const pid_t quillon = testsupport::StartInOwnGroup(command, [&] { return chdir(work.c_str()) == 0; });
        ASSERT_GT(quillon, 0);
        std::vector<desktoptest::ShownWindow> windows;
        bool shown = false;
        const auto deadline = std::chrono::steady_clock::now() + kShowLimit;
        int status = -1;
        while (!shown && testsupport::StillRunning(quillon, &status) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(50ms);
            windows = desktoptest::ShownWindows(server.display());
            for (const desktoptest::ShownWindow& window : windows)
                shown = shown || Expected(window, launch);
        }
        const bool running = testsupport::StillRunning(quillon, &status);
        testsupport::StopGroup(quillon);
        EXPECT_TRUE(shown) << Describe(windows)
                           << (running ? "" : "; quillon ended, wait status " + std::to_string(status))
                           << "; STDERR.OUT: " << testsupport::ReadFile(work + "/STDERR.OUT").value_or("none");
        EXPECT_TRUE(running) << "a shown window waits for its user";
    }
}
