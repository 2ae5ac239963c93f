/*
 * Turns script text into tokens on demand and reports bad input with its position. Each call of
 * next() skips blanks and comments, notes where the token starts, then picks a reader by the first
 * character. The readers share one cursor (pos_, line_, col_), which moves only through advance().
 * Errors leave through fail(), which throws a ReaderError. parseNumberText doesn't touch the
 * cursor and gives the final verdict on number tokens.
 */
#include "engine/lexer.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace lo {

namespace {

// The 21 reserved words, the same that serialize never writes as bare names.
constexpr std::array<std::pair<std::string_view, Tok>, 21> kKeywords = {{
    {"and", Tok::And},       {"break", Tok::Break},   {"do", Tok::Do},
    {"else", Tok::Else},     {"elseif", Tok::Elseif}, {"end", Tok::KwEnd},
    {"false", Tok::False},   {"for", Tok::For},       {"function", Tok::Function},
    {"if", Tok::If},         {"in", Tok::In},         {"local", Tok::Local},
    {"nil", Tok::Nil},       {"not", Tok::Not},       {"or", Tok::Or},
    {"repeat", Tok::Repeat}, {"return", Tok::Return}, {"then", Tok::Then},
    {"true", Tok::True},     {"until", Tok::Until},   {"while", Tok::While},
}};

bool isAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isAlnum(char c) {
  return isAlpha(c) || isDigit(c);
}
bool isHex(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Expects a character that passed isHex. Setting bit 0x20 turns a capital into its small letter,
// so 'B' and 'b' both give 11.
int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// A short readable excerpt of a token for messages.
std::string excerpt(std::string_view s) {
  std::string out;
  for (char c : s.substr(0, 24)) out += (c == '\n' || c == '\r') ? ' ' : c;
  if (s.size() > 24) out += "...";
  return out;
}

}  // namespace

// Searches the keyword table first, then the symbols. Each result points at a string literal, so
// it never expires and data() is properly terminated.
const char* tokenSpelling(Tok t) {
  for (const auto& [text, kind] : kKeywords)
    if (kind == t) return text.data();
  switch (t) {
    case Tok::End:
      return "end of input";
    case Tok::Name:
      return "a name";
    case Tok::Number:
      return "a number";
    case Tok::String:
      return "a string";
    case Tok::Plus:
      return "+";
    case Tok::Minus:
      return "-";
    case Tok::Star:
      return "*";
    case Tok::Slash:
      return "/";
    case Tok::SlashSlash:
      return "//";
    case Tok::Percent:
      return "%";
    case Tok::Caret:
      return "^";
    case Tok::Hash:
      return "#";
    case Tok::Eq:
      return "==";
    case Tok::Ne:
      return "~=";
    case Tok::Lt:
      return "<";
    case Tok::Le:
      return "<=";
    case Tok::Gt:
      return ">";
    case Tok::Ge:
      return ">=";
    case Tok::Assign:
      return "=";
    case Tok::LParen:
      return "(";
    case Tok::RParen:
      return ")";
    case Tok::LBrace:
      return "{";
    case Tok::RBrace:
      return "}";
    case Tok::LBracket:
      return "[";
    case Tok::RBracket:
      return "]";
    case Tok::Semicolon:
      return ";";
    case Tok::Colon:
      return ":";
    case Tok::Comma:
      return ",";
    case Tok::Dot:
      return ".";
    case Tok::DotDot:
      return "..";
    case Tok::Ellipsis:
      return "...";
    default:
      return "?";
  }
}

std::string describeToken(const Token& t) {
  switch (t.kind) {
    case Tok::End:
      return "end of input";
    case Tok::String:
      return "string \"" + excerpt(t.text) + "\"";
    case Tok::Name:
    case Tok::Number:
    case Tok::Other:
      return "'" + excerpt(t.text) + "'";
    default:
      return std::string("'") + tokenSpelling(t.kind) + "'";
  }
}

// Keeps only a view of the text but its own copy of the source name, so the text must outlive the
// lexer.
Lexer::Lexer(std::string_view text, std::string_view source) : text_(text), source_(source) {}

std::string Lexer::where(uint32_t line, uint32_t col) const {
  return source_ + ":" + std::to_string(line) + ":" + std::to_string(col);
}

void Lexer::fail(uint32_t line, uint32_t col, const std::string& message) const {
  throw ReaderError(where(line, col) + ": " + message);
}

// Only '\n' starts a new line; a '\r' counts as one column, and columns count bytes. The caller
// must make sure the text isn't at its end, as text_ is read here without a bound.
void Lexer::advance() {
  char c = text_[pos_++];
  if (c == '\n') {
    ++line_;
    col_ = 1;
  } else {
    ++col_;
  }
}

// Looks ahead without moving the cursor, so a plain '[' can still be read as a symbol. For "[==["
// n stops at 3, which gives level 2.
int Lexer::longBracketLevel() const {
  if (peek() != '[') return -1;
  size_t n = 1;
  while (peek(n) == '=') ++n;
  return peek(n) == '[' ? int(n - 1) : -1;
}

// Starts on the first bracket of the opening and ends past the closing one. line and col say where
// the token or comment began, as an unfinished one is noticed only at the end of the text.
std::string Lexer::readLongBracket(int level, uint32_t line, uint32_t col, const char* what) {
  for (int i = 0; i < level + 2; ++i) advance();
  if (peek() == '\r') advance();  // a line break right after the opening is not part of it
  if (peek() == '\n') advance();
  std::string out;
  while (!atEnd()) {
    if (peek() == ']') {
      size_t n = 1;
      while (peek(n) == '=') ++n;
      // Only a closing bracket of the same level ends the text. Otherwise just this ']' is kept
      // and the scan goes on, so "[[a]=]]" holds "a]=".
      if (peek(n) == ']' && int(n - 1) == level) {
        for (size_t i = 0; i <= n; ++i) advance();
        return out;
      }
    }
    out += peek();
    advance();
  }
  fail(line, col, std::string("unfinished long ") + what);
}

void Lexer::skipBlanksAndComments() {
  while (!atEnd()) {
    char c = peek();
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      advance();
    } else if (c == '-' && peek(1) == '-') {
      uint32_t line = line_, col = col_;
      advance();
      advance();
      // The bracket must follow the dashes at once: "--[[" opens a long comment, while "-- [["
      // runs to the end of its line.
      int level = longBracketLevel();
      if (level >= 0) {
        readLongBracket(level, line, col, "comment");
      } else {
        while (!atEnd() && peek() != '\n') advance();
      }
    } else {
      return;
    }
  }
}

