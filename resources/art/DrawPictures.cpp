// Draws the program's own pictures and writes them as a C++ source of byte arrays, which the build
// compiles into the resources library:
//   "EXFONT"  the 156x48 glyph sheet, 13 x 4 icons of 12x12 (A-M, N-Z, a-m, n-z), an 8-bit BMP
//             whose non-black pixels are the ink;
//   "LOGO1"   the 320x240 splash, an XYZ1 image.
// Everything here is drawn from shapes and small pixel patterns of this file; no picture is read.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// An image of one byte per pixel, rows from the top down, each byte an index into 256 red, green,
// blue triples. A new picture is all index 0, which is black unless SetColor changes it.
struct Picture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;
  std::array<uint8_t, 768> Palette{};

  Picture(int w, int h) : Width(w), Height(h), Pixels(static_cast<size_t>(w) * h, 0) {}
  void Set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < Width && y < Height) Pixels[static_cast<size_t>(y) * Width + x] = c;
  }
  // Reading outside the picture gives index 0 and Set ignores such positions, so drawing code may
  // look past or run over the edges.
  uint8_t Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
    return Pixels[static_cast<size_t>(y) * Width + x];
  }
  // The index must be 0 to 255, as it is not checked; components above 255 would lose their high
  // bits.
  void SetColor(int i, int r, int g, int b) {
    Palette[i * 3] = static_cast<uint8_t>(r);
    Palette[i * 3 + 1] = static_cast<uint8_t>(g);
    Palette[i * 3 + 2] = static_cast<uint8_t>(b);
  }
};

// ---- the glyph sheet ----------------------------------------------------------------------------

using Icon = std::array<std::array<bool, 12>, 12>;

// Only '#' is ink. A row shorter than 12 characters ends at its terminator and leaves the rest of
// the line empty.
Icon FromArt(const char* const rows[12]) {
  Icon icon{};
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12 && rows[y][x]; ++x) icon[y][x] = rows[y][x] == '#';
  return icon;
}

// An icon from an inside test on the cell's pixel centres (coordinates 0..12).
Icon FromShape(const std::function<bool(double, double)>& inside) {
  // Sampling at pixel centres keeps shapes built around 6 symmetric: column 0 is tested at 0.5 and
  // column 11 at 11.5, both 5.5 from the middle.
  Icon icon{};
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) icon[y][x] = inside(x + 0.5, y + 0.5);
  return icon;
}

// The border of an icon: its pixels that touch an empty pixel (or the cell's edge) side-on.
Icon Outline(const Icon& icon) {
  Icon out{};
  // Positions outside the cell count as empty, so ink on the cell's edge always belongs to the
  // outline.
  auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < 12 && y < 12 && icon[y][x]; };
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      out[y][x] = icon[y][x] && !(at(x - 1, y) && at(x + 1, y) && at(x, y - 1) && at(x, y + 1));
  return out;
}

// Counts the polygon's edges to the right of the point; an odd number means inside. The direction
// in which the points are listed does not matter, and the last point joins the first by itself.
bool InPolygon(double x, double y, const std::vector<std::pair<double, double>>& points) {
  bool inside = false;
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const auto [xi, yi] = points[i];
    const auto [xj, yj] = points[j];
    // The first test picks edges that span the point's height, which also rules out horizontal
    // ones and so a division by zero. For triangle F and the point (6.5, 5.5), the right edge lies
    // at about 8.6 and counts, the left one at about 3.4 does not: one crossing, inside.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// Lists 2 x tips corners, alternately at the outer and inner radius. As y grows downwards, the
// starting angle of -90 degrees puts the first tip at the top. A five-pointed star reaches less
// far down than up, so the centre sits at 6.3: with outer radius 6.2 it spans about 0.1 to 11.3.
std::vector<std::pair<double, double>> Star(int tips, double outer, double inner) {
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < tips * 2; ++i) {
    const double angle = -M_PI / 2 + i * M_PI / tips;
    const double r = i % 2 ? inner : outer;
    points.emplace_back(6 + r * std::cos(angle), 6.3 + r * std::sin(angle));
  }
  return points;
}

double Dist(double x, double y, double cx, double cy) {
  return std::hypot(x - cx, y - cy);
}

