// Runs every registered test class in one QApplication.
#include "TestMain.h"

#include <QApplication>
#include <QTest>

#include <memory>

std::vector<std::function<QObject*()>>& WindowTestClasses() {
    static std::vector<std::function<QObject*()>> classes;
    return classes;
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    int failed = 0;
    for (const auto& make : WindowTestClasses()) {
        std::unique_ptr<QObject> tests(make());
        failed += QTest::qExec(tests.get(), argc, argv) != 0 ? 1 : 0;
    }
    return failed == 0 ? 0 : 1;
}
