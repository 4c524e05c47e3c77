// Running the quillon binary in a child process.
#include "QuillonRun.h"

#include "tests/support/TestEnvironment.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillontest {

// The launcher's words come before the binary, so a program such as setpriv runs quillon with the
// given arguments.
QuillonResult RunQuillon(const std::vector<std::string>& args, const std::string& workDirectory,
                         const QuillonStreams& streams, const std::vector<std::string>& launcher) {
    QuillonResult result;
    int pipeFds[2];
    // When no pipe can be made the result stays at its defaults, with exitCode -1.
    if (pipe(pipeFds) != 0)
        return result;
    std::vector<std::string> words = launcher;
    words.push_back(QUILLON_BINARY);
    words.insert(words.end(), args.begin(), args.end());
    // argv points into words, which must stay alive until execvp.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        setsid(); // no controlling terminal: questions end without an answer
        int input = open(streams.inputFile.c_str(), O_RDONLY);
        // Standard output goes to the pipe or to the named file, created or truncated.
        int output = streams.outputFile.empty() ? pipeFds[1]
                                                : open(streams.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (input < 0 || output < 0)
            _exit(127);
        dup2(input, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        // Standard error always goes to the pipe, so boxes collects both streams when no output
        // file is given.
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        if (chdir(workDirectory.c_str()) != 0)
            _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // The parent closes its write end; otherwise read would never see end of file.
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t count;
    while ((count = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.boxes.append(buffer, static_cast<size_t>(count));
    close(pipeFds[0]);
    int status = 0;
    // If fork failed or the child was killed by a signal, exitCode stays -1.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    // The STDERR.OUT the run left in the working directory, or empty when there is none.
    result.stderrOut = testsupport::ReadFile(workDirectory + "/STDERR.OUT").value_or("");
    return result;
}

} // namespace quillontest
