/*
 * Draws the current scene, and the transition over it, by walking the node tree with a transform
 * and an alpha handed from parent to child, and turns window events into queued input. One Impl
 * holds the SDL handles, the caches of fonts, images and text lines, and the view that maps screen
 * units to pixels. Each draw sets the view and drops the clip before it visits a node, and the
 * drawing helpers rely on both. The target is a window or an off-screen surface, with the same
 * drawing code for either. playInWindow repeats one order: events, game ticks, drawing, present.
 */
#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <optional>
#include <thread>
#include <vector>

#include "engine/class_registry.h"
#include "platform/core/dialog.h"
#include "platform/core/keys.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/core/screen.h"
#include "platform/core/text_measure.h"
#include "platform/profile/paper_doll.h"
#include "platform/render/bounded_cache.h"
#include "platform/render/display_loss.h"

namespace lo {

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr double kDefaultNodeSize = 128;     // units, for an image node of no declared size
constexpr double kPlaceholderTextSize = 36;  // units, the largest name inside a placeholder
constexpr double kCaptionTextSize = 36;      // units, a character's name and animation
constexpr double kDarkening = 0.5;           // alpha of the shade under a darkening dialog
constexpr int kSmallestFontPixels = 3;
// Text textures kept between frames: a few screens' worth of lines.
constexpr size_t kKeptTextLines = 2048;

// Local units to screen units: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  void apply(double x, double y, double& ox, double& oy) const {
    ox = a * x + c * y + tx;
    oy = b * x + d * y + ty;
  }
  // This transform followed by a node's own: translate, rotate (degrees), scale.
  Affine then(const GameNode& n) const {
    // The node's own matrix is multiplied on the parent's right, so its scale acts first, then its
    // rotation, then the parent. With scaleX 2 and rotation 90 the local x axis becomes (0, 2),
    // pointing down the screen. The position goes through the parent's transform alone, so a
    // node's own scale does not move it.
    double r = n.rotation * std::numbers::pi / 180, cs = std::cos(r), sn = std::sin(r);
    double la = cs * n.scaleX, lb = sn * n.scaleX, lc = -sn * n.scaleY, ld = cs * n.scaleY;
    Affine o;
    o.a = a * la + c * lb;
    o.b = b * la + d * lb;
    o.c = a * lc + c * ld;
    o.d = b * lc + d * ld;
    apply(n.x, n.y, o.tx, o.ty);
    return o;
  }
  // Lengths of the transformed axes, so they are not negative and lose any mirroring: a scaleX of
  // -2 gives 2 here. mirrored() recovers it from the sign of the determinant.
  double scaleX() const { return std::hypot(a, b); }
  double scaleY() const { return std::hypot(c, d); }
  bool mirrored() const { return a * d - b * c < 0; }
  // The turn of the node's y axis, which stays right for a mirrored x axis.
  double degrees() const { return std::atan2(-c, d) * 180 / std::numbers::pi; }
};

struct Rect {
  double x, y, w, h;
};

// Red lands in the highest byte and alpha in the lowest, so {255, 128, 0, 255} gives 0xFF8000FF
// and different colours cannot share a key.
uint32_t packed(SDL_Color c) {
  return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
}

// A line of text as drawn: the font's pixel size and outline, its colours, its characters.
struct TextKey {
  int pixels = 0, outline = 0;
  uint32_t fill = 0, outlineColour = 0;
  std::string line;
  bool operator==(const TextKey&) const = default;
};

// Joins the four numbers into two 64-bit words and mixes them into the hash of the characters.
// Equality compares every field of TextKey, so a field left out of here would cost collisions, not
// wrong matches.
struct TextKeyHash {
  size_t operator()(const TextKey& k) const {
    size_t h = std::hash<std::string>()(k.line);
    for (uint64_t part :
         {uint64_t(k.pixels) << 32 | uint32_t(k.outline), uint64_t(k.fill) << 32 | k.outlineColour})
      h = (h ^ std::hash<uint64_t>()(part)) * 1099511628211u;
    return h;
  }
};

// A rendered line; no texture when it could not be rendered.
struct TextTexture {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
};