Token Lexer::next() {
  skipBlanksAndComments();
  Token t;
  t.line = line_;
  t.col = col_;
  if (atEnd()) return t;
  char c = peek();
  if (isAlpha(c)) {
    size_t start = pos_;
    while (!atEnd() && isAlnum(peek())) advance();
    t.text = std::string(text_.substr(start, pos_ - start));
    t.kind = Tok::Name;
    // Only a whole word can be a keyword, so "ending" stays a name.
    for (const auto& [word, kind] : kKeywords)
      if (word == t.text) t.kind = kind;
    return t;
  }
  // Has to come before the symbols, or ".5" would be read as a dot and a 5. A leading minus is not
  // taken in; it becomes a token of its own.
  if (isDigit(c) || (c == '.' && isDigit(peek(1)))) {
    readNumber(t);
    return t;
  }
  if (c == '"' || c == '\'') {
    readString(t);
    return t;
  }
  if (c == '[') {
    int level = longBracketLevel();
    if (level >= 0) {
      t.text = readLongBracket(level, t.line, t.col, "string");
      t.kind = Tok::String;
      return t;
    }
  }
  struct Symbol {
    std::string_view text;
    Tok kind;
  };
  static constexpr Symbol kSymbols[] = {
      {"...", Tok::Ellipsis}, {"..", Tok::DotDot},  {"//", Tok::SlashSlash}, {"==", Tok::Eq},
      {"~=", Tok::Ne},        {"<=", Tok::Le},      {">=", Tok::Ge},         {"+", Tok::Plus},
      {"-", Tok::Minus},      {"*", Tok::Star},     {"/", Tok::Slash},       {"%", Tok::Percent},
      {"^", Tok::Caret},      {"#", Tok::Hash},     {"<", Tok::Lt},          {">", Tok::Gt},
      {"=", Tok::Assign},     {"(", Tok::LParen},   {")", Tok::RParen},      {"{", Tok::LBrace},
      {"}", Tok::RBrace},     {"[", Tok::LBracket}, {"]", Tok::RBracket},    {";", Tok::Semicolon},
      {":", Tok::Colon},      {",", Tok::Comma},    {".", Tok::Dot},
  };
  // The first match wins, so longer symbols must stand before their own beginnings: with "." ahead
  // of "..", two dots would never be one token.
  for (const Symbol& s : kSymbols) {
    if (text_.substr(pos_, s.text.size()) == s.text) {
      for (size_t i = 0; i < s.text.size(); ++i) advance();
      t.kind = s.kind;
      t.text = std::string(s.text);
      return t;
    }
  }
  // A byte that fits nothing is passed on as a token instead of failing here. Without the advance,
  // next() would return it forever.
  t.kind = Tok::Other;
  t.text = std::string(1, c);
  advance();
  return t;
}

