/*
 * Turns a card id into the file name of the picture to draw, since games order the same 52 ids
 * differently. A numbering rule first maps the id to a picture number, then frameName formats that
 * number. Each rule permutes 1..52, so a valid id always yields a valid number; an invalid one
 * becomes 0 and ends as an empty name.
 */
#include "Card.h"

#include <cstdio>

#include "Common.h"
#include "engine/Log.h"

namespace {

// Positive remainder; every caller passes m >= 1.
int mod4(int m) { return m % 4; }

// Ba Cay and Lieng swap the third and fourth suit.
int swapLastSuits(int m) {
  // Stays inside the group of four: 3 becomes 4 and 4 becomes 3, while 1 and 2 are kept.
  if (mod4(m) == 0) return m - 1;
  if (mod4(m) == 3) return m + 1;
  return m;
}

}  // namespace

int Card::tienLenNumber(int id) { return isValidId(id) ? id : 0; }

int Card::phomNumber(int id) {
  if (!isValidId(id)) return 0;
  // Rotates by two groups of four: ids 1..8 become 45..52, and 9 becomes 1.
  return id <= 8 ? id + 44 : id - 8;
}

int Card::mauBinhNumber(int id) {
  if (!isValidId(id)) return 0;
  return id <= 4 ? id + 48 : id - 4;
}

int Card::threeCardNumber(int id) {
  if (!isValidId(id)) return 0;
  return swapLastSuits(phomNumber(id));
}

int Card::liengNumber(int id) {
  if (!isValidId(id)) return 0;
  return swapLastSuits(mauBinhNumber(id));
}

int Card::xitoNumber(int id) {
  if (!isValidId(id)) return 0;
  int m = mauBinhNumber(id);
  // Rotates within the group of four: 1, 2, 3, 4 become 2, 3, 4, 1.
  return mod4(m) == 0 ? m - 3 : m + 1;
}

int Card::numberForZone(int zone, int id) {
  switch (zone) {
    case 4:
      return phomNumber(id);
    case 3:
    case 12:
      return mauBinhNumber(id);
    case 1:
      return threeCardNumber(id);
    case 11:
      return liengNumber(id);
    case 2:
      return xitoNumber(id);
    default:
      return tienLenNumber(id);
  }
}

std::string Card::frameName(int number) {
  if (!isValidId(number)) return std::string();
  char buf[16];
  // Pads to two digits, so 5 gives "05x.png".
  std::snprintf(buf, sizeof buf, "%02dx.png", number);
  return buf;
}

std::string Card::frameFor(int id, int (*rule)(int)) {
  if (!isValidId(id)) {
    engine::log("card id %d is not a card (1..52); not drawn", id);
    return std::string();
  }
  return frameName(rule(id));
}

std::string Card::name() const { return frameFor(value, &Card::tienLenNumber); }
std::string Card::getPhomName() const { return frameFor(value, &Card::phomNumber); }
std::string Card::getMauBinhName() const { return frameFor(value, &Card::mauBinhNumber); }
std::string Card::getThreeCardName() const { return frameFor(value, &Card::threeCardNumber); }
std::string Card::getLiengName() const { return frameFor(value, &Card::liengNumber); }
std::string Card::getXitoName() const { return frameFor(value, &Card::xitoNumber); }

std::string Card::getActualName() const {
  if (!isValidId(value)) {
    engine::log("card id %d is not a card (1..52); not drawn", value);
    return std::string();
  }
  // The zone is read on every call, so the same card can change its picture between zones.
  return frameName(numberForZone(Common::getInstance()->getZoneId(), value));
}
