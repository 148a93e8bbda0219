// picture-pack: draws the stand-in pictures the screens load, from the
// tables under resources/pictures (see the README there), into PNG files
// and sprite sheets laid out as the package would hold them. Pictures
// whose path holds ".txt" go to the folder that pack-resources encrypts,
// the others to the plain folder; the manifest lists every name with its
// size, kind and the caption drawn on it, for the tests and the screen
// check.
//
//   picture-pack ENCRYPTED_DIR PLAIN_DIR MANIFEST TABLE...
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Longest side of a picture, and the greatest height of a sheet; a sheet's width may reach twice
// this.
constexpr int kMaxSide = 4096;
// Where a row of frames wraps. It is no hard limit: a wider frame still gets a row, starting at x
// = 0.
constexpr int kSheetWidth = 2048;
constexpr double kPi = 3.14159265358979323846;

// One picture after ranges are expanded. The name serves as output path or frame name and as the
// manifest's key, and kind must be a key of kindColours.
struct Picture {
  std::string name;
  int width = 0;
  int height = 0;
  std::string kind;
  std::string caption;
  std::string where;  // file:line, for errors
};

// Frames keep the order of the table, which is also the order drawSheet lays them out in.
struct Sheet {
  std::string path;
  std::vector<Picture> frames;
};

struct Rgb {
  double r, g, b;
};

// The keys double as the list of accepted kinds: readTable refuses any other, so the at() in
// drawPicture finds its entry. A kind added here without a branch in drawPicture gets the rounded
// shape at that function's end.
const std::map<std::string, Rgb>& kindColours() {
  static const std::map<std::string, Rgb> colours = {
      {"background", {0.10, 0.24, 0.20}}, {"panel", {0.16, 0.20, 0.32}}, {"button", {0.86, 0.52, 0.12}},
      {"icon", {0.12, 0.55, 0.62}},       {"avatar", {0.45, 0.30, 0.62}}, {"card", {0.97, 0.97, 0.95}},
      {"chip", {0.78, 0.16, 0.18}},       {"badge", {0.85, 0.18, 0.30}},  {"dice", {0.96, 0.94, 0.88}},
      {"overlay", {0.98, 0.84, 0.22}},    {"plate", {0.90, 0.87, 0.76}},  {"tint", {0.55, 0.45, 0.78}},
  };
  return colours;
}

// Empty cells between tabs are kept, but a tab at the end of the line adds none: "a<TAB>" gives
// one cell. An empty line gives no cells, so callers must skip it before using the first.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, '\t')) out.push_back(cell);
  return out;
}

// Takes whole numbers from 1 to 4096 and leaves out alone on failure. "12px" fails because parsing
// stops before the end; a number too large for long is clamped by strtol and fails the range test.
bool parseSide(const std::string& text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < 1 || v > kMaxSide) return false;
  out = static_cast<int>(v);
  return true;
}

// "{01..52}x.png" stands for 01x.png .. 52x.png (zero-padded to the width
// of the first number); any other name stands for itself.
bool expandName(const std::string& name, std::vector<std::string>& out) {
  const std::size_t open = name.find('{');
  if (open == std::string::npos) {
    out.push_back(name);
    return true;
  }
  // Both searches start at the brace, so dots earlier in the name, as in "a..b{1..3}", do not
  // count.
  const std::size_t dots = name.find("..", open);
  const std::size_t close = name.find('}', open);
  if (dots == std::string::npos || close == std::string::npos || dots > close) return false;
  const std::string first = name.substr(open + 1, dots - open - 1);
  const std::string last = name.substr(dots + 2, close - dots - 2);
  auto number = [](const std::string& t, long& v) {
    char* end = nullptr;
    v = std::strtol(t.c_str(), &end, 10);
    return !t.empty() && *end == '\0' && v >= 0 && v < 100000000;
  };
  long a = 0, b = 0;
  // The range must not run backwards and may yield at most 513 names, which keeps a typing slip
  // from flooding the output.
  if (!number(first, a) || !number(last, b) || b < a || b - a > 512) return false;
  const int width = static_cast<int>(first.size());
  for (long i = a; i <= b; ++i) {
    char digits[24];
    // The width comes from the first number as written: "{08..10}" gives 08, 09, 10, while
    // "{8..10}" gives 8, 9, 10.
    std::snprintf(digits, sizeof digits, "%0*ld", width, i);
    // What follows the closing brace is copied as it stands, so a second range in the same name is
    // not expanded.
    out.push_back(name.substr(0, open) + digits + name.substr(close + 1));
  }
  return true;
}

