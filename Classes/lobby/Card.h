// A card as the server names it: an id 1..52, value index (id-1)/4 and suit
// (id-1)%4. Every game orders values its own way, so each maps an id to the
// shared sheet's face ("%02dx.png", the Tien Len order) by its own rule.
#pragma once

#include <string>

class Card {
 public:
  static constexpr int kMinId = 1;
  static constexpr int kMaxId = 52;
  // Card height over card width on the sheet.
  static constexpr float kHeightRatio = 1.490909f;

  static bool isValidId(int id) { return id >= kMinId && id <= kMaxId; }

  // Picture numbers 1..52 by game; 0 for an id outside 1..52.
  static int tienLenNumber(int id);
  static int phomNumber(int id);
  static int mauBinhNumber(int id);
  static int threeCardNumber(int id);
  static int liengNumber(int id);
  static int xitoNumber(int id);
  // The rule of the game of `zone`, as getActualName uses it.
  static int numberForZone(int zone, int id);
  // "%02dx.png"; empty for a number outside 1..52.
  static std::string frameName(int number);
  // The frame of an id under a rule; an invalid id is logged and gives "".
  static std::string frameFor(int id, int (*rule)(int));
  // The face-down picture every table deals and covers with.
  static constexpr const char* coverFrame() { return "card_cover.png"; }

  Card() = default;
  explicit Card(int id) : value(id) {}

  int getValue() const { return value; }
  void setValue(int id) { value = id; }
  bool isValid() const { return isValidId(value); }

  // Frame names under each game's rule; empty (and a log line) when the id
  // is not a card.
  std::string name() const;
  std::string getPhomName() const;
  std::string getMauBinhName() const;
  std::string getThreeCardName() const;
  std::string getLiengName() const;
  std::string getXitoName() const;
  // The rule of the zone in play (Common::getZoneId()).
  std::string getActualName() const;

 private:
  int value = 0;
};
