// Readable names for parameterised tests, made of what a case is about
// ("Level12", "Speed1_5", "first_move_of_the_run"), so CTest names are
// stable from run to run and can be picked with -R.
#pragma once
#include <cctype>
#include <sstream>
#include <string>

namespace qmtest {

// Anything but letters and digits becomes '_' (a test name allows no more).
inline std::string testName(std::string s) {
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return s;
}

// A number in a name: 0.93 -> "0_93", -24 -> "Minus24".
inline std::string nameNumber(double v) {
  std::ostringstream o;
  if (v < 0) o << "Minus";
  o << (v < 0 ? -v : v);
  return testName(o.str());
}

}  // namespace qmtest
