// The content-script reader: compiles the Lua-like content syntax (data statements and
// expressions, no function definitions or control flow) and runs it against an environment table.
// Compiling raises a ReaderError naming source, line and column; the try forms never raise.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/expression.h"
#include "engine/lexer.h"

namespace lo {

using ChunkPtr = std::shared_ptr<const Chunk>;

// Deepest nesting of expressions and table constructors one text may hold.
constexpr int kMaxNesting = 200;
// Largest text the reader accepts, in bytes.
constexpr size_t kMaxInputSize = size_t(8) << 20;

// A whole script: statements, then an optional return.
ChunkPtr compileScript(std::string_view text, std::string_view source);
// A list of expressions (what may follow "return"); the params become locals bound to the
// call's arguments in order.
ChunkPtr compileExpressionList(std::string_view text, const std::vector<std::string>& params = {},
                               std::string_view source = "expression");

// Compiles and runs an expression list with names in env (nil: the globals); raises on failure.
Values evaluate(std::string_view text, Table* env = nullptr, const RunOptions& options = {});

// The value of the text of x as an expression with the globals in scope; nil when it does not
// compile or fails while running.
Value tryParse(const Value& x);
// tryParse of the text in braces, unless its first "{" is its first character.
Value tryParseAsTable(const Value& x);

// A function of the named parameters giving the expression's values, e.g. compileExpression(
// "actor.visible", {"actor", "task"}). Nil when the text does not compile; a call that fails
// gives no values. env nil: the globals at the time of the call.
Value compileExpression(std::string_view text, const std::vector<std::string>& params,
                        Table* env = nullptr);

// Files tryParse and tryParseAsTable in the globals.
void installReader();

}  // namespace lo
