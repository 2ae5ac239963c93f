#include "platform/profile/save_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/class_registry.h"
#include "engine/data_reader.h"
#include "engine/lexer.h"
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

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Writes text to path and syncs it to the disk; "" or the problem.
std::string writeSynced(const std::string& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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

// Writes text to a temporary file beside path, then renames it over path.
std::string replaceFile(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp";
  if (std::string problem = writeSynced(tmp, text); !problem.empty()) return problem;
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string problem = systemError(path);
    ::unlink(tmp.c_str());
    return problem;
  }
  return "";
}

// The file about to be replaced becomes the previous generation; a hard link keeps path in place
// meanwhile, a copy serves where links are refused.
std::string keepPrevious(const std::string& path) {
  if (!exists(path)) return "";
  std::string prev = path + ".prev";
  if (::unlink(prev.c_str()) != 0 && errno != ENOENT) return systemError(prev);
  if (::link(path.c_str(), prev.c_str()) == 0) return "";
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return systemError(path);
  return replaceFile(prev, text);
}

// The file's text, or the problem in `problem`; longer files than the reader takes are refused.
std::string readFile(const std::string& path, std::string& problem) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = systemError(path);
    return "";
  }
  std::string text(kMaxInputSize + 1, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  text.resize(size_t(in.gcount()));
  if (in.bad()) problem = systemError(path);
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

bool isData(const Value& v, std::vector<const Table*>& path) {
  if (v.isNumber()) return std::isfinite(v.asNumber());
  if (v.isBool() || v.isString()) return true;
  Table* t = v.asTable();
  if (!t || t->classInfo() || (t->hook() && t->hook()->classInfo())) return false;
  if (path.size() >= kMaxSavedNesting || std::find(path.begin(), path.end(), t) != path.end())
    return false;
  path.push_back(t);
  bool ok = true;
  t->forEach([&](const Value& k, const Value& x) { ok = ok && isDataKey(k) && isData(x, path); });
  path.pop_back();
  return ok;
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
  if (problem.empty()) problem = keepPrevious(path);
  if (problem.empty()) problem = replaceFile(path, text);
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
    } catch (const ScriptError& e) {
      problem = e.what();
    }
  }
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
    if (isDataKey(k) && isData(v, path)) {
      out->rawset(k, v);
    } else if (!v.isCallable()) {
      qfAssert(false,
               std::string(owner) + " field '" + toText(k) + "' is not data and is not saved");
    }
  });
  return out;
}

}  // namespace lo
