#pragma once

// A test with a temporary directory of its own (see temp_dir.h).

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace vellumix::testing {

class TempDirTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_.path(name); }
  void write(const std::string& name, const std::string& bytes) const { dir_.file(name, bytes); }
  std::string read(const std::string& name) const { return dir_.read(name); }

 private:
  TempDir dir_;
};

}  // namespace vellumix::testing
