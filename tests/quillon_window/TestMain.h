// One program for every test class of the window: each file registers its class here.
#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <vector>

struct WindowTestClass {
    std::string name;
    std::function<QObject*()> make;
};

std::vector<WindowTestClass>& WindowTestClasses();

/// Registers a Qt Test class for the program's main.
#define WINDOW_TEST_CLASS(Class)                                                                                     \
    static const bool registered##Class =                                                                            \
        (WindowTestClasses().push_back({#Class, [] { return new Class; }}), true);