// A number is read as 0xRRGGBB, so 0xFF8000 gives (255, 128, 0). A table has r, g and b from 0 to
// 1, clamped and rounded: 0.5 gives 128, a missing part 0. The alpha is 255 in both cases, because
// a node's transparency reaches the drawing calls separately.
SDL_Color colourOf(const Value& v, SDL_Color fallback) {
  if (v.isNumber()) {
    auto n = uint32_t(v.asNumber());
    return {uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 255};
  }
  Table* t = v.asTable();
  if (!t) return fallback;
  auto part = [&](const char* k) {
    return uint8_t(std::clamp(t->rawget(Value(k)).asNumber(0), 0.0, 1.0) * 255 + 0.5);
  };
  return {part("r"), part("g"), part("b"), 255};
}

std::string lastPart(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A dialog has to be shown as well as visible. drawNode stops at a node refused here, so its
// children vanish with it.
bool shownNode(const GameNode& n) {
  if (n.deleted || !n.visible) return false;
  auto* d = dynamic_cast<const Dialog*>(&n);
  return !d || d->shown;
}

// A Value wraps a non-const Table, hence the cast; the drawing code uses the result for reading
// properties and class tests only.
Value valueOf(const GameNode& n) {
  return Value(static_cast<Table*>(const_cast<GameNode*>(&n)));
}

bool isA(const GameNode& n, std::string_view cls) {
  return derivesFrom(valueOf(n), cls);
}

}  // namespace

// The colour depends on the path alone, so an image without a file keeps the same colour from
// frame to frame and run to run. Saturation stays within 0.45 to 0.84 and value within 0.60 to
// 0.94.
Rgb placeholderColour(const std::string& imagePath) {
  uint32_t h = 2166136261u;
  for (unsigned char c : imagePath) h = (h ^ c) * 16777619u;
  // A hue from the hash, bright enough to tell from the backdrop and from black text.
  double hue = double(h % 360), sat = 0.45 + double((h >> 9) % 40) / 100,
         val = 0.6 + double((h >> 17) % 35) / 100;
  double c = val * sat, x = c * (1 - std::fabs(std::fmod(hue / 60, 2) - 1)), m = val - c;
  double rgb[3] = {0, 0, 0};
  // The hue is below 360, so the sector is 0 to 5 and stays inside the table. A row names the
  // strongest channel, then the middle one; the third stays 0 until m is added. Hue 90 falls in
  // sector 1: green gets c and red half of it.
  int sector = int(hue / 60);
  const int order[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
  rgb[order[sector][0]] = c;
  rgb[order[sector][1]] = x;
  auto byte = [&](double v) { return uint8_t(std::lround((v + m) * 255)); };
  return {byte(rgb[0]), byte(rgb[1]), byte(rgb[2])};
}

// Takes the smaller ratio so that the whole screen fits, and splits the spare pixels into two
// equal bars. A screen of 1000 by 500 units in 800 by 600 pixels has ratios 0.8 and 1.2, so the
// scale is 0.8, with bars of 100 pixels above and below.
View View::fit(double pixelWidth, double pixelHeight) {
  const Screen& s = screen();
  View v;
  v.scale = std::min(pixelWidth / s.unitWidth, pixelHeight / s.unitHeight);
  v.offsetX = (pixelWidth - s.unitWidth * v.scale) / 2;
  v.offsetY = (pixelHeight - s.unitHeight * v.scale) / 2;
  return v;
}

void View::toPixels(double ux, double uy, double& px, double& py) const {
  px = offsetX + ux * scale;
  py = offsetY + uy * scale;
}

// False for a point in the bars, though ux and uy are set then. With no usable scale, as for an
// output of zero size, it returns before the division and leaves them untouched.
bool View::toUnits(double px, double py, double& ux, double& uy) const {
  if (scale <= 0) return false;
  ux = (px - offsetX) / scale;
  uy = (py - offsetY) / scale;
  return ux >= 0 && uy >= 0 && ux <= screen().unitWidth && uy <= screen().unitHeight;
}

// A variable that is set but empty counts as no display. This looks at the environment only and
// opens no connection.
bool displayPresent() {
  for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(var); v && *v) return true;
  return false;
}

// ---- The drawing ----

