// Image sizes for layouts that place parts by the size of their art: a manifest in content
// (`ui/image_sizes`) maps an image path to its width, height and frame count; a path it does not
// list gets the manifest's default.
#pragma once

#include <string_view>

namespace lo {

struct ImageSize {
  double width = 0, height = 0;
  int frames = 1;
};

// The size of one frame of the image; read from the manifest at first use after a boot.
ImageSize imageSize(std::string_view path);
// Forgets the manifest read so far and files QF.getImageSize(path) -> width, height, frames.
void installImageSizes();

}  // namespace lo
