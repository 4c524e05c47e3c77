// Running the quillon binary in a child process.
#include "QuillonRun.h"

#include "tests/support/TestEnvironment.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillontest {

QuillonResult RunQuillon(const std::vector<std::string>& args, const std::string& workDirectory) {
    QuillonResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return result;
    std::vector<std::string> words{QUILLON_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        setsid(); // no controlling terminal: questions end without an answer
        int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        if (chdir(workDirectory.c_str()) != 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t count;
    while ((count = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.boxes.append(buffer, static_cast<size_t>(count));
    close(pipeFds[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.stderrOut = testsupport::ReadFile(workDirectory + "/STDERR.OUT").value_or("");
    return result;
}

} // namespace quillontest