struct Renderer::Impl {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // the off-screen frame
  SDL_Renderer* sdl = nullptr;
  std::map<std::pair<int, int>, TTF_Font*> fonts;  // (pixel size, outline)
  std::map<std::string, SDL_Texture*> images;      // nullptr: no file, a placeholder
  View view;
  std::optional<SDL_Rect> clip;  // the pixels drawing is held to, while a clipped node draws
  bool pendingMove = false;
  double moveX = 0, moveY = 0;
  // Declared before texts, whose release function reads it: members are destroyed in reverse
  // order, so it outlives the cache.
  DisplayWatch displayWatch;
  // Freeing through a lost display would wait on it for ever; the process ends next.
  BoundedCache<TextKey, TextTexture, TextKeyHash> texts{kKeptTextLines, [this](TextTexture& t) {
                                                          if (t.tex && !displayWatch.lost())
                                                            SDL_DestroyTexture(t.tex);
                                                        }};

  ~Impl() {
    // Emptied while the renderer still exists. The cache's own destructor runs after this body,
    // when the renderer that owns the textures is already gone.
    texts.clear();
    // Fonts do not touch the display, so they are closed even when it is lost. Below the check,
    // textures go before their renderer, and the renderer before the surface or window it draws
    // to.
    for (auto& [key, font] : fonts) TTF_CloseFont(font);
    if (displayWatch.lost()) return;
    for (auto& [path, tex] : images)
      if (tex) SDL_DestroyTexture(tex);
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
  }

  bool start(std::string& error) {
    if (TTF_Init() != 0) {
      error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
      return false;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // Opens the font once just to test it, so that a missing font file stops the start with a
    // message instead of leaving every text undrawn.
    if (TTF_Font* f = TTF_OpenFont(kFontFile, 16)) {
      TTF_CloseFont(f);
      return true;
    }
    error = std::string("cannot open the font ") + kFontFile + ": " + TTF_GetError();
    return false;
  }

  // The outline is a setting of the SDL_ttf font object itself, so each pair of size and outline
  // needs its own. Fonts stay open until the renderer ends, and a failed open is remembered as
  // null.
  TTF_Font* font(int pixels, int outline) {
    auto key = std::make_pair(pixels, outline);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(kFontFile, pixels);
    if (f && outline > 0) TTF_SetFontOutline(f, outline);
    return fonts[key] = f;
  }

  // Tries the path as given, then with each extension, and moves on when a file exists but does
  // not load. A failure is stored too, so the disk is searched once per path and a file added
  // later is not noticed. Unlike text lines, images are kept until the renderer ends.
  SDL_Texture* image(const std::string& path) {
    if (auto it = images.find(path); it != images.end()) return it->second;
    SDL_Texture* tex = nullptr;
    if (const char* dir = std::getenv("LORISA_ASSETS_DIR"); dir && *dir) {
      for (const char* ext : {"", ".png", ".jpg", ".webp"}) {
        std::string file = std::string(dir) + "/" + path + ext;
        if (SDL_RWops* probe = SDL_RWFromFile(file.c_str(), "rb")) {
          SDL_RWclose(probe);
          if ((tex = IMG_LoadTexture(sdl, file.c_str()))) break;
        }
      }
    }
    return images[path] = tex;
  }

  SDL_FPoint toPixels(const Affine& m, double x, double y) const {
    double ux, uy, px, py;
    m.apply(x, y, ux, uy);
    view.toPixels(ux, uy, px, py);
    return {float(px), float(py)};
  }

  void fillQuad(const Affine& m, const Rect& r, SDL_Color c, double alpha) {
    // The alpha argument replaces the colour's own, so the 255 that callers put in the colour has
    // no effect.
    c.a = uint8_t(std::clamp(alpha, 0.0, 1.0) * 255);
    SDL_FPoint p[4] = {toPixels(m, r.x, r.y), toPixels(m, r.x + r.w, r.y),
                       toPixels(m, r.x + r.w, r.y + r.h), toPixels(m, r.x, r.y + r.h)};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {p[i], c, {0, 0}};
    // Two triangles that share the diagonal from corner 0 to corner 2. A plain SDL rectangle could
    // not follow a rotated node.
    const int corners[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl, nullptr, v, 4, corners, 6);
  }

  void outlineQuad(const Affine& m, const Rect& r, SDL_Color c, double alpha) {
    // The fifth point repeats the first to close the outline.
    SDL_FPoint p[5] = {toPixels(m, r.x, r.y), toPixels(m, r.x + r.w, r.y),
                       toPixels(m, r.x + r.w, r.y + r.h), toPixels(m, r.x, r.y + r.h),
                       toPixels(m, r.x, r.y)};
    SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, uint8_t(std::clamp(alpha, 0.0, 1.0) * 255));
    SDL_RenderDrawLinesF(sdl, p, 5);
  }

