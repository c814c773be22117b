#include "printers/cups/cups_link.h"

#include <sys/socket.h>

#include <cerrno>

namespace vellumix {

namespace {

constexpr int connect_timeout_ms = 30000;
// How long a printer may leave a request or the document unanswered.
constexpr double answer_timeout_s = 60;

// A destination made from an address has no queue: its connection goes to
// the printer itself.
bool is_queue(cups_dest_t* dest) {
  return cupsGetOption("printer-uri-supported", dest->num_options, dest->options) != nullptr;
}

std::string printer_uri(cups_dest_t* dest) {
  const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
  if (!uri) uri = cupsGetOption("device-uri", dest->num_options, dest->options);
  return uri ? uri : "";
}

// A request to the printer, about one of its jobs when job_id > 0.
ipp_t* new_request(ipp_op_t operation, cups_dest_t* dest, int job_id) {
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               printer_uri(dest).c_str());
  if (job_id > 0) ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job_id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

}  // namespace

Connection connect(cups_dest_t* dest) {
  char resource[1024] = "";
  unsigned flags = is_queue(dest) ? CUPS_DEST_FLAGS_NONE : CUPS_DEST_FLAGS_DEVICE;
  Http http(cupsConnectDest(dest, flags, connect_timeout_ms, nullptr, resource, sizeof resource,
                            nullptr, nullptr));
  Connection connection;
  connection.resource = resource;
  connection.reached = http != nullptr;
  if (!is_queue(dest)) {
    // With no callback to ask, a wait that long fails with ETIMEDOUT.
    if (http) httpSetTimeout(http.get(), answer_timeout_s, nullptr, nullptr);
    connection.owned = std::move(http);
  }
  return connection;
}

bool timed_out(const Connection& connection) {
  return connection.http() != nullptr && httpError(connection.http()) == ETIMEDOUT;
}

std::string failure_of(const Connection& connection) {
  return timed_out(connection) ? "the printer has not answered for 60 s" : last_error();
}

Http connect_to_server() {
  return Http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                           connect_timeout_ms, nullptr));
}

Ipp ask(Connection& connection, cups_dest_t* dest, ipp_op_t operation, int job_id,
        const std::vector<const char*>& wanted) {
  ipp_t* request = new_request(operation, dest, job_id);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                int(wanted.size()), nullptr, wanted.data());
  Ipp response(cupsDoRequest(connection.http(), request, connection.resource.c_str()));
  if (!response || failed(ippGetStatusCode(response.get()))) return nullptr;
  return response;
}

Ipp ask_jobs(Connection& connection, cups_dest_t* dest, const char* which,
             const std::vector<const char*>& wanted) {
  ipp_t* request = new_request(IPP_OP_GET_JOBS, dest, 0);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, which);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                int(wanted.size()), nullptr, wanted.data());
  Ipp response(cupsDoRequest(connection.http(), request, connection.resource.c_str()));
  if (!response || failed(ippGetStatusCode(response.get()))) return nullptr;
  return response;
}

void cancel(cups_dest_t* dest, int job_id) {
  Http http;
  std::string resource = "/jobs/";
  if (is_queue(dest)) {
    http = connect_to_server();
  } else {
    Connection connection = connect(dest);
    http = std::move(connection.owned);
    resource = connection.resource;
  }
  if (!http) return;
  ipp_t* request = new_request(IPP_OP_CANCEL_JOB, dest, job_id);
  ippDelete(cupsDoRequest(http.get(), request, resource.c_str()));
}

}  // namespace vellumix
