/*
 * Turns a folder of walk folders into one HTML page, collecting the sections in a string and
 * writing the file at the end. For each walk the pictures are listed, sorted by file time,
 * thumbnailed where the kept thumbnail is older or absent, and joined with the verdict read from
 * their .check files. Running totals gathered on the way feed the summary printed above the
 * sections, which is why the page cannot be streamed as the walks are read. A picture that does
 * not read still gets its figure, and only the return value turns false.
 */
#include "Gallery.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/Image.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Both the widest thumbnail made and the width given to the img tag: a picture 200 wide keeps 200
// pixels in its thumbnail but is shown 320 wide.
constexpr int kThumbWidth = 320;

// Escapes for both text and double-quoted attributes. Going character by character means the "&"
// of an entity just added is not escaped again; the bytes of UTF-8 letters pass through unchanged.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A path relative to the page, for a link: each part percent-escaped where
// it is not a plain character.
std::string href(const fs::path& relative) {
  std::string out;
  // The bytes are taken as unsigned because std::isalnum needs a non-negative value, and so that
  // %02X prints exactly two digits: a space becomes %20.
  for (unsigned char c : relative.generic_string()) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two hex digits and the terminating null.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

// A smaller copy of the picture at `from`, box-filtered to kThumbWidth
// wide; false when the picture does not read.
bool thumbnail(const fs::path& from, const fs::path& to) {
  std::ifstream in(from, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Released only at the end of the function, because the loops below read the pixels through
  // `rgba`.
  auto* image = new engine::Image();
  const unsigned char* rgba = nullptr;
  if (!bytes.empty() && image->initWithImageData(bytes.data(), bytes.size())) rgba = image->getData();
  bool ok = false;
  if (rgba) {
    const int w = image->getWidth(), h = image->getHeight();
    const int tw = std::min(w, kThumbWidth);
    // The height keeps the picture's proportions: 1280x720 gives 720 * 320 / 1280 = 180. The
    // product is taken in long long so that it cannot overflow an int, and a very flat picture
    // still gets one row: 2000x3 would otherwise round down to 0.
    const int th = std::max(1, static_cast<int>(static_cast<long long>(h) * tw / w));
    std::vector<unsigned char> small(std::size_t(tw) * th * 4);
    for (int y = 0; y < th; ++y) {
      // Output row y averages the source rows from y0 up to, not including, y1: going from 720 to
      // 180 rows, row 1 covers rows 4 to 7. One box ends where the next begins, and the max keeps
      // at least one row in each, so the division by `n` below is never by zero.
      const int y0 = y * h / th, y1 = std::max(y0 + 1, (y + 1) * h / th);
      for (int x = 0; x < tw; ++x) {
        const int x0 = x * w / tw, x1 = std::max(x0 + 1, (x + 1) * w / tw);
        unsigned long sum[4] = {0, 0, 0, 0};
        for (int sy = y0; sy < y1; ++sy) {
          for (int sx = x0; sx < x1; ++sx) {
            const unsigned char* p = rgba + (std::size_t(sy) * w + sx) * 4;
            for (int k = 0; k < 4; ++k) sum[k] += p[k];
          }
        }
        const unsigned long n = static_cast<unsigned long>(y1 - y0) * static_cast<unsigned long>(x1 - x0);
        // Each channel, alpha included, is averaged on its own and the fraction dropped.
        for (int k = 0; k < 4; ++k) small[(std::size_t(y) * tw + x) * 4 + k] = static_cast<unsigned char>(sum[k] / n);
      }
    }
    auto* thumb = new engine::Image();
    std::error_code made;
    // The error code only keeps a failure from throwing; the result rests on the save below.
    fs::create_directories(to.parent_path(), made);
    ok = thumb->initWithRawData(small.data(), small.size(), tw, th) && thumb->saveToFile(to.string(), true);
    thumb->release();
  }
  image->release();
  return ok;
}

// The file's last write time stands for the moment the picture was taken: it orders the section
// and decides whether a thumbnail is out of date.
struct Shot {
  fs::path file;
  fs::file_time_type taken;
};

// What the screen check said of a picture: its NAME.png.check beside it,
// one hit a line, "kind<TAB>hit|reported|allowed<TAB>what".
struct Checked {
  // Tells a picture that has no check file from one whose file is empty, which counts as checked
  // and without hits.
  bool checked = false;
  std::map<std::string, int> hits;  // by kind, allowed ones left out
  int allowed = 0;
  std::vector<std::string> lines;
};

Checked readCheck(const fs::path& picture) {
  Checked c;
  std::ifstream in(picture.string() + ".check");
  if (!in) return c;
  c.checked = true;
  for (std::string line; std::getline(in, line);) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::size_t tab2 = line.find('\t', tab + 1);
    // Without a second tab the state runs to the end of the line. A state other than "allowed"
    // counts as a hit, so "hit" and "reported" weigh the same.
    const std::string state = line.substr(tab + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab - 1);
    if (state == "allowed") {
      ++c.allowed;
      continue;
    }
    ++c.hits[line.substr(0, tab)];
    // Keeps only the third column, for the tooltip; a line lacking it is kept whole.
    c.lines.push_back(tab2 == std::string::npos ? line : line.substr(tab2 + 1));
  }
  return c;
}

}  // namespace

