#include "tools/nurt_mark.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace nurt::tools {
namespace {

// Colours are averaged in an approximately linear light (the square of the stored value), so
// that a light edge on the dark ground does not look thinner than it is. Only +, *, / and sqrt
// are used: they round the same way everywhere, which keeps the output byte-identical.
struct Light {
  double r, g, b;
};

constexpr Light light_of(std::uint32_t rgb) {
  const double r = static_cast<double>(rgb >> 16 & 0xff) / 255.0;
  const double g = static_cast<double>(rgb >> 8 & 0xff) / 255.0;
  const double b = static_cast<double>(rgb & 0xff) / 255.0;
  return {r * r, g * g, b * b};
}

constexpr Light mix(const Light& a, const Light& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The offline page's palette, and a slightly lighter top for the ground.
constexpr Light kGround = light_of(0x0b0d08);     // near-black
constexpr Light kGroundTop = light_of(0x16190f);  // the ground's top edge
constexpr Light kStem = light_of(0xf0ebdd);       // warm off-white
constexpr Light kStroke = light_of(0xd5a95e);     // gold

// How much of the gold shows in the inner ring.
constexpr double kRingStrength = 0.35;

// Below this size the inner ring would crowd the letter and blur into the edge.
constexpr std::uint32_t kRingMinSize = 128;

// Samples per pixel along each axis: 256 levels of coverage, and edges on whole pixels are
// covered exactly.
constexpr int kSamples = 16;

struct RoundedSquare {
  double min, max, corner;

  bool contains(double x, double y) const {
    const double centre = (min + max) / 2;
    const double straight = (max - min) / 2 - corner;
    const double dx = std::max(std::abs(x - centre) - straight, 0.0);
    const double dy = std::max(std::abs(y - centre) - straight, 0.0);
    return dx * dx + dy * dy <= corner * corner;
  }

  // The same shape `by` pixels further in, with corners that stay concentric.
  RoundedSquare inset(double by) const { return {min + by, max - by, std::max(corner - by, 0.0)}; }
};

// Where everything is, in pixels of the target size. The letter's box and stem width are whole
// numbers and the box is centred exactly, so at the small sizes its uprights are sharp.
struct Layout {
  double size;
  RoundedSquare square;
  bool ring;
  RoundedSquare ring_outer, ring_inner;
  double left, right, top, bottom;
  double stem;      // width of each upright
  double diagonal;  // horizontal width of the diagonal stroke
};

Layout layout_for(std::uint32_t size) {
  const double s = static_cast<double>(size);
  Layout l{};
  l.size = s;
  const double margin = std::max(1.0, std::round(s / 32));
  const double side = s - 2 * margin;
  l.square = {margin, s - margin, side * 0.22};
  l.ring = size >= kRingMinSize;
  l.ring_outer = l.square.inset(side * 0.05);
  l.ring_inner = l.ring_outer.inset(side * 0.012);
  l.left = s / 2 - std::round(s * 0.245);
  l.right = s - l.left;
  l.top = s / 2 - std::round(s * 0.245);
  l.bottom = s - l.top;
  l.stem = std::max(2.0, std::round(s * 0.135));
  l.diagonal = l.stem * 1.3;
  return l;
}

bool in_stems(const Layout& l, double x, double y) {
  if (y < l.top || y > l.bottom) return false;
  return (x >= l.left && x <= l.left + l.stem) || (x >= l.right - l.stem && x <= l.right);
}

// The diagonal runs from the top of the left upright to the foot of the right one; the
// uprights are drawn over its ends.
bool in_diagonal(const Layout& l, double x, double y) {
  if (y < l.top || y > l.bottom) return false;
  const double t = (y - l.top) / (l.bottom - l.top);
  const double edge = l.left + t * (l.right - l.diagonal - l.left);
  return x >= edge && x <= edge + l.diagonal;
}

// The colour at a point inside the rounded square.
Light colour_at(const Layout& l, double x, double y) {
  if (in_stems(l, x, y)) return kStem;
  if (in_diagonal(l, x, y)) return kStroke;
  const Light ground = mix(kGroundTop, kGround, y / l.size);
  if (l.ring && l.ring_outer.contains(x, y) && !l.ring_inner.contains(x, y)) {
    return mix(ground, kStroke, kRingStrength);
  }
  return ground;
}

std::uint8_t to_byte(double value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

}  // namespace

RgbaImage render_nurt_mark(std::uint32_t size) {
  assert(size >= 16);
  const Layout l = layout_for(size);
  RgbaImage image;
  image.width = size;
  image.height = size;
  image.rgba.resize(std::size_t{size} * size * 4);

  for (std::uint32_t py = 0; py < size; ++py) {
    for (std::uint32_t px = 0; px < size; ++px) {
      int covered = 0;
      Light sum{0, 0, 0};
      for (int sy = 0; sy < kSamples; ++sy) {
        const double y = py + (sy + 0.5) / kSamples;
        for (int sx = 0; sx < kSamples; ++sx) {
          const double x = px + (sx + 0.5) / kSamples;
          if (!l.square.contains(x, y)) continue;
          const Light c = colour_at(l, x, y);
          sum.r += c.r;
          sum.g += c.g;
          sum.b += c.b;
          ++covered;
        }
      }
      std::uint8_t* out = image.rgba.data() + (std::size_t{py} * size + px) * 4;
      if (covered == 0) continue;  // fully transparent stays 0, 0, 0, 0
      out[0] = to_byte(std::sqrt(sum.r / covered));
      out[1] = to_byte(std::sqrt(sum.g / covered));
      out[2] = to_byte(std::sqrt(sum.b / covered));
      out[3] = to_byte(static_cast<double>(covered) / (kSamples * kSamples));
    }
  }
  return image;
}

}  // namespace nurt::tools