// Takes in everything that could belong to a number and lets parseNumberText judge the whole, so
// "1.2.3" is one malformed number rather than several tokens.
void Lexer::readNumber(Token& t) {
  size_t start = pos_;
  bool hex = peek() == '0' && (peek(1) == 'x' || peek(1) == 'X');
  // In hexadecimal 'e' is a digit and 'p' starts the exponent, so "0xe+1" ends before the plus
  // while "2e+1" is one number.
  char expo = hex ? 'p' : 'e';
  if (hex) {
    advance();
    advance();
  }
  while (!atEnd()) {
    char c = peek();
    if ((c | 0x20) == expo && (peek(1) == '+' || peek(1) == '-')) {
      advance();
      advance();
    } else if (isAlnum(c) || c == '.') {
      advance();
    } else {
      break;
    }
  }
  t.kind = Tok::Number;
  t.text = std::string(text_.substr(start, pos_ - start));
  if (!parseNumberText(t.text, t.number))
    fail(t.line, t.col, "malformed number " + describeToken(t));
}

void Lexer::readString(Token& t) {
  char quote = peek();
  advance();
  t.kind = Tok::String;
  while (true) {
    // atEnd() is asked as well because peek() gives '\0' both at the end and for a real zero byte.
    // The error names the place where the string began.
    if (atEnd() || peek() == '\n' || peek() == '\r') fail(t.line, t.col, "unfinished string");
    char c = peek();
    if (c == quote) {
      advance();
      return;
    }
    if (c == '\\') {
      // The position is passed by value, so an error names the backslash even after the cursor has
      // moved on.
      readEscape(t.text, line_, col_);
      continue;
    }
    t.text += c;
    advance();
  }
}

