#pragma once

#include "harness/WidgetHarness.h"

namespace bettingtest {

// The sizes of resources/pictures/betting.tsv that the layouts depend on
// (the placeholders are squares, which would stack the controls).
inline void registerBettingPictures() {
  harness::registerPictureSizes({
      {"533929e24532729ec403143a6cdd1998/btn_play_blue.txt", 150, 60},
      {"533929e24532729ec403143a6cdd1998/btn_play_violet.txt", 150, 60},
      {"533929e24532729ec403143a6cdd1998/btn_play_yellow.txt", 150, 60},
      {"533929e24532729ec403143a6cdd1998/btn_play_cyan.txt", 150, 60},
      {"228f2adc7fdaadf0e08fde60fe7cf484/bg_bet_table.txt", 120, 420},
      {"228f2adc7fdaadf0e08fde60fe7cf484/sprite_somuccuoc.txt", 100, 44},
      {"228f2adc7fdaadf0e08fde60fe7cf484/sprite_hienthi3.txt", 220, 44},
      {"8f87ede9789123d5785abbba0107c90a/chip.txt", 44, 44},
      {"c338c2991921f6efe97bee4f31efeb4e/bg_latbai.txt", 200, 40},
      {"sprite_sliderbar.png", 300, 24},
      {"sprite_sliderprogress.png", 300, 24},
      {"sprite_keo.png", 40, 40},
  });
}

}  // namespace bettingtest
