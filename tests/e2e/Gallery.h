// The walks' gallery: every walk's screenshots (one folder per walk under
// the gallery folder) as thumbnails on one page, in the order the walk took
// them, each linking its full picture and naming its walk.
#pragma once

#include <filesystem>

namespace e2e {

// Writes `root`/index.html and a thumbs/ folder in each walk's folder;
// `screens` is the number of pictures on the page. False when the page
// cannot be written or a picture does not read (it is named on stderr and
// shown as unreadable).
bool writeGallery(const std::filesystem::path& root, int& screens);

}  // namespace e2e
