/*
 * Interprets a compiled chunk by walking its tree: runChunk makes one Evaluator per run, which
 * executes the statements in order until a return and evaluates expressions recursively. Locals
 * live in a slot array that belongs to the run, while globals are read from and written to the
 * environment table. Before an assignment writes a table field, it is recorded in the journal, if
 * the options give one. Undoing is left to the caller: runChunk lets the ReaderError out and does
 * not call rollback itself.
 */
#include "engine/expression.h"

#include <cmath>
#include <cstring>

#include "engine/class_registry.h"
#include "engine/lexer.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"

namespace lo {

namespace {

// Evaluation stops within the stack budget, also when expressions call functions that evaluate
// further expressions.
class StackGuard {
 public:
  // The check happens once, on construction, and there is nothing to release, so a guard belongs
  // at the top of a recursive step, before it goes deeper.
  StackGuard(const Expr& e, const std::string& source) {
    if (stackBudgetSpent())
      throw ReaderError(source + ":" + std::to_string(e.line) + ":" + std::to_string(e.col) + ": " +
                        kStackSpentMessage);
  }
};

std::string kindWord(const Value& v) {
  return kindName(v);
}

// Strings that read as numbers take part in arithmetic, so "10" + 5 gives 15. Use out only when
// the result is true.
bool toNumber(const Value& v, double& out) {
  if (v.isNumber()) {
    out = v.asNumber();
    return true;
  }
  return v.isString() && parseNumberText(v.str(), out);
}

double arith(Op op, double a, double b) {
  switch (op) {
    case Op::Add:
      return a + b;
    case Op::Sub:
      return a - b;
    case Op::Mul:
      return a * b;
    case Op::Div:
      return a / b;
    case Op::IDiv:
      // Rounds down rather than towards zero: -7 by 2 is floor(-3.5), which is -4.
      return std::floor(a / b);
    case Op::Mod: {
      if (std::isinf(b) && std::isfinite(a)) return (a >= 0) == (b > 0) ? a : b;
      double m = std::fmod(a, b);
      // fmod takes the sign of the dividend, but the result here follows the divisor. For -5 and
      // 3, fmod gives -2, the signs differ, and adding 3 gives 1; for 5 and -3 it is 2 - 3 = -1.
      if (m != 0 && (m < 0) != (b < 0)) m += b;
      return m;
    }
    case Op::Pow:
      return std::pow(a, b);
    default:
      return 0;
  }
}

class Evaluator {
 public:
  // The chunk, environment and options are held by reference and must outlive the evaluator. Slots
  // index locals_ unchecked, so localCount has to cover every slot in the tree.
  Evaluator(const Chunk& chunk, Table& env, const RunOptions& options)
      : chunk_(chunk), env_(env), options_(options), locals_(size_t(chunk.localCount)) {}

  Values run(Args params) {
    for (int i = 0; i < chunk_.paramCount; ++i) locals_[size_t(i)] = arg(params, size_t(i));
    for (const Stmt& s : chunk_.body) {
      switch (s.kind) {
        case StmtKind::Assign:
          assign(s);
          break;
        case StmtKind::Local:
          declare(s);
          break;
        case StmtKind::Call:
          call(*s.targets[0]);
          break;
        case StmtKind::Return: {
          Values out;
          evalList(s.values, out);
          return out;
        }
      }
    }
    return {};
  }

 private:
  [[noreturn]] void fail(const Expr& e, const std::string& message) const {
    failAt(e.line, e.col, message);
  }
  [[noreturn]] void failAt(uint32_t line, uint32_t col, const std::string& message) const {
    throw ReaderError(chunk_.source + ":" + std::to_string(line) + ":" + std::to_string(col) +
                      ": " + message);
  }

  // " (global 'x')" and the like, for messages about the value an expression gave.
  static std::string describe(const Expr& e) {
    switch (e.op) {
      case Op::Global:
        return " (global '" + e.value.str() + "')";
      case Op::Local:
        return " (local '" + e.value.str() + "')";
      case Op::Method:
        return " (method '" + e.value.str() + "')";
      case Op::Index:
        // Only a constant string key can be named without evaluating anything again: t.x gives "
        // (field 'x')", t[i] gives nothing.
        if (e.kids[1]->op == Op::Constant && e.kids[1]->value.isString())
          return " (field '" + e.kids[1]->value.str() + "')";
        return "";
      case Op::Constant:
        return e.value.isString() ? " (constant '" + e.value.str() + "')" : "";
      default:
        return "";
    }
  }

