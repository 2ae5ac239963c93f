// Splits content-script text into tokens: names, keywords, numbers, strings and symbols, each
// with its line and column. Comments and blanks are skipped; a bad token raises a ReaderError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/value.h"

namespace lo {

// A reader error: its message already names the source, line and column.
class ReaderError : public ScriptError {
 public:
  using ScriptError::ScriptError;
};

enum class Tok : uint8_t {
  End,
  Name,
  Number,
  String,
  // keywords
  And,
  Break,
  Do,
  Else,
  Elseif,
  KwEnd,
  False,
  For,
  Function,
  If,
  In,
  Local,
  Nil,
  Not,
  Or,
  Repeat,
  Return,
  Then,
  True,
  Until,
  While,
  // symbols
  Plus,
  Minus,
  Star,
  Slash,
  SlashSlash,
  Percent,
  Caret,
  Hash,
  Eq,
  Ne,
  Lt,
  Le,
  Gt,
  Ge,
  Assign,
  LParen,
  RParen,
  LBrace,
  RBrace,
  LBracket,
  RBracket,
  Semicolon,
  Colon,
  Comma,
  Dot,
  DotDot,
  Ellipsis,
  Other,  // any other character: always a syntax error where it stands
};

struct Token {
  Tok kind = Tok::End;
  uint32_t line = 1;
  uint32_t col = 1;
  std::string text;  // the name, the string's contents or the token as written
  double number = 0;
};

class Lexer {
 public:
  Lexer(std::string_view text, std::string_view source);
  // The next token; End at the end of the text, then End again.
  Token next();
  // "source:line:col: message"
  std::string where(uint32_t line, uint32_t col) const;
  [[noreturn]] void fail(uint32_t line, uint32_t col, const std::string& message) const;

 private:
  char peek(size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  bool atEnd(size_t ahead = 0) const { return pos_ + ahead >= text_.size(); }
  void advance();
  void skipBlanksAndComments();
  // Level of a long bracket at the current position ("[==[" is 2), or -1 when there is none.
  int longBracketLevel() const;
  std::string readLongBracket(int level, uint32_t line, uint32_t col, const char* what);
  void readNumber(Token& t);
  void readString(Token& t);
  void readEscape(std::string& out, uint32_t line, uint32_t col);

  std::string_view text_;
  std::string source_;
  size_t pos_ = 0;
  uint32_t line_ = 1;
  uint32_t col_ = 1;
};

// How a token is shown in a message: 'x', "end of input", the string's text in quotes.
std::string describeToken(const Token& t);
const char* tokenSpelling(Tok t);
// Reads a whole text as a decimal or hexadecimal number (blanks around it and a leading "-"
// allowed, as when arithmetic meets a string). False when it is not one.
bool parseNumberText(std::string_view text, double& out);

}  // namespace lo
