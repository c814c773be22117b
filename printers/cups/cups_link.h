#pragma once

// The way to a CUPS printer: its record, the connection to it and what it
// said it supports, with the requests the destination and its jobs make
// over them.

#include <string>
#include <vector>

#include "printers/cups/ipp.h"

namespace vellumix {

// The connection to the printer, or for a queue the thread's own one to
// the CUPS server (libcups's default: a connection of our own to the
// server confuses its look-ups when the server's name differs from the one
// in the queue's address). `reached` says whether the connect worked.
struct Connection {
  Http owned;
  std::string resource;
  bool reached = false;
  http_t* http() const { return owned.get(); }
};

// Connects to the printer `dest` names: a queue through its CUPS server,
// an address (a record with no queue) to the printer itself, which may
// then leave a request or the document unanswered for 60 s at most.
Connection connect(cups_dest_t* dest);

// True when the last request over the connection to a printer failed
// because the printer had not answered for 60 s.
bool timed_out(const Connection& connection);
// Why the last request failed: "the printer has not answered for 60 s"
// where it timed out, else what libcups said (last_error).
std::string failure_of(const Connection& connection);

// A connection of its own to the CUPS server libcups is set up for; null
// when the server does not answer.
Http connect_to_server();

// What a destination and its jobs share: the printer, the connection to
// it and what it said it supports.
struct Link {
  Dest owned_dest;
  Connection connection;
  Info owned_info;
  cups_dest_t* dest() const { return owned_dest.get(); }
  cups_dinfo_t* info() const { return owned_info.get(); }
  http_t* http() const { return connection.http(); }
};

// An IPP request about the printer, or about its job `job_id` when that is
// above 0, asking for the attributes `wanted`; the answer, or null when
// there was none or it was an error.
Ipp ask(Connection& connection, cups_dest_t* dest, ipp_op_t operation, int job_id,
        const std::vector<const char*>& wanted);

// The printer's jobs (Get-Jobs: `which` is "completed" for those that
// ended, "all" for every one it keeps), each with the attributes `wanted`;
// null when there was no answer or it was an error.
Ipp ask_jobs(Connection& connection, cups_dest_t* dest, const char* which,
             const std::vector<const char*>& wanted);

// Cancels the job over a connection of its own: the run's connection may
// be in the middle of sending the document, or broken. Whether it worked
// is not known; a job that goes on is seen when it is followed.
void cancel(cups_dest_t* dest, int job_id);

}  // namespace vellumix