  Value eval(const Expr& e) {
    switch (e.op) {
      case Op::Nil:
        return {};
      case Op::True:
        return true;
      case Op::False:
        return false;
      case Op::Constant:
        return e.value;
      case Op::Local:
        return locals_[size_t(e.slot)];
      case Op::Global: {
        Value v = env_.get(e.value);
        if (v.isNil() && options_.strictGlobals) fail(e, "unknown name '" + e.value.str() + "'");
        return v;
      }
      default:
        break;
    }
    // Leaves have returned above, so only nodes that can recurse pay for the stack check.
    StackGuard guard(e, chunk_.source);
    switch (e.op) {
      case Op::Index: {
        // The object gets its own statement because C++ does not fix the order in which arguments
        // are evaluated. The script's left-to-right order, with any side effects of its calls,
        // depends on this; the binary operators below do the same.
        Value obj = eval(*e.kids[0]);
        return index(obj, eval(*e.kids[1]), e, *e.kids[0]);
      }
      case Op::Call:
      case Op::Method: {
        Values r = call(e);
        return r.empty() ? Value() : std::move(r[0]);
      }
      case Op::Table:
        return construct(e);
      // A Paren node is not multi(), so `(f())` at the end of a list adds exactly one value, where
      // `f()` would add all of its values.
      case Op::Paren:
        return eval(*e.kids[0]);
      case Op::Not:
        return !eval(*e.kids[0]).truthy();
      case Op::Neg: {
        Value v = eval(*e.kids[0]);
        double n;
        if (!toNumber(v, n))
          fail(e, "attempt to perform arithmetic on a " + kindWord(v) + " value" +
                      describe(*e.kids[0]));
        return -n;
      }
      case Op::Len: {
        Value v = eval(*e.kids[0]);
        if (v.isString()) return double(v.str().size());
        if (Table* t = v.asTable()) return double(t->length());
        fail(e, "attempt to get length of a " + kindWord(v) + " value" + describe(*e.kids[0]));
      }
      case Op::And: {
        // The result is one of the operands, not a boolean, and the right one is skipped when the
        // left decides. That lets `t and t.x` give nil for a nil t instead of failing on the
        // index.
        Value a = eval(*e.kids[0]);
        return a.truthy() ? eval(*e.kids[1]) : a;
      }
      case Op::Or: {
        Value a = eval(*e.kids[0]);
        return a.truthy() ? a : eval(*e.kids[1]);
      }
      case Op::Add:
      case Op::Sub:
      case Op::Mul:
      case Op::Div:
      case Op::IDiv:
      case Op::Mod:
      case Op::Pow: {
        // Both operands are evaluated before either is checked, so calls on the right still run
        // when the left is no number. If both are bad, the left one is reported.
        Value a = eval(*e.kids[0]);
        Value b = eval(*e.kids[1]);
        double x, y;
        if (!toNumber(a, x))
          fail(e, "attempt to perform arithmetic on a " + kindWord(a) + " value" +
                      describe(*e.kids[0]));
        if (!toNumber(b, y))
          fail(e, "attempt to perform arithmetic on a " + kindWord(b) + " value" +
                      describe(*e.kids[1]));
        return arith(e.op, x, y);
      }
      case Op::Concat: {
        Value a = eval(*e.kids[0]);
        Value b = eval(*e.kids[1]);
        return concat(e, a, b);
      }
      case Op::Eq: {
        Value a = eval(*e.kids[0]);
        return a == eval(*e.kids[1]);
      }
      case Op::Ne: {
        Value a = eval(*e.kids[0]);
        return a != eval(*e.kids[1]);
      }
      case Op::Lt:
      case Op::Le:
      case Op::Gt:
      case Op::Ge: {
        Value a = eval(*e.kids[0]);
        Value b = eval(*e.kids[1]);
        return compare(e, a, b);
      }
      default:
        return {};
    }
  }

  // Out of line, so that its strings do not widen the frame of every level of eval.
  [[gnu::noinline]] Value concat(const Expr& e, const Value& a, const Value& b) const {
    std::string text = concatText(a, e, *e.kids[0]);
    std::string right = concatText(b, e, *e.kids[1]);
    // The sizes are added up before the strings are joined, so a result over the limit is not
    // built first.
    if (text.size() + right.size() > kMaxStringLength) fail(e, "resulting string too large");
    return Value(text + right);
  }

  std::string concatText(const Value& v, const Expr& at, const Expr& from) const {
    if (v.isString()) return v.str();
    if (v.isNumber()) return numberText(v.asNumber());
    fail(at, "attempt to concatenate a " + kindWord(v) + " value" + describe(from));
  }