  // A texture (or a part of it) over a local rectangle, turned and mirrored with the node.
  void copy(SDL_Texture* tex, const SDL_Rect* src, const Affine& m, const Rect& r, double alpha,
            bool flip) {
    // SDL turns the target rectangle about its middle when no centre is given. So only the centre
    // is transformed, and the rectangle is laid unturned around it with the scaled size.
    SDL_FPoint centre = toPixels(m, r.x + r.w / 2, r.y + r.h / 2);
    float w = float(r.w * m.scaleX() * view.scale), h = float(r.h * m.scaleY() * view.scale);
    SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
    SDL_SetTextureAlphaMod(tex, uint8_t(std::clamp(alpha, 0.0, 1.0) * 255));
    // A flip asked for by the node and a mirrored transform cancel out. A scaleY of -1 comes out
    // right as well: degrees() gives half a turn, and that with a horizontal flip equals a
    // vertical one.
    auto mode = flip != m.mirrored() ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    SDL_RenderCopyExF(sdl, tex, src, &dst, m.degrees(), nullptr, mode);
  }

  // The texture of a line, rendered when it is not kept from an earlier frame.
  const TextTexture& textTexture(const std::string& line, int pixels, SDL_Color fill,
                                 const SDL_Color* outline) {
    // A sixteenth of the font size but at least one pixel: 36 pixels give 2, 10 pixels give 1.
    // Without an outline the key holds 0 for both its width and its colour.
    int outlinePx = outline ? std::max(1, pixels / 16) : 0;
    TextKey key{pixels, outlinePx, packed(fill), outline ? packed(*outline) : 0, line};
    if (const TextTexture* kept = texts.find(key)) return *kept;
    SDL_Surface* surf = nullptr;
    if (outline) {
      SDL_Surface* back = TTF_RenderUTF8_Blended(font(pixels, outlinePx), line.c_str(), *outline);
      SDL_Surface* front = TTF_RenderUTF8_Blended(font(pixels, 0), line.c_str(), fill);
      if (back && front) {
        // The outlined glyphs reach outlinePx further on each side, so the fill is shifted by that
        // much to sit in the middle of them.
        SDL_Rect at{outlinePx, outlinePx, front->w, front->h};
        SDL_BlitSurface(front, nullptr, back, &at);
      }
      // SDL accepts a null surface here. If only the fill failed, the line keeps its outline
      // alone.
      SDL_FreeSurface(front);
      surf = back;
    } else {
      surf = TTF_RenderUTF8_Blended(font(pixels, 0), line.c_str(), fill);
    }
    TextTexture made;
    if (surf) {
      made = {SDL_CreateTextureFromSurface(sdl, surf), surf->w, surf->h};
      SDL_FreeSurface(surf);
    }
    // A line that could not be rendered is kept as well, without a texture, so it is not tried
    // again while its entry lasts. The reference holds until the cache drops that entry, so it
    // should be used before another line is asked for.
    return texts.put(key, made);
  }

  // One line of text fitted into a local box: at its size, smaller when wider than the box.
  void textLine(const std::string& line, double size, const Affine& m, const Rect& box,
                double alignX, SDL_Color fill, const SDL_Color* outline, double alpha) {
    // The line is rendered at its final pixel size to stay sharp, then measured back in local
    // units because copy() scales again. At 0.5 pixels per unit, size 36 renders at 18 pixels, and
    // a texture 90 pixels wide counts as 180 units.
    double pxPerUnit = m.scaleY() * view.scale;
    int pixels = int(std::lround(size * pxPerUnit));
    // This also protects the divisions below: a node scaled to nothing has zero pixels per unit,
    // gives a size of 0 and leaves here.
    if (line.empty() || pixels < kSmallestFontPixels) return;
    const TextTexture& text = textTexture(line, pixels, fill, outline);
    if (!text.tex) return;
    double w = text.w / pxPerUnit, h = text.h / pxPerUnit;
    // Shrinks both sides by one factor and does not enlarge: 180 units of text in a box of 120 by
    // ample height are drawn at two thirds. alignX then shares out the spare width, 0 for left,
    // 0.5 for the middle, 1 for right.
    double fit = std::min({1.0, box.w / w, box.h / h});
    w *= fit;
    h *= fit;
    Rect r{box.x + (box.w - w) * alignX, box.y + (box.h - h) / 2, w, h};
    copy(text.tex, nullptr, m, r, alpha, false);
  }

