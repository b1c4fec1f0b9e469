// A virtual X server of its own for one test program: Xvfb on a free display (it picks the
// number and writes it down the pipe), stopped again by its process id.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

class PrivateXServer {
public:
    // Starts Xvfb with one screen of `screen` ("2048x1536x24"); Display() stays empty when it
    // cannot be started or does not answer within `deadlineMs`.
    PrivateXServer(const std::string& screen, int deadlineMs)
    {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        // Made before the fork: the child only calls what is safe there.
        const std::string fd = std::to_string(fds[1]);
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            // -noreset: the server otherwise starts over when its last client leaves, and
            // refuses the next test's connection meanwhile.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                   "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (m_pid > 0) {
            m_display = ReadDisplay(fds[0], deadlineMs);
        }
        close(fds[0]);
    }
    ~PrivateXServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N", or empty when the server did not come up.
    const std::string& Display() const { return m_display; }

private:
    // The display number Xvfb writes, ended by a new line, once it takes connections.
    static std::string ReadDisplay(int fd, int deadlineMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
        std::string number;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count();
            pollfd p{fd, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
                return "";
            }
            char c = 0;
            if (read(fd, &c, 1) != 1) {
                return "";
            }
            if (c == '\n') {
                return number.empty() ? "" : ":" + number;
            }
            number += c;
        }
    }

    pid_t m_pid = -1;
    std::string m_display;
};
