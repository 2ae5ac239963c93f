#include "platform/profile/save_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "engine/class_registry.h"
#include "engine/data_reader.h"
#include "engine/lexer.h"
#include "engine/native_def.h"
#include "engine/reader.h"
#include "engine/runtime.h"
#include "engine/serialize.h"
#include "engine/table_ops.h"
#include "platform/core/keys.h"
#include "platform/core/script_services.h"

namespace lo {

namespace {

namespace fs = std::filesystem;

std::string& chosenFolder() {
  static std::string folder;
  return folder;
}

std::string envText(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string systemError(const std::string& path) {
  return path + ": " + std::strerror(errno);
}

// Whether anything stands at path, a link that leads nowhere included.
bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Writes text to a new file at path and syncs it to the disk; "" or the problem. A stale file
// there (a crash's leftover, or a link planted to write elsewhere) is removed first, and the new
// one is made exclusively, never through a link.
std::string writeSynced(const std::string& path, const std::string& text) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return systemError(path);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return systemError(path);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  bool ok = done == text.size() && ::fsync(fd) == 0;
  std::string problem = ok ? "" : systemError(path);
  if (::close(fd) != 0 && ok) problem = systemError(path);
  if (!problem.empty()) ::unlink(path.c_str());
  return problem;
}

void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes text to a temporary file beside path and syncs it, then runs `before` (which may keep
// the file being replaced), then renames the new file over path. A failed write leaves path and
// whatever `before` would keep untouched.
std::string replaceFile(const std::string& path, const std::string& text,
                        std::string (*before)(const std::string&) = nullptr) {
  std::string tmp = path + ".tmp";
  if (std::string problem = writeSynced(tmp, text); !problem.empty()) return problem;
  if (before)
    if (std::string problem = before(path); !problem.empty()) {
      ::unlink(tmp.c_str());
      return problem;
    }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string problem = systemError(path);
    ::unlink(tmp.c_str());
    return problem;
  }
  return "";
}

std::string readFile(const std::string& path, std::string& problem);

// The file about to be replaced becomes the previous generation; a hard link keeps path in place
// meanwhile, a copy serves where links are refused.
std::string keepPrevious(const std::string& path) {
  if (!exists(path)) return "";
  std::string prev = path + ".prev";
  if (::unlink(prev.c_str()) != 0 && errno != ENOENT) return systemError(prev);
  if (::link(path.c_str(), prev.c_str()) == 0) return "";
  std::string problem;
  std::string text = readFile(path, problem);
  return problem.empty() ? replaceFile(prev, text) : problem;
}

// The file's text, or the problem in `problem`; longer files than the reader takes are refused.
// Only a regular file is read, opened without blocking and not through a link, so that a pipe
// or a device in its place cannot hold the game.
std::string readFile(const std::string& path, std::string& problem) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    problem = errno == ELOOP ? path + ": a symbolic link, not a saved file" : systemError(path);
    return "";
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = path + ": not a regular file";
    ::close(fd);
    return "";
  }
  std::string text;
  char buffer[65536];
  while (text.size() <= kMaxInputSize) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) problem = systemError(path);
    if (n <= 0) break;
    text.append(buffer, size_t(n));
  }
  ::close(fd);
  if (text.size() > kMaxInputSize) problem = path + ": larger than a saved file can be";
  return text;
}

// The file's text: the record under `data` beside the version. The version line sorts last, so
// a file cut short at the end of a line has none.
std::string savedText(const Value& data) {
  return serialize(K::saved, Value(record({{K::version, kSaveVersion}, {K::data, data}})));
}

// The record a file's text holds; raises a ReaderError or gives the problem in `problem`.
Value parseSaved(const std::string& text, const std::string& path, std::string& problem) {
  Value saved = readData(text, path)->rawget(K::saved);
  Value version = saved.isTable() ? saved[K::version] : Value();
  if (version.isNil()) {
    problem = path + ": no version (the file is cut short or was not written by the game)";
  } else if (version != Value(kSaveVersion)) {
    problem = path + ": unknown version " + toText(version);
  } else if (!saved[K::data].isTable()) {
    problem = path + ": no data";
  }
  return problem.empty() ? saved[K::data] : Value();
}

