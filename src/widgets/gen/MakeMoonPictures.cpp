// Paints the moon control's nine pictures (a full moon per size and style, and the black-and-white
// masks of its icon) and writes them as PNG bytes into a C++ source: MakeMoonPictures OUTPUT.cpp.
// Runs at build time, so the pictures are the program's own and need no file at run time.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct TGeometry {
  const char* Suffix;
  int Side;
  int Cx, Cy, Radius;
};

const TGeometry kSizes[] = {{"LARGE", 64, 31, 28, 28}, {"SMALL", 32, 15, 14, 14}, {"TINY", 16, 7, 7, 7}};

// The maria, in units of the radius from the disc's centre (x right, y down): the dark plains of
// the near side, roughly where they lie.
struct TMare {
  double X, Y, Rx, Ry;
};
const TMare kMaria[] = {
    {-0.30, -0.45, 0.30, 0.22},  // Imbrium
    {0.10, -0.30, 0.18, 0.16},   // Serenitatis
    {0.32, 0.02, 0.22, 0.18},    // Tranquillitatis
    {0.60, -0.20, 0.11, 0.10},   // Crisium
    {0.40, 0.35, 0.16, 0.14},    // Fecunditatis
    {0.20, 0.30, 0.12, 0.12},    // Nectaris
    {-0.60, 0.05, 0.22, 0.40},   // Oceanus Procellarum
    {-0.25, 0.45, 0.15, 0.12},   // Nubium
};

// The disc is the union of the rows cy ± g spanning cx ± round(sqrt(r² - g²)): the same spans the
// control darkens, so a new moon covers exactly the lit pixels.
bool InDisc(const TGeometry& g, int x, int y) {
  const int dy = std::abs(y - g.Cy);
  if (dy > g.Radius) return false;
  const int h = static_cast<int>(std::lround(std::sqrt(double(g.Radius * g.Radius - dy * dy))));
  return std::abs(x - g.Cx) <= h;
}

double MareShade(const TGeometry& g, int x, int y) {
  const double u = (x - g.Cx) / double(g.Radius), v = (y - g.Cy) / double(g.Radius);
  double shade = 0;
  for (const TMare& m : kMaria) {
    const double d = std::pow((u - m.X) / m.Rx, 2) + std::pow((v - m.Y) / m.Ry, 2);
    if (d < 1) shade = std::max(shade, 1 - d * d);
  }
  return shade;
}

QImage Paint(const TGeometry& g, bool colour) {
  QImage image(g.Side, g.Side, QImage::Format_RGB32);
  image.fill(Qt::black);
  for (int y = 0; y < g.Side; ++y)
    for (int x = 0; x < g.Side; ++x) {
      if (!InDisc(g, x, y)) continue;
      // Brighter towards the centre, darker in the maria; never black, which is the dark side.
      const double u = (x - g.Cx) / double(g.Radius), v = (y - g.Cy) / double(g.Radius);
      const double limb = 1 - 0.25 * std::min(1.0, u * u + v * v);
      const double light = limb * (1 - 0.45 * MareShade(g, x, y));
      if (colour) {
        image.setPixel(x, y, qRgb(int(60 + 190 * light), int(55 + 180 * light), int(40 + 140 * light)));
      } else {
        const int grey = int(70 + 175 * light);
        image.setPixel(x, y, qRgb(grey, grey, grey));
      }
    }
  return image;
}

// Black where the icon is opaque (the disc), white elsewhere.
QImage PaintMask(const TGeometry& g) {
  QImage image(g.Side, g.Side, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int y = 0; y < g.Side; ++y)
    for (int x = 0; x < g.Side; ++x)
      if (InDisc(g, x, y)) image.setPixel(x, y, qRgb(0, 0, 0));
  return image;
}

QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: MakeMoonPictures OUTPUT.cpp\n");
    return 2;
  }
  std::string out =
      "// Written by MakeMoonPictures at build time.\n#include \"widgets/MoonPictures.h\"\n\nnamespace zentrix {\n"
      "namespace {\n";
  std::vector<std::string> names;
  int n = 0;
  for (const TGeometry& g : kSizes) {
    const std::pair<std::string, QImage> pictures[] = {{std::string("MOON_") + g.Suffix, Paint(g, false)},
                                                       {std::string("MOON_COLOR_") + g.Suffix, Paint(g, true)},
                                                       {std::string("MOON_BW_") + g.Suffix, PaintMask(g)}};
    for (const auto& [name, image] : pictures) {
      const QByteArray png = Png(image);
      if (png.isEmpty()) {
        std::fprintf(stderr, "MakeMoonPictures: cannot encode %s\n", name.c_str());
        return 1;
      }
      out += "const unsigned char kPicture" + std::to_string(n++) + "[] = {";
      for (qsizetype i = 0; i < png.size(); ++i) {
        if (i % 20 == 0) out += "\n";
        out += std::to_string(static_cast<unsigned char>(png[i])) + ",";
      }
      out += "};\n";
      names.push_back(name);
    }
  }
  out += "}  // namespace\n\nstd::string_view MoonPictureBytes(std::string_view name) {\n";
  for (std::size_t i = 0; i < names.size(); ++i)
    out += "  if (name == \"" + names[i] + "\") return {reinterpret_cast<const char*>(kPicture" + std::to_string(i) +
           "), sizeof kPicture" + std::to_string(i) + "};\n";
  out += "  return {};\n}\n\n}  // namespace zentrix\n";
  FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fclose(file) != 0) {
    std::fprintf(stderr, "MakeMoonPictures: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
