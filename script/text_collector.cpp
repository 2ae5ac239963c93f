// The text collector: reads content files as tokens (no file is run, so a layer that needs the
// ones before it reads as well as any other) and gathers the tables they declare.
#include "script/text_collector.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/lexer.h"

namespace lo {

namespace fs = std::filesystem;

namespace {

// Fields whose string names a text id.
const std::set<std::string> kTextFields = {
    "textId", "titleID", "descriptionID", "eventText", "eventTextForEndless", "heading"};
// Top folders that hold no interface texts: the texts themselves, test fixtures and the story
// count table.
const std::set<std::string> kSkippedFolders = {"texts", "tests", "story"};

// A table constructor as written: its scalar fields by name, its positional strings and its
// nested tables with the key each stands under ("" when none is written).
struct Node {
  uint32_t line = 0;
  std::map<std::string, Token> fields;
  std::vector<std::pair<std::string, Token>> repeated;  // a field written again, the later value
  std::vector<std::string> strings;
  std::vector<std::pair<std::string, Node>> tables;
};

struct File {
  std::string path;  // relative to the root, '/' separated
  std::vector<Token> tokens;
  std::vector<Node> tables;  // the outermost table constructors, in file order
};

bool isScalar(Tok k) {
  return k == Tok::String || k == Tok::Number || k == Tok::True || k == Tok::False;
}

bool endsEntry(Tok k) {
  return k == Tok::Comma || k == Tok::Semicolon || k == Tok::RBrace || k == Tok::End;
}

// Tables nested deeper than this are skipped whole (no content file comes near it), so that a
// hostile file cannot exhaust the stack.
constexpr int kMaxNesting = 200;

Node parseTable(const std::vector<Token>& t, size_t& i, int nesting);

// One value of an entry; anything but a scalar or a constructor is skipped to the entry's end.
void parseValue(const std::vector<Token>& t, size_t& i, const std::string& key, Node& into,
                int nesting) {
  if (t[i].kind == Tok::LBrace && nesting < kMaxNesting) {
    into.tables.emplace_back(key, parseTable(t, i, nesting + 1));
    return;
  }
  if (isScalar(t[i].kind) && endsEntry(t[i + 1].kind)) {
    if (key.empty()) {
      if (t[i].kind == Tok::String) into.strings.push_back(t[i].text);
    } else if (!into.fields.emplace(key, t[i]).second) {
      into.repeated.emplace_back(key, t[i]);
    }
    ++i;
    return;
  }
  for (int depth = 0; t[i].kind != Tok::End && (depth > 0 || !endsEntry(t[i].kind)); ++i) {
    Tok k = t[i].kind;
    if (k == Tok::LBrace || k == Tok::LParen || k == Tok::LBracket) ++depth;
    if (k == Tok::RBrace || k == Tok::RParen || k == Tok::RBracket) --depth;
  }
}

// t[i] is "{"; leaves i after the matching "}".
Node parseTable(const std::vector<Token>& t, size_t& i, int nesting) {
  Node node;
  node.line = t[i].line;
  ++i;
  while (t[i].kind != Tok::RBrace && t[i].kind != Tok::End) {
    std::string key;
    if (t[i].kind == Tok::Name && t[i + 1].kind == Tok::Assign) {
      key = t[i].text;
      i += 2;
    } else if (t[i].kind == Tok::LBracket) {
      for (int depth = 0; t[i].kind != Tok::End;) {
        if (t[i].kind == Tok::LBracket) ++depth;
        if (t[i++].kind == Tok::RBracket && --depth == 0) break;
      }
      if (t[i].kind == Tok::Assign) ++i;
    }
    parseValue(t, i, key, node, nesting);
    if (t[i].kind == Tok::Comma || t[i].kind == Tok::Semicolon) ++i;
  }
  if (t[i].kind == Tok::RBrace) ++i;
  return node;
}

// Reads a file's tokens and tables; false (with a message naming the file) when it does not read.
bool readFile(const fs::path& full, const std::string& rel, File& out, std::string& error) {
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    error = rel + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string source = text.str();
  out.path = rel;
  try {
    Lexer lexer(source, rel);
    for (Token tok = lexer.next();; tok = lexer.next()) {
      out.tokens.push_back(tok);
      if (tok.kind == Tok::End) break;
    }
  } catch (const ReaderError& e) {
    error = e.what();
    return false;
  }
  // Two end tokens, so that a look one ahead never runs off the list.
  out.tokens.push_back(out.tokens.back());
  for (size_t i = 0; i < out.tokens.size() && out.tokens[i].kind != Tok::End;)
    if (out.tokens[i].kind == Tok::LBrace)
      out.tables.push_back(parseTable(out.tokens, i, 0));
    else
      ++i;
  return true;
}

std::vector<File> readContent(const std::string& root, std::vector<std::string>& errors) {
  std::vector<File> files;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    errors.push_back(root + ": no content folder");
    return files;
  }
  std::vector<std::pair<std::string, fs::path>> found;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".cfg") continue;
    std::string rel = it->path().lexically_relative(root).generic_string();
    if (kSkippedFolders.count(rel.substr(0, rel.find('/')))) continue;
    found.emplace_back(rel, it->path());
  }
  std::sort(found.begin(), found.end());
  for (const auto& [rel, full] : found) {
    File f;
    std::string error;
    if (readFile(full, rel, f, error))
      files.push_back(std::move(f));
    else
      errors.push_back(error);
  }
  return files;
}