constexpr size_t kMaxSavedNesting = 32;

bool isDataKey(const Value& k) {
  return k.isString() || k.isBool() || (k.isNumber() && std::isfinite(k.asNumber()));
}

// Whether v saves as data. A table met again along the path is a cycle; one already checked on
// another path is not walked again, so that shared tables cost one walk each.
bool isData(const Value& v, std::vector<const Table*>& path, std::set<const Table*>& checked) {
  if (v.isNumber()) return std::isfinite(v.asNumber());
  if (v.isBool() || v.isString()) return true;
  Table* t = v.asTable();
  if (!t || t->classInfo() || (t->hook() && t->hook()->classInfo())) return false;
  if (path.size() >= kMaxSavedNesting || std::find(path.begin(), path.end(), t) != path.end())
    return false;
  if (!checked.insert(t).second) return true;
  path.push_back(t);
  bool ok = true;
  t->forEach(
      [&](const Value& k, const Value& x) { ok = ok && isDataKey(k) && isData(x, path, checked); });
  path.pop_back();
  if (!ok) checked.erase(t);
  return ok;
}

// A loaded record must be a tree of data: "" when it is, else why it does not read back. A
// table reached twice (a cycle, or sharing, whose copies would multiply) or nesting deeper than
// a save writes is refused; a number that is not finite is dropped with an assertion.
std::string checkLoaded(Table& t, size_t depth, std::set<const Table*>& seen,
                        const std::string& path) {
  if (depth > kMaxSavedNesting) return "nested deeper than " + std::to_string(kMaxSavedNesting);
  if (!seen.insert(&t).second) return "a table stands twice in it (a cycle or a shared table)";
  std::vector<Value> dropped;
  std::string problem;
  t.forEach([&](const Value& k, const Value& v) {
    if (!problem.empty()) return;
    if (!isDataKey(k)) {
      problem = "a key that is not data";
    } else if (v.isNumber() && !std::isfinite(v.asNumber())) {
      dropped.push_back(k);
    } else if (Table* sub = v.asTable()) {
      problem = checkLoaded(*sub, depth + 1, seen, path);
    } else if (!v.isBool() && !v.isString() && !v.isNumber()) {
      problem = "a value that is not data";
    }
  });
  for (const Value& k : dropped) {
    qfAssert(false, path + ": field '" + toText(k) + "' is no finite number and is dropped");
    t.rawset(k, Value());
  }
  return problem;
}

}  // namespace

std::string userDataFolder() {
  std::string base = envText("XDG_DATA_HOME");
  if (base.empty() || base[0] != '/') {
    std::string home = envText("HOME");
    if (home.empty()) return "";
    base = home + "/.local/share";
  }
  Value suffix = global("saveDataAppend");
  return base + "/" + (suffix.isString() && !suffix.str().empty() ? suffix.str() : "lorisa");
}

std::string dataFolder() {
  return chosenFolder().empty() ? envText("LORISA_DATA_DIR") : chosenFolder();
}

void setDataFolder(std::string folder) {
  chosenFolder() = std::move(folder);
}

void SaveStore::reset() {
  folder_ = dataFolder();
  records_.clear();
  failing_.clear();
}

std::string SaveStore::filePath(const std::string& name) const {
  return folder_ + "/" + name + ".cfg";
}

Value SaveStore::load(const std::string& name) {
  auto it = records_.find(name);
  if (it == records_.end()) it = records_.emplace(name, loadFile(name)).first;
  return it->second.isNil() ? Value() : deepcopy(it->second);
}

bool SaveStore::has(const std::string& name) {
  return !load(name).isNil();
}