bool writeGallery(const fs::path& root, int& screens) {
  std::error_code error;
  fs::create_directories(root, error);
  std::vector<fs::path> walks;
  // With an error code the iteration does not throw, and a folder that cannot be opened yields no
  // entries, hence an empty gallery.
  for (const auto& entry : fs::directory_iterator(root, error)) {
    if (entry.is_directory(error)) walks.push_back(entry.path());
  }
  // Directory iteration has no set order, so sorting by path keeps the sections in the same order
  // from run to run.
  std::sort(walks.begin(), walks.end());

  std::string body;
  int pictures = 0, unreadable = 0;
  int checkedShots = 0, flawedShots = 0, allowedHits = 0;
  std::map<std::string, int> hitsByKind;
  for (const fs::path& walk : walks) {
    std::vector<Shot> shots;
    // This does not descend into subfolders, so the pictures in thumbs/ are not taken for screens.
    for (const auto& entry : fs::directory_iterator(walk, error)) {
      if (entry.is_regular_file(error) && entry.path().extension() == ".png") {
        shots.push_back({entry.path(), entry.last_write_time(error)});
      }
    }
    if (shots.empty()) continue;
    // In the order the walk took them.
    std::sort(shots.begin(), shots.end(), [](const Shot& a, const Shot& b) {
      // Pictures with equal file times fall back to their names, which keeps the order definite.
      return a.taken != b.taken ? a.taken < b.taken : a.file < b.file;
    });
    const std::string name = walk.filename().string();
    body += "<section><h2 id=\"" + escaped(name) + "\">" + escaped(name) + "</h2>\n";
    for (const Shot& shot : shots) {
      // Both paths are relative to `root`, where the page lies, so the links hold when the whole
      // folder is moved.
      const fs::path full = fs::path(name) / shot.file.filename();
      const fs::path thumb = fs::path(name) / "thumbs" / shot.file.filename();
      const std::string caption = escaped(name) + ": " + escaped(shot.file.stem().string());
      body += "<figure><a href=\"" + href(full) + "\">";
      // A thumbnail newer than its picture is kept: the walks not run this
      // time keep theirs.
      std::error_code none;
      const bool fresh = fs::exists(root / thumb, none) && fs::last_write_time(root / thumb, none) >= shot.taken;
      if (fresh || thumbnail(shot.file, root / thumb)) {
        body += "<img src=\"" + href(thumb) + "\" alt=\"" + caption + "\" width=\"" + std::to_string(kThumbWidth) + "\">";
      } else {
        std::fprintf(stderr, "e2e_gallery: cannot read %s\n", shot.file.c_str());
        body += "(unreadable picture)";
        ++unreadable;
      }
      const Checked check = readCheck(shot.file);
      std::string verdict;
      if (check.checked) {
        ++checkedShots;
        allowedHits += check.allowed;
        int total = 0;
        for (const auto& [kind, n] : check.hits) {
          hitsByKind[kind] += n;
          total += n;
        }
        // Adds one for a picture with hits, however many it has, while `hitsByKind` counts every
        // hit.
        flawedShots += total > 0;
        verdict = total == 0 ? std::string("<br>screen check: clean")
                             : "<br><span title=\"" + escaped([&] {
                                 std::string all;
                                 for (const std::string& l : check.lines) all += l + "\n";
                                 return all;
                               }()) + "\">screen check: " + std::to_string(total) + " hits</span>";
      }
      body += "</a><figcaption>" + caption + verdict + "</figcaption></figure>\n";
      ++pictures;
    }
    body += "</section>\n";
  }

  const fs::path page = root / "index.html";
  std::ofstream out(page, std::ios::trunc);
  out << "<!DOCTYPE html>\n<html lang=\"vi\"><head><meta charset=\"utf-8\"><title>Velkro walks</title>\n"
         "<style>body{font-family:sans-serif;background:#222;color:#eee}figure{display:inline-block;margin:8px}"
         "img{border:1px solid #555}a{color:#9cf}</style></head><body>\n"
      << "<h1>Velkro walks: " << pictures << " screens</h1>\n"
      << (checkedShots == 0 ? std::string() : [&] {
           std::string kinds;
           // The map is sorted by kind, so the list is alphabetical, as in "cut 1, overlap 2".
           for (const auto& [kind, n] : hitsByKind) kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(n);
           return "<p class=\"check\">Screen check: " + std::to_string(flawedShots) + " of " +
                  std::to_string(checkedShots) + " checked screens with hits" +
                  (kinds.empty() ? std::string() : " (" + kinds + ")") + "; " + std::to_string(allowedHits) +
                  " allowed by the allow file.</p>\n";
         }())
      << (pictures == 0 ? std::string("<p>No walk has saved a screenshot yet.</p>\n") : body) << "</body></html>\n";
  // Closing flushes the buffered text, so a write that fails only then still shows in the test of
  // `out` below.
  out.close();
  // Set before the checks, so the caller has the count even when the result is false.
  screens = pictures;
  if (!out) {
    std::fprintf(stderr, "e2e_gallery: cannot write %s\n", page.c_str());
    return false;
  }
  return unreadable == 0;
}

}  // namespace e2e
