#include "render/writer/deflate_worker.h"

#include <utility>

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
  input_ = DeflateBatch();
  output_ = DeflateBatch();
}

void DeflateWorker::start(DeflateBatch& texts) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !working_; });
    std::swap(input_, texts);
    texts.clear();
    error_ = nullptr;
    working_ = true;
  }
  if (!thread_.joinable()) thread_ = std::thread(&DeflateWorker::run, this);
  changed_.notify_all();
}

const DeflateBatch& DeflateWorker::wait() {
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
      output_.clear();
      for (std::size_t i = 0; i < input_.size(); ++i) {
        deflater.compress_after(input_[i], output_.text);
        output_.ends.push_back(output_.text.size());
      }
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
