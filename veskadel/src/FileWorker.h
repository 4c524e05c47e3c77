// The copy and compare work of a backup: a console worker that prints its progress, and a window
// worker that shows a progress window instead.
#pragma once

#include <string>

namespace veskadel {

/// Copies the files (not the sub-directories) of a source directory into a target directory, and
/// compares a directory with its backup. Progress goes through the three report slots.
class FileWorker {
public:
    FileWorker(std::string source, std::string target) : m_source(std::move(source)), m_target(std::move(target)) {}
    virtual ~FileWorker() = default;

    /// "Files to copy %d !" on the standard output.
    virtual void reportFileCount(int count);
    /// "File at copy #%d !" on the standard output.
    virtual void reportFileProgress(int number);
    /// "Files copy ready!" on the standard output.
    virtual void reportCopyReady();
    /// Creates the target (an existing one is fine) and copies every file into it, overwriting; a file
    /// that cannot be copied is reported and the walk goes on. True when every file was copied.
    virtual bool Files_CopyFromTo();

    /// Treats the source as the application directory and the target as its backup: deletes from the
    /// backup every file whose size and last-write time equal the installed file's.
    void Files_compareAndDeleteIdentical();

protected:
    /// Creates the target unless it exists; reports and returns false when that fails.
    bool createTarget() const;

    std::string m_source;
    std::string m_target;
};

/// The owner window and title of a progress window.
class ProgressIndicator {
public:
    ProgressIndicator(void* owner, const char* title)
        : m_owner(owner), m_title(title ? title : "Storing system configuration") {}

protected:
    void* m_owner;
    std::string m_title;
};

/// A worker without console output whose copy shows a progress window; cancelling it fails the copy.
class FileWorkerAndGui : public FileWorker, public ProgressIndicator {
public:
    FileWorkerAndGui(std::string source, std::string target, void* owner, const char* title)
        : FileWorker(std::move(source), std::move(target)), ProgressIndicator(owner, title) {}

    void reportFileCount(int) override {}
    void reportFileProgress(int) override {}
    void reportCopyReady() override {}
    bool Files_CopyFromTo() override;
};

} // namespace veskadel
