/*
 * Turns content text into a Chunk by recursive descent and runs it. Parser works on one current
 * token: script fills the chunk's body with statements, expressions with a single return, and both
 * hand the chunk out through finish. Names are resolved to slots while parsing, so the order of
 * declarations matters. A Parser serves one text, as its slots are never reset. tryParse and
 * compileExpression share a cache of compiled texts and turn script failures into nil or no
 * values, whereas evaluate compiles afresh and lets them through.
 */
#include "engine/reader.h"

#include <algorithm>
#include <unordered_map>

#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"

namespace lo {

namespace {

// An operator is taken while its left is above the caller's limit; its right becomes the limit for
// its own right-hand operand.
struct Priority {
  int left;
  int right;
};

// Lies between '*' (11) and '^' (14): -a * b groups as (-a) * b, but -a ^ b as -(a ^ b).
constexpr int kUnaryPriority = 12;

struct BinaryOp {
  Tok token;
  Op op;
  Priority priority;  // right below left: right associative
};

// Equal numbers group to the left: in a - b - c the second '-' has left 10, not above the limit
// 10, so it waits for the outer loop. Concat's 9 over 8 lets a .. b .. c take the second '..'
// inside the right operand.
constexpr BinaryOp kBinaryOps[] = {
    {Tok::Or, Op::Or, {1, 1}},         {Tok::And, Op::And, {2, 2}},
    {Tok::Lt, Op::Lt, {3, 3}},         {Tok::Gt, Op::Gt, {3, 3}},
    {Tok::Le, Op::Le, {3, 3}},         {Tok::Ge, Op::Ge, {3, 3}},
    {Tok::Ne, Op::Ne, {3, 3}},         {Tok::Eq, Op::Eq, {3, 3}},
    {Tok::DotDot, Op::Concat, {9, 8}}, {Tok::Plus, Op::Add, {10, 10}},
    {Tok::Minus, Op::Sub, {10, 10}},   {Tok::Star, Op::Mul, {11, 11}},
    {Tok::Slash, Op::Div, {11, 11}},   {Tok::SlashSlash, Op::IDiv, {11, 11}},
    {Tok::Percent, Op::Mod, {11, 11}}, {Tok::Caret, Op::Pow, {14, 13}},
};

const BinaryOp* binaryOp(Tok t) {
  for (const BinaryOp& b : kBinaryOps)
    if (b.token == t) return &b;
  return nullptr;
}

class Parser {
 public:
  Parser(std::string_view text, std::string_view source) : lex_(text, source) {
    if (text.size() > kMaxInputSize)
      throw ReaderError(std::string(source) + ": input too large (" + std::to_string(text.size()) +
                        " bytes, at most " + std::to_string(kMaxInputSize) + ")");
    chunk_ = std::make_shared<Chunk>();
    chunk_->source = std::string(source);
    // From here on tok_ holds the first token not yet used; the parsing methods start and end in
    // that state.
    tok_ = lex_.next();
  }

  ChunkPtr script() {
    while (tok_.kind != Tok::End) {
      if (tok_.kind == Tok::Semicolon) {
        advance();
      } else if (tok_.kind == Tok::Return) {
        Stmt s = startStmt(StmtKind::Return);
        advance();
        if (tok_.kind != Tok::End && tok_.kind != Tok::Semicolon) s.values = exprList();
        chunk_->body.push_back(std::move(s));
        if (tok_.kind == Tok::Semicolon) advance();
        expect(Tok::End, "end of input after return");
      } else {
        statement();
      }
    }
    return finish();
  }

  ChunkPtr expressions(const std::vector<std::string>& params) {
    // Declared before anything is parsed, so parameter i gets slot i. With a repeated name both
    // slots exist and the name reads the later one.
    for (const std::string& p : params) declareLocal(p);
    chunk_->paramCount = int(params.size());
    Stmt s = startStmt(StmtKind::Return);
    if (tok_.kind != Tok::End && tok_.kind != Tok::Semicolon) s.values = exprList();
    if (tok_.kind == Tok::Semicolon) advance();
    expect(Tok::End, "end of input");
    chunk_->body.push_back(std::move(s));
    return finish();
  }

 private:
  ChunkPtr finish() {
    // Counts shadowed declarations too: local x written twice needs two slots.
    chunk_->localCount = int(slotCount_);
    return chunk_;
  }