// Cuts at the first dot after the last slash, unlike withExtension, which cuts at the last:
// "ui/7.txt.png" gives "7".
std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = base.find('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

// A numbered picture (a dice face, a line, a rank) shows its number; any
// other file name is nothing a player reads, so it draws none.
std::string defaultCaption(const std::string& name) {
  const std::string base = baseName(name);
  // "dice/3.png" is captioned "3", while "dice/x3.png" gets no caption. The unsigned char
  // parameter matters because isdigit must not be given a negative value, which bytes of UTF-8
  // text can be.
  const bool number = !base.empty() && std::all_of(base.begin(), base.end(), [](unsigned char c) { return std::isdigit(c); });
  return number ? base : std::string();
}

// Reads one table; false (with a message) on any malformed line.
bool readTable(const fs::path& file, std::vector<Picture>& files, std::vector<Sheet>& sheets) {
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "picture-pack: cannot read %s\n", file.c_str());
    return false;
  }
  std::string line;
  int number = 0;
  // Decides where rows go: null sends them to files, otherwise they become frames of that sheet. A
  // "sheet" line sets it and a "files" line clears it, and each table starts with loose files.
  Sheet* sheet = nullptr;
  while (std::getline(in, line)) {
    ++number;
    // getline strips just the line feed, so a table saved with Windows line ends would otherwise
    // carry a carriage return in its last cell.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::string where = file.filename().string() + ":" + std::to_string(number);
    const std::vector<std::string> cells = splitTabs(line);
    if (cells[0] == "sheet") {
      if (cells.size() != 2 || cells[1].find(".txt") == std::string::npos) {
        std::fprintf(stderr, "picture-pack: %s: a sheet line is \"sheet<TAB>path.txt\"\n", where.c_str());
        return false;
      }
      sheets.push_back(Sheet{cells[1], {}});
      // Growing the vector may move its elements, so the pointer is taken anew after each
      // push_back. Nothing else may add to sheets while it is in use.
      sheet = &sheets.back();
      continue;
    }
    if (cells[0] == "files") {
      sheet = nullptr;
      continue;
    }
    Picture p;
    p.where = where;
    // The cell count is tested first because the tests after it read cells 1 to 3.
    if (cells.size() < 4 || cells.size() > 5 || !parseSide(cells[1], p.width) || !parseSide(cells[2], p.height) ||
        !kindColours().count(cells[3])) {
      std::fprintf(stderr, "picture-pack: %s: expected name, width, height, kind[, caption]\n", where.c_str());
      return false;
    }
    p.kind = cells[3];
    std::vector<std::string> names;
    if (!expandName(cells[0], names)) {
      std::fprintf(stderr, "picture-pack: %s: bad range in %s\n", where.c_str(), cells[0].c_str());
      return false;
    }
    for (const std::string& name : names) {
      Picture one = p;
      one.name = name;
      // A given caption goes on each name of a range, whereas the default is worked out per name.
      // A cell holding one space therefore suppresses the number a numbered picture would show.
      one.caption = cells.size() == 5 ? cells[4] : defaultCaption(name);
      (sheet ? sheet->frames : files).push_back(one);
    }
  }
  return true;
}

