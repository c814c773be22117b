#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "listing/changes.h"

namespace vellumix {

// What changed in each file since a revision, for the marks in the drawn
// pages' left margin: found by the run, asked for once a file.
class ChangeFacts {
 public:
  virtual ~ChangeFacts() = default;
  // The hunks of the file named as given, in order; nullptr when its
  // changes cannot be known (it is drawn without marks).
  virtual const std::vector<Hunk>* changes(std::string_view name) = 0;
  // What the footer says of them: "changes since 4f3a2c1".
  virtual std::string label() = 0;
};

}  // namespace vellumix
