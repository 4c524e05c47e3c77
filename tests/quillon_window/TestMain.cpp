// Runs the registered test classes in one QApplication: all of them, or the one named by the first
// argument, so that each class can be its own test with its own time limit.
#include "TestMain.h"

#include "tests/support/ThreadsLeft.h"

#include <QApplication>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

std::vector<WindowTestClass>& WindowTestClasses() {
    static std::vector<WindowTestClass> classes;
    return classes;
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const char* only = argc > 1 && argv[1][0] != '-' ? argv[1] : nullptr;
    if (only) {
        // Qt Test would take the class name for a test function's.
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    int ran = 0;
    int failed = 0;
    for (const WindowTestClass& testClass : WindowTestClasses()) {
        if (only && testClass.name != only)
            continue;
        std::unique_ptr<QObject> tests(testClass.make());
        failed += QTest::qExec(tests.get(), argc, argv) != 0 ? 1 : 0;
        ++ran;
    }
    // Name look-ups left behind end before the process does and the leak checker stops every thread.
    testsupport::WaitForOwnThreads(0, std::chrono::seconds(5));
    if (ran == 0) {
        std::fprintf(stderr, "no test class named %s\n", only ? only : "(none registered)");
        return 1;
    }
    return failed == 0 ? 0 : 1;
}
