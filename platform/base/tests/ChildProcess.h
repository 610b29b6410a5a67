#pragma once
// A second process that holds what it opened until the test lets it go.

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

class ChildProcess {
public:
    // body runs in the child; its result comes back through Ok(). The child then waits for Release.
    explicit ChildProcess(const std::function<bool()>& body) {
        if (::pipe(m_ready) != 0 || ::pipe(m_go) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            char r = body() ? 'Y' : 'N';
            char c = 0;
            if (::write(m_ready[1], &r, 1) == 1 && ::read(m_go[0], &c, 1) >= 0) {
            }
            ::_exit(0);
        }
        // Our copies of the child's ends closed, a child that dies before answering reads as a failure
        // instead of leaving the test waiting for ever.
        CloseEnd(m_ready[1]);
        CloseEnd(m_go[0]);
        char r = 0;
        m_ok = m_pid > 0 && ::read(m_ready[0], &r, 1) == 1 && r == 'Y';
    }
    ~ChildProcess() { Release(); }
    bool Ok() const { return m_ok; }
    void Release() {
        if (m_pid <= 0) return;
        char c = 'x';
        if (::write(m_go[1], &c, 1) == 1) {
        }
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        for (int* fd : {&m_ready[0], &m_ready[1], &m_go[0], &m_go[1]})
            CloseEnd(*fd);
    }

private:
    static void CloseEnd(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    pid_t m_pid = -1;
    bool m_ok = false;
    int m_ready[2] = {-1, -1};
    int m_go[2] = {-1, -1};
};
