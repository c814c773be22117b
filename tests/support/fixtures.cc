#include "tests/support/fixtures.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vellumix::testing {

std::string fixture_text(const std::string& name) {
  // The directory as the tests' system opens it; under wine that is the
  // source tree through drive Z:.
  const std::string path = std::string(VELLUMIX_TEST_FIXTURES) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the fixture " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vellumix::testing
