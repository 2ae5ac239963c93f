/*
 * Compiles the text with the script compiler, then walks the syntax tree with a small evaluator of
 * its own instead of running the chunk. Each statement must be an assignment, whose values are
 * stored raw, without setters. Later statements look names up in the same table that earlier ones
 * filled, so order matters: `a = {}` has to come before `a.b = 1`. The first failure raises a
 * ReaderError and the half-filled table is not returned.
 */
#include "engine/data_reader.h"

#include <cmath>
#include <string>

#include "engine/reader.h"

namespace lo {

namespace {

class DataEvaluator {
 public:
  DataEvaluator(const Chunk& chunk, Table& names) : chunk_(chunk), names_(names) {}

  void run() {
    for (const Stmt& s : chunk_.body) {
      if (s.kind != StmtKind::Assign) fail(s.line, s.col, "only assignments are data");
      Values values;
      // All values are taken before a target is written, so `a, b = b, a` swaps the two.
      for (const ExprPtr& e : s.values) values.push_back(eval(*e));
      for (size_t i = 0; i < s.targets.size(); ++i)
        assign(*s.targets[i], i < values.size() ? values[i] : Value());
    }
  }

 private:
  [[noreturn]] void fail(uint32_t line, uint32_t col, const std::string& message) const {
    throw ReaderError(chunk_.source + ":" + std::to_string(line) + ":" + std::to_string(col) +
                      ": " + message);
  }
  [[noreturn]] void fail(const Expr& e, const std::string& message) const {
    fail(e.line, e.col, message);
  }

  void assign(const Expr& target, const Value& v) {
    if (target.op == Op::Global) return names_.rawset(target.value, v);
    if (target.op != Op::Index) fail(target, "only names and fields may be assigned");
    table(*target.kids[0]).rawset(key(*target.kids[1]), v);
  }

  Table& table(const Expr& e) {
    Value v = eval(e);
    if (Table* t = v.asTable()) return *t;
    fail(e, std::string("attempt to index a ") + kindName(v) + " value");
  }

  Value key(const Expr& e) {
    Value k = eval(e);
    if (k.isNil()) fail(e, "table index is nil");
    if (k.isNumber() && std::isnan(k.asNumber())) fail(e, "table index is NaN");
    return k;
  }

  Value eval(const Expr& e) {
    if (e.op == Op::Constant) return e.value;
    if (e.op == Op::True || e.op == Op::False) return e.op == Op::True;
    switch (e.op) {
      case Op::Nil:
        return {};
      case Op::Global:
        return names_.rawget(e.value);
      case Op::Index:
        return table(*e.kids[0]).rawget(key(*e.kids[1]));
      case Op::Paren:
        return eval(*e.kids[0]);
      // In `a = a or {}` a table already stored under a is kept; the right side is evaluated only
      // when the left is not truthy.
      case Op::Or: {
        Value a = eval(*e.kids[0]);
        return a.truthy() ? a : eval(*e.kids[1]);
      }
      case Op::Table:
        return construct(e);
      default:
        fail(e, "only literals, tables and names written before are data");
    }
  }

  Value construct(const Expr& e) {
    Ref<Table> t = Table::make();
    double next = 1;
    Values positional;
    for (const TableField& f : e.fields) {
      if (!f.key) {
        positional.push_back(eval(*f.value));
        continue;
      }
      Value k = key(*f.key);
      t->rawset(k, eval(*f.value));
    }
    // Positional items go in after the keyed ones and win a clash: `{"b", [1] = "a"}` ends with
    // "b" at 1. A nil item still uses up its number, so `{nil, 5}` puts 5 at 2.
    for (Value& v : positional) t->rawset(Value(next++), std::move(v));
    return Value(t);
  }

  const Chunk& chunk_;
  Table& names_;
};

}  // namespace

Ref<Table> readData(std::string_view text, std::string_view source) {
  ChunkPtr chunk = compileScript(text, source);
  Ref<Table> names = Table::make();
  DataEvaluator(*chunk, *names).run();
  return names;
}

}  // namespace lo
