// The pending clipboard of the trees: the project of a Cut, a Copy or a drag.
#pragma once

#include <cstdint>
#include <string>

class CQuillonTreeCtrl;

struct ProjectClipboard {
    std::string name; ///< as shown, without padding
    std::string host;
    uint32_t data = 0;
    bool cutPending = false;
    bool copyPending = false;
    CQuillonTreeCtrl* source = nullptr;
    bool dragging = false;

    bool pending() const { return cutPending || copyPending; }
    void clear() { *this = ProjectClipboard(); }
};
