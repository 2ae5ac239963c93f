// The paper doll of the dress-up screens and its pictures. The doll wears one item per slot
// ("body", "accessory", "shoes", "dress", "top", "bottom"), each drawn by a child sprite named
// after its slot; an item's slot is the `category` of its record in the lists `dollCategories`
// names, and the base body "Model01" fills "body". A dress drops the top and the bottom, a top or
// a bottom drops the dress.
//
// Pictures: `requestScreenshot(node)` asks for one of the doll with that node; `showScreenshot`
// takes it then, through the renderer when one is drawing (a PNG of the doll's box and the
// node's, margins included), else as a picture without pixels; `saveScreenshot(sprite, name)`
// keeps it under the name; `copyScreenshotToDesktop()` writes the last kept picture into the
// data folder as kDesktopPictureName, never anywhere else.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/core/node.h"

namespace lo {

inline constexpr const char* kBaseBody = "Model01";
inline constexpr const char* kDesktopPictureName = "dressup_picture.png";

struct Picture {
  bool taken = false;  // requested and shown
  std::string png;     // the encoded frame; empty without a renderer
  double width = 0, height = 0;
};

class PaperDoll : public GameNode {
 public:
  PaperDoll() {
    width = 700;
    height = 1500;
  }
  std::map<std::string, std::string> slots;  // slot -> item name
  double paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  bool pictureRequested = false;
  Ref<GameNode> pictureWith;  // the node photographed with the doll
  Picture picture;

  // False, with an assertion naming it, for a name no list holds.
  bool equip(const std::string& item);
  std::string inSlot(const std::string& slot) const;
  bool wears(const std::string& item) const;
  void clear(const std::string& slot);
};

// Draws the scene as it stands and gives the screen rectangle (units) as PNG bytes, "" when it
// cannot. A renderer sets one while it lives.
using PictureMaker = std::function<std::string(double x, double y, double w, double h)>;
void setPictureMaker(PictureMaker maker);

// The pictures kept by `saveScreenshot`, by name; cleared at boot.
std::map<std::string, Picture>& keptPictures();

void installPaperDoll();

}  // namespace lo
