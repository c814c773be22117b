#include "listing/out_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/fakes.h"

namespace vellumix {
namespace {

// One call on the buffer. reserve asks for room `room` and commits the
// bytes of `text` in it; refuse makes the sink refuse every byte from then
// on, and throws says that the call must fail with the sink's PrinterError.
struct Step {
  enum Kind { append, reserve, drain, flush, refuse } kind;
  std::string text;
  std::size_t room = 0;
  bool throws = false;
};

Step append(std::string text) { return {Step::append, std::move(text)}; }
Step reserve(std::size_t room, std::string text) { return {Step::reserve, std::move(text), room}; }
Step drain() { return {Step::drain, ""}; }
Step flush() { return {Step::flush, ""}; }
Step refuse() { return {Step::refuse, ""}; }
Step failing(Step step) {
  step.throws = true;
  return step;
}

void apply(const Step& step, OutBuffer& out, testing::StringSink& sink) {
  switch (step.kind) {
    case Step::append:
      out.append(step.text);
      break;
    case Step::reserve: {
      char* at = out.reserve(step.room);
      std::memcpy(at, step.text.data(), step.text.size());
      out.commit(at + step.text.size());
      break;
    }
    case Step::drain:
      out.drain();
      break;
    case Step::flush:
      out.flush();
      break;
    case Step::refuse:
      sink.fail_after = long(sink.bytes.size());
      break;
  }
}

TEST(OutBuffer, HandsTheSinkFewLargeWrites) {
  const std::string twenty(20, 'z');
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string bytes;                   // what reached the sink
    std::vector<std::size_t> writes;     // the size of each write
    std::vector<std::size_t> flushed_at;
  } cases[] = {
      {"nothing collected, nothing written", {drain(), flush()}, "", {}, {0}},
      {"bytes wait for the drain", {append("abc"), append("de")}, "", {}, {}},
      {"a drain writes them at once", {append("abc"), append("de"), drain(), drain()},
       "abcde", {5}, {}},
      {"an exactly full buffer waits", {append("abcd"), append("efgh")}, "", {}, {}},
      {"one byte more writes it first", {append("abcd"), append("efgh"), append("i"), drain()},
       "abcdefghi", {8, 1}, {}},
      {"a block larger than the buffer grows it",
       {append("ab"), append(twenty), append("c"), drain()}, "ab" + twenty + "c", {2, 20, 1}, {}},
      {"reserved room takes what is committed",
       {reserve(6, "he"), reserve(2, "ll"), reserve(1, "o"), drain()}, "hello", {5}, {}},
      {"room the buffer lacks drains it first", {append("abcdef"), reserve(3, "g"), drain()},
       "abcdefg", {6, 1}, {}},
      {"a flush writes and then flushes", {append("ab"), flush(), append("c"), flush()}, "abc",
       {2, 1}, {2, 3}},
      // A refused write reaches the caller, and its bytes are not sent again.
      {"refused on drain", {append("abc"), refuse(), failing(drain()), drain()}, "", {}, {}},
      {"refused on flush", {append("abc"), refuse(), failing(flush()), flush()}, "", {}, {0}},
      {"refused on append", {append("abcde"), refuse(), failing(append("fghi"))}, "", {}, {}},
      {"refused on reserve", {append("abcde"), refuse(), failing(reserve(4, "f"))}, "", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::StringSink sink;
    OutBuffer out(sink, 8);
    for (const Step& step : c.steps) {
      if (step.throws) {
        EXPECT_THROW(apply(step, out, sink), PrinterError);
      } else {
        apply(step, out, sink);
      }
    }
    EXPECT_EQ(sink.bytes, c.bytes);
    EXPECT_EQ(sink.writes, c.writes);
    EXPECT_EQ(sink.flushed_at, c.flushed_at);
  }
}

// Room for a block larger than the buffer stays: later blocks of that size
// are collected without another write in between.
TEST(OutBuffer, GrownBufferKeepsItsSize) {
  testing::StringSink sink;
  OutBuffer out(sink, 8);
  const std::string ten(10, 'x');
  out.append(ten);
  out.drain();
  out.append("12345");
  out.append("67890");
  out.drain();
  EXPECT_EQ(sink.bytes, ten + "1234567890");
  EXPECT_EQ(sink.writes, (std::vector<std::size_t>{10, 10}));
}

}  // namespace
}  // namespace vellumix
