// The data reader: what the serialiser writes reads back, and anything that is not data is refused.
#include "engine/data_reader.h"

#include <gtest/gtest.h>

#include "engine/class_registry.h"
#include "engine/reader.h"
#include "engine/runtime.h"
#include "engine/serialize.h"
#include "engine/table_ops.h"

namespace lo {
namespace {

class DataReader : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRuntime(1);
    rt().quiet = true;
  }
};

TEST_F(DataReader, ReadsBackWhatTheSerialiserWrites) {
  // One table is stored under both a and b, to see whether sharing survives the round trip.
  auto shared = list({Value(1), Value("two")});
  auto data = record({{"n", -2.5},
                      {"s", "a \"quoted\"\nline"},
                      {"flag", false},
                      {"a", Value(shared)},
                      {"b", Value(shared)},
                      {"empty", Value(Table::make())},
                      {"nested", Value(record({{Value(3), Value(record({{"x", 1}}))}}))}});
  // The depth changes the form of the text, so each form is read back. Writing the result again at
  // the same depth must give the same text.
  for (Value depth : {Value(), Value(0), Value(2)}) {
    std::string text = serialize(Value("saved"), Value(data), depth);
    Value back = readData(text, "saved.cfg")->rawget(Value("saved"));
    EXPECT_EQ(serialize(Value("saved"), back, depth), text);
  }
  Value back = readData(serialize(Value("saved"), Value(data)), "s")->rawget(Value("saved"));
  // This asks for one and the same table, not two with equal contents.
  EXPECT_EQ(back["a"], back["b"]);
}

TEST_F(DataReader, RefusesAnythingThatIsNotData) {
  // secret and run are real globals, so a reader that looked names up there would find 7 or set
  // ran.
  setGlobal("secret", 7);
  bool ran = false;
  setGlobal("run", fn([&](Args) -> Values {
              ran = true;
              return {Value(1)};
            }));
  struct Case {
    const char* text;
    const char* error;  // after "f.cfg:1:<column>: "
  };
  for (const Case& c : {
           Case{"x = run()", "only literals, tables and names written before are data"},
           Case{"x = {run 'a'}", "only literals"},
           Case{"x = a:m()", "only literals"},
           Case{"x = 1 + 2", "only literals"},
           Case{"x = 'a' .. 'b'", "only literals"},
           Case{"x = -y", "only literals"},
           Case{"local x = 1", "only assignments are data"},
           Case{"run()", "only assignments are data"},
           Case{"return 1", "only assignments are data"},
           Case{"x.y = 1", "attempt to index a nil value"},
           Case{"x = {[nil] = 1}", "table index is nil"},
           Case{"x = {", "expected '}'"},
       }) {
    // This text stays if nothing is thrown, and then both checks below fail.
    std::string error = "(no error)";
    try {
      readData(c.text, "f.cfg");
    } catch (const ReaderError& e) {
      error = e.what();
    }
    // rfind from position 0 tests for a prefix. The line is fixed but the column is left open.
    EXPECT_EQ(error.rfind("f.cfg:1:", 0), 0u) << c.text << ": " << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
  }
  EXPECT_FALSE(ran);
  // An unknown name is not refused: it reads as nil, even though a global of that name holds 7.
  EXPECT_TRUE(readData("x = secret", "f.cfg")->rawget(Value("x")).isNil());
}

}  // namespace
}  // namespace lo
