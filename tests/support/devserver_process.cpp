#include "support/devserver_process.h"

#include <cerrno>
#include <fcntl.h>
#include <regex>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace corvane::devserver::test {

DevserverProcess::DevserverProcess(const std::vector<std::string>& arguments,
                                   const std::filesystem::path& stderrFile) {
    int ends[2];
    // Close-on-exec, so a server started later does not hold this one's pipe open.
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    std::vector<char*> argv{const_cast<char*>(DEVSERVER_EXECUTABLE)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int error = posix_spawn(&_pid, DEVSERVER_EXECUTABLE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (error != 0) {
        close(ends[0]);
        _pid = -1;
        throw std::system_error(error, std::generic_category(), "posix_spawn");
    }
    _stdout = ends[0];
    readUntilListening();
    if (listening())
        _reader = std::thread([this] { readRest(); });
}

DevserverProcess::~DevserverProcess() {
    if (running())
        stop(SIGKILL);
}

void DevserverProcess::readUntilListening() {
    static const std::regex listeningLine(R"((^|\n)listening on 127\.0\.0\.1:(\d+)\n)");
    char buffer[4096];
    std::smatch match;
    while (!std::regex_search(_output, match, listeningLine)) {
        const ssize_t count = read(_stdout, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        _output.append(buffer, static_cast<std::size_t>(count));
    }
    _port = std::stoi(match[2]);
}

void DevserverProcess::readRest() {
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(_stdout, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        const std::lock_guard lock(_mutex);
        _output.append(buffer, static_cast<std::size_t>(count));
    }
}

int DevserverProcess::stop(int signalNumber) {
    if (!running())
        throw std::logic_error("the devserver has been stopped already");
    if (listening())
        kill(_pid, signalNumber);
    int status = 0;
    while (waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
    }
    _pid = -1;
    if (_reader.joinable())
        _reader.join();
    close(_stdout);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string DevserverProcess::output() const {
    const std::lock_guard lock(_mutex);
    return _output;
}

} // namespace corvane::devserver::test
