#include "engine/content_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"

namespace lo {

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::shared_ptr<const ContentScript>>& registry() {
  static auto* r = new std::map<std::string, std::shared_ptr<const ContentScript>>();
  return *r;
}

std::string& rootOverride() {
  static auto* r = new std::string();
  return *r;
}

enum class ReadStatus { Missing, Read, Failed };

// Reads a regular file whole. A FIFO, device or folder is refused without blocking: the file is
// opened non-blocking and checked before anything is read from it.
ReadStatus readFile(const std::string& file, std::string& text, std::string& error) {
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
    error = "cannot read '" + file + "': " + std::strerror(errno);
    return ReadStatus::Failed;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "'" + file + "' is not a regular file";
    return ReadStatus::Failed;
  }
  auto tooLarge = [&](size_t size) {
    error = "'" + file + "' is too large (" + std::to_string(size) + " bytes, at most " +
            std::to_string(kMaxInputSize) + ")";
    return ReadStatus::Failed;
  };
  if (size_t(st.st_size) > kMaxInputSize) return tooLarge(size_t(st.st_size));
  // Read to the end rather than to the size stat gave: the file may change meanwhile.
  size_t got = 0;
  text.resize(size_t(st.st_size) + 1);
  while (true) {
    if (got == text.size()) {
      if (got > kMaxInputSize) return tooLarge(got);
      text.resize(std::min(got * 2, kMaxInputSize + 1));
    }
    ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read '" + file + "': " + std::strerror(errno);
      return ReadStatus::Failed;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  text.resize(got);
  return ReadStatus::Read;
}

// Reads a content file by its real path (symbolic links resolved), which must lie under the real
// content root.
ReadStatus readContentFile(const std::string& file, std::string& text, std::string& error) {
  std::error_code ec;
  fs::path root = fs::canonical(contentRoot(), ec);
  if (ec) return ReadStatus::Missing;
  fs::path real = fs::canonical(file, ec);
  if (ec) return readFile(file, text, error);  // missing, or a link that leads nowhere
  auto inRoot = std::mismatch(root.begin(), root.end(), real.begin(), real.end()).first;
  if (inRoot != root.end()) {
    error = "'" + file + "' leads outside the content folder";
    return ReadStatus::Failed;
  }
  return readFile(real.string(), text, error);
}

// A loaded chunk as a function: each call runs it; a failure prints its line and gives nothing.
Value chunkFunction(LoadedContent loaded, Ref<Table> env) {
  std::string name = loaded.path;
  return fn(
      [loaded = std::move(loaded), env](Args) -> Values {
        ContentResult r = runContent(loaded, env.get());
        if (!r.ok) {
          printLine(r.error);
          return {};
        }
        return r.values;
      },
      name);
}

Values failure(const std::string& message) {
  printLine(message);
  return {Value(), Value(message)};
}

Values scriptLoadfile(Args a);

}  // namespace

void registerContentScript(std::string_view path, ContentScript code) {
  std::string key = normalizeContentPath(path);
  if (!code) {
    registry().erase(key);
    return;
  }
  registry()[key] = std::make_shared<const ContentScript>(std::move(code));
}

std::string contentRoot() {
  if (!rootOverride().empty()) return rootOverride();
  if (const char* env = std::getenv("LORISA_CONTENT_DIR"); env && *env) return env;
  return LORISA_CONTENT_DIR;
}

void setContentRoot(std::string root) {
  rootOverride() = std::move(root);
}

std::string normalizeContentPath(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  if (out.empty() || out.front() == '/' || out.find('\0') != std::string::npos) return "";
  std::stringstream parts(out);
  std::string part;
  while (std::getline(parts, part, '/'))
    if (part == "..") return "";
  return out;
}

std::string contentFile(std::string_view path) {
  std::string p = normalizeContentPath(path);
  if (p.empty()) return "";
  return contentRoot() + "/" + p + std::string(kContentExtension);
}

LoadedContent loadContent(std::string_view path) {
  LoadedContent loaded;
  loaded.path = normalizeContentPath(path);
  if (loaded.path.empty()) {
    loaded.error = "Cannot load '" + std::string(path) + "': not a content path";
    return loaded;
  }
  if (auto it = registry().find(loaded.path); it != registry().end()) loaded.code = it->second;
  std::string file = contentFile(loaded.path), text, error;
  switch (readContentFile(file, text, error)) {
    case ReadStatus::Missing:
      if (!loaded.code)
        loaded.error = "Cannot load '" + loaded.path + "': no content file " + loaded.path +
                       std::string(kContentExtension) + " and no code for that path";
      return loaded;
    case ReadStatus::Failed:
      loaded.error = "Cannot load '" + loaded.path + "': " + error;
      return loaded;
    case ReadStatus::Read:
      break;
  }
  try {
    loaded.chunk = compileScript(text, loaded.path + std::string(kContentExtension));
  } catch (const ScriptError& e) {
    loaded.error = e.what();
  }
  return loaded;
}

ContentResult runContent(const LoadedContent& loaded, Table* env) {
  ContentResult result;
  if (!loaded.ok()) {
    result.error = loaded.error;
    return result;
  }
  Ref<Table> scope = env ? Ref<Table>(env) : rt().globals;
  WriteJournal journal;
  try {
    if (loaded.chunk) {
      RunOptions options;
      options.journal = &journal;
      result.values = runChunk(*loaded.chunk, *scope, {}, options);
    }
    if (loaded.code) {
      ContentCall call{loaded.path, *scope, loaded.chunk != nullptr, result.values};
      Values fromCode = (*loaded.code)(call);
      if (!fromCode.empty()) result.values = std::move(fromCode);
    }
    result.ok = true;
  } catch (const std::exception& e) {
    journal.rollback();
    result.values.clear();
    std::string what = e.what();
    result.error = dynamic_cast<const ReaderError*>(&e) ? what : loaded.path + ": " + what;
  }
  return result;
}

ContentResult doContent(std::string_view path, Table* env) {
  return runContent(loadContent(path), env);
}

namespace {

// The stock loader: a script file by its own file name, without the content mapping.
Values scriptLoadfile(Args a) {
  std::string file = toText(arg(a, 0));
  std::string text, error;
  ReadStatus status = readFile(file, text, error);
  if (status == ReadStatus::Missing) return failure("cannot open " + file);
  if (status == ReadStatus::Failed) return failure(error);
  LoadedContent loaded;
  loaded.path = file;
  try {
    loaded.chunk = compileScript(text, file);
  } catch (const ScriptError& e) {
    return failure(e.what());
  }
  return one(chunkFunction(std::move(loaded), Ref<Table>(arg(a, 2).asTable())));
}

}  // namespace

void installContentLoader() {
  defineFunction(globalTable("QF"), "loadfile", [](Args a) -> Values {
    LoadedContent loaded = loadContent(toText(arg(a, 0)));
    if (!loaded.ok()) return failure(loaded.error);
    return one(chunkFunction(std::move(loaded), Ref<Table>(arg(a, 1).asTable())));
  });
  defineFunction(globals(), "dofile", [](Args a) -> Values {
    Value loader = global("QF.loadfile");
    Values loaded = loader(arg(a, 0), arg(a, 1));
    Value chunk = loaded.empty() ? Value() : loaded[0];
    if (!chunk.isFunction()) return one(chunk);
    Values r = chunk();
    return one(r.empty() ? Value() : r[0]);
  });
  defineFunction(globals(), "script_loadfile", scriptLoadfile);
}

}  // namespace lo
