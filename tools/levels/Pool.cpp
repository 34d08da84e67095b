/*
 * Spreads numbered work over forked children and gathers the text each one writes into its own
 * pipe. The parent starts children up to the limit, polls their pipes so a long answer can't fill
 * one and stall its writer, then reaps those that have ended. Results go into slots by index, so
 * the order in which children finish doesn't matter.
 */
#include "Pool.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>

namespace levels {

std::vector<std::string> runPool(int count, int jobs, const std::function<std::string(int)>& work,
                                 const std::function<void(int, const std::string&)>& onDone) {
    std::vector<std::string> results(std::size_t(count > 0 ? count : 0));
    if (jobs < 1) jobs = 1;
    struct Job {
        int index;
        int fd;
        bool open;
        std::string text;
    };
    std::map<pid_t, Job> running;
    int next = 0;
    auto drain = [](Job& job, bool block) {
        char buf[8192];
        while (job.open) {
            if (!block) {
                pollfd p{job.fd, POLLIN, 0};
                // A closed pipe also counts as ready here, so the read below returns 0 and ends
                // the job's stream.
                if (poll(&p, 1, 0) <= 0) return;
            }
            const ssize_t n = read(job.fd, buf, sizeof buf);
            if (n > 0) {
                job.text.append(buf, std::size_t(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                close(job.fd);
                job.open = false;
            }
        }
    };
    while (next < count || !running.empty()) {
        while (next < count && int(running.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0) break;
            // Text still buffered at the fork would be copied into the child and could be printed
            // twice.
            std::fflush(stdout);
            std::fflush(stderr);
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                const std::string text = work(next);
                std::size_t done = 0;
                while (done < text.size()) {
                    const ssize_t n = write(fds[1], text.data() + done, text.size() - done);
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) break;
                    done += std::size_t(n);
                }
                close(fds[1]);
                _exit(0);
            }
            // The parent must drop its write end before the next fork: while any process holds it
            // open, read() doesn't report the end of the text.
            close(fds[1]);
            if (pid < 0) {
                close(fds[0]);
                break;
            }
            running[pid] = Job{next, fds[0], true, ""};
            ++next;
        }
        if (running.empty()) break;
        std::vector<pollfd> waiting;
        for (auto& entry : running)
            if (entry.second.open) waiting.push_back({entry.second.fd, POLLIN, 0});
        if (!waiting.empty()) poll(waiting.data(), waiting.size(), 100);
        for (auto& entry : running) drain(entry.second, false);
        int status = 0;
        pid_t done;
        while ((done = waitpid(-1, &status, WNOHANG)) > 0) {
            auto it = running.find(done);
            if (it == running.end()) continue;
            // The child has exited but its last bytes may still be in the pipe, so read through to
            // the end before using the text.
            drain(it->second, true);
            const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            results[std::size_t(it->second.index)] = clean ? it->second.text : std::string();
            if (onDone) onDone(it->second.index, results[std::size_t(it->second.index)]);
            running.erase(it);
        }
    }
    return results;
}

}  // namespace levels