  // Uses the identity transform, so the shade covers the whole screen area wherever its node
  // stands, though a clip in force still cuts it.
  void fillView(SDL_Color c, double alpha) {
    Rect all{0, 0, screen().unitWidth, screen().unitHeight};
    fillQuad(Affine{}, all, c, alpha);
  }

  // The node's box in its own units and whether it is the image's own size.
  Rect imageBox(const GameNode& n, SDL_Texture* tex, SDL_Rect& src, bool& whole) {
    int tw = 0, th = 0;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    // A declared size wins, then the texture's, with one texture pixel counted as one unit, then
    // the default.
    double w = n.width > 0 ? n.width : tex ? tw : kDefaultNodeSize;
    double h = n.height > 0 ? n.height : tex ? th : kDefaultNodeSize;
    // A file wider than the node holds its frames side by side.
    int frames = tex && n.width > 0 && tw > n.width ? int(tw / n.width) : 1;
    // The double remainder brings negative frames into range. A texture 400 wide on a node 100
    // wide has 4 frames: frame 5 becomes 1 and starts at 100, frame -1 becomes 3 and starts at
    // 300. A texture 150 wide gives a single frame and is squeezed whole into the box.
    src = {int((n.frame % frames + frames) % frames * w), 0, frames > 1 ? int(w) : tw, th};
    whole = frames <= 1;
    double fx, fy;
    anchorFractions(n.anchor, fx, fy);
    // Shifts the box so that the anchor falls on the node's own origin, the point it turns and
    // scales about.
    return {-fx * w, -fy * h, w, h};
  }

  void drawImage(const GameNode& n, const Affine& m, double alpha) {
    SDL_Texture* tex = image(n.image);
    SDL_Rect src;
    bool whole;
    Rect box = imageBox(n, tex, src, whole);
    bool flip = valueOf(n)[K::flipHorizontal].truthy();
    if (tex) {
      copy(tex, whole ? nullptr : &src, m, box, alpha, flip);
      return;
    }
    Rgb c = placeholderColour(n.image);
    fillQuad(m, box, {c.r, c.g, c.b, 255}, alpha);
    // A weighted brightness with weights adding up to 10, so the limit is an average of 128. (200,
    // 220, 100) gives 2020 and gets black ink.
    SDL_Color ink =
        c.r * 3 + c.g * 6 + c.b > 1280 ? SDL_Color{0, 0, 0, 255} : SDL_Color{255, 255, 255, 255};
    outlineQuad(m, box, ink, alpha);
    std::string name = lastPart(n.image) + (n.frame != 0 ? " #" + std::to_string(n.frame) : "");
    double size = std::min(kPlaceholderTextSize, box.h / 3);
    Rect line{box.x + 4, box.y + 4, box.w - 8, lineHeight(size)};
    textLine(name, size, m, line, 0.5, ink, nullptr, alpha);
  }

  void drawText(const GameNode& n, const Affine& m, double alpha) {
    Value v = valueOf(n);
    double size = v[K::textSize].asNumber(kDefaultTextSize);
    TextBox text = measureText(n.text, size, v[K::maxWidth].asNumber(0));
    double fx, fy;
    anchorFractions(n.anchor, fx, fy);
    Value align = v[K::align];
    // Without an align string the lines follow the anchor, so a text anchored at its right edge is
    // also set flush right. Any string but left and right centres them.
    double alignX = !align.isString()        ? fx
                    : align.str() == "left"  ? 0
                    : align.str() == "right" ? 1
                                             : 0.5;
    SDL_Color fill = colourOf(v[K::color0], {255, 255, 255, 255});
    Value outlineValue = v[K::color1];
    SDL_Color outline = colourOf(outlineValue, {0, 0, 0, 255});
    double lh = lineHeight(size), top = -fy * text.height;
    for (size_t i = 0; i < text.lines.size(); ++i) {
      // Each line gets the width of the whole block, which lets alignX place the shorter lines
      // within it.
      Rect box{-fx * text.width, top + double(i) * lh, text.width, lh};
      textLine(text.lines[i], size, m, box, alignX, fill, outlineValue.isNil() ? nullptr : &outline,
               alpha);
    }
  }

