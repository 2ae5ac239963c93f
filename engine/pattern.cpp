/*
 * Finds Lua-style patterns by backtracking over the subject. findPattern tries one start after
 * another with a single Matcher, whose match and matchHere walk the pattern in a loop and recurse
 * only at quantifiers. Results are end indexes, with kNoMatch for failure. The depth and step
 * counters live in the Matcher, so they cover a whole search, and exceeding either raises a
 * ScriptError.
 */
#include "engine/pattern.h"

#include <cctype>
#include <string>

#include "engine/value.h"

namespace lo {

namespace {

constexpr size_t kNoMatch = std::string_view::npos;
// Each quantifier still being tried nests one more match call, while plain characters are walked
// in a loop and cost no depth.
constexpr int kMaxDepth = 200;
constexpr long kMaxSteps = 2'000'000;

bool classMatches(unsigned char c, char cls) {
  bool r;
  switch (std::tolower(static_cast<unsigned char>(cls))) {
    case 'a':
      r = std::isalpha(c);
      break;
    case 'c':
      r = std::iscntrl(c);
      break;
    case 'd':
      r = std::isdigit(c);
      break;
    case 'g':
      r = std::isgraph(c);
      break;
    case 'l':
      r = std::islower(c);
      break;
    case 'p':
      r = std::ispunct(c);
      break;
    case 's':
      r = std::isspace(c);
      break;
    case 'u':
      r = std::isupper(c);
      break;
    case 'w':
      r = std::isalnum(c);
      break;
    case 'x':
      r = std::isxdigit(c);
      break;
    default:
      return static_cast<unsigned char>(cls) == c;
  }
  // An upper-case letter asks for the complement: %D accepts 'x' because isdigit is false for it.
  return std::isupper(static_cast<unsigned char>(cls)) ? !r : r;
}

class Matcher {
 public:
  Matcher(std::string_view s, std::string_view p) : s_(s), p_(p) {}

  size_t match(size_t si, size_t pi) {
    if (++depth_ > kMaxDepth) throw ScriptError("pattern too complex");
    size_t r = matchHere(si, pi);
    --depth_;
    return r;
  }

 private:
  size_t matchHere(size_t si, size_t pi) {
    while (true) {
      if (++steps_ > kMaxSteps) throw ScriptError("pattern too complex");
      if (pi == p_.size()) return si;
      char c = p_[pi];
      if (c == '(' || c == ')') {
        ++pi;
        continue;
      }
      if (c == '$' && pi + 1 == p_.size()) return si == s_.size() ? si : kNoMatch;
      size_t ep = classEnd(pi);
      bool m = si < s_.size() && singleMatch(si, pi, ep);
      char q = ep < p_.size() ? p_[ep] : '\0';
      switch (q) {
        case '?':
          // The optional character is taken first; if the rest then fails, the loop goes on
          // without it.
          if (m)
            if (size_t r = match(si + 1, ep + 1); r != kNoMatch) return r;
          pi = ep + 1;
          continue;
        case '+':
          return m ? maxExpand(si + 1, pi, ep) : kNoMatch;
        case '*':
          return maxExpand(si, pi, ep);
        case '-':
          return minExpand(si, pi, ep);
        default:
          if (!m) return kNoMatch;
          ++si;
          pi = ep;
      }
    }
  }

  // Greedy: counts the longest run, then gives back one character at a time until the rest
  // matches. For a*ab on "aaab" the run is 3; "ab" fails at 3 and fits at 2, so the end is 4.
  size_t maxExpand(size_t si, size_t pi, size_t ep) {
    size_t i = 0;
    while (si + i < s_.size() && singleMatch(si + i, pi, ep)) ++i;
    for (;; --i) {
      if (size_t r = match(si + i, ep + 1); r != kNoMatch) return r;
      if (i == 0) return kNoMatch;
    }
  }

  // Tries the rest first and takes one more character only when that fails, so the shortest run
  // wins.
  size_t minExpand(size_t si, size_t pi, size_t ep) {
    while (true) {
      if (size_t r = match(si, ep + 1); r != kNoMatch) return r;
      if (si < s_.size() && singleMatch(si, pi, ep))
        ++si;
      else
        return kNoMatch;
    }
  }

  // The index just after the single-character class at pi.
  size_t classEnd(size_t pi) const {
    char c = p_[pi++];
    if (c == '%') {
      if (pi >= p_.size()) throw ScriptError("malformed pattern (ends with '%')");
      char e = p_[pi];
      if (e == 'b' || e == 'f')
        throw ScriptError(std::string("unsupported pattern item '%") + e + "'");
      return pi + 1;
    }
    if (c != '[') return pi;
    if (pi < p_.size() && p_[pi] == '^') ++pi;
    // The body runs before the test for ']', so a ']' straight after '[' or '[^' is a member:
    // "[]]" is a whole set.
    do {
      if (pi >= p_.size()) throw ScriptError("malformed pattern (missing ']')");
      if (p_[pi++] == '%' && pi < p_.size()) ++pi;
    } while (pi >= p_.size() || p_[pi] != ']');
    return pi + 1;
  }

  bool singleMatch(size_t si, size_t pi, size_t ep) const {
    auto c = static_cast<unsigned char>(s_[si]);
    switch (p_[pi]) {
      case '.':
        return true;
      case '%':
        return classMatches(c, p_[pi + 1]);
      case '[':
        return setMatches(c, pi, ep - 1);
      default:
        return static_cast<unsigned char>(p_[pi]) == c;
    }
  }

  // pi at '[', ec at the closing ']'.
  bool setMatches(unsigned char c, size_t pi, size_t ec) const {
    bool want = true;
    if (p_[pi + 1] == '^') {
      want = false;
      ++pi;
    }
    while (++pi < ec) {
      if (p_[pi] == '%') {
        ++pi;
        if (classMatches(c, p_[pi])) return want;
      } else if (p_[pi + 1] == '-' && pi + 2 < ec) {
        // A '-' just before the closing bracket makes no range: "[a-]" accepts 'a' and '-'.
        if (static_cast<unsigned char>(p_[pi]) <= c && c <= static_cast<unsigned char>(p_[pi + 2]))
          return want;
        pi += 2;
      } else if (static_cast<unsigned char>(p_[pi]) == c) {
        return want;
      }
    }
    return !want;
  }

  std::string_view s_, p_;
  int depth_ = 0;
  long steps_ = 0;
};

}  // namespace

std::optional<PatternMatch> findPattern(std::string_view subject, std::string_view pattern,
                                        size_t from) {
  if (from > subject.size()) return std::nullopt;
  bool anchored = !pattern.empty() && pattern[0] == '^';
  size_t pi = anchored ? 1 : 0;
  Matcher m(subject, pattern);
  // si may equal the subject's size, so an empty match at the very end, as for "$", is found.
  for (size_t si = from; si <= subject.size(); ++si) {
    if (size_t end = m.match(si, pi); end != kNoMatch) return PatternMatch{si, end};
    // With '^' the one start tried is from, even when that is past the subject's beginning.
    if (anchored) break;
  }
  return std::nullopt;
}

bool isPlainPattern(std::string_view pattern) {
  return pattern.find_first_of("^$*+?.([%-") == std::string_view::npos;
}

}  // namespace lo
