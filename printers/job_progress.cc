#include "printers/job_progress.h"

#include "text/visible_controls.h"

namespace vellumix {

std::string job_name(long long job_id, const std::string& printer) {
  return "job " + std::to_string(job_id) + " on printer \"" + printer + "\"";
}

void ProgressLine::show(const std::string& text) {
  if (!terminal_) return;
  // The text names the printer, and the printer's own words: neither may
  // command the terminal.
  std::string line = "\rvellumix: " + with_visible_controls(text);
  std::string_view clear = terminal_->clear_rest();
  if (!clear.empty()) {
    line += clear;
  } else if (line.size() < shown_) {
    line += std::string(shown_ - line.size(), ' ');
  }
  shown_ = line.size();
  terminal_->write(line);
}

void ProgressLine::end() {
  if (shown_ == 0) return;
  terminal_->write(terminal_->line_end());
  shown_ = 0;
}

}  // namespace vellumix