// Builds the path and leaves filling or stroking to the caller. The radius is capped at half the
// shorter side so the corners cannot overlap: a 10 by 40 box asked for 12 gets 5.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min(r, std::min(w, h) / 2);
  // Without a new sub-path, cairo would join the current point to the first arc with a stray line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// Centred text shrunk until it fits the box.
void caption(cairo_t* cr, const std::string& text, double cx, double cy, double maxW, double maxH, Rgb colour,
             bool bold = true) {
  if (text.empty() || maxW < 4 || maxH < 4) return;
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // Starts at 28 or the box height, whichever is less, and shrinks by a tenth a round. The loop
  // ends once size is 6 or below, even if the text is still too wide, so a long caption is drawn
  // overflowing rather than dropped.
  double size = std::min(maxH, 28.0);
  cairo_text_extents_t ext;
  for (;;) {
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, text.c_str(), &ext);
    if ((ext.width <= maxW && ext.height <= maxH) || size <= 6) break;
    size *= 0.9;
  }
  cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
  // The bearings are the offset from the text origin to its ink, so taking them off centres the
  // visible shape. With cx 100, width 40 and bearing 2, the origin is 78 and the ink runs from 80
  // to 120.
  cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
  cairo_show_text(cr, text.c_str());
}

// Moves each channel the given share of its way to white: 0.20 lightened by 0.25 becomes 0.40.
Rgb lighter(Rgb c, double by) { return {c.r + (1 - c.r) * by, c.g + (1 - c.g) * by, c.b + (1 - c.b) * by}; }

const char* const kRanks[13] = {"3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2"};
const char* const kSuits[4] = {"\u2660", "\u2663", "\u2666", "\u2665"};  // spades, clubs, diamonds, hearts

// Faces are numbered in the sheet's order: value index x 4 + suit index + 1,
// threes first and twos last.
void drawCardFace(cairo_t* cr, int number, double w, double h) {
  // number must be 1 to 52, which cardNumber ensures. For 50, 49 / 4 is 12, the rank "2", and 49 %
  // 4 is 1, clubs.
  const int value = (number - 1) / 4, suit = (number - 1) % 4;
  // Suits 2 and 3 in kSuits are the red ones, so this test depends on that array's order.
  const Rgb ink = suit >= 2 ? Rgb{0.80, 0.08, 0.10} : Rgb{0.08, 0.08, 0.10};
  const std::string rank = kRanks[value];
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_source_rgb(cr, ink.r, ink.g, ink.b);
  const double corner = w * 0.34;
  cairo_set_font_size(cr, corner);
  // cairo places text by its baseline, hence the 0.8 of the font size added to the margin. On a
  // card 100 wide the rank's baseline is at 34.2 and the small suit's at 68.1.
  cairo_move_to(cr, w * 0.07, w * 0.07 + corner * 0.8);
  cairo_show_text(cr, rank.c_str());
  cairo_set_font_size(cr, corner * 0.9);
  cairo_move_to(cr, w * 0.07, w * 0.12 + corner * 1.65);
  cairo_show_text(cr, kSuits[suit]);
  caption(cr, kSuits[suit], w * 0.6, h * 0.62, w * 0.6, h * 0.45, ink);
}

void drawCardBack(cairo_t* cr, double w, double h) {
  roundedRect(cr, w * 0.08, w * 0.08, w * 0.84, h - w * 0.16, w * 0.06);
  cairo_set_source_rgb(cr, 0.62, 0.10, 0.14);
  cairo_fill_preserve(cr);
  // The clip holds the lattice inside the rounded panel; it also uses up the path, so the lines
  // start a fresh one.
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0.78, 0.30, 0.30);
  cairo_set_line_width(cr, std::max(1.0, w / 40));
  // Starts at -h because each line runs h sideways as it crosses the card; starting at 0 would
  // leave a corner without lines of one slant.
  for (double d = -h; d < w + h; d += w / 8) {
    cairo_move_to(cr, d, 0);
    cairo_line_to(cr, d + h, h);
    cairo_move_to(cr, d + h, 0);
    cairo_line_to(cr, d, h);
  }
  cairo_stroke(cr);
  // Drops every clip on the context, including the frame clip from drawSheet, so nothing more may
  // be drawn for this picture. drawSheet's cairo_restore puts its own state back.
  cairo_reset_clip(cr);
}

