#include "printers/cups/ipp.h"

namespace vellumix {

std::string last_error() {
  const char* text = cupsLastErrorString();
  return text && *text ? text : "no answer from the printing system";
}

bool failed(ipp_status_t status) { return status > IPP_STATUS_OK_EVENTS_COMPLETE; }

std::string attribute_text(ipp_attribute_t* attribute) {
  if (!attribute) return "";
  char text[2048];
  ippAttributeString(attribute, text, sizeof text);
  std::string shown;
  for (const char* c = text; *c; ++c) shown += *c == ',' ? std::string(", ") : std::string(1, *c);
  return shown;
}

std::vector<std::string> strings_of(ipp_attribute_t* attribute) {
  std::vector<std::string> values;
  for (int i = 0; attribute && i < ippGetCount(attribute); ++i) {
    const char* text = ippGetString(attribute, i, nullptr);
    if (text) values.emplace_back(text);
  }
  return values;
}

std::string string_of(ipp_t* ipp, const char* name) {
  ipp_attribute_t* attribute = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
  const char* text = attribute ? ippGetString(attribute, 0, nullptr) : nullptr;
  return text ? text : "";
}

std::string state_line(ipp_t* printer) {
  std::string message = string_of(printer, "printer-state-message");
  std::string reasons = attribute_text(ippFindAttribute(printer, "printer-state-reasons",
                                                        IPP_TAG_KEYWORD));
  std::string line = message;
  if (!reasons.empty() && reasons != "none") {
    line += (line.empty() ? "(" : " (") + reasons + ")";
  }
  return line.empty() ? "no reason given" : line;
}

}  // namespace vellumix
