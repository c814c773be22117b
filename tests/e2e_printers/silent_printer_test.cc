// A printer that takes the connection and never answers: the run ends
// after the bound of 60 s with the program's words for it, never the
// system's "Success", and never waits for ever.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "sandbox.h"

namespace {

// Listens on a loopback port of its own; takes every connection and reads
// whatever comes, answering nothing, until it is destroyed.
class SilentPrinter {
 public:
  SilentPrinter() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      for (;;) {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0 || stop_) {
          if (client >= 0) ::close(client);
          return;
        }
        clients_.push_back(client);
        readers_.emplace_back([client] {
          char buffer[4096];
          while (::read(client, buffer, sizeof buffer) > 0) {
          }
        });
      }
    });
  }
  ~SilentPrinter() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    if (thread_.joinable()) thread_.join();
    for (int client : clients_) ::shutdown(client, SHUT_RDWR);
    for (std::thread& reader : readers_) reader.join();
    for (int client : clients_) ::close(client);
  }
  int port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<int> clients_;
  std::vector<std::thread> readers_;
};

class SilentPrinterTest : public e2e::Sandbox {};

TEST_F(SilentPrinterTest, TheRunEndsAfterSixtySecondsWithoutAnAnswer) {
  SilentPrinter printer;
  ASSERT_NE(printer.port(), 0);
  write_file("hello.c", "int main(void) { return 0; }\n");
  const std::string uri = "ipp://127.0.0.1:" + std::to_string(printer.port()) + "/ipp/print";
  e2e::Command command = Sandbox::command({"--quiet", "--printer=" + uri, "hello.c"});
  command.timeout_seconds = 100;
  const e2e::Outcome outcome = e2e::run(command);
  EXPECT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_NE(outcome.err.find("vellumix: cannot open printer \"" + uri +
                             "\": the printer has not answered for 60 s"),
            std::string::npos)
      << outcome.err;
  EXPECT_EQ(outcome.err.find("Success"), std::string::npos) << outcome.err;
  EXPECT_GE(outcome.ended - outcome.started, 59);
  EXPECT_LE(outcome.ended - outcome.started, 90);
}

}  // namespace