bool SaveStore::save(const std::string& name, const Value& data) {
  records_[name] = deepcopy(data);
  if (folder_.empty()) return false;
  std::string path = filePath(name);
  std::string text = savedText(data);
  std::string problem;
  try {
    parseSaved(text, path, problem);
  } catch (const ScriptError& e) {
    problem = e.what();
  }
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (problem.empty()) problem = replaceFile(path, text, keepPrevious);
  if (problem.empty()) {
    syncFolder(folder_);
    failing_.erase(name);
    return true;
  }
  if (!failing_[name])
    engineError("cannot save " + path + " (" + problem +
                "); the game goes on with its state in memory");
  failing_[name] = true;
  return false;
}

void SaveStore::erase(const std::string& name) {
  records_[name] = Value();
  if (folder_.empty()) return;
  std::string path = filePath(name);
  for (const std::string& file : {path + ".tmp", path + ".prev", path})
    if (::unlink(file.c_str()) != 0 && errno != ENOENT)
      engineError("cannot erase " + systemError(file));
}

Value SaveStore::loadFile(const std::string& name) {
  if (folder_.empty()) return {};
  std::string path = filePath(name);
  bool reported = false;
  for (const std::string& file : {path, path + ".prev"}) {
    if (!exists(file)) continue;
    Value data = readGeneration(file);
    if (data.isNil()) {
      reported = true;
      continue;
    }
    if (reported) engineError(path + ": loaded the previous generation " + file);
    return data;
  }
  if (reported) engineError(path + ": no generation reads back; starting afresh");
  return {};
}

Value SaveStore::readGeneration(const std::string& path) {
  std::string problem;
  std::string text = readFile(path, problem);
  Value data;
  if (problem.empty()) {
    try {
      data = parseSaved(text, path, problem);
      std::set<const Table*> seen;
      if (Table* t = data.asTable(); t && problem.empty())
        if (std::string why = checkLoaded(*t, 1, seen, path); !why.empty())
          problem = path + ": does not read back (" + why + ")";
    } catch (const ScriptError& e) {
      problem = e.what();
    }
  }
  if (!problem.empty()) data = Value();
  if (!problem.empty()) keepAside(path, problem);
  return data;
}

void SaveStore::keepAside(const std::string& path, const std::string& problem) {
  std::string aside;
  for (int n = 1; aside.empty() || exists(aside); ++n)
    aside = path + ".broken-" + std::to_string(n);
  if (::rename(path.c_str(), aside.c_str()) != 0) {
    engineError(problem + "; cannot keep it aside (" + systemError(aside) + ")");
    return;
  }
  engineError(problem + "; kept aside as " + aside);
}

SaveStore& saveStore() {
  static SaveStore store;
  return store;
}

Ref<Table> savedFields(Table& t, std::initializer_list<const char*> skip, const char* owner) {
  Ref<Table> out = Table::make();
  t.forEach([&](const Value& k, const Value& v) {
    for (const char* s : skip)
      if (k.isString() && k.str() == s) return;
    std::vector<const Table*> path;
    std::set<const Table*> checked;
    if (isDataKey(k) && isData(v, path, checked)) {
      out->rawset(k, v);
    } else if (!v.isCallable()) {
      qfAssert(false,
               std::string(owner) + " field '" + toText(k) + "' is not data and is not saved");
    }
  });
  return out;
}

// Content writes tables to files only inside the data folder: a relative path without "..".
void installSerializeTable() {
  defineFunction(globals(), "serializeTable", [](Args a) -> Values {
    std::string path = arg(a, 2).isString() ? arg(a, 2).str() : "";
    std::string where;
    if (!path.empty()) {
      fs::path p(path);
      bool inside = p.is_relative() && std::none_of(p.begin(), p.end(), [](const fs::path& part) {
                      return part == "..";
                    });
      std::string folder = dataFolder();
      if (!inside)
        return {Value(), Value(path + ": files are written only inside the data folder")};
      if (folder.empty()) return {Value(), Value(path + ": no data folder to write in")};
      where = folder + "/" + path;
    }
    SerializedFile r = serializeTable(arg(a, 0), arg(a, 1), where, arg(a, 3));
    if (r.error.empty()) return {Value(r.text)};
    return {Value(r.text), Value(r.error)};
  });
}

}  // namespace lo