// The 26 shapes of the upper-case letters; each lower-case letter holds the outline of its
// upper-case shape.
std::vector<Icon> Shapes() {
  // The order of the entries is the order of the letters, and DrawGlyphSheet reads exactly 26 of
  // them: 18 computed shapes for A to R, then eight drawn ones for S to Z.
  std::vector<Icon> s;
  // A heart
  s.push_back(FromShape([](double x, double y) {
    return Dist(x, y, 3.6, 4.2) < 2.9 || Dist(x, y, 8.4, 4.2) < 2.9 ||
           InPolygon(x, y, {{0.8, 5.0}, {11.2, 5.0}, {6, 11.2}});
  }));
  // B five-pointed star
  s.push_back(FromShape([](double x, double y) { return InPolygon(x, y, Star(5, 6.2, 2.5)); }));
  // C disc
  s.push_back(FromShape([](double x, double y) { return Dist(x, y, 6, 6) < 5.2; }));
  // D square
  s.push_back(FromShape([](double x, double y) { return x > 1 && x < 11 && y > 1 && y < 11; }));
  // E diamond
  s.push_back(
      FromShape([](double x, double y) { return std::abs(x - 6) + std::abs(y - 6) < 5.8; }));
  // F triangle up
  s.push_back(FromShape([](double x, double y) {
    return InPolygon(x, y, {{6, 0.5}, {11.5, 11}, {0.5, 11}});
  }));
  // G triangle down
  s.push_back(FromShape([](double x, double y) {
    return InPolygon(x, y, {{0.5, 1}, {11.5, 1}, {6, 11.5}});
  }));
  // H arrow right
  s.push_back(FromShape([](double x, double y) {
    return InPolygon(x, y, {{1, 4}, {6, 4}, {6, 1}, {11.5, 6}, {6, 11}, {6, 8}, {1, 8}});
  }));
  // I arrow left
  s.push_back(FromShape([](double x, double y) {
    return InPolygon(x, y, {{11, 4}, {6, 4}, {6, 1}, {0.5, 6}, {6, 11}, {6, 8}, {11, 8}});
  }));
  // J arrow up
  s.push_back(FromShape([](double x, double y) {
    return InPolygon(x, y, {{4, 11}, {4, 6}, {1, 6}, {6, 0.5}, {11, 6}, {8, 6}, {8, 11}});
  }));
  // K arrow down
  s.push_back(FromShape([](double x, double y) {
    return InPolygon(x, y, {{4, 1}, {4, 6}, {1, 6}, {6, 11.5}, {11, 6}, {8, 6}, {8, 1}});
  }));
  // L plus
  s.push_back(FromShape([](double x, double y) {
    return (x > 4 && x < 8 && y > 1 && y < 11) || (y > 4 && y < 8 && x > 1 && x < 11);
  }));
  // M cross
  s.push_back(FromShape([](double x, double y) {
    // The two bands follow the diagonals x = y and x + y = 12; the limit on x leaves columns 0 and
    // 11 empty.
    return (std::abs(x - y) < 1.6 || std::abs(x + y - 12) < 1.6) && x > 1 && x < 11;
  }));
  // N crescent moon
  s.push_back(FromShape(
      [](double x, double y) { return Dist(x, y, 6, 6) < 5.3 && Dist(x, y, 8.4, 4.6) > 4.2; }));
  // O sun: a disc with eight rays
  s.push_back(FromShape([](double x, double y) {
    if (Dist(x, y, 6, 6) < 3.2) return true;
    // The ring from 4.2 to 6.2 holds the rays, and the gap between it and the disc's radius of 3.2
    // keeps them apart.
    const double dx = x - 6, dy = y - 6, r = std::hypot(dx, dy);
    if (r < 4.2 || r > 6.2) return false;
    // The angle is counted in steps of 45 degrees, so each whole number is the middle of a ray,
    // about 8 degrees wide to either side. The pixel centre (10.5, 5.5) gives about -0.14, near
    // enough to 0 to be ink; (10.5, 4.5) gives about -0.41 and stays empty.
    const double a = std::atan2(dy, dx) / (M_PI / 4);
    return std::abs(a - std::round(a)) < 0.18;
  }));
  // P drop
  s.push_back(FromShape([](double x, double y) {
    return Dist(x, y, 6, 7.6) < 3.8 || InPolygon(x, y, {{6, 0.5}, {9.4, 6.4}, {2.6, 6.4}});
  }));
  // Q six-pointed star
  s.push_back(FromShape([](double x, double y) { return InPolygon(x, y, Star(6, 6.0, 3.2)); }));
  // R hexagon
  s.push_back(FromShape([](double x, double y) {
    return InPolygon(x, y, {{3, 1}, {9, 1}, {11.5, 6}, {9, 11}, {3, 11}, {0.5, 6}});
  }));
  static const char* const kNote[12] = {"......####..", "......#####.", "......#..###",
                                        "......#...##", "......#.....", "......#.....",
                                        "......#.....", "..#####.....", ".######.....",
                                        ".######.....", "..####......", "............"};
  static const char* const kSword[12] = {"..........##", ".........###", "........###.",
                                         ".......###..", "......###...", "..#..###....",
                                         "...####.....", "....##......", "...####.....",
                                         "..##..#.....", ".##.........", "##.........."};
  static const char* const kKey[12] = {"............", "..####......", ".#....#.....",
                                       ".#....######", ".#....#.#.##", "..####..#.#.",
                                       "............", "............", "............",
                                       "............", "............", "............"};
  static const char* const kBottle[12] = {"....####....", ".....##.....", ".....##.....",
                                          ".....##.....", "....####....", "...######...",
                                          "..########..", "..########..", "..########..",
                                          "..########..", "...######...", "............"};
  static const char* const kBolt[12] = {"......####..", ".....####...", "....####....",
                                        "...####.....", "..#######...", "......###...",
                                        ".....###....", "....###.....", "...###......",
                                        "..##........", ".##.........", "#..........."};
  static const char* const kHouse[12] = {".....##.....", "....####....", "...######...",
                                         "..########..", ".##########.", "############",
                                         "..########..", "..###..###..", "..###..###..",
                                         "..###..###..", "..###..###..", "............"};
  static const char* const kBell[12] = {".....##.....", "....####....", "...######...",
                                        "...######...", "...######...", "..########..",
                                        "..########..", ".##########.", "############",
                                        "............", ".....##.....", "............"};
  static const char* const kCheck[12] = {"............", "...........#", "..........##",
                                         ".........##.", "........##..", "#......##...",
                                         "##....##....", ".##..##.....", "..####......",
                                         "...##.......", "............", "............"};
  // This order assigns the letters S to Z; moving a name here changes the icon of two letters,
  // upper and lower case.
  for (const auto* art : {kNote, kSword, kKey, kBottle, kBolt, kHouse, kBell, kCheck})
    s.push_back(FromArt(art));
  return s;
}

