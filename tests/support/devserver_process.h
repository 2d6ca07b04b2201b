#pragma once

#include <csignal>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace corvane::devserver::test {

// The devserver binary as a child process; its standard output is captured through a pipe, its
// standard error appended to a file.
class DevserverProcess {
public:
    // Returns once the server has printed its listening line, or has exited without printing it.
    DevserverProcess(const std::vector<std::string>& arguments, const std::filesystem::path& stderrFile);
    ~DevserverProcess();
    DevserverProcess(const DevserverProcess&) = delete;
    DevserverProcess& operator=(const DevserverProcess&) = delete;

    bool listening() const { return _port != 0; }
    bool running() const { return _pid > 0; }
    int port() const { return _port; }
    pid_t pid() const { return _pid; }
    // Signals a listening server, waits for the process to end and returns its exit code, or 128
    // plus the number of the signal that ended it.
    int stop(int signalNumber = SIGTERM);
    // All of standard output once stopped.
    std::string output() const;

private:
    void readUntilListening();
    void readRest();

    pid_t _pid = -1;
    int _stdout = -1;
    int _port = 0;
    std::thread _reader;
    mutable std::mutex _mutex;
    std::string _output;
};

} // namespace corvane::devserver::test