  // Unlike arithmetic, this converts nothing: a string against a number raises an error. Strings
  // compare character by character, so "10" < "9" holds. Numbers use the operators directly rather
  // than a three-way order, because with NaN all four comparisons must be false.
  bool compare(const Expr& e, const Value& a, const Value& b) const {
    int order;
    if (a.isNumber() && b.isNumber()) {
      double x = a.asNumber(), y = b.asNumber();
      if (e.op == Op::Lt) return x < y;
      if (e.op == Op::Le) return x <= y;
      if (e.op == Op::Gt) return x > y;
      return x >= y;
    }
    if (a.isString() && b.isString()) {
      order = a.str().compare(b.str());
    } else {
      fail(e, "attempt to compare " + kindWord(a) + " with " + kindWord(b));
    }
    if (e.op == Op::Lt) return order < 0;
    if (e.op == Op::Le) return order <= 0;
    if (e.op == Op::Gt) return order > 0;
    return order >= 0;
  }

  // obj[key] at the expression `at`, where obj is the value of `from`.
  Value index(const Value& obj, const Value& key, const Expr& at, const Expr& from) const {
    if (Table* t = obj.asTable()) {
      // Getters and hook tables run C++ operations that may raise.
      try {
        return t->get(key);
      } catch (const ReaderError&) {
        // A ReaderError already names the place of a nested failure and passes unchanged; other
        // script errors get the position of this expression. Keep this handler ahead of the
        // ScriptError one, here and in the similar blocks below.
        throw;
      } catch (const ScriptError& err) {
        fail(at, err.what());
      }
    }
    if (obj.isString()) {
      // Strings read their methods from the string library, as in s:sub(1, 2).
      static const Value kString("string");
      // The library is looked up on each access, so a script sees whatever table the global
      // `string` holds at that moment.
      Value lib = globals().get(kString);
      if (Table* t = lib.asTable()) return t->get(key);
      return {};
    }
    fail(at, "attempt to index a " + kindWord(obj) + " value" + describe(from));
  }

  // Gives every value of a call.
  Values call(const Expr& e) {
    StackGuard guard(e, chunk_.source);
    Values args;
    Value f;
    size_t firstArg = 1;
    // A method's object is evaluated once and serves both the lookup and the first argument. In
    // both forms the callee is checked before the arguments are evaluated, so a call to nil runs
    // none of them.
    if (e.op == Op::Method) {
      Value obj = eval(*e.kids[0]);
      f = index(obj, e.value, e, *e.kids[0]);
      if (!f.isCallable()) fail(e, "attempt to call a " + kindWord(f) + " value" + describe(e));
      args.push_back(std::move(obj));
    } else {
      f = eval(*e.kids[0]);
      if (!f.isCallable())
        fail(e, "attempt to call a " + kindWord(f) + " value" + describe(*e.kids[0]));
    }
    for (size_t i = firstArg; i < e.kids.size(); ++i) {
      // Only a call in last position spreads its values. If g gives 1 and 2, `f(g(), g())` passes
      // 1, 1, 2.
      if (i + 1 == e.kids.size() && e.kids[i]->multi()) {
        Values rest = call(*e.kids[i]);
        for (Value& v : rest) args.push_back(std::move(v));
      } else {
        args.push_back(eval(*e.kids[i]));
      }
    }
    try {
      return f.call(args);
    } catch (const ReaderError&) {
      throw;
    } catch (const ScriptError& err) {
      fail(e, err.what());
    }
  }

  Value construct(const Expr& e) {
    Ref<Table> t = Table::make();
    Values positional;
    for (size_t i = 0; i < e.fields.size(); ++i) {
      const TableField& f = e.fields[i];
      if (!f.key) {
        if (i + 1 == e.fields.size() && f.value->multi()) {
          Values rest = call(*f.value);
          for (Value& v : rest) positional.push_back(std::move(v));
        } else {
          positional.push_back(eval(*f.value));
        }
        continue;
      }
      Value key = eval(*f.key);
      checkKey(*f.key, key);
      t->rawset(key, eval(*f.value));
    }
    // Positional items are stored last and replace a keyed item with the same index. Numbering
    // counts them alone: `{x = 1, f()}` with f giving 5 and 6 puts 5 at 1 and 6 at 2.
    for (size_t i = 0; i < positional.size(); ++i)
      t->rawset(Value(double(i + 1)), std::move(positional[i]));
    return Value(t);
  }

  void checkKey(const Expr& from, const Value& key) const {
    if (key.isNil()) fail(from, "table index is nil");
    if (key.isNumber() && std::isnan(key.asNumber())) fail(from, "table index is NaN");
  }

