/*
 * Answers size queries from a manifest that is loaded on the first query and then kept. Each
 * lookup falls back in steps, from the image's entry to the manifest's default to kFallback.
 * installImageSizes drops the kept manifest, so the next query reads it anew.
 */
#include "platform/core/image_sizes.h"

#include <optional>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/runtime.h"

namespace lo {

namespace {

constexpr const char* kManifest = "ui\\image_sizes";
// A manifest that does not load leaves every image at this size.
constexpr ImageSize kFallback{100, 100, 1};

// Empty means not yet tried; a null Ref means the load failed, so the failure is reported once and
// not retried on each query.
std::optional<Ref<Table>> gManifest;

Table* manifest() {
  if (!gManifest) {
    ContentResult r = doContent(kManifest);
    Table* t = r.ok && !r.values.empty() ? r.values[0].asTable() : nullptr;
    if (!t) qfAssert(false, r.ok ? std::string(kManifest) + ": does not return a table" : r.error);
    gManifest = Ref<Table>(t);
  }
  return gManifest->get();
}

// Fields fall back one by one: an entry with only width 32, over a default of 64 by 64 with 1
// frame, gives 32, 64, 1.
ImageSize sizeFrom(const Value& entry, const ImageSize& fallback) {
  if (!entry.isTable()) return fallback;
  return {entry["width"].asNumber(fallback.width), entry["height"].asNumber(fallback.height),
          entry["frames"].asInt(fallback.frames)};
}

}  // namespace

ImageSize imageSize(std::string_view path) {
  Table* m = manifest();
  if (!m) return kFallback;
  ImageSize fallback = sizeFrom(m->rawget(Value("default")), kFallback);
  Value images = m->rawget(Value("images"));
  return sizeFrom(images.isTable() ? images[Value(path)] : Value(), fallback);
}

void installImageSizes() {
  gManifest.reset();
  globalTable("QF").rawset(Value("getImageSize"), fn(
                                                      [](Args a) -> Values {
                                                        ImageSize s = imageSize(toText(arg(a, 0)));
                                                        return {s.width, s.height, s.frames};
                                                      },
                                                      "getImageSize"));
}

}  // namespace lo