int cardNumber(const std::string& name) {
  // "%02dx.png"
  if (name.size() == 7 && name.compare(2, 5, "x.png") == 0 && std::isdigit(static_cast<unsigned char>(name[0])) &&
      std::isdigit(static_cast<unsigned char>(name[1]))) {
    // "00x.png" and "53x.png" have the right shape but lie outside the deck, so they give 0,
    // meaning no face. A name with a folder fails the length test above.
    const int n = (name[0] - '0') * 10 + (name[1] - '0');
    if (n >= 1 && n <= 52) return n;
  }
  return 0;
}

// One picture at (0, 0) of the current cairo space.
void drawPicture(cairo_t* cr, const Picture& p) {
  const double w = p.width, h = p.height;
  const Rgb base = kindColours().at(p.kind);
  // The outline scales with the picture, a thirtieth of the shorter side but at least one pixel:
  // 300 by 90 gives 3.
  const double line = std::max(1.0, std::min(w, h) / 30);
  cairo_set_line_width(cr, line);
  const Rgb text{1, 1, 1};
  if (p.kind == "background") {
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source_rgb(cr, base.r, base.g, base.b);
    cairo_fill(cr);
    // A stroke is centred on its path, so the half-line inset keeps the whole edge inside the
    // picture. The rounded shapes below use the same inset.
    cairo_rectangle(cr, line / 2, line / 2, w - line, h - line);
    const Rgb edge = lighter(base, 0.25);
    cairo_set_source_rgb(cr, edge.r, edge.g, edge.b);
    cairo_stroke(cr);
    // The caption sits near the bottom, at least 14 pixels up: y is 691.2 for a height of 720, and
    // 186 for a height of 200.
    caption(cr, p.caption, w / 2, std::min(h - 14.0, h * 0.96), w * 0.5, std::min(18.0, h * 0.3), lighter(base, 0.4),
            false);
    return;
  }
  if (p.kind == "avatar" || p.kind == "chip") {
    const double r = std::min(w, h) / 2 - line;
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
    cairo_set_source_rgb(cr, base.r, base.g, base.b);
    cairo_fill_preserve(cr);
    const Rgb edge = lighter(base, 0.6);
    cairo_set_source_rgb(cr, edge.r, edge.g, edge.b);
    if (p.kind == "chip") {
      // A single dash length makes marks and gaps equal, which gives the chip its striped rim.
      const double dash = std::max(2.0, r / 3);
      cairo_set_dash(cr, &dash, 1, 0);
      cairo_set_line_width(cr, line * 3);
    }
    cairo_stroke(cr);
    // The dash belongs to the context and would stay on for later strokes, so it is cleared as
    // soon as the rim is drawn.
    cairo_set_dash(cr, nullptr, 0, 0);
    caption(cr, p.caption, w / 2, h / 2, r * 1.5, r * 0.8, text);
    return;
  }
  if (p.kind == "card") {
    roundedRect(cr, line / 2, line / 2, w - line, h - line, w * 0.08);
    cairo_set_source_rgb(cr, base.r, base.g, base.b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.38);
    cairo_stroke(cr);
    // A face name wins over any caption, then the caption "back" selects the back pattern; other
    // cards show their caption as text. drawnCaption repeats this choice and must change with it.
    const int number = cardNumber(p.name);
    if (number) {
      drawCardFace(cr, number, w, h);
    } else if (p.caption == "back") {
      drawCardBack(cr, w, h);
    } else {
      caption(cr, p.caption, w / 2, h / 2, w * 0.8, h * 0.3, Rgb{0.1, 0.1, 0.1});
    }
    return;
  }
  if (p.kind == "dice") {
    roundedRect(cr, line, line, w - 2 * line, h - 2 * line, std::min(w, h) * 0.18);
    cairo_set_source_rgb(cr, base.r, base.g, base.b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_stroke(cr);
    caption(cr, p.caption, w / 2, h / 2, w * 0.7, h * 0.6, Rgb{0.7, 0.05, 0.05});
    return;
  }
  if (p.kind == "overlay") {
    // Art drawn over other pictures (pay-line boards, line images): only an
    // outline, so what lies below stays visible.
    roundedRect(cr, line, line, w - 2 * line, h - 2 * line, 12);
    cairo_set_source_rgba(cr, base.r, base.g, base.b, 0.9);
    cairo_set_line_width(cr, line * 1.5);
    cairo_stroke(cr);
    caption(cr, p.caption, w / 2, std::min(16.0, h / 2), w * 0.6, std::min(14.0, h * 0.4), base, false);
    return;
  }
  // panel, button, icon, badge: rounded shapes with the caption inside.
  const bool flat = p.kind == "panel" || p.kind == "plate" || p.kind == "tint";
  // Half the shorter side makes a badge a circle or a pill; buttons and icons scale, so 60 by 40
  // gets a radius of 8.
  const double radius = p.kind == "badge" ? std::min(w, h) / 2 : flat ? 12 : std::min(w, h) * 0.2;
  roundedRect(cr, line / 2, line / 2, w - line, h - line, radius);
  cairo_set_source_rgb(cr, base.r, base.g, base.b);
  cairo_fill_preserve(cr);
  // A plate is light art that the screen writes dark text on.
  const Rgb edge = p.kind == "plate" ? Rgb{0.55, 0.50, 0.40} : lighter(base, 0.45);
  cairo_set_source_rgb(cr, edge.r, edge.g, edge.b);
  cairo_stroke(cr);
  if (flat) {
    caption(cr, p.caption, w / 2, std::min(16.0, h / 2), w * 0.6, std::min(14.0, h * 0.4), edge, false);
  } else {
    caption(cr, p.caption, w / 2, h / 2, w * 0.86, h * 0.6, text);
  }
}

// The text drawPicture writes on a picture, for the manifest ("-": none).
std::string drawnCaption(const Picture& p) {
  // Faces and backs are drawn from the number or the pattern, not from the caption, so the
  // manifest must not promise that text.
  if (p.kind == "card" && (cardNumber(p.name) || p.caption == "back")) return "-";
  // An empty caption and one made up of spaces both count as none, since neither leaves a mark.
  return p.caption.find_first_not_of(' ') == std::string::npos ? std::string("-") : p.caption;
}

// A folder that could not be made is not reported here; the PNG write then fails and returns
// false.
bool writeSurface(cairo_surface_t* surface, const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool drawFile(const Picture& p, const fs::path& path) {
  // A new ARGB surface starts fully transparent, so what lies outside the drawn shape, such as
  // rounded corners, stays see-through.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height);
  cairo_t* cr = cairo_create(surface);
  drawPicture(cr, p);
  // The context is finished with before the surface is saved; the surface has its own reference
  // and lives until it is destroyed below.
  cairo_destroy(cr);
  const bool ok = writeSurface(surface, path);
  cairo_surface_destroy(surface);
  return ok;
}

// Path of a packaged file before pack-resources renames it to ".txt".
std::string withExtension(const std::string& name, const std::string& ext) {
  const std::size_t slash = name.find_last_of('/');
  const std::size_t dot = name.find_last_of('.');
  // A dot in a folder name is no extension: "a.b/c" with ".png" becomes "a.b/c.png". The ending
  // may also extend the stem, so "ui/cards.txt" with "_frames.png" gives "ui/cards_frames.png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + ext;
  return name.substr(0, dot) + ext;
}

// Enough for text between tags, which is where its results are used; quotes would need escaping
// too inside an attribute.
std::string xmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// The frames in rows, a property list of format 2 naming the texture beside it.
bool drawSheet(const Sheet& sheet, const fs::path& encryptedDir, std::ostringstream& list) {
  // Points into sheet.frames, so that vector must not change while the sheet is being drawn.
  struct Placed {
    const Picture* p;
    int x, y;
  };
  std::vector<Placed> placed;
  int x = 0, y = 0, rowHeight = 0, width = 0;
  for (const Picture& p : sheet.frames) {
    // With frames 1000 wide, the first two start at 0 and 1002; the third would run from 2004 to
    // 3004, past 2048, and opens a new row. The x > 0 test lets an overwide frame use the empty
    // row it is on.
    if (x > 0 && x + p.width > kSheetWidth) {
      x = 0;
      y += rowHeight + 2;
      rowHeight = 0;
    }
    placed.push_back({&p, x, y});
    // The two-pixel gap keeps neighbours from bleeding into each other when the texture is scaled.
    // The gap after the last frame stays in width, so two frames of 1000 give 2004.
    x += p.width + 2;
    width = std::max(width, x);
    rowHeight = std::max(rowHeight, p.height);
  }
  const int height = y + rowHeight;
  // Checked before the surface is made, since an empty sheet has no usable size.
  if (placed.empty() || width > kMaxSide * 2 || height > kMaxSide) {
    std::fprintf(stderr, "picture-pack: sheet %s is empty or too large\n", sheet.path.c_str());
    return false;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  for (const Placed& pl : placed) {
    // Save and restore confine the shift, clip, line width and other settings of one frame, so the
    // next starts from the sheet's own state.
    cairo_save(cr);
    cairo_translate(cr, pl.x, pl.y);
    cairo_rectangle(cr, 0, 0, pl.p->width, pl.p->height);
    // Long captions and thick outlines are cut at the frame's edge instead of running into its
    // neighbour.
    cairo_clip(cr);
    drawPicture(cr, *pl.p);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  // "ui/cards.txt" yields ui/cards.plist and ui/cards_frames.png, which pack-resources turns into
  // cards.txt and cards_frames.txt. Without the added "_frames" both would end up under one name.
  const std::string texture = withExtension(sheet.path, "_frames.png");
  // The manifest gives the names as they are after packing, hence .txt for a texture that is
  // written here as .png.
  list << sheet.path << '\t' << width << '\t' << height << "\tsheet\t-\t-\n"
       << withExtension(sheet.path, "_frames.txt") << '\t' << width << '\t' << height << "\ttexture\t" << sheet.path
       << "\t-\n";
  const bool ok = writeSurface(surface, encryptedDir / texture);
  cairo_surface_destroy(surface);
  if (!ok) return false;

  std::ostringstream plist;
  plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
  for (const Placed& pl : placed) {
    const int w = pl.p->width, h = pl.p->height;
    // Frames are stored whole and upright, so the offset is zero, rotated is false, and the source
    // size equals the frame size.
    plist << "<key>" << xmlEscape(pl.p->name) << "</key>\n<dict>\n"
          << "<key>frame</key><string>{{" << pl.x << "," << pl.y << "},{" << w << "," << h << "}}</string>\n"
          << "<key>offset</key><string>{0,0}</string>\n<key>rotated</key><false/>\n"
          << "<key>sourceColorRect</key><string>{{0,0},{" << w << "," << h << "}}</string>\n"
          << "<key>sourceSize</key><string>{" << w << "," << h << "}</string>\n</dict>\n";
  }
  // This is the name the texture has once packed, without its folder, because it lies beside the
  // property list.
  const std::string textureName = withExtension(fs::path(sheet.path).filename().string(), "_frames.txt");
  plist << "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n"
        << "<key>size</key><string>{" << width << "," << height << "}</string>\n"
        << "<key>textureFileName</key><string>" << xmlEscape(textureName) << "</string>\n"
        << "</dict>\n</dict>\n</plist>\n";
  const fs::path plistPath = encryptedDir / withExtension(sheet.path, ".plist");
  std::error_code ec;
  fs::create_directories(plistPath.parent_path(), ec);
  std::ofstream out(plistPath, std::ios::trunc);
  out << plist.str();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: picture-pack ENCRYPTED_DIR PLAIN_DIR MANIFEST TABLE...\n");
    return 2;
  }
  const fs::path encryptedDir = argv[1], plainDir = argv[2], manifest = argv[3];
  std::vector<Picture> files;
  std::vector<Sheet> sheets;
  for (int i = 4; i < argc; ++i) {
    // All tables are read before any output is removed, so a malformed line leaves the last run's
    // pictures in place.
    if (!readTable(argv[i], files, sheets)) return 1;
  }
  // One name, one picture: a name listed twice would be drawn by chance.
  std::map<std::string, std::string> seen;
  // One map covers loose files, sheets and frames together, so a frame may not share a name with a
  // loose picture or with a frame of another sheet. The message gives both places.
  auto claim = [&](const std::string& name, const std::string& where) {
    auto [it, fresh] = seen.emplace(name, where);
    if (!fresh) std::fprintf(stderr, "picture-pack: %s: %s is already at %s\n", where.c_str(), name.c_str(),
                             it->second.c_str());
    return fresh;
  };
  std::error_code ec;
  // Both folders are emptied so that pictures dropped from the tables do not linger; anything else
  // kept there is lost too. Errors are ignored here, and a folder that cannot be used makes the
  // later writes fail.
  fs::remove_all(encryptedDir, ec);
  fs::remove_all(plainDir, ec);
  fs::create_directories(encryptedDir, ec);
  fs::create_directories(plainDir, ec);
  std::ostringstream list;
  list << "# name\twidth\theight\tkind\tsheet\tcaption\n";
  for (const Picture& p : files) {
    if (!claim(p.name, p.where)) return 1;
    // "bg/a.txt" is drawn as bg/a.png in the encrypted folder and gets its .txt name back from
    // pack-resources; the manifest lists the .txt name. Plain pictures keep their name as given.
    const bool encrypted = p.name.find(".txt") != std::string::npos;
    const fs::path target = encrypted ? encryptedDir / withExtension(p.name, ".png") : plainDir / p.name;
    if (!drawFile(p, target)) {
      std::fprintf(stderr, "picture-pack: cannot write %s\n", target.c_str());
      return 1;
    }
    list << p.name << '\t' << p.width << '\t' << p.height << '\t' << p.kind << "\t-\t" << drawnCaption(p) << '\n';
  }
  for (const Sheet& s : sheets) {
    if (!claim(s.path, "sheet " + s.path)) return 1;
    // All frames are claimed and listed before the sheet is drawn, so their rows come ahead of the
    // sheet's own two rows from drawSheet.
    for (const Picture& p : s.frames) {
      if (!claim(p.name, p.where)) return 1;
      list << p.name << '\t' << p.width << '\t' << p.height << '\t' << p.kind << '\t' << s.path << '\t'
           << drawnCaption(p) << '\n';
    }
    if (!drawSheet(s, encryptedDir, list)) {
      std::fprintf(stderr, "picture-pack: cannot write the sheet %s\n", s.path.c_str());
      return 1;
    }
  }
  // Written last, so a run that stops on a failed picture writes no new manifest.
  std::ofstream out(manifest, std::ios::trunc);
  out << list.str();
  if (!out) {
    std::fprintf(stderr, "picture-pack: cannot write %s\n", manifest.c_str());
    return 1;
  }
  // The first number counts loose pictures; frames inside sheets are not part of it.
  std::printf("picture-pack: %zu pictures, %zu sheets\n", files.size(), sheets.size());
  // cairo and fontconfig keep their font caches to the end; free them so
  // leak checkers see only ours.
  cairo_debug_reset_static_data();
  // Must come after the cairo reset, because cairo's font caches hold fontconfig objects.
  FcFini();
  return 0;
}