  void drawCaption(const GameNode& n, const Affine& m, double alpha) {
    Value anim = valueOf(n)[K::currentAnimation];
    std::string caption = n.name + (anim.isString() ? ": " + anim.str() : "");
    double w = n.width > 0 ? n.width : kDefaultNodeSize;
    double h = n.height > 0 ? n.height : kDefaultNodeSize;
    double fx, fy;
    anchorFractions(n.anchor, fx, fy);
    double lh = lineHeight(kCaptionTextSize);
    // Three node widths, centred on the node and ending at its top edge: a node 128 wide has 384
    // units for its caption before textLine shrinks it.
    Rect box{-fx * w - w, -fy * h - lh, 3 * w, lh};
    textLine(caption, kCaptionTextSize, m, box, 0.5, {255, 255, 255, 255}, &kCaptionOutline, alpha);
  }
  static constexpr SDL_Color kCaptionOutline{0, 0, 0, 255};

  // The pixels of a node's clip rectangle (its own space) that lie inside the clip already set;
  // false when none do.
  bool narrowClip(const GameNode& n, const Affine& m, SDL_Rect& out) {
    // Needs a node with a clipRect, which drawNode checks. SDL clips to upright rectangles only,
    // so a turned one is replaced by the upright box around its four corners, which is larger.
    const auto& c = *n.clipRect;
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    for (double cx : {c.x, c.x + c.width})
      for (double cy : {c.y, c.y + c.height}) {
        SDL_FPoint p = toPixels(m, cx, cy);
        left = std::min(left, double(p.x));
        right = std::max(right, double(p.x));
        top = std::min(top, double(p.y));
        bottom = std::max(bottom, double(p.y));
      }
    int x0 = int(std::lround(left)), y0 = int(std::lround(top));
    int x1 = int(std::lround(right)), y1 = int(std::lround(bottom));
    // Intersects with the outer clip, so a nested node cannot draw outside its ancestor's: 50 to
    // 150 within 0 to 100 leaves 50 to 100.
    if (clip) {
      x0 = std::max(x0, clip->x);
      y0 = std::max(y0, clip->y);
      x1 = std::min(x1, clip->x + clip->w);
      y1 = std::min(y1, clip->y + clip->h);
    }
    out = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    return out.w > 0 && out.h > 0;
  }

  void drawNode(const GameNode& n, const Affine& parent, double parentAlpha) {
    if (!shownNode(n)) return;
    Affine m = parent.then(n);
    if (n.clipRect) {
      SDL_Rect r;
      if (!narrowClip(n, m, r)) return;
      // The outer clip is put back after the subtree, both in the member and in SDL; otherwise the
      // siblings drawn next would be cut to this node's rectangle.
      std::optional<SDL_Rect> outer = clip;
      clip = r;
      SDL_RenderSetClipRect(sdl, &r);
      drawClipped(n, m, parentAlpha);
      clip = outer;
      SDL_RenderSetClipRect(sdl, outer ? &*outer : nullptr);
      return;
    }
    drawClipped(n, m, parentAlpha);
  }

  void drawClipped(const GameNode& n, const Affine& m, double parentAlpha) {
    // Alphas multiply down the tree: a node at 0.5 under a parent at 0.5 is drawn at 0.25. The
    // order below is the stacking order: a dialog's shade covers what was drawn before it, while
    // its own image, text and children lie on top.
    double alpha = parentAlpha * n.alpha;
    if (dynamic_cast<const Dialog*>(&n) && valueOf(n)[K::doDarkenBackground].truthy())
      fillView({0, 0, 0, 255}, kDarkening * alpha);
    if (isA(n, "FadeBlackTransition")) fillView({0, 0, 0, 255}, alpha);
    if (!n.image.empty()) drawImage(n, m, alpha);
    if (!n.text.empty()) drawText(n, m, alpha);
    if (isA(n, "Character")) drawCaption(n, m, alpha);
    for (const auto& c : n.children()) drawNode(*c, m, alpha);
  }

