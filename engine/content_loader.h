// The content loader: maps a content path ("a/b" or "a\b", no extension) to the file
// <content root>/a/b.cfg, and to C++ code registered under the same path, which runs after the
// file (or alone). A load that fails leaves the environment as it was and names the path.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/reader.h"

namespace lo {

// The one extension of content files.
inline constexpr std::string_view kContentExtension = ".cfg";

// What registered code sees: the path, the environment and what the file returned.
struct ContentCall {
  std::string path;
  Table& env;
  bool hasFile;
  Values fileResults;
};
// Registered code gives the load's results; when it gives none, the file's results stand.
using ContentScript = std::function<Values(ContentCall&)>;
// Files code under a path, replacing earlier code; empty code takes it away.
void registerContentScript(std::string_view path, ContentScript code);

// The folder content paths are read from: the LORISA_CONTENT_DIR environment variable when set,
// else the source tree's content/. setContentRoot("") goes back to that.
std::string contentRoot();
void setContentRoot(std::string root);
// "a\b" and "a/b" give "a/b"; "" when the path is empty, absolute or climbs out with "..".
std::string normalizeContentPath(std::string_view path);
// The file a content path maps to ("" for a path normalizeContentPath refuses).
std::string contentFile(std::string_view path);

struct ContentResult {
  bool ok = false;
  Values values;
  std::string error;  // one line naming the path, and line and column for a script error
};

// A content path compiled and ready to run any number of times.
struct LoadedContent {
  std::string path;
  ChunkPtr chunk;                             // null when there is no file
  std::shared_ptr<const ContentScript> code;  // null when no code is registered
  std::string error;
  bool ok() const { return error.empty(); }
};
LoadedContent loadContent(std::string_view path);
// Runs the file, then the code, with names in env (nil: the globals). On a failure every field
// the file wrote is put back.
ContentResult runContent(const LoadedContent& loaded, Table* env = nullptr);
ContentResult doContent(std::string_view path, Table* env = nullptr);

// Files QF.loadfile, dofile and script_loadfile.
void installContentLoader();

}  // namespace lo