  void advance() {
    // A token fetched by lookahead comes before anything still in the lexer, so it has to be used
    // up first.
    if (hasAhead_) {
      tok_ = std::move(ahead_);
      hasAhead_ = false;
    } else {
      tok_ = lex_.next();
    }
  }
  const Token& lookahead() {
    if (!hasAhead_) {
      ahead_ = lex_.next();
      hasAhead_ = true;
    }
    return ahead_;
  }

  [[noreturn]] void failHere(const std::string& expected) const {
    lex_.fail(tok_.line, tok_.col, "expected " + expected + ", found " + describeToken(tok_));
  }
  void expect(Tok kind, const std::string& what) {
    if (tok_.kind != kind) failHere(what);
  }
  void skip(Tok kind) {
    expect(kind, std::string("'") + tokenSpelling(kind) + "'");
    advance();
  }
  // The closing token of a pair, naming where the pair opened when it is missing.
  void closing(Tok kind, Tok open, uint32_t line, uint32_t col) {
    if (tok_.kind == kind) {
      advance();
      return;
    }
    failHere(std::string("'") + tokenSpelling(kind) + "' to close '" + tokenSpelling(open) +
             "' at line " + std::to_string(line) + ":" + std::to_string(col));
  }
  std::string name(const char* what) {
    expect(Tok::Name, what);
    std::string n = tok_.text;
    advance();
    return n;
  }

  // Copies the current token's position, so it has to be called before that token is consumed.
  Stmt startStmt(StmtKind kind) const {
    Stmt s;
    s.kind = kind;
    s.line = tok_.line;
    s.col = tok_.col;
    return s;
  }

  ExprPtr node(Op op, uint32_t line, uint32_t col) const {
    auto e = std::make_unique<Expr>();
    e->op = op;
    e->line = line;
    e->col = col;
    return e;
  }
  ExprPtr node(Op op) const { return node(op, tok_.line, tok_.col); }

  // Records the height of a finished node and keeps trees within the nesting limit.
  ExprPtr sealed(ExprPtr e) const {
    int h = 0;
    for (const ExprPtr& k : e->kids) h = std::max(h, k->height);
    for (const TableField& f : e->fields) {
      if (f.key) h = std::max(h, f.key->height);
      h = std::max(h, f.value->height);
    }
    e->height = h + 1;
    // The loops in suffixed and subexpr build tall trees without deep recursion: a.b.c or 1 + 1 +
    // 1 adds a level per step while depth_ returns to its old value. Freeing nested kids recurses
    // through them, so height needs its own limit.
    if (e->height > kMaxNesting) tooDeep(e->line, e->col);
    return e;
  }
  [[noreturn]] void tooDeep(uint32_t line, uint32_t col) const {
    lex_.fail(line, col, "too many nested levels (at most " + std::to_string(kMaxNesting) + ")");
  }

  // Counts the active subexpr calls. Parentheses, indexes, arguments and table fields all recurse
  // through subexpr, so this one guard bounds the parser's own stack use.
  class Nest {
   public:
    explicit Nest(Parser& p) : p_(p) {
      if (++p_.depth_ > kMaxNesting) p_.tooDeep(p_.tok_.line, p_.tok_.col);
    }
    ~Nest() { --p_.depth_; }

   private:
    Parser& p_;
  };

  // There are no blocks: a local declared again shadows the older one for the rest of the text.
  int declareLocal(const std::string& n) {
    // A new slot even for a name already known, so expressions parsed earlier keep the slot they
    // were bound to.
    int slot = int(slotCount_++);
    locals_[n] = slot;
    return slot;
  }

  // A name is local only if declared earlier in the text; otherwise it becomes a global access.
  ExprPtr nameExpr(const std::string& n, uint32_t line, uint32_t col) const {
    if (auto it = locals_.find(n); it != locals_.end()) {
      ExprPtr e = node(Op::Local, line, col);
      e->slot = it->second;
      e->value = Value(n);
      return e;
    }
    ExprPtr e = node(Op::Global, line, col);
    e->value = Value(n);
    return e;
  }

