#pragma once

// libcups's records in owners that free them, and the readings of IPP
// answers that the CUPS printers share.

#include <cups/cups.h>

#include <memory>
#include <string>
#include <vector>

namespace vellumix {

struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoFree {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
struct IppFree {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;
using Info = std::unique_ptr<cups_dinfo_t, InfoFree>;
using Http = std::unique_ptr<http_t, HttpClose>;
using Ipp = std::unique_ptr<ipp_t, IppFree>;

// What libcups said of the last call that failed on this thread; "no
// answer from the printing system" when it said nothing.
std::string last_error();

// True for an IPP status that is an error.
bool failed(ipp_status_t status);

// An attribute's values as one line, "a, b, c" (libcups's own text of
// them, with a space after each comma); "" for a missing attribute.
std::string attribute_text(ipp_attribute_t* attribute);

// An attribute's string values, one by one; none for a missing attribute.
std::vector<std::string> strings_of(ipp_attribute_t* attribute);

// The first value of the attribute `name` as text; "" when there is none.
std::string string_of(ipp_t* ipp, const char* name);

// A printer's state as a line, from its printer-state-message and
// printer-state-reasons: "Paused (paused)"; "no reason given" when both
// say nothing.
std::string state_line(ipp_t* printer);

}  // namespace vellumix