Picture DrawGlyphSheet() {
  Picture sheet(156, 48);
  // Index 1 is the white ink. Index 0 is left black, because black is what marks a pixel of the
  // sheet as empty.
  sheet.SetColor(1, 255, 255, 255);
  const std::vector<Icon> shapes = Shapes();
  for (int n = 0; n < 52; ++n) {
    const Icon icon = n < 26 ? shapes[n] : Outline(shapes[n - 26]);
    // Thirteen icons fill a row: n = 27, the letter b, lands in column 1 of row 2, at left 12 and
    // top 24, and holds the outline of shape 1, the star.
    const int left = (n % 13) * 12, top = (n / 13) * 12;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x)
        if (icon[y][x]) sheet.Set(left + x, top + y, 1);
  }
  return sheet;
}

// ---- the splash ---------------------------------------------------------------------------------

// Block letters 5 wide and 7 high, one string a row.
const char* LetterRows(char c) {
  // Each string is 35 characters, read as row x 5 + column. A letter without a case here comes out
  // as a blank, so a new word for the splash may need new cases.
  switch (c) {
    case 'K':
      return "#...##..#.#.#..##...#.#..#..#.#...#";
    case 'E':
      return "######....####.#....#....#....#####";
    case 'S':
      return ".#####....#.....###.....#....#####.";
    case 'T':
      return "#####..#....#....#....#....#....#..";
    case 'R':
      return "####.#...##...#####.#.#..#..#.#...#";
    case 'L':
      return "#....#....#....#....#....#....#####";
    default:
      return "...................................";
  }
}