  // Handles one statement: a local declaration, an assignment or a bare call. The last two begin
  // alike, so a suffixed expression is read first and the token after it decides.
  void statement() {
    if (tok_.kind == Tok::Local) {
      Stmt s = startStmt(StmtKind::Local);
      advance();
      std::vector<std::string> names{name("a name after 'local'")};
      while (tok_.kind == Tok::Comma) {
        advance();
        names.push_back(name("a name"));
      }
      if (tok_.kind == Tok::Assign) {
        advance();
        s.values = exprList();
      }
      // The names come into scope after their statement: local x = x reads the older x.
      for (const std::string& n : names) s.slots.push_back(declareLocal(n));
      chunk_->body.push_back(std::move(s));
      return;
    }
    if (tok_.kind == Tok::Function || tok_.kind == Tok::If || tok_.kind == Tok::For ||
        tok_.kind == Tok::While || tok_.kind == Tok::Repeat || tok_.kind == Tok::Do ||
        tok_.kind == Tok::Break)
      lex_.fail(tok_.line, tok_.col,
                "'" + tok_.text + "' is not supported: content scripts hold no code");
    Stmt s = startStmt(StmtKind::Assign);
    ExprPtr first = suffixed();
    if (tok_.kind == Tok::Assign || tok_.kind == Tok::Comma) {
      checkTarget(*first);
      s.targets.push_back(std::move(first));
      while (tok_.kind == Tok::Comma) {
        advance();
        ExprPtr t = suffixed();
        checkTarget(*t);
        s.targets.push_back(std::move(t));
      }
      skip(Tok::Assign);
      s.values = exprList();
    } else {
      if (!first->multi()) failHere("'=' or a call");
      s.kind = StmtKind::Call;
      s.targets.push_back(std::move(first));
    }
    chunk_->body.push_back(std::move(s));
  }

  // A parenthesised name fails too, since Paren is an op of its own: (x) = 1 is an error.
  void checkTarget(const Expr& e) const {
    if (e.op != Op::Global && e.op != Op::Local && e.op != Op::Index)
      lex_.fail(e.line, e.col,
                "cannot assign to this expression (expected a name, field or index)");
  }

  std::vector<ExprPtr> exprList() {
    std::vector<ExprPtr> list;
    list.push_back(expr());
    while (tok_.kind == Tok::Comma) {
      advance();
      list.push_back(expr());
    }
    return list;
  }

  ExprPtr expr() { return subexpr(0); }

  // Precedence climbing. For 1 + 2 * 3 with limit 0, 1 is read, '+' (10) is taken and the right
  // side is parsed with limit 10; there '*' (11) is taken as well, giving 1 + (2 * 3).
  ExprPtr subexpr(int limit) {
    Nest nest(*this);
    ExprPtr e;
    Op unary = Op::Nil;
    if (tok_.kind == Tok::Not) unary = Op::Not;
    if (tok_.kind == Tok::Minus) unary = Op::Neg;
    if (tok_.kind == Tok::Hash) unary = Op::Len;
    if (unary != Op::Nil) {
      ExprPtr u = node(unary);
      advance();
      ExprPtr operand = subexpr(kUnaryPriority);
      // Folds a minus before a number literal into one constant. -2 ^ 2 is not folded, because its
      // operand is a power and not a constant.
      if (unary == Op::Neg && operand->op == Op::Constant && operand->value.isNumber()) {
        operand->value = Value(-operand->value.asNumber());
        operand->line = u->line;
        operand->col = u->col;
        e = std::move(operand);
      } else {
        u->kids.push_back(std::move(operand));
        e = sealed(std::move(u));
      }
    } else {
      e = simple();
    }
    for (const BinaryOp* op = binaryOp(tok_.kind); op && op->priority.left > limit;
         op = binaryOp(tok_.kind)) {
      ExprPtr b = node(op->op);
      advance();
      ExprPtr rhs = subexpr(op->priority.right);
      b->kids.push_back(std::move(e));
      b->kids.push_back(std::move(rhs));
      e = sealed(std::move(b));
    }
    return e;
  }

  ExprPtr simple() {
    switch (tok_.kind) {
      case Tok::Number:
      case Tok::String: {
        // Literals and table constructors take no suffixes here; ("x"):f() needs the parentheses
        // to go through primary.
        ExprPtr e = node(Op::Constant);
        e->value = tok_.kind == Tok::Number ? Value(tok_.number) : Value(tok_.text);
        advance();
        return e;
      }
      case Tok::Nil:
      case Tok::True:
      case Tok::False: {
        ExprPtr e = node(tok_.kind == Tok::Nil    ? Op::Nil
                         : tok_.kind == Tok::True ? Op::True
                                                  : Op::False);
        advance();
        return e;
      }
      case Tok::LBrace:
        return table();
      case Tok::Function:
        lex_.fail(tok_.line, tok_.col,
                  "function definitions are not supported: content scripts hold no code");
      case Tok::Ellipsis:
        lex_.fail(tok_.line, tok_.col, "'...' is not supported");
      default:
        return suffixed();
    }
  }

