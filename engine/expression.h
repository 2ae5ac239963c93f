// Compiled content scripts: the syntax tree that the reader builds, and its evaluation against an
// environment table. Statements assign, declare locals, call and return; there is no control flow.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/table.h"

namespace lo {

enum class Op : uint8_t {
  Nil,
  True,
  False,
  Constant,  // value: a number or a string
  Local,     // slot; value: the name
  Global,    // value: the name
  Index,     // kids: object, key
  Call,      // kids: function, arguments...
  Method,    // value: the method name; kids: object, arguments...
  Table,     // fields
  Paren,     // kids: the expression, cut to one value
  Not,
  Neg,
  Len,
  And,
  Or,
  Add,
  Sub,
  Mul,
  Div,
  IDiv,
  Mod,
  Pow,
  Concat,
  Eq,
  Ne,
  Lt,
  Le,
  Gt,
  Ge,
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

// An item of a table constructor; a positional item has no key.
struct TableField {
  ExprPtr key;
  ExprPtr value;
};

struct Expr {
  Op op = Op::Nil;
  uint32_t line = 0;
  uint32_t col = 0;
  int slot = -1;
  int height = 1;  // of the tree below, this node included
  Value value;
  std::vector<ExprPtr> kids;
  std::vector<TableField> fields;
  // Calls give all their values where a list of values is taken.
  bool multi() const { return op == Op::Call || op == Op::Method; }
};

enum class StmtKind : uint8_t { Assign, Local, Call, Return };

struct Stmt {
  StmtKind kind = StmtKind::Call;
  uint32_t line = 0;
  uint32_t col = 0;
  std::vector<ExprPtr> targets;  // Assign: Global, Local or Index; Call: the call
  std::vector<ExprPtr> values;
  std::vector<int> slots;  // Local: the slots declared
};

struct Chunk {
  std::string source;  // the file's content path, or "expression"
  std::vector<Stmt> body;
  int localCount = 0;
  int paramCount = 0;  // the first locals take the call's arguments
};

// Undo log of a run's writes: a failed load puts every field it wrote back as it was, and takes
// away the own fields it added.
class WriteJournal {
 public:
  void record(Table* t, const Value& key);
  void rollback();
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    Ref<Table> table;
    Value key;
    Value old;  // the own value, or what reading gave when there was none
    bool own;
  };
  std::vector<Entry> entries_;
};

struct RunOptions {
  bool strictGlobals = false;       // reading an absent global is an error ("unknown name")
  WriteJournal* journal = nullptr;  // records every field write of the run
};

// Runs the chunk with its names resolved in env; gives the values of its return. Raises a
// ReaderError naming the source, line and column on a failure.
Values runChunk(const Chunk& chunk, Table& env, Args params, const RunOptions& options = {});

}  // namespace lo