Picture DrawSplash() {
  Picture logo(320, 240);
  // 1..64 a dusk gradient, 100 the bird, 101 its light edge, 110 the letters, 111 their shadow.
  for (int i = 0; i < 64; ++i) logo.SetColor(1 + i, 8 + i * 2, 12 + i, 40 + i * 2);
  logo.SetColor(100, 24, 16, 20);
  logo.SetColor(101, 232, 160, 72);
  logo.SetColor(110, 248, 236, 200);
  logo.SetColor(111, 40, 24, 48);
  // The 240 rows share 64 colours, each 3 or 4 rows high: row 0 gets index 1, row 120 gets 1 + 32
  // = 33 and row 239 gets 1 + 63 = 64.
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      logo.Set(x, y, static_cast<uint8_t>(1 + std::min(63, y * 64 / 240)));
  // A falcon gliding: two swept wings, a body and a fan tail.
  const std::vector<std::pair<double, double>> bird = {
      {160, 60},  {168, 72},  {250, 56},  {300, 62}, {226, 86}, {178, 98}, {172, 118}, {186, 140},
      {160, 132}, {134, 140}, {148, 118}, {142, 98}, {94, 86},  {20, 62},  {70, 56},   {152, 72}};
  // The bird's corners lie between y = 56 and y = 140, so these rows cover it entirely; a taller
  // bird needs wider limits here and in the next loop.
  for (int y = 40; y < 150; ++y)
    for (int x = 0; x < 320; ++x)
      if (InPolygon(x + 0.5, y + 0.5, bird)) logo.Set(x, y, 100);
  // Lights the topmost bird pixel of each vertical run. Rows go downwards and change the picture
  // being read, so the pixel above may already be 101; without the test for that, the second row
  // would be lit too, then the third, and so on down the whole body.
  for (int y = 40; y < 150; ++y)
    for (int x = 0; x < 320; ++x)
      if (logo.Get(x, y) == 100 && logo.Get(x, y - 1) != 100 && logo.Get(x, y - 1) != 101)
        logo.Set(x, y, 101);
  const std::string word = "KESTREL";
  // Each letter takes six columns of four pixels, five for its shape and one as the gap, so 24
  // pixels in all.
  const int scale = 4, advance = 6 * scale;
  // The gap after the last letter is left out when centring: 7 x 24 - 4 = 164 pixels, so the word
  // runs from x = 78 up to 242.
  const int left = 160 - (static_cast<int>(word.size()) * advance - scale) / 2, top = 168;
  // The first pass draws the shadow two pixels right and down, the second the letters over it. In
  // the other order the shadow would cover parts of the letters.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < word.size(); ++i) {
      const char* rows = LetterRows(word[i]);
      for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 5; ++c)
          if (rows[r * 5 + c] == '#')
            for (int dy = 0; dy < scale; ++dy)
              for (int dx = 0; dx < scale; ++dx)
                logo.Set(left + static_cast<int>(i) * advance + c * scale + dx + (pass ? 0 : 2),
                         top + r * scale + dy + (pass ? 0 : 2), pass ? 110 : 111);
    }
  return logo;
}

