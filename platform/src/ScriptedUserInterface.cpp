// The recording test double of the user interface.
#include "platform/ScriptedUserInterface.h"

namespace platform {

namespace {

// Each call is recorded twice: plainly in progress, for the order within progress windows, and
// with a "progress " prefix in events, for the order among all calls. Destruction records "close".
class ScriptedProgress : public ProgressWindow {
public:
    explicit ScriptedProgress(ScriptedUserInterface& ui) : m_ui(ui) {}
    ~ScriptedProgress() override { record("close"); }

    void startEndless() override { record("endless"); }
    void setTitle(std::string_view title) override { record("title " + std::string(title)); }
    void setHeading(std::string_view heading) override { record("heading " + std::string(heading)); }
    void setTotal(uint64_t total) override { record("total " + std::to_string(total)); }
    void add(uint64_t amount) override { record("add " + std::to_string(amount)); }
    // Reads the flag at each call, so a test can set cancelProgress while work is under way.
    bool cancelled() const override { return m_ui.cancelProgress; }

private:
    void record(const std::string& call) {
        m_ui.progress.push_back(call);
        m_ui.events.push_back("progress " + call);
    }

    ScriptedUserInterface& m_ui;
};

class ScriptedConsole : public ConsoleWindow {
public:
    // An invalid console records nothing; valid is false exactly when consoleFails was set at
    // opening.
    ScriptedConsole(ScriptedUserInterface& ui, bool valid) : m_ui(ui), m_valid(valid) {}

    bool valid() const override { return m_valid; }
    void write(std::string_view text) override {
        if (!m_valid)
            return;
        m_ui.consoleText.emplace_back(text);
        m_ui.events.push_back("console " + std::string(text));
    }

private:
    ScriptedUserInterface& m_ui;
    bool m_valid;
};

class ScriptedNotice : public Notice {
public:
    // noticesOpen rises on construction and falls on destruction, so a test can see how many
    // notices are still shown.
    explicit ScriptedNotice(ScriptedUserInterface& ui) : m_ui(ui) { ++m_ui.noticesOpen; }
    ~ScriptedNotice() override { --m_ui.noticesOpen; }

private:
    ScriptedUserInterface& m_ui;
};

} // namespace

std::string ScriptedUserInterface::consoleOutput() const {
    std::string all;
    for (const std::string& text : consoleText)
        all += text;
    return all;
}

// Scripted answers are used front first; when none are left the box returns Closed and
// unansweredBoxes counts it.
Answer ScriptedUserInterface::messageBox(const MessageBoxRequest& request) {
    boxes.push_back(request);
    Answer answer = Answer::Closed;
    if (answers.empty()) {
        ++unansweredBoxes;
    } else {
        answer = answers.front();
        answers.pop_front();
    }
    events.push_back("box " + request.caption + ": " + request.text + " -> " + AnswerName(answer));
    return answer;
}

// Recorded with an Error icon in boxes, but it uses no scripted answer and does not count as
// unanswered.
void ScriptedUserInterface::faultBox(const char* caption, const char* text) noexcept {
    MessageBoxRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = Icon::Error;
    boxes.push_back(request);
    events.push_back("fault box " + request.caption + ": " + request.text);
}

void ScriptedUserInterface::beep(Icon kind) {
    beeps.push_back(kind);
    events.push_back(std::string("beep ") + IconName(kind));
}

// The owner window is ignored. The returned window refers to this object, which must outlive it,
// since closing it is recorded here.
std::unique_ptr<ProgressWindow> ScriptedUserInterface::openProgress(void*, std::string_view title) {
    progress.push_back("open " + std::string(title));
    events.push_back("progress open " + std::string(title));
    return std::make_unique<ScriptedProgress>(*this);
}

// The title is recorded even when consoleFails is set; the event then carries " (failed)" and the
// console returned is invalid.
std::unique_ptr<ConsoleWindow> ScriptedUserInterface::openConsole(std::string_view title) {
    consoleTitles.emplace_back(title);
    events.push_back("console open " + std::string(title) + (consoleFails ? " (failed)" : ""));
    return std::make_unique<ScriptedConsole>(*this, !consoleFails);
}

std::unique_ptr<Notice> ScriptedUserInterface::showNotice(std::string_view text) {
    notices.emplace_back(text);
    events.push_back("notice " + std::string(text));
    return std::make_unique<ScriptedNotice>(*this);
}

// Scripted picks are used front first; an empty queue acts as a cancel, returns nullopt and is
// logged "(cancelled)".
std::optional<std::string> ScriptedUserInterface::pickFolder(void*, std::string_view title,
                                                             std::string_view initialDirectory, bool allowNewFolder) {
    folderRequests.push_back({std::string(title), std::string(initialDirectory), allowNewFolder});
    std::optional<std::string> pick;
    if (!folderPicks.empty()) {
        pick = folderPicks.front();
        folderPicks.pop_front();
    }
    events.push_back("folder " + std::string(title) + " -> " + (pick ? *pick : std::string("(cancelled)")));
    return pick;
}

// The event reuses the text just stored, so both lists read "enable 12" or "disable 12" for the
// same call.
void ScriptedUserInterface::enableControl(void*, int controlId, bool enable) {
    controlChanges.push_back((enable ? "enable " : "disable ") + std::to_string(controlId));
    events.push_back("control " + controlChanges.back());
}

} // namespace platform
