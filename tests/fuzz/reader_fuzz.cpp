// Fuzz target of the content reader: every input is compiled as a script and evaluated as an
// expression list; scripts run in a sandbox and what they build is serialised and read back.
// Nothing may crash, hang or trip a sanitizer; errors are expected and caught.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/reader.h"
#include "engine/runtime.h"
#include "engine/serialize.h"

namespace {

using namespace lo;

// The globals keep only helpers whose cost grows with the input, none that touch files.
void bootSandbox() {
  resetRuntime(1);
  rt().quiet = true;
  Ref<Table> keep = Table::make();
  for (const char* name : {"tryParse", "tryParseAsTable", "tostring", "type", "serialize",
                           "serializeToJSON", "deepcopy", "isTable", "isString"}) {
    keep->rawset(Value(name), globals().rawget(Value(name)));
  }
  globals().clear();
  keep->forEach([](const Value& k, const Value& v) { globals().rawset(k, v); });
}

void exerciseScript(std::string_view text) {
  ChunkPtr chunk;
  try {
    chunk = compileScript(text, "fuzz.cfg");
  } catch (const ScriptError&) {
    return;
  }
  // Statements may repeat "x = x .. x", which doubles a string per line: only texts without
  // concatenation are run.
  if (text.find("..") != std::string_view::npos) return;
  Ref<Table> env = Table::make();
  try {
    runChunk(*chunk, *env, {});
  } catch (const ScriptError&) {
  }
  try {
    std::string saved = serialize(Value("saved"), Value(env));
    Ref<Table> back = Table::make();
    runChunk(*compileScript(saved, "saved.cfg"), *back, {});
  } catch (const ScriptError&) {
  }
}

void exerciseExpression(std::string_view text) {
  try {
    evaluate(text);
  } catch (const ScriptError&) {
  }
  tryParse(Value(text));
  tryParseAsTable(Value(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool booted = (bootSandbox(), true);
  (void)booted;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  exerciseScript(text);
  exerciseExpression(text);
  collectCycles();
  return 0;
}