  // Evaluates a list of expressions; the last one gives all its values when it is a call.
  void evalList(const std::vector<ExprPtr>& list, Values& out) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (i + 1 == list.size() && list[i]->multi()) {
        Values rest = call(*list[i]);
        for (Value& v : rest) out.push_back(std::move(v));
      } else {
        out.push_back(eval(*list[i]));
      }
    }
  }

  // A resolved target of an assignment. The reference keeps the table alive while the values are
  // evaluated, even if a call among them drops the last other one.
  struct Place {
    Ref<Table> table;  // null for a local
    Value key;
    int slot = -1;
  };

  // Statements stay out of run, whose frame every nested evaluation pays for.
  [[gnu::noinline]] void assign(const Stmt& s) {
    // Works in three passes: resolve all targets, evaluate all values, then write from left to
    // right. With i = 1, `i, t[i] = 2, 5` therefore writes t[1], not t[2]. Targets beyond the
    // values get nil, and surplus values are dropped.
    std::vector<Place> places;
    places.reserve(s.targets.size());
    for (const ExprPtr& t : s.targets) {
      Place p;
      if (t->op == Op::Local) {
        p.slot = t->slot;
      } else if (t->op == Op::Global) {
        p.table = Ref<Table>(&env_);
        p.key = t->value;
      } else {
        Value obj = eval(*t->kids[0]);
        Table* target = obj.asTable();
        if (!target)
          fail(*t, "attempt to index a " + kindWord(obj) + " value" + describe(*t->kids[0]));
        p.table = Ref<Table>(target);
        p.key = eval(*t->kids[1]);
        checkKey(*t->kids[1], p.key);
      }
      places.push_back(std::move(p));
    }
    Values values;
    evalList(s.values, values);
    for (size_t i = 0; i < places.size(); ++i) {
      Place& p = places[i];
      Value v = i < values.size() ? values[i] : Value();
      if (!p.table) {
        locals_[size_t(p.slot)] = std::move(v);
        continue;
      }
      // This must come before the write, since the journal reads the old value from the table.
      // Locals need no entry because they end with the run.
      if (options_.journal) options_.journal->record(p.table.get(), p.key);
      try {
        p.table->set(p.key, std::move(v));
      } catch (const ReaderError&) {
        throw;
      } catch (const ScriptError& err) {
        failAt(s.line, s.col, err.what());
      }
    }
  }

  [[gnu::noinline]] void declare(const Stmt& s) {
    Values values;
    evalList(s.values, values);
    for (size_t i = 0; i < s.slots.size(); ++i)
      locals_[size_t(s.slots[i])] = i < values.size() ? values[i] : Value();
  }

  const Chunk& chunk_;
  Table& env_;
  const RunOptions& options_;
  std::vector<Value> locals_;
};

}  // namespace

namespace {

// A table without a class has no setters, so it gives false.
bool hasSetter(const Table& t, const Value& key) {
  Table* cls = classOf(&t);
  return cls && !cls->classInfo()->findSetter(key).isNil();
}

}  // namespace

void WriteJournal::record(Table* t, const Value& key) {
  // The old value is copied into the entry, as the write that follows changes the field itself. A
  // key written twice gets two entries.
  if (const Value* own = t->rawfind(key)) {
    entries_.push_back({Ref<Table>(t), key, *own, true});
    return;
  }
  // A write to an absent key may go to a setter, which gets back what reading gave before.
  entries_.push_back({Ref<Table>(t), key, hasSetter(*t, key) ? t->get(key) : Value(), false});
}

void WriteJournal::rollback() {
  // Newest first, so that the oldest value is restored last: for a field going from 1 to 2 to 3
  // the entries hold 1 and 2, and undoing sets 2, then 1.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    Table& t = *it->table;
    if (it->own) {
      t.rawset(it->key, it->old);
    } else if (t.rawhas(it->key)) {
      // The key was absent before the run and is now the table's own, so it is cleared to nil,
      // which lets reads reach the class chain again.
      t.rawset(it->key, Value());
    } else if (hasSetter(t, it->key)) {
      // The write went through a setter and left no own field, so the old reading is handed back
      // through that setter.
      t.set(it->key, it->old);
    }
  }
  entries_.clear();
}

Values runChunk(const Chunk& chunk, Table& env, Args params, const RunOptions& options) {
  // The evaluator has only a plain reference to the environment, so this holds it for the whole
  // run in case the script drops the last other reference.
  Ref<Table> keepEnv(&env);
  Evaluator ev(chunk, env, options);
  return ev.run(params);
}

}  // namespace lo
