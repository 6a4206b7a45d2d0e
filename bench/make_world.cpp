// pelorane-bench-world MEGABYTES OUTPUT [SEED [KIND]]: writes a large VRML97 world until the file
// reaches MEGABYTES. The same seed gives the same bytes. KIND is
// - `sheets` (the default), the kind CAD and robotics tools export: IndexedFaceSets of
//   300 x 30 points, each under its own Transform with its own Material;
// - `fans`, smoothed IndexedFaceSets whose every point is shared by 256 faces: 128 cones of
//   256 sides on one rim, each apex a pole of 256 faces and each rim point a corner of 256.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <random>
#include <string>

namespace {

constexpr int kColumns = 300;
constexpr int kRows = 30;

void writeSheet(std::FILE* out, int index, std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::fprintf(out,
               "Transform {\n  translation %d %d 0\n  children Shape {\n"
               "    appearance Appearance { material Material { diffuseColor %.3f %.3f %.3f } }\n"
               "    geometry IndexedFaceSet {\n      coord Coordinate { point [\n",
               (index % 10) * 12, (index / 10) * 6, unit(random), unit(random), unit(random));
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const double x = column * 0.033;
      const double y = row * 0.17;
      const double z = 0.4 * std::sin(x * 2.0) * std::cos(y) + 0.01 * unit(random);
      std::fprintf(out, "%.4f %.4f %.4f,\n", x, y, z);
    }
  }
  std::fputs("      ] }\n      coordIndex [\n", out);
  for (int row = 0; row + 1 < kRows; ++row) {
    for (int column = 0; column + 1 < kColumns; ++column) {
      const int a = row * kColumns + column;
      std::fprintf(out, "%d, %d, %d, %d, -1,\n", a, a + 1, a + kColumns + 1, a + kColumns);
    }
  }
  std::fputs("      ]\n      solid FALSE\n    }\n  }\n}\n", out);
}

constexpr int kRim = 256;    // points on the rim, and sides of each cone
constexpr int kPoles = 128;  // cones on the rim: each rim point is a corner of 2 faces a cone

void writeFans(std::FILE* out, int index, std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::fprintf(out,
               "Transform {\n  translation %d %d 0\n  children Shape {\n"
               "    appearance Appearance { material Material { diffuseColor %.3f %.3f %.3f } }\n"
               "    geometry IndexedFaceSet {\n      creaseAngle 0.5\n"
               "      coord Coordinate { point [\n",
               (index % 10) * 3, (index / 10) * 3, unit(random), unit(random), unit(random));
  for (int i = 0; i < kRim; ++i) {
    const double angle = 2 * std::numbers::pi * i / kRim;
    std::fprintf(out, "%.4f %.4f %.4f,\n", std::cos(angle), std::sin(angle),
                 0.1 * std::sin(angle * 7));
  }
  // The apexes above and below the rim, off its axis, so no two cones have the same faces.
  for (int pole = 0; pole < kPoles; ++pole)
    std::fprintf(out, "%.4f %.4f %.4f,\n", 0.6 * (unit(random) - 0.5), 0.6 * (unit(random) - 0.5),
                 (pole % 2 ? 1 : -1) * (0.2 + 2 * unit(random)));
  std::fputs("      ] }\n      coordIndex [\n", out);
  for (int pole = 0; pole < kPoles; ++pole)
    for (int i = 0; i < kRim; ++i)
      std::fprintf(out, "%d %d %d -1\n", kRim + pole, i, (i + 1) % kRim);
  std::fputs("      ]\n      solid FALSE\n    }\n  }\n}\n", out);
}

}  // namespace

int main(int argc, char** argv) {
  const char* kind = argc > 4 ? argv[4] : "sheets";
  const bool fans = std::strcmp(kind, "fans") == 0;
  if (argc < 3 || (!fans && std::strcmp(kind, "sheets") != 0)) {
    std::fprintf(stderr, "usage: pelorane-bench-world MEGABYTES OUTPUT [SEED [sheets|fans]]\n");
    return 2;
  }
  const long target = std::atol(argv[1]) * 1024L * 1024L;
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::perror(argv[2]);
    return 1;
  }
  std::mt19937 random(argc > 3 ? static_cast<unsigned>(std::atol(argv[3])) : 1U);
  std::fputs("#VRML V2.0 utf8\n# Generated for Pelorane's benchmark\n", out);
  std::fputs(fans ? "Viewpoint { position 15 15 60 description \"Vue d'ensemble\" }\n"
                  : "Viewpoint { position 60 30 80 description \"Vue d'ensemble\" }\n",
             out);
  for (int index = 0; std::ftell(out) < target; ++index)
    (fans ? writeFans : writeSheet)(out, index, random);
  return std::fclose(out) == 0 ? 0 : 1;
}
