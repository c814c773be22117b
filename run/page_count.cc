#include "run/page_count.h"

#include "listing/page_sink.h"
#include "listing/print_file.h"
#include "run/silent_console.h"

namespace vellumix {

namespace {

// Declines every page, so the listing only counts them; counts them as
// the drawn pages take them, a long line one line.
class PageCounter final : public PageSink {
 public:
  bool whole_lines() const override { return true; }
  bool wants_next_page() override {
    ++pages_;
    return false;
  }
  void begin_file(std::string_view, std::string_view, Encoding) override {}
  void begin_page(std::uint64_t) override {}
  char* row_room(std::size_t) override { return nullptr; }
  void end_row(char*, const RowFacts&) override {}
  void end_page() override {}
  void end_file() override {}
  void flush() override {}
  std::uint64_t pages() const { return pages_; }

 private:
  std::uint64_t pages_ = 0;
};


}  // namespace

std::uint64_t count_run_pages(const std::vector<std::string>& names, const Settings& settings,
                              Host& host) {
  // A name that is not there prints nothing, now and in the run.
  for (const std::string& name : names) {
    const FileFacts facts = host.file_facts(name);
    if (facts.modified && !facts.regular) return 0;
  }
  PageCounter counter;
  SilentConsole silent;
  ListingIo io{counter, silent, silent, host.files(), host.cell_widths()};
  const Stamps stamps;
  for (const std::string& name : names) print_file(name, name, settings, stamps, io);
  return counter.pages();
}

}  // namespace vellumix
