// A small Lua-style pattern matcher: classes (%a %d %s %w %p %l %u %x %c %g and their
// complements), sets [...], anchors ^ and $, quantifiers * + - ?, "." and % escapes.
// Parentheses are accepted and ignored: no captures are reported.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace lo {

// A match over [start, end) of the subject, 0-based.
struct PatternMatch {
  size_t start;
  size_t end;
};

// The first match at or after `from`. Malformed or too complex patterns raise a ScriptError.
std::optional<PatternMatch> findPattern(std::string_view subject, std::string_view pattern,
                                        size_t from = 0);
// True when the pattern holds no special characters, so a plain search gives the same result.
bool isPlainPattern(std::string_view pattern);

}  // namespace lo