  ExprPtr primary() {
    if (tok_.kind == Tok::Name) {
      ExprPtr e = nameExpr(tok_.text, tok_.line, tok_.col);
      advance();
      return e;
    }
    if (tok_.kind == Tok::LParen) {
      ExprPtr p = node(Op::Paren);
      uint32_t line = tok_.line, col = tok_.col;
      advance();
      p->kids.push_back(expr());
      closing(Tok::RParen, Tok::LParen, line, col);
      return sealed(std::move(p));
    }
    failHere("an expression");
  }

  // Wraps e once per suffix, so a.b[1](2) becomes Call(Index(Index(a, "b"), 1), 2). Line breaks do
  // not count: x = f followed by (g)() on the next line reads as x = f(g)().
  ExprPtr suffixed() {
    ExprPtr e = primary();
    while (true) {
      switch (tok_.kind) {
        case Tok::Dot: {
          ExprPtr i = node(Op::Index);
          advance();
          // Made after advance so that it points at the field name, while i points at the dot. The
          // key is a string constant, the same shape that a["b"] gives.
          ExprPtr key = node(Op::Constant);
          key->value = Value(name("a field name after '.'"));
          i->kids.push_back(std::move(e));
          i->kids.push_back(std::move(key));
          e = sealed(std::move(i));
          break;
        }
        case Tok::LBracket: {
          ExprPtr i = node(Op::Index);
          uint32_t line = tok_.line, col = tok_.col;
          advance();
          i->kids.push_back(std::move(e));
          i->kids.push_back(expr());
          closing(Tok::RBracket, Tok::LBracket, line, col);
          e = sealed(std::move(i));
          break;
        }
        case Tok::Colon: {
          ExprPtr m = node(Op::Method);
          advance();
          m->value = Value(name("a method name after ':'"));
          m->kids.push_back(std::move(e));
          callArgs(*m);
          e = sealed(std::move(m));
          break;
        }
        case Tok::LParen:
        case Tok::LBrace:
        case Tok::String: {
          ExprPtr c = node(Op::Call);
          c->kids.push_back(std::move(e));
          callArgs(*c);
          e = sealed(std::move(c));
          break;
        }
        default:
          return e;
      }
    }
  }

  // Appends the arguments after the kids already in call, so the callee or object has to be pushed
  // first. f"text" and f{...} each add a single argument; a method name followed by none of the
  // three forms is an error.
  void callArgs(Expr& call) {
    if (tok_.kind == Tok::String) {
      ExprPtr s = node(Op::Constant);
      s->value = Value(tok_.text);
      advance();
      call.kids.push_back(std::move(s));
      return;
    }
    if (tok_.kind == Tok::LBrace) {
      call.kids.push_back(table());
      return;
    }
    expect(Tok::LParen, "'(' with the call's arguments");
    uint32_t line = tok_.line, col = tok_.col;
    advance();
    if (tok_.kind != Tok::RParen) {
      for (ExprPtr& a : exprList()) call.kids.push_back(std::move(a));
    }
    closing(Tok::RParen, Tok::LParen, line, col);
  }

  ExprPtr table() {
    ExprPtr t = node(Op::Table);
    uint32_t line = tok_.line, col = tok_.col;
    advance();
    const std::string close =
        "'}' to close '{' at line " + std::to_string(line) + ":" + std::to_string(col);
    while (tok_.kind != Tok::RBrace) {
      // Without this test a text ending here would be reported as a missing expression, not as an
      // unclosed brace.
      if (tok_.kind == Tok::End) failHere(close);
      TableField f;
      if (tok_.kind == Tok::LBracket) {
        uint32_t kl = tok_.line, kc = tok_.col;
        advance();
        f.key = expr();
        closing(Tok::RBracket, Tok::LBracket, kl, kc);
        skip(Tok::Assign);
      } else if (tok_.kind == Tok::Name && lookahead().kind == Tok::Assign) {
        // A name is a key only when '=' follows: {x = 1} sets field "x", whereas {x} holds the
        // value of x.
        f.key = node(Op::Constant);
        f.key->value = Value(tok_.text);
        advance();
        advance();
      }
      f.value = expr();
      t->fields.push_back(std::move(f));
      if (tok_.kind == Tok::Comma || tok_.kind == Tok::Semicolon) {
        // Going back to the loop test allows a separator before the brace, as in {1, 2,}.
        advance();
        continue;
      }
      if (tok_.kind != Tok::RBrace) failHere("',' or ';' or " + close);
    }
    advance();
    return sealed(std::move(t));
  }