// A level folder's key as the level's name ("1-2", "1-2b") and its numbers.
struct LevelOfPath {
  std::string name;
  int chapter = 0, level = 0, bonus = 0;
};

bool levelOfPath(const std::string& rel, LevelOfPath& out) {
  static const std::regex folder(R"(^chapters/season02/chapter(\d+)/level(\d+)(?:_bonus(\d+))?/)");
  std::smatch m;
  if (!std::regex_search(rel, m, folder)) return false;
  out.chapter = std::stoi(m[1]);
  out.level = std::stoi(m[2]);
  out.bonus = m[3].matched ? std::stoi(m[3]) : 0;
  out.name = std::to_string(out.chapter) + "-" + std::to_string(out.level) + (out.bonus ? "b" : "");
  return true;
}

std::string fieldText(const Node& n, const std::string& key) {
  auto it = n.fields.find(key);
  return it != n.fields.end() && it->second.kind == Tok::String ? it->second.text : "";
}

bool fieldTrue(const Node& n, const std::string& key) {
  auto it = n.fields.find(key);
  return it != n.fields.end() && it->second.kind == Tok::True;
}

const Node* tableAt(const Node& n, const std::string& key) {
  for (const auto& [k, child] : n.tables)
    if (k == key) return &child;
  return nullptr;
}

struct Level {
  LevelOfPath key;
  std::string sceneList;  // the level.cfg path
  bool challenge = false, endless = false;
  std::string location;  // the gameplay scene's location
};

Level readLevel(const File& f, const LevelOfPath& key) {
  Level l;
  l.key = key;
  l.sceneList = f.path;
  if (f.tables.empty()) return l;
  const Node& spec = f.tables.front();
  l.challenge = fieldTrue(spec, "challenge");
  l.endless = fieldTrue(spec, "endless");
  std::string gameplay = fieldText(spec, "gameplayScene");
  if (gameplay.empty()) gameplay = "scene_01";
  if (const Node* scenes = tableAt(spec, "scenes"))
    for (const auto& [k, scene] : scenes->tables)
      if (fieldText(scene, "name") == gameplay) l.location = fieldText(scene, "location");
  return l;
}

bool isEventClass(const std::string& c) {
  auto ends = [&](const std::string& s) {
    return c.size() >= s.size() && c.compare(c.size() - s.size(), s.size(), s) == 0;
  };
  return ends("Event") || ends("Events");
}

// The levels an event declaration reaches: its `levels` list; else the level whose folder holds
// it; else, in a location's file, every level whose shift plays at that location.
void eventLevels(const Node& event, const File& f, const std::vector<Level>& levels,
                 std::set<std::string>& out) {
  if (const Node* list = tableAt(event, "levels")) {
    out.insert(list->strings.begin(), list->strings.end());
    return;
  }
  LevelOfPath own;
  if (levelOfPath(f.path, own)) {
    out.insert(own.name);
    return;
  }
  static const std::regex location(R"(^locations/([^/]+)/)");
  std::smatch m;
  if (!std::regex_search(f.path, m, location)) return;
  for (const Level& l : levels)
    if (l.location == m[1].str()) out.insert(l.key.name);
}

void findEvents(const Node& n, const File& f, const std::vector<Level>& levels,
                std::set<std::string>& out) {
  if (isEventClass(fieldText(n, "class"))) eventLevels(n, f, levels, out);
  for (const auto& [k, child] : n.tables) findEvents(child, f, levels, out);
}

bool isDescriptorFile(const std::string& rel) {
  std::string stem = fs::path(rel).stem().string();
  const std::string tail = "_animations";
  return stem.size() >= tail.size() &&
         stem.compare(stem.size() - tail.size(), tail.size(), tail) == 0;
}

std::string eventDescriptionId(const LevelOfPath& k) {
  return "EVENT_DESC_LEVEL_s2_ch" + std::to_string(k.chapter) + "_lvl" + std::to_string(k.level) +
         (k.bonus ? "_bns" + std::to_string(k.bonus) : "");
}