  void draw() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl, &w, &h);
    // Worked out anew for each frame, so a resized window takes effect at the next draw.
    view = View::fit(w, h);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    clip.reset();
    SDL_RenderSetClipRect(sdl, nullptr);
    // Blackens the whole output, bars included; the backdrop that follows fills the screen area
    // only, so the bars stay black.
    SDL_RenderClear(sdl);
    fillView({kBackdrop.r, kBackdrop.g, kBackdrop.b, 255}, 1);
    if (Scene* s = scenes().current()) drawNode(*s, Affine{}, 1);
    if (GameNode* t = scenes().transition()) drawNode(*t, Affine{}, 1);
  }

  // The scene drawn now, the screen rectangle (units) of it encoded as PNG; "" when it cannot.
  std::string pictureOf(double ux, double uy, double uw, double uh) {
    // Draws afresh, so the picture shows the present state of the scene and not the last frame
    // shown.
    draw();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl, &w, &h);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    view.toPixels(ux, uy, x0, y0);
    view.toPixels(ux + uw, uy + uh, x1, y1);
    // Rounds outwards so that partly covered pixels are included: 10.4 to 20.2 becomes 10 to 21.
    // The clamp keeps the area inside the output, and an area wholly outside ends up empty.
    int left = std::clamp(int(std::floor(x0)), 0, w), top = std::clamp(int(std::floor(y0)), 0, h);
    int right = std::clamp(int(std::ceil(x1)), 0, w), bottom = std::clamp(int(std::ceil(y1)), 0, h);
    if (right <= left || bottom <= top) return "";
    SDL_Rect area{left, top, right - left, bottom - top};
    SDL_Surface* frame =
        SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_RGBA32);
    // Deflate never grows raw pixels by more than a small share; the headers fit in the rest.
    std::vector<char> buffer(size_t(area.w) * area.h * 5 + 4096);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    std::string png;
    // The 0 given to IMG_SavePNG_RW leaves the stream open, because its position is then read as
    // the length of the PNG.
    if (frame && out &&
        SDL_RenderReadPixels(sdl, &area, SDL_PIXELFORMAT_RGBA32, frame->pixels, frame->pitch) ==
            0 &&
        IMG_SavePNG_RW(frame, out, 0) == 0)
      png.assign(buffer.data(), size_t(SDL_RWtell(out)));
    if (out) SDL_RWclose(out);
    SDL_FreeSurface(frame);
    return png;
  }

  // ---- Window input ----

  bool toUnits(int px, int py, double& ux, double& uy) const {
    // Mouse events count in window coordinates, which can differ from output pixels on a dense
    // display, so the fit is made from the window size and not taken from view.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    return View::fit(ww, wh).toUnits(px, py, ux, uy);
  }

  void queue(InputEvent::Kind kind, double x, double y, std::string key = "") {
    mainLoop().queueInput({mainLoop().now(), kind, x, y, std::move(key)});
  }

  // Only the last of several motions is queued. It goes before a press, release or key, so the
  // game sees the pointer in place first: three motions and a press become one Move and one
  // MouseDown.
  void flushMove() {
    if (pendingMove) queue(InputEvent::Kind::Move, moveX, moveY);
    pendingMove = false;
  }

  bool pump() {
    if (displayWatch.lost()) return false;
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      double ux, uy;
      switch (e.type) {
        case SDL_QUIT:
          open = false;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
          break;
        case SDL_MOUSEMOTION:
          if (toUnits(e.motion.x, e.motion.y, ux, uy)) {
            pendingMove = true;
            moveX = ux;
            moveY = uy;
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.button != SDL_BUTTON_LEFT || !toUnits(e.button.x, e.button.y, ux, uy)) break;
          flushMove();
          queue(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown
                                              : InputEvent::Kind::Release,
                ux, uy);
          break;
        case SDL_KEYDOWN:
          // Repeats are skipped, so holding the key down queues one press.
          if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) {
            flushMove();
            queue(InputEvent::Kind::Key, 0, 0, "escape");
          }
          break;
      }
    }
    flushMove();
    // Polling itself can reveal that the connection has gone, so the loss is checked again after
    // the loop.
    return open && !displayWatch.lost();
  }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  // The function keeps this pointer, so the renderer must stay registered no longer than it lives;
  // the destructor withdraws it before impl_ is destroyed.
  setPictureMaker(
      [this](double x, double y, double w, double h) { return impl_->pictureOf(x, y, w, h); });
}

Renderer::~Renderer() {
  setPictureMaker(nullptr);
}

