#include "os/program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace vellumix {

namespace {

// Both ends closed on exec, so no other child holds them open.
bool make_pipe(int ends[2]) { return pipe2(ends, O_CLOEXEC) == 0; }

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

ProgramEnd run_system_program(const std::vector<std::string>& args, LineSink& out) {
  ProgramEnd end;
  if (args.empty()) return end;
  int out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
  if (!make_pipe(out_pipe) || !make_pipe(err_pipe)) {
    end.message = std::strerror(errno);
    close_fd(out_pipe[0]);
    close_fd(out_pipe[1]);
    return end;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close_fd(out_pipe[1]);
  close_fd(err_pipe[1]);
  if (failed != 0) {
    close_fd(out_pipe[0]);
    close_fd(err_pipe[0]);
    end.message = std::strerror(failed);
    return end;
  }
  end.started = true;

  // Both pipes read as they fill, so a child that writes much to either
  // never waits on the other.
  std::string line, error;
  bool error_line_done = false;
  char buffer[65536];
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  int open_fds = 2;
  while (open_fds > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (pollfd& p : fds) {
      if (p.fd < 0 || (p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t got = read(p.fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        close(p.fd);
        p.fd = -1;
        --open_fds;
        continue;
      }
      if (&p == &fds[0]) {
        const char* from = buffer;
        const char* const stop = buffer + got;
        while (from < stop) {
          const char* newline = static_cast<const char*>(std::memchr(from, '\n', std::size_t(stop - from)));
          if (!newline) {
            line.append(from, std::size_t(stop - from));
            break;
          }
          if (line.empty()) {
            out.line(std::string_view(from, std::size_t(newline - from)));
          } else {
            line.append(from, std::size_t(newline - from));
            out.line(line);
            line.clear();
          }
          from = newline + 1;
        }
      } else if (!error_line_done) {
        for (ssize_t k = 0; k < got && !error_line_done; ++k) {
          if (buffer[k] == '\n' || error.size() >= 300) error_line_done = true;
          else error += buffer[k];
        }
      }
    }
  }
  if (!line.empty()) out.line(line);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  end.message = error;
  return end;
}

}  // namespace vellumix
