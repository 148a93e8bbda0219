// e2e_gallery FOLDER: the walks' gallery page, run once the walks are done.
#include <cstdio>

#include "Gallery.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: e2e_gallery FOLDER\n");
    return 2;
  }
  int screens = 0;
  const bool ok = e2e::writeGallery(argv[1], screens);
  std::printf("e2e_gallery: %d screens in %s/index.html\n", screens, argv[1]);
  return ok ? 0 : 1;
}
