#include "render/writer/deflate_worker.h"

namespace vellumix {

DeflateWorker::~DeflateWorker() { stop(); }

void DeflateWorker::stop() {
  if (!thread_.joinable()) return;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
  stopping_ = false;
  working_ = false;
  std::vector<std::string>().swap(input_);
  std::vector<std::string>().swap(output_);
}

void DeflateWorker::start(std::vector<std::string>& texts, std::size_t count) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !working_; });
    input_.swap(texts);
    if (texts.size() < input_.size()) texts.resize(input_.size());
    for (std::string& text : texts) text.clear();
    count_ = count;
    if (output_.size() < count) output_.resize(count);
    error_ = nullptr;
    working_ = true;
  }
  if (!thread_.joinable()) thread_ = std::thread(&DeflateWorker::run, this);
  changed_.notify_all();
}

const std::vector<std::string>& DeflateWorker::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return !working_; });
  if (error_) std::rethrow_exception(error_);
  return output_;
}

void DeflateWorker::run() {
  Deflater deflater;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return working_ || stopping_; });
    if (stopping_) return;
    // The texts are the worker's until it is done: compress them unlocked.
    lock.unlock();
    std::exception_ptr error;
    try {
      for (std::size_t i = 0; i < count_; ++i) deflater.compress(input_[i], output_[i]);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    error_ = error;
    working_ = false;
    changed_.notify_all();
  }
}

}  // namespace vellumix
