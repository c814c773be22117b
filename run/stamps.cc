#include "run/stamps.h"

namespace vellumix {

namespace {

void append_two_digits(std::string& text, int value) {
  value = ((value % 100) + 100) % 100;
  text.push_back(char('0' + value / 10));
  text.push_back(char('0' + value % 10));
}

std::string join_three(int a, int b, int c, char separator) {
  std::string text;
  append_two_digits(text, a);
  text.push_back(separator);
  append_two_digits(text, b);
  text.push_back(separator);
  append_two_digits(text, c);
  return text;
}

}  // namespace

Stamps make_stamps(const LocalTime& now) {
  return Stamps{join_three(now.month, now.day, now.year, '/'),
                join_three(now.hour, now.minute, now.second, ':')};
}

std::string minute_text(const LocalTime& when) {
  std::string text = std::to_string(when.year);
  text.push_back('-');
  append_two_digits(text, when.month);
  text.push_back('-');
  append_two_digits(text, when.day);
  text.push_back(' ');
  append_two_digits(text, when.hour);
  text.push_back(':');
  append_two_digits(text, when.minute);
  return text;
}

}  // namespace vellumix