// ---- file formats -------------------------------------------------------------------------------

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  // Low byte first, as both file formats need it: Put32 of 1078 (0x436) writes 36 04 00 00.
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// An uncompressed 8-bit BMP, rows bottom-up padded to 4 bytes.
std::vector<uint8_t> EncodeBmp(const Picture& p) {
  // Rounds the row length up to a multiple of 4: 156 stays 156, while 157 would become 160.
  const uint32_t stride = (p.Width + 3) & ~3u;
  // The pixels follow the 14-byte file header, the 40-byte info header and 256 colours of 4 bytes,
  // at offset 1078.
  const uint32_t offset = 14 + 40 + 256 * 4;
  std::vector<uint8_t> out = {'B', 'M'};
  Put32(out, offset + stride * p.Height);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, p.Width);
  // A positive height tells readers that the bottom row comes first, which the pixel loop below
  // must match.
  Put32(out, p.Height);
  Put16(out, 1);
  Put16(out, 8);
  Put32(out, 0);
  Put32(out, stride * p.Height);
  // The resolution in pixels per metre, about 72 per inch.
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 256);
  Put32(out, 0);
  for (int i = 0; i < 256; ++i) {
    // BMP stores a colour as blue, green, red and a zero byte, the reverse of the order in
    // Palette.
    out.push_back(p.Palette[i * 3 + 2]);
    out.push_back(p.Palette[i * 3 + 1]);
    out.push_back(p.Palette[i * 3]);
    out.push_back(0);
  }
  for (int y = p.Height - 1; y >= 0; --y) {
    for (int x = 0; x < p.Width; ++x) out.push_back(p.Get(x, y));
    for (uint32_t x = p.Width; x < stride; ++x) out.push_back(0);
  }
  return out;
}

// "XYZ1", the size, then one zlib stream of the palette and the pixels.
std::vector<uint8_t> EncodeXyz(const Picture& p) {
  // The palette must come before the pixels in the packed data; for the splash that is 768 + 76800
  // = 77568 bytes.
  std::vector<uint8_t> raw(p.Palette.begin(), p.Palette.end());
  raw.insert(raw.end(), p.Pixels.begin(), p.Pixels.end());
  // On the way in packedSize is the room available, enough for the worst case; compress2 replaces
  // it with the length really used. That is why only packedSize bytes of the buffer are copied
  // below.
  uLongf packedSize = compressBound(raw.size());
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), raw.size(), Z_DEFAULT_COMPRESSION) != Z_OK)
    return {};
  std::vector<uint8_t> out = {'X', 'Y', 'Z', '1'};
  // The size fields have 16 bits, so neither side may exceed 65535.
  Put16(out, p.Width);
  Put16(out, p.Height);
  out.insert(out.end(), packed.begin(), packed.begin() + packedSize);
  return out;
}

// Bytes must not be empty, as C++ has no array of size zero. Values are written 20 to a line, and
// the conversion to unsigned makes the stream print numbers instead of characters.
void WriteArray(std::ofstream& out, const char* name, const std::vector<uint8_t>& bytes) {
  out << "const unsigned char " << name << "[" << bytes.size() << "] = {";
  for (size_t i = 0; i < bytes.size(); ++i)
    out << (i == 0 ? "\n" : i % 20 ? "," : ",\n") << unsigned(bytes[i]);
  out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw-pictures OUT.cpp\n");
    return 1;
  }
  const std::vector<uint8_t> exfont = EncodeBmp(DrawGlyphSheet());
  const std::vector<uint8_t> logo = EncodeXyz(DrawSplash());
  // EncodeXyz reports failure with an empty result; a successful one has at least its eight header
  // bytes.
  if (logo.empty()) {
    std::fprintf(stderr, "draw-pictures: compression failed\n");
    return 1;
  }
  // The text goes to a temporary name first, so a run that stops halfway does not leave a partial
  // source under the name the build reads.
  const std::string temp = std::string(argv[1]) + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    // A const object at namespace scope is private to its source file in C++. These extern
    // declarations, placed before the definitions, give the arrays and sizes external linkage, so
    // that FindProgramPicture can link to them.
    out << "// Written by draw-pictures at build time.\n#include <cstddef>\n"
           "extern const unsigned char kExFontPicture[];\nextern const std::size_t "
           "kExFontPictureSize;\nextern const unsigned char kLogoPicture[];\nextern const "
           "std::size_t kLogoPictureSize;\n";
    WriteArray(out, "kExFontPicture", exfont);
    out << "const std::size_t kExFontPictureSize = sizeof kExFontPicture;\n";
    WriteArray(out, "kLogoPicture", logo);
    out << "const std::size_t kLogoPictureSize = sizeof kLogoPicture;\n";
    if (!out) return 1;
  }
  // The block above has closed the stream by now, so its buffered text has been handed on before
  // the file gets its final name.
  return std::rename(temp.c_str(), argv[1]) == 0 ? 0 : 1;
}
