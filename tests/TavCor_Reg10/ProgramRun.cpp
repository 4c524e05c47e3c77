// Spawning a test program with an explicit argument vector and reading its output through a pipe.
#include "tests/TavCor_Reg10/ProgramRun.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The child is given this environment, so variables set through ScopedEnv reach the spawned
// program.
extern char** environ;

namespace reg10test {

// argv points into the strings of words, so words must stay alive until posix_spawn has copied the
// arguments.
std::map<std::string, std::string> RunForValues(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the pipe's write end and the read end is closed.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t child = 0;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    char chunk[4096];
    ssize_t got;
    // The parent has closed its write end, so read reaches end of file once the child closes
    // standard output or exits. Nothing is read when the spawn failed.
    while (spawned == 0 && (got = ::read(pipeEnds[0], chunk, sizeof(chunk))) > 0)
        output.append(chunk, static_cast<size_t>(got));
    ::close(pipeEnds[0]);
    // A failed spawn ends the run with an empty map after the pipe is closed, so no descriptor is
    // leaked.
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return {};
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit status is checked only as a test expectation: the values read are returned even
    // when the child failed.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << program << " ended with status " << status;

    std::map<std::string, std::string> values;
    size_t start = 0;
    // Splits at newlines, and a last line without one still counts. Lines without "=" are skipped,
    // and a later line with the same key overwrites the earlier one.
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        std::string line = output.substr(start, end - start);
        size_t equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    return values;
}

} // namespace reg10test
