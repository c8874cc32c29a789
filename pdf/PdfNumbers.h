// Numbers as PDF content writes them: short, without exponents, a few decimals at most.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace quavel::pdf {

inline void AppendInteger(std::string& out, int64_t v) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  out.append(buffer, end);
}

// Up to three decimals, trailing zeros left out.
inline void AppendNumber(std::string& out, double v) {
  if (!std::isfinite(v)) v = 0.0;
  const double whole = std::nearbyint(v);
  if (v == whole && std::abs(v) < 1e15) {
    AppendInteger(out, static_cast<int64_t>(whole));
    return;
  }
  char buffer[40];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3).ptr;
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  if (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0') {  // "-0"
    out += '0';
    return;
  }
  out.append(buffer, end);
}

// A number and a space.
inline void Put(std::string& out, double v) {
  AppendNumber(out, v);
  out += ' ';
}

}  // namespace quavel::pdf