const char* const kEventDescriptionPrefix = "EVENT_DESC_LEVEL_";

}  // namespace

TextCollection collectContentTexts(const std::string& root) {
  TextCollection c;
  std::vector<File> files = readContent(root, c.errors);
  std::vector<Level> levels;
  for (const File& f : files) {
    LevelOfPath key;
    if (levelOfPath(f.path, key) && fs::path(f.path).filename() == "level.cfg")
      levels.push_back(readLevel(f, key));
  }
  std::set<std::string> withEvent;
  for (const File& f : files) {
    for (const Node& n : f.tables) findEvents(n, f, levels, withEvent);
    auto& into = isDescriptorFile(f.path) ? c.lines : c.shown;
    const std::vector<Token>& t = f.tokens;
    for (size_t i = 0; i + 2 < t.size(); ++i)
      if (t[i].kind == Tok::Name && kTextFields.count(t[i].text) && t[i + 1].kind == Tok::Assign &&
          t[i + 2].kind == Tok::String)
        into.push_back({t[i + 2].text, f.path + ":" + std::to_string(t[i + 2].line)});
  }
  for (const Level& l : levels) {
    // The map has no node for a level 0, and the endless popup shows neither title nor event.
    if (l.key.level < 1 || l.endless) continue;
    std::string title = "TITLE_LEVEL_" + std::to_string(l.key.chapter) + "_" +
                        std::to_string(l.key.level) + (l.challenge ? "b" : "");
    c.shown.push_back({title, l.sceneList});
    if (!withEvent.count(l.key.name)) continue;
    c.levelsWithEvent.push_back(l.key.name);
    c.shown.push_back({eventDescriptionId(l.key), l.sceneList});
  }
  return c;
}

std::map<std::string, std::string> englishTexts(const std::string& root,
                                                std::vector<std::string>& errors) {
  std::map<std::string, std::string> texts;
  File f;
  std::string error;
  fs::path path = fs::path(root) / "texts" / "en_US.cfg";
  if (!readFile(path, "texts/en_US.cfg", f, error)) {
    errors.push_back(error);
    return texts;
  }
  if (f.tables.empty()) {
    errors.push_back("texts/en_US.cfg: returns no table of texts");
    return texts;
  }
  const Node& table = f.tables.front();
  for (const auto& [id, tok] : table.fields)
    if (tok.kind == Tok::String) texts[id] = tok.text;
  // Two blocks merged with the same id: one of the two texts is lost.
  for (const auto& [id, tok] : table.repeated)
    errors.push_back("texts/en_US.cfg:" + std::to_string(tok.line) + ": " + id + " given twice");
  return texts;
}

UnresolvedTexts unresolvedTexts(const std::string& root, const std::vector<std::string>& codeIds) {
  UnresolvedTexts r;
  TextCollection c = collectContentTexts(root);
  r.errors = c.errors;
  std::map<std::string, std::string> texts = englishTexts(root, r.errors);
  std::vector<TextUse> shown;
  for (const std::string& id : codeIds) shown.push_back({id, "code"});
  shown.insert(shown.end(), c.shown.begin(), c.shown.end());
  std::set<std::string> seen;
  auto sort = [&](const std::vector<TextUse>& uses, std::vector<TextUse>& unresolved) {
    for (const TextUse& u : uses) {
      auto it = texts.find(u.id);
      if (seen.insert(u.id).second && (it == texts.end() || it->second.empty()))
        unresolved.push_back(u);
    }
  };
  sort(shown, r.missing);
  sort(c.lines, r.lines);
  std::set<std::string> wanted;
  for (const TextUse& u : c.shown) wanted.insert(u.id);
  for (const auto& [id, text] : texts)
    if (id.rfind(kEventDescriptionPrefix, 0) == 0 && !wanted.count(id))
      r.stray.push_back({id, "texts/en_US.cfg"});
  return r;
}

std::vector<std::string> unresolvedReportLines(const UnresolvedTexts& r) {
  std::vector<std::string> out;
  for (const std::string& e : r.errors) out.push_back("error " + e);
  for (const TextUse& u : r.missing) out.push_back("missing " + u.id + " " + u.where);
  for (const TextUse& u : r.stray)
    out.push_back("stray " + u.id + " " + u.where + ": the level has no event");
  if (r.lines.empty()) return out;
  out.push_back("story and event lines, shown by their id (" + std::to_string(r.lines.size()) +
                ", not counted):");
  for (const TextUse& u : r.lines) out.push_back("line " + u.id + " " + u.where);
  return out;
}

}  // namespace lo