std::unique_ptr<Renderer> Renderer::offscreen(int width, int height, std::string& error) {
  auto impl = std::make_unique<Impl>();
  if (!impl->start(error)) return nullptr;
  impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (impl->surface) impl->sdl = SDL_CreateSoftwareRenderer(impl->surface);
  // Covers both failures, since sdl stays null when there was no surface. The early returns leave
  // the clean-up to the destructor of Impl.
  if (!impl->sdl) {
    error = std::string("cannot make an off-screen frame: ") + SDL_GetError();
    return nullptr;
  }
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

std::unique_ptr<Renderer> Renderer::window(int width, int height, std::string& error) {
  auto impl = std::make_unique<Impl>();
  // Only a display server: a console's or a dummy video driver would open no window to see.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Set before SDL_Init, which chooses the video driver. With Wayland present, X11 remains as the
  // second choice.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (!impl->start(error)) return nullptr;
  impl->window = SDL_CreateWindow("lorisa", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_RESIZABLE);
  // No vertical sync is asked for, so playInWindow does the pacing.
  if (impl->window) impl->sdl = SDL_CreateRenderer(impl->window, -1, 0);
  if (!impl->sdl) {
    error = SDL_GetError();
    return nullptr;
  }
  impl->displayWatch.watch(impl->window);
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

void Renderer::draw() {
  impl_->draw();
}

void Renderer::present() {
  SDL_RenderPresent(impl_->sdl);
}

Rgb Renderer::pixel(int x, int y) const {
  // Starts as zeros, so a failed read, such as a point outside the output, gives black.
  uint8_t rgba[4] = {0, 0, 0, 0};
  SDL_Rect one{x, y, 1, 1};
  SDL_RenderReadPixels(impl_->sdl, &one, SDL_PIXELFORMAT_RGBA32, rgba, 4);
  return {rgba[0], rgba[1], rgba[2]};
}

// Saves what the target holds and draws nothing itself, so draw() has to come first.
bool Renderer::savePng(const std::string& path, std::string& error) const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->sdl, &w, &h);
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  bool ok = frame &&
            SDL_RenderReadPixels(impl_->sdl, nullptr, SDL_PIXELFORMAT_RGBA32, frame->pixels,
                                 frame->pitch) == 0 &&
            IMG_SavePNG(frame, path.c_str()) == 0;
  if (!ok) error = "cannot write " + path + ": " + SDL_GetError();
  SDL_FreeSurface(frame);
  return ok;
}

bool Renderer::pumpEvents() {
  return impl_->pump();
}

bool Renderer::displayLost() const {
  return impl_->displayWatch.lost();
}

View Renderer::view() const {
  return impl_->view;
}

bool Renderer::pointer(double& ux, double& uy) const {
  if (!impl_->window) return false;
  int px = 0, py = 0;
  SDL_GetMouseState(&px, &py);
  return impl_->toUnits(px, py, ux, uy);
}

void playInWindow(Renderer& r, const WindowPlay& play) {
  MainLoop& loop = mainLoop();
  FrameTimes* times = play.times;
  double quitAfterMs = play.quitAfterMs;
  // The limit is in the loop's time, not the clock's, and 0 or less means no limit.
  auto ended = [&] {
    return scenes().gameClosed || (quitAfterMs > 0 && loop.now() >= quitAfterMs);
  };
  for (;;) {
    auto frameStart = std::chrono::steady_clock::now();
    if (!r.pumpEvents()) return;
    bool measured = times && times->from && times->from();
    // The end is tested before each tick, so at speed 4 a game that closes on the second tick does
    // not run the other two.
    for (int i = 0; i < play.speed && !ended(); ++i) loop.tick(loop.step);
    if (ended()) return;
    r.draw();
    // The time covers events, ticks and drawing, but not afterDraw, present or the sleep.
    if (measured) {
      std::chrono::duration<double, std::milli> work =
          std::chrono::steady_clock::now() - frameStart;
      times->ms.push_back(work.count());
    }
    if (play.afterDraw) play.afterDraw(r);
    r.present();
    // A frames value of 0 records without ending the play.
    if (times && int(times->ms.size()) >= times->frames && times->frames > 0) return;
    // Counted from the start of the frame, so the work is part of the step: with a step of 16 ms
    // and 6 ms of work it sleeps about 10. A frame that overran does not sleep, and the lost time
    // is not made up.
    std::this_thread::sleep_until(frameStart +
                                  std::chrono::duration<double, std::milli>(loop.step));
  }
}

}  // namespace lo