// Starts at the backslash and ends after the whole escape. Cases that break leave their last
// character to the advance() at the end; cases that return have consumed everything themselves.
void Lexer::readEscape(std::string& out, uint32_t line, uint32_t col) {
  advance();  // the backslash
  if (atEnd()) fail(line, col, "unfinished string");
  char c = peek();
  switch (c) {
    case 'n':
      out += '\n';
      break;
    case 't':
      out += '\t';
      break;
    case 'r':
      out += '\r';
      break;
    case 'a':
      out += '\a';
      break;
    case 'b':
      out += '\b';
      break;
    case 'f':
      out += '\f';
      break;
    case 'v':
      out += '\v';
      break;
    case '\\':
      out += '\\';
      break;
    case '"':
      out += '"';
      break;
    case '\'':
      out += '\'';
      break;
    case '\n':  // a backslash before a line break keeps the line break
      out += '\n';
      advance();
      if (peek() == '\r') advance();
      return;
    case '\r':
      out += '\n';
      advance();
      if (peek() == '\n') advance();
      return;
    case 'x': {
      if (!isHex(peek(1)) || !isHex(peek(2)))
        fail(line, col, "invalid escape sequence (\\x needs two hexadecimal digits)");
      // "\x41" gives 4 * 16 + 1 = 65.
      out += char(hexValue(peek(1)) * 16 + hexValue(peek(2)));
      advance();
      advance();
      break;
    }
    case 'z':
      advance();
      while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
        advance();
      return;
    default: {
      if (!isDigit(c)) fail(line, col, std::string("invalid escape sequence '\\") + c + "'");
      int value = 0;
      // At most three digits are taken, so "\1234" is the byte 123 followed by the character '4'.
      for (int i = 0; i < 3 && isDigit(peek()); ++i) {
        value = value * 10 + (peek() - '0');
        advance();
      }
      if (value > 255) fail(line, col, "invalid escape sequence (decimal escape above 255)");
      out += char(value);
      return;
    }
  }
  advance();
}

// out is written only on success. A minus must touch the digits, and a leading plus is refused.
bool parseNumberText(std::string_view text, double& out) {
  std::string_view s = text;
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' ||
                        s.front() == '\r' || s.front() == '\f' || s.front() == '\v'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' ||
                        s.back() == '\r' || s.back() == '\f' || s.back() == '\v'))
    s.remove_suffix(1);
  bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  if (s.empty()) return false;
  bool hex = s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  if (hex) {
    // Hexadecimal: digits, an optional fraction and an optional binary exponent.
    size_t i = 2;
    // Fraction digits go into the same value, each lowering the binary exponent by 4: "0x1.8"
    // gives 24 with a shift of -4, which is 1.5.
    double value = 0;
    bool any = false;
    for (; i < s.size() && isHex(s[i]); ++i, any = true) value = value * 16 + hexValue(s[i]);
    int shift = 0;
    if (i < s.size() && s[i] == '.') {
      for (++i; i < s.size() && isHex(s[i]); ++i, any = true) {
        value = value * 16 + hexValue(s[i]);
        shift -= 4;
      }
    }
    if (!any) return false;
    if (i < s.size() && (s[i] == 'p' || s[i] == 'P')) {
      ++i;
      bool neg = i < s.size() && s[i] == '-';
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
      if (i >= s.size() || !isDigit(s[i])) return false;
      int e = 0;
      // Stops growing once it reaches 100000, so a long run of digits can't overflow the int.
      for (; i < s.size() && isDigit(s[i]); ++i) e = e < 100000 ? e * 10 + (s[i] - '0') : e;
      shift += neg ? -e : e;
    }
    if (i != s.size()) return false;
    out = std::ldexp(value, shift);
  } else {
    // Decimal: digits with an optional fraction and exponent, nothing else.
    size_t i = 0;
    bool any = false;
    for (; i < s.size() && isDigit(s[i]); ++i) any = true;
    if (i < s.size() && s[i] == '.')
      for (++i; i < s.size() && isDigit(s[i]); ++i) any = true;
    if (!any) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
      ++i;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
      if (i >= s.size() || !isDigit(s[i])) return false;
      while (i < s.size() && isDigit(s[i])) ++i;
    }
    if (i != s.size()) return false;
    // The form is checked above because strtod alone would also accept "inf" or a number with
    // other text after it. The copy adds the terminating zero that a view lacks.
    out = std::strtod(std::string(s).c_str(), nullptr);
  }
  if (negative) out = -out;
  return true;
}

}  // namespace lo
