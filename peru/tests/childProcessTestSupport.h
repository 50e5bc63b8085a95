/*
 * Spawns the program with posix_spawn and connects one pipe to its standard input and another to
 * its standard output. Only the read end of the output pipe stays open here. The whole input is
 * written and its pipe closed inside the constructor, so the child sees end of input before any
 * line is read. readLine builds on a buffer kept between calls, and readAllLines is built on
 * readLine. wait and kill both work from the pid, where -1 marks a child that was never started or
 * is already reaped.
 */
#pragma once
// A program started beside a test: it gets the given standard input, its
// standard output is read line by line, each wait bounded, and it is killed
// when the object goes.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

// The process environment, passed unchanged to the child.
extern char** environ;

namespace peru::test {

class ChildProcess {
public:
    // arguments[0] is the program path, used as it is, since posix_spawn does no PATH search.
    // arguments is taken by value so that argv can point into these strings during the spawn.
    explicit ChildProcess(std::vector<std::string> arguments, const std::string& input = std::string()) {
        int outputEnds[2];
        int inputEnds[2];
        // O_CLOEXEC keeps the parent's pipe ends out of the child; the dup2 actions give the child
        // its stdin and stdout without the flag.
        if (pipe2(outputEnds, O_CLOEXEC) != 0 || pipe2(inputEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outputEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, inputEnds[0], STDIN_FILENO);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int error = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes the child's ends so that reading the output sees end of file once the
        // child exits or closes stdout.
        close(outputEnds[1]);
        close(inputEnds[0]);
        m_output = outputEnds[0];
        // Input goes only to a started child. Closing the write end right after that signals end
        // of input.
        if (error == 0) writeAll(inputEnds[1], input);
        close(inputEnds[1]);
        if (error != 0) {
            m_pid = -1;
            throw std::runtime_error("cannot start " + arguments[0]);
        }
    }

    ~ChildProcess() {
        // kill reaps the child before the output descriptor is closed.
        kill();
        close(m_output);
    }

    // A copy would kill and reap the same pid and close the same descriptor a second time.
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of output without its line end; throws when none comes
    // within the time or the output ends.
    std::string readLine(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        // One deadline covers every read for this line, so several partial chunks cannot stretch
        // the wait beyond limit.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            // Lines already buffered by an earlier read are returned before polling again; one
            // chunk may hold several lines plus part of the next.
            const size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd entry{m_output, POLLIN, 0};
            // poll gives 0 on timeout and -1 on error, and both end the wait. After the child
            // exits, POLLHUP still counts, so the read below runs and reports the end.
            if (left.count() <= 0 || poll(&entry, 1, int(left.count())) <= 0)
                throw std::runtime_error("no output from the child");
            char chunk[4096];
            const ssize_t count = read(m_output, chunk, sizeof chunk);
            // 0 means every write end is closed. Text after the last newline is dropped.
            if (count <= 0) throw std::runtime_error("the child's output ended");
            m_buffer.append(chunk, size_t(count));
        }
    }

    // Every line until the output ends.
    std::vector<std::string> readAllLines() {
        std::vector<std::string> lines;
        try {
            // Ends at the first throw, so a timeout ends the list just as end of output does,
            // after up to 20 s of silence.
            for (;;) lines.push_back(readLine());
        } catch (const std::runtime_error&) {
        }
        return lines;
    }

    // Waits for the end; the exit code, or -1 after a signal or 20 s.
    int wait() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Checks every 5 ms with WNOHANG instead of blocking, so a hung child costs at most 20 s.
        // m_pid then stays set, so the destructor still kills it.
        while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(5000);
        }
        return -1;
    }

    void kill() {
        // Nothing to do once the child is reaped or was never started, so an explicit kill and the
        // destructor may both run.
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        // The blocking waitpid reaps the killed child so that no zombie remains.
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    // Resumes after partial writes and stops at the first failed or empty one, leaving the rest
    // unsent.
    static void writeAll(int fd, const std::string& text) {
        size_t written = 0;
        while (written < text.size()) {
            const ssize_t count = write(fd, text.data() + written, text.size() - written);
            if (count <= 0) return;
            written += size_t(count);
        }
    }

    pid_t m_pid = -1;
    int m_output = -1;
    // Bytes read but not yet returned as lines, kept across readLine calls.
    std::string m_buffer;
};

} // namespace peru::test