  Lexer lex_;
  Token tok_;
  Token ahead_;
  bool hasAhead_ = false;
  std::shared_ptr<Chunk> chunk_;
  std::unordered_map<std::string, int> locals_;  // the newest slot of each name
  size_t slotCount_ = 0;
  int depth_ = 0;
};

// Compiled expression texts, so that content strings evaluated again and again compile once.
// Texts that do not compile are kept as null.
ChunkPtr cachedExpressions(std::string_view text, const std::vector<std::string>& params) {
  constexpr size_t kLongestCached = 1024;
  constexpr size_t kMostCached = 4096;
  static auto* cache = new std::unordered_map<std::string, ChunkPtr>();
  auto compile = [&]() -> ChunkPtr {
    try {
      return compileExpressionList(text, params);
    } catch (const ScriptError&) {
      return nullptr;
    }
  };
  if (text.size() > kLongestCached) return compile();
  std::string key;
  // The same text binds differently under other parameters, so their names lead the key.
  for (const std::string& p : params) key += p + ',';
  key += '\n';
  key += text;
  auto it = cache->find(key);
  if (it != cache->end()) return it->second;
  ChunkPtr chunk = compile();
  // A full cache is emptied outright, not trimmed. Chunks in use survive, as their holders share
  // ownership.
  if (cache->size() >= kMostCached) cache->clear();
  cache->emplace(std::move(key), chunk);
  return chunk;
}

Value firstOrNil(Values v) {
  return v.empty() ? Value() : std::move(v[0]);
}

// Runs a chunk, giving nothing instead of raising.
Values runProtected(const Chunk& chunk, Table& env, Args params) {
  try {
    return runChunk(chunk, env, params);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

ChunkPtr compileScript(std::string_view text, std::string_view source) {
  return Parser(text, source).script();
}

ChunkPtr compileExpressionList(std::string_view text, const std::vector<std::string>& params,
                               std::string_view source) {
  return Parser(text, source).expressions(params);
}

Values evaluate(std::string_view text, Table* env, const RunOptions& options) {
  ChunkPtr chunk = compileExpressionList(text);
  return runChunk(*chunk, env ? *env : globals(), {}, options);
}

Value tryParse(const Value& x) {
  std::string text = toText(x);
  ChunkPtr chunk = cachedExpressions(text, {});
  if (!chunk) return {};
  // Holding a Ref keeps this table alive for the run even if the globals are replaced meanwhile.
  Ref<Table> env = rt().globals;
  // Only the first value counts: "1, 2" gives 1. A text that evaluates to nil looks the same as a
  // failed one.
  return firstOrNil(runProtected(*chunk, *env, {}));
}

Value tryParseAsTable(const Value& x) {
  std::string text = toText(x);
  // "a = 1, b = 2" becomes "{a = 1, b = 2}". A text such as "{1}, {2}" stays as it is, and
  // tryParse then gives just the first table.
  if (text.find('{') != 0) text = "{" + text + "}";
  return tryParse(Value(text));
}

Value compileExpression(std::string_view text, const std::vector<std::string>& params, Table* env) {
  ChunkPtr chunk = cachedExpressions(text, params);
  if (!chunk) return {};
  Ref<Table> fixedEnv(env);
  return fn(
      [chunk, fixedEnv](Args a) -> Values {
        // Read at call time, so a function made before resetRuntime sees the new globals
        // afterwards.
        Ref<Table> scope = fixedEnv ? fixedEnv : rt().globals;
        return runProtected(*chunk, *scope, a);
      },
      "expression");
}

void installReader() {
  Table& g = globals();
  defineFunction(g, "tryParse", [](Args a) -> Values { return one(tryParse(arg(a, 0))); });
  defineFunction(g, "tryParseAsTable",
                 [](Args a) -> Values { return one(tryParseAsTable(arg(a, 0))); });
}

}  // namespace lo
