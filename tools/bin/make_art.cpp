// make_art: bakes the game's images into content/images/ (tube skins, the liquid and wave quads, the
// mystery cover, backgrounds, pour-effect icons, particles, a completed tube's halo and stopper) and writes their import settings to
// content/images/sprites.json. Deterministic: the same program makes the same files.
//
//   make_art [CONTENT_DIR]      (default: the source tree's content folder)
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/image_io.h"
#include "tools/art_canvas.h"

namespace {

using engine::Vec2;
using tools::ArtCanvas;
using tools::Blend;
using tools::hex;
using tools::mix;
using tools::Rgbaf;
using tools::Sdf;
using tools::smoothstep;
using tools::withAlpha;

namespace fs = std::filesystem;

// The backgrounds are opaque paintings of soft gradients: as JPEG at this quality (colour kept at full
// resolution) they take a twentieth of their PNG bytes and stay within a level or two of the painted
// pixels on average (more only along a few sharp edges), too little to see at any size the game draws.
constexpr int kBackgroundJpegQuality = 92;

struct Import {
  std::string path;
  float pixelsPerUnit;
  Vec2 pivot;
  std::vector<std::pair<std::string, std::array<int, 4>>> sprites;  // a sheet's named rectangles
};

class Baker {
 public:
  explicit Baker(fs::path content) : content_(std::move(content)) {}

  // Writes by the name's ending: ".png" lossless with alpha, ".jpg" for the opaque backgrounds.
  bool save(const ArtCanvas& c, const std::string& rel, Vec2 pivot = {0.5f, 0.5f}) {
    const fs::path p = content_ / rel;
    if (!write(p, c.width(), c.height(), c.rgba8())) {
      std::cerr << "make_art: cannot write " << p << "\n";
      ok_ = false;
      return false;
    }
    imports_.push_back({rel, c.pixelsPerUnit(), pivot, {}});
    std::cout << "  " << rel << "  " << c.width() << " x " << c.height() << "\n";
    return true;
  }

  // Lays same-sized pictures side by side in one texture (a sheet) and names each one's rectangle, so
  // the game addresses them as "rel#name".
  bool saveSheet(const std::vector<std::pair<std::string, const ArtCanvas*>>& parts, const std::string& rel,
                 Vec2 pivot = {0.5f, 0.5f}) {
    const int w = parts.front().second->width(), h = parts.front().second->height();
    const int sheetW = w * static_cast<int>(parts.size());
    std::vector<std::uint8_t> px(static_cast<std::size_t>(sheetW) * static_cast<std::size_t>(h) * 4);
    Import im{rel, parts.front().second->pixelsPerUnit(), pivot, {}};
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const std::vector<std::uint8_t> part = parts[k].second->rgba8();
      for (int y = 0; y < h; ++y)
        std::copy_n(&part[static_cast<std::size_t>(y * w) * 4], static_cast<std::size_t>(w) * 4,
                    &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(sheetW) + k * static_cast<std::size_t>(w)) * 4]);
      im.sprites.push_back({parts[k].first, {static_cast<int>(k) * w, 0, w, h}});
    }
    const fs::path p = content_ / rel;
    if (!write(p, sheetW, h, px)) {
      std::cerr << "make_art: cannot write " << p << "\n";
      ok_ = false;
      return false;
    }
    imports_.push_back(im);
    std::cout << "  " << rel << "  " << sheetW << " x " << h << " (" << parts.size() << " sprites)\n";
    return true;
  }

  // Updates the entries of the baked images in images/sprites.json; entries of other images stay.
  bool writeImports() {
    const fs::path file = content_ / "images" / "sprites.json";
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    if (std::ifstream in(file); in) {
      doc = nlohmann::ordered_json::parse(in, nullptr, false);
      if (!doc.is_object()) {
        std::cerr << "make_art: " << file << " is not a JSON object; not touching it\n";
        return false;
      }
    }
    // Entries whose image is gone (a picture now baked under another name) go with it.
    for (auto it = doc.begin(); it != doc.end();) {
      std::error_code ec;
      if (!fs::exists(content_ / it.key(), ec)) it = doc.erase(it);
      else ++it;
    }
    for (const Import& im : imports_) {
      auto round = [](float v) { return std::round(v * 10000.0) / 10000.0; };
      doc[im.path] = {{"pixelsPerUnit", round(im.pixelsPerUnit)}, {"pivot", {round(im.pivot.x), round(im.pivot.y)}}};
      if (!im.sprites.empty()) {
        nlohmann::ordered_json named = nlohmann::ordered_json::object();
        for (const auto& [name, r] : im.sprites) named[name] = {r[0], r[1], r[2], r[3]};
        doc[im.path]["sprites"] = named;
      }
    }
    std::ofstream out(file);
    out << "{\n";
    std::size_t i = 0;
    for (const auto& [key, value] : doc.items())
      out << "  " << nlohmann::json(key).dump() << ": " << value.dump() << (++i < doc.size() ? "," : "") << "\n";
    out << "}\n";
    return ok_ && static_cast<bool>(out);
  }

 private:
  static bool write(const fs::path& p, int w, int h, const std::vector<std::uint8_t>& px) {
    if (p.extension() == ".jpg") return engine::writeJpeg(p.string(), w, h, px, kBackgroundJpegQuality);
    return engine::writePng(p.string(), w, h, px);
  }

  fs::path content_;
  std::vector<Import> imports_;
  bool ok_ = true;
};

const Rgbaf kWhite{1, 1, 1, 1};

Rgbaf hsv(float h, float s, float v, float a = 1) {
  h = h - std::floor(h);
  const float c = v * s, x = c * (1 - std::abs(std::fmod(h * 6, 2.0f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(h * 6) % 6) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  return {r + m, g + m, b + m, a};
}

// A repeatable pseudo-random sequence for scattering shapes.
struct Scatter {
  std::uint32_t s;
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
  }
  float range(float a, float b) { return a + (b - a) * next(); }
};

// ---- tubes ----------------------------------------------------------------------------------------
//
// Every tube image is 1.3 x 3.9 units at 200 pixels a unit, centred on the tube: body 1.1 wide and 3.7
// high (rims at x = +-0.55, y = +1.85, where the pour pivots are), inner room 0.98 x 3.4 centred. The
// image doubles as the liquid's mask, so its inside is faintly filled (alpha ~0.1, above the mask's
// 0.05 cutoff) and its outside is clear.

constexpr int kTubeW = 260, kTubeH = 780;
// Half the liquid's quad (tube_fill.png, the inner room 0.98 x 3.4), centred on the tube.
constexpr Vec2 kLiquidHalf{0.49f, 1.7f};
constexpr float kTubePpu = 200;

struct TubeLook {
  Sdf outer;                            // the glass silhouette (without the lip)
  Sdf inner;                            // the room inside, open at the top
  Sdf lip;                              // the rim ring; may be empty
  std::function<Rgbaf(Vec2)> glass;     // wall colour at a point
  Rgbaf lipColour{0.93f, 0.97f, 1.0f, 0.9f};
  Rgbaf edge{0.10f, 0.13f, 0.22f, 0.45f};  // thin outline for contrast on light grounds
  float interiorAlpha = 0.10f;
  Rgbaf interiorTint{0.92f, 0.96f, 1.0f, 1};  // the faint fill inside, the glass's own tint
  float wall = 0.06f;                   // how far in from the silhouette the wall shading runs
  float highlightX = -0.29f;
  Rgbaf glow{};                         // halo around the tube; alpha 0 = none
  // The outline is also the liquid's mask (a catalogue skin); the daily run's looks have a mask of
  // their own, the look without its halo.
  bool ownMask = true;
  std::function<void(ArtCanvas&)> extras;
};

ArtCanvas paintTube(const TubeLook& t) {
  ArtCanvas c(kTubeW, kTubeH, kTubePpu);
  const Sdf body = t.lip ? Sdf([&t](Vec2 p) { return tools::unite(t.outer(p), t.lip(p)); }) : t.outer;
  if (t.glow.a > 0) {
    ArtCanvas halo(kTubeW, kTubeH, kTubePpu);
    halo.fill(body, t.glow, 1);
    halo.blur(16);
    c.draw(halo);
    // The halo stays below the mask's cutoff inside the room, so it never shows through the liquid. An
    // outline that is its own mask keeps it off the whole of the liquid's quad too (its corners stand
    // out past the rounded bottom), so liquid never shows outside the glass.
    if (t.ownMask)
      c.clip([&](Vec2 p) { return -std::min(t.inner(p), tools::sdRoundBox(p, {0, 0}, kLiquidHalf, 0, 0)); }, 1);
    else
      c.clip([&](Vec2 p) { return -t.inner(p); }, 1);
  }
  // Inside: a faint tint, a little denser towards the bottom (only within the glass).
  const Sdf room = [&](Vec2 p) { return tools::intersect(t.inner(p), body(p)); };
  c.fill(room, [&](Vec2 p) { return withAlpha(t.interiorTint, t.interiorAlpha + 0.03f * smoothstep(1.0f, -1.8f, p.y)); });
  // Walls: dark at the very edge, bright glass inside it.
  const Sdf walls = [&](Vec2 p) { return tools::subtract(t.outer(p), t.inner(p)); };
  c.fill(walls, [&](Vec2 p) {
    const float depth = std::clamp(-t.outer(p) / t.wall, 0.0f, 1.0f);
    const Rgbaf g = t.glass(p);
    return mix(withAlpha(g, g.a * 0.55f), g, smoothstep(0.1f, 0.7f, depth));
  });
  c.fill([&](Vec2 p) { return std::abs(t.outer(p)) - 0.006f; }, t.edge);
  // Highlights: a broad soft streak on the left, a thin one on the right, a glint in the bottom.
  auto inside = [&](float d, Vec2 p) { return tools::intersect(d, t.inner(p) + 0.02f); };
  c.fill([&](Vec2 p) { return inside(tools::sdSegment(p, {t.highlightX, -1.25f}, {t.highlightX, 1.45f}, 0.035f), p); },
         withAlpha(kWhite, 0.55f), 9);
  c.fill([&](Vec2 p) { return inside(tools::sdSegment(p, {t.highlightX, -1.05f}, {t.highlightX, 1.3f}, 0.01f), p); },
         withAlpha(kWhite, 0.5f), 2);
  c.fill([&](Vec2 p) { return inside(tools::sdSegment(p, {0.37f, -1.1f}, {0.37f, 1.5f}, 0.012f), p); },
         withAlpha(kWhite, 0.32f), 3);
  c.fill([&](Vec2 p) { return inside(tools::sdArc(p, {0.0f, -1.32f}, 0.3f, 3.55f, 4.3f, 0.018f), p); },
         withAlpha(kWhite, 0.45f), 3);
  if (t.lip) {
    c.fill(t.lip, [&](Vec2 p) {
      const float up = smoothstep(1.68f, 1.85f, p.y);
      return mix(withAlpha(t.lipColour, t.lipColour.a * 0.8f), t.lipColour, up);
    });
    c.fill([&](Vec2 p) { return std::abs(t.lip(p)) - 0.006f; }, t.edge);
    c.fill([&](Vec2 p) { return tools::sdSegment(p, {-0.45f, 1.80f}, {0.2f, 1.80f}, 0.012f); }, withAlpha(kWhite, 0.7f), 2);
  }
  if (t.extras) t.extras(c);
  return c;
}

// The shop's picture of a skin: the tube holding four layers of liquid, the top one part-filled.
ArtCanvas paintTubeIcon(const TubeLook& t) {
  ArtCanvas c(kTubeW, kTubeH, kTubePpu);
  const Sdf body = t.lip ? Sdf([&t](Vec2 p) { return tools::unite(t.outer(p), t.lip(p)); }) : t.outer;
  const Sdf room = [&](Vec2 p) { return tools::intersect(tools::intersect(t.inner(p), body(p)), p.y - 1.15f); };
  const Rgbaf layers[4] = {hex("#E53935"), hex("#FFDA3A"), hex("#35C46A"), hex("#3F7DF2")};
  c.fill(room, [&](Vec2 p) {
    const int band = std::clamp(static_cast<int>((p.y + 1.7f) / 0.85f), 0, 3);
    const float across = std::clamp((p.x + 0.49f) / 0.98f, 0.0f, 1.0f);
    const float shade = 0.72f + 0.28f * std::sqrt(std::sin(3.14159265f * across));
    const Rgbaf col = layers[band];
    return Rgbaf{col.r * shade, col.g * shade, col.b * shade, 1};
  });
  c.draw(paintTube(t));
  return c;
}

// The liquid's mask for an outline with a halo: the same glass without it.
void saveMask(Baker& b, TubeLook t, const std::string& rel) {
  t.glow = {};
  b.save(paintTube(t), rel);
}

// A catalogue skin: its outline (the mask too) and its shop picture.
void saveSkin(Baker& b, const TubeLook& t, const std::string& name) {
  b.save(paintTube(t), "images/tube_" + name + ".png");
  b.save(paintTubeIcon(t), "images/icon_tube_" + name + ".png");
}

Sdf classicOuter() {
  return [](Vec2 p) { return tools::sdRoundBox(p, {0, -0.03f}, {0.55f, 1.75f}, 0.42f, 0); };
}
Sdf classicInner() {
  return [](Vec2 p) { return tools::sdRoundBox(p, {0, 0.1f}, {0.49f, 1.82f}, 0.36f, 0); };
}
Sdf classicLip() {
  return [](Vec2 p) { return tools::sdRoundBox(p, {0, 1.765f}, {0.615f, 0.085f}, 0.05f, 0.05f); };
}

// Scatters small four-point glints over the walls.
std::function<void(ArtCanvas&)> glints(std::uint32_t seed, int count, Rgbaf colour, float size) {
  return [=](ArtCanvas& c) {
    Scatter s{seed};
    for (int i = 0; i < count; ++i) {
      const float side = s.next() < 0.5f ? -1.0f : 1.0f;
      const Vec2 at{side * s.range(0.42f, 0.56f), s.range(-1.5f, 1.6f)};
      const float r = size * s.range(0.6f, 1.0f);
      c.fill([=](Vec2 p) { return tools::sdStar4(p, at, r, r * 0.16f); }, colour, 1, 1, Blend::Add);
      c.fill([=](Vec2 p) { return tools::sdCircle(p, at, r * 0.5f); }, withAlpha(colour, colour.a * 0.35f), 8, 1, Blend::Add);
    }
  };
}

void bakeTubes(Baker& b) {
  // Classic: clear glass with a round bottom and a rolled lip.
  TubeLook classic;
  classic.outer = classicOuter();
  classic.inner = classicInner();
  classic.lip = classicLip();
  classic.glass = [](Vec2) { return Rgbaf{0.90f, 0.96f, 1.0f, 0.85f}; };
  saveSkin(b, classic, "classic");

  // Slim: thinner, cooler glass, a flatter bottom and a narrow flared rim.
  TubeLook slim;
  slim.outer = [](Vec2 p) { return tools::sdRoundBox(p, {0, -0.03f}, {0.50f, 1.75f}, 0.22f, 0); };
  slim.inner = [](Vec2 p) { return tools::sdRoundBox(p, {0, 0.1f}, {0.455f, 1.82f}, 0.18f, 0); };
  slim.lip = [](Vec2 p) { return tools::sdRoundBox(p, {0, 1.80f}, {0.54f, 0.05f}, 0.03f, 0.03f); };
  slim.glass = [](Vec2 p) { return mix(hex("#A9D8FF", 0.85f), hex("#E4F4FF", 0.85f), smoothstep(-1.8f, 1.8f, p.y)); };
  slim.lipColour = hex("#D8EEFF", 0.92f);
  slim.wall = 0.045f;
  slim.highlightX = -0.27f;
  saveSkin(b, slim, "slim");

  // Flask: a narrow neck over a wide rounded body, like laboratory glass.
  TubeLook flask;
  flask.outer = [](Vec2 p) {
    const float neck = tools::sdRoundBox(p, {0, 0.9f}, {0.40f, 0.82f}, 0, 0);
    const float bodyPart = tools::sdRoundBox(p, {0, -0.72f}, {0.60f, 1.06f}, 0.50f, 0.35f);
    return tools::smoothUnion(neck, bodyPart, 0.3f);
  };
  flask.inner = [outer = flask.outer](Vec2 p) {
    const float inset = outer(p) + 0.055f;
    const float throat = tools::sdRoundBox(p, {0, 1.5f}, {0.345f, 0.5f}, 0, 0);
    return tools::unite(inset, throat);
  };
  flask.lip = [](Vec2 p) { return tools::sdRoundBox(p, {0, 1.765f}, {0.47f, 0.085f}, 0.05f, 0.05f); };
  flask.glass = [](Vec2 p) { return mix(hex("#CFF5E4", 0.85f), hex("#F2FFF9", 0.85f), smoothstep(-1.8f, 1.8f, p.y)); };
  flask.lipColour = hex("#E9FFF5", 0.92f);
  flask.highlightX = -0.32f;
  saveSkin(b, flask, "flask");

  // Crystal: cut glass with chamfered corners, lavender to ice blue, facet lines and glints.
  TubeLook crystal;
  const std::vector<Vec2> cut = {{-0.56f, 1.72f}, {0.56f, 1.72f}, {0.56f, -1.30f},
                                 {0.22f, -1.78f}, {-0.22f, -1.78f}, {-0.56f, -1.30f}};
  crystal.outer = [cut](Vec2 p) { return tools::sdPolygon(p, cut); };
  crystal.inner = [cut](Vec2 p) {
    return tools::unite(tools::sdPolygon(p, cut) + 0.06f, tools::sdRoundBox(p, {0, 1.75f}, {0.50f, 0.25f}, 0, 0));
  };
  crystal.lip = [](Vec2 p) { return tools::sdPolygon(p, {{-0.63f, 1.68f}, {0.63f, 1.68f}, {0.59f, 1.85f}, {-0.59f, 1.85f}}); };
  crystal.glass = [](Vec2 p) { return mix(hex("#CDB8FF", 0.88f), hex("#B6F0FF", 0.88f), smoothstep(-1.8f, 1.8f, p.y)); };
  crystal.lipColour = hex("#E6DDFF", 0.92f);
  crystal.edge = hex("#2A1F4D", 0.5f);
  crystal.extras = [cut](ArtCanvas& c) {
    // Facet edges running up from the chamfers, very faint over the liquid.
    for (float side : {-1.0f, 1.0f}) {
      c.fill([=](Vec2 p) { return tools::sdSegment(p, {side * 0.22f, -1.72f}, {side * 0.30f, 1.66f}, 0.006f); },
             withAlpha(kWhite, 0.16f), 2);
      c.fill([=](Vec2 p) { return tools::sdSegment(p, {side * 0.22f, -1.72f}, {side * 0.50f, -1.30f}, 0.006f); },
             withAlpha(kWhite, 0.3f), 2);
    }
    glints(11, 5, hex("#FFFFFF", 0.9f), 0.07f)(c);
  };
  saveSkin(b, crystal, "crystal");

  // Amber: a laboratory beaker of warm amber glass, straight walls, a flat bottom and a wide flat rim.
  TubeLook amber;
  amber.outer = [](Vec2 p) { return tools::sdRoundBox(p, {0, -0.03f}, {0.56f, 1.75f}, 0.12f, 0); };
  amber.inner = [](Vec2 p) { return tools::sdRoundBox(p, {0, 0.1f}, {0.495f, 1.82f}, 0.08f, 0); };
  amber.lip = [](Vec2 p) { return tools::sdRoundBox(p, {0, 1.78f}, {0.63f, 0.07f}, 0.02f, 0.02f); };
  amber.glass = [](Vec2 p) { return mix(hex("#E08A1E", 0.9f), hex("#FFC46B", 0.9f), smoothstep(-1.8f, 1.8f, p.y)); };
  amber.lipColour = hex("#FFD89A", 0.95f);
  amber.edge = hex("#4A2600", 0.55f);
  amber.interiorTint = hex("#FFC27A");
  amber.interiorAlpha = 0.11f;
  amber.wall = 0.07f;
  amber.extras = [](ArtCanvas& c) {
    // Measuring marks up the left wall, like a beaker's.
    for (int i = 0; i < 6; ++i) {
      const float y = -1.2f + 0.5f * static_cast<float>(i);
      const float len = i % 2 == 0 ? 0.13f : 0.08f;
      c.fill([=](Vec2 p) { return tools::sdSegment(p, {-0.47f, y}, {-0.47f + len, y}, 0.011f); }, hex("#FFF1D6", 0.55f), 2);
    }
  };
  saveSkin(b, amber, "amber");

  // Neon: smoky dark glass with square shoulders, outlined in glowing cyan.
  TubeLook neon;
  neon.outer = [](Vec2 p) { return tools::sdRoundBox(p, {0, -0.05f}, {0.54f, 1.77f}, 0.3f, 0.06f); };
  neon.inner = [](Vec2 p) { return tools::sdRoundBox(p, {0, 0.1f}, {0.475f, 1.86f}, 0.25f, 0); };
  neon.glass = [](Vec2 p) { return mix(hex("#2A1748", 0.92f), hex("#3B2066", 0.92f), smoothstep(-1.8f, 1.8f, p.y)); };
  neon.edge = hex("#5CF6FF", 0.95f);
  neon.glow = hex("#3FE8FF", 0.75f);
  neon.interiorTint = hex("#B8A6FF");
  neon.interiorAlpha = 0.09f;
  neon.wall = 0.05f;
  neon.extras = [](ArtCanvas& c) {
    // A magenta strip light along the inside of each wall.
    for (float side : {-1.0f, 1.0f})
      c.fill([=](Vec2 p) { return tools::sdSegment(p, {side * 0.505f, -1.45f}, {side * 0.505f, 1.62f}, 0.008f); },
             hex("#FF5CD6", 0.9f), 3, 1, Blend::Add);
  };
  saveSkin(b, neon, "neon");

  // Frost: frosted ice-blue glass, squared at the rim, with frost crystals on the walls.
  TubeLook frost;
  frost.outer = classicOuter();
  frost.inner = classicInner();
  frost.lip = [](Vec2 p) { return tools::sdRoundBox(p, {0, 1.76f}, {0.6f, 0.1f}, 0.0f, 0.0f); };
  frost.glass = [](Vec2 p) {
    const float speck = 0.5f + 0.5f * std::sin(p.x * 61.0f) * std::sin(p.y * 47.0f + p.x * 13.0f);
    return mix(hex("#CDEBFF", 0.9f), hex("#FFFFFF", 0.95f), speck * 0.6f);
  };
  frost.lipColour = hex("#F2FBFF", 0.97f);
  frost.edge = hex("#4C7FA8", 0.55f);
  frost.interiorTint = hex("#E6F6FF");
  frost.interiorAlpha = 0.12f;
  frost.wall = 0.08f;
  frost.extras = [](ArtCanvas& c) {
    // Snowflakes of three crossed strokes, here and there on the walls.
    Scatter s{31};
    for (int i = 0; i < 7; ++i) {
      const float side = i % 2 == 0 ? -1.0f : 1.0f;
      const Vec2 at{side * s.range(0.46f, 0.52f), s.range(-1.5f, 1.5f)};
      const float r = s.range(0.045f, 0.07f);
      for (int k = 0; k < 3; ++k) {
        const float a = 3.14159265f / 3 * static_cast<float>(k);
        const Vec2 d{std::cos(a) * r, std::sin(a) * r};
        c.fill([=](Vec2 p) { return tools::sdSegment(p, at - d, at + d, 0.008f); }, hex("#FFFFFF", 0.9f), 1.5f);
      }
    }
    // Frost creeping up from the bottom.
    c.fill([](Vec2 p) {
      const float walls = tools::subtract(tools::sdRoundBox(p, {0, -0.03f}, {0.55f, 1.75f}, 0.42f, 0),
                                          tools::sdRoundBox(p, {0, 0.1f}, {0.44f, 1.82f}, 0.32f, 0));
      return tools::intersect(walls, p.y + 1.3f);
    }, hex("#FFFFFF", 0.5f), 6);
  };
  saveSkin(b, frost, "frost");

  // Rose: rose-gold glass with a gentle waist, a bell of a base and a metal rim.
  TubeLook rose;
  auto roseWidth = [](float y) { return 0.56f - 0.085f * std::exp(-(y - 0.25f) * (y - 0.25f) / 0.9f); };
  rose.outer = [roseWidth](Vec2 p) {
    return tools::intersect(std::abs(p.x) - roseWidth(p.y), tools::sdRoundBox(p, {0, -0.03f}, {0.6f, 1.75f}, 0.5f, 0));
  };
  rose.inner = [roseWidth](Vec2 p) {
    return tools::intersect(std::abs(p.x) - (roseWidth(p.y) - 0.065f), tools::sdRoundBox(p, {0, 0.12f}, {0.6f, 1.85f}, 0.44f, 0));
  };
  rose.lip = [](Vec2 p) { return tools::sdRoundBox(p, {0, 1.77f}, {0.62f, 0.08f}, 0.06f, 0.06f); };
  rose.glass = [](Vec2 p) { return mix(hex("#F29BB0", 0.88f), hex("#FFE0E8", 0.88f), smoothstep(-1.8f, 1.8f, p.y)); };
  rose.lipColour = hex("#F7C6A3", 0.97f);
  rose.edge = hex("#5A2233", 0.5f);
  rose.interiorTint = hex("#FFE3EA");
  rose.interiorAlpha = 0.11f;
  rose.highlightX = -0.27f;
  rose.extras = [](ArtCanvas& c) {
    // A band of rose gold at the waist.
    c.fill([](Vec2 p) { return tools::intersect(std::abs(p.y - 0.25f) - 0.035f, tools::subtract(std::abs(p.x) - 0.48f, std::abs(p.x) - 0.40f)); },
           hex("#F7C6A3", 0.9f), 2);
  };
  saveSkin(b, rose, "rose");

  // The two special looks of the daily challenge: gold, and rainbow glass, both glowing.
  TubeLook gold;
  gold.outer = classicOuter();
  gold.inner = classicInner();
  gold.lip = classicLip();
  gold.glass = [](Vec2 p) {
    const float t = 0.5f + 0.5f * std::sin(p.y * 2.2f + 0.6f);
    return mix(hex("#C98F1E", 0.95f), hex("#FFE28A", 0.95f), t);
  };
  gold.lipColour = hex("#FFE9A8", 0.97f);
  gold.edge = hex("#5A3A00", 0.55f);
  gold.glow = hex("#FFC843", 0.6f);
  gold.interiorAlpha = 0.11f;
  gold.extras = glints(5, 7, hex("#FFF6D0", 1.0f), 0.085f);
  gold.ownMask = false;
  b.save(paintTube(gold), "images/tube_special_gold.png");
  saveMask(b, gold, "images/tube_special_gold_mask.png");

  TubeLook rainbow;
  rainbow.outer = classicOuter();
  rainbow.inner = classicInner();
  rainbow.lip = classicLip();
  rainbow.glass = [](Vec2 p) { return hsv(0.02f + (p.y + 1.9f) / 3.8f * 0.8f, 0.55f, 1.0f, 0.92f); };
  rainbow.lipColour = hex("#FFD6F5", 0.95f);
  rainbow.edge = hex("#3A1F4D", 0.5f);
  rainbow.glow = hex("#FF9BE0", 0.5f);
  rainbow.interiorAlpha = 0.11f;
  rainbow.extras = glints(9, 7, hex("#FFFFFF", 1.0f), 0.08f);
  rainbow.ownMask = false;
  b.save(paintTube(rainbow), "images/tube_special_rainbow.png");
  saveMask(b, rainbow, "images/tube_special_rainbow_mask.png");
}

// The liquid's quad (the inner room, 0.98 x 3.4) and the wave's (0.98 x 0.32, standing on its bottom
// edge): plain white, the shaders shape and colour them.
void bakeQuads(Baker& b) {
  ArtCanvas fill(196, 680, kTubePpu);
  fill.fill([](Vec2) { return -1.0f; }, kWhite);
  b.save(fill, "images/tube_fill.png");
  ArtCanvas wave(196, 64, kTubePpu);
  wave.fill([](Vec2) { return -1.0f; }, kWhite);
  b.save(wave, "images/wave.png", {0.5f, 0});
  // The pour stream's line: bright core, soft edges across its width.
  ArtCanvas stream(4, 32, 100);
  stream.fill([](Vec2 p) { return std::abs(p.y) - 0.11f; }, [](Vec2 p) {
    const float core = 1 - smoothstep(0.0f, 0.1f, std::abs(p.y + 0.03f));
    return mix(Rgbaf{0.92f, 0.92f, 0.92f, 1}, kWhite, core);
  }, 7);
  b.save(stream, "images/stream.png");
}

// ---- the mystery cover: frosted glass the size of one layer, with a question mark ------------------

void bakeCover(Baker& b) {
  ArtCanvas c(196, 170, kTubePpu);  // 0.98 x 0.85 units
  const Sdf block = [](Vec2 p) { return tools::sdRoundBox(p, {0, 0}, {0.47f, 0.405f}, 0.09f, 0.09f); };
  ArtCanvas shade(196, 170, kTubePpu);
  shade.fill(block, [](Vec2 p) { return mix(hex("#5B5F86"), hex("#8C90B8"), smoothstep(-0.4f, 0.4f, p.y)); });
  shade.dither(0.06f, 3);
  c.draw(shade, 0.97f);
  // Frost: soft pale blotches.
  Scatter s{21};
  for (int i = 0; i < 14; ++i) {
    const Vec2 at{s.range(-0.42f, 0.42f), s.range(-0.36f, 0.36f)};
    const float r = s.range(0.05f, 0.14f);
    c.fill([=](Vec2 p) { return tools::sdCircle(p, at, r); }, withAlpha(kWhite, 0.10f), 14);
  }
  c.clip(block);
  c.fill([&](Vec2 p) { return std::abs(block(p) + 0.025f) - 0.007f; }, withAlpha(kWhite, 0.45f), 2);
  c.fill([](Vec2 p) { return tools::sdSegment(p, {-0.36f, 0.33f}, {0.1f, 0.33f}, 0.012f); }, withAlpha(kWhite, 0.5f), 3);
  // The question mark, with a soft shadow.
  const Sdf mark = [](Vec2 p) {
    const float hook = tools::sdArc(p, {0, 0.09f}, 0.145f, -1.05f, 3.35f, 0.05f);
    const float stem = tools::sdSegment(p, {0.072f, -0.035f}, {0.0f, -0.09f}, 0.05f);
    const float foot = tools::sdSegment(p, {0.0f, -0.09f}, {0.0f, -0.13f}, 0.05f);
    const float dot = tools::sdCircle(p, {0, -0.27f}, 0.058f);
    return tools::unite(tools::unite(hook, stem), tools::unite(foot, dot));
  };
  ArtCanvas shadow(196, 170, kTubePpu);
  shadow.fill([&](Vec2 p) { return mark({p.x + 0.015f, p.y + 0.02f}); }, hex("#1B1D33", 0.55f));
  shadow.blur(5);
  c.draw(shadow);
  c.fill(mark, [](Vec2 p) { return mix(hex("#E4E6FF"), kWhite, smoothstep(-0.3f, 0.25f, p.y)); });
  b.save(c, "images/cover_mystery.png");
}

// ---- backgrounds: 10.8 x 19.2 units, soft gradients with quiet shapes -------------------------------

constexpr int kBgW = 720, kBgH = 1280;
constexpr float kBgPpu = 720.0f / 10.8f;

Rgbaf vertical(const std::vector<std::pair<float, Rgbaf>>& stops, float y) {
  // y in units, -9.6 (bottom) .. 9.6 (top); stops from the bottom up, t in 0..1.
  const float t = std::clamp((y + 9.6f) / 19.2f, 0.0f, 1.0f);
  for (std::size_t i = 1; i < stops.size(); ++i)
    if (t <= stops[i].first) {
      const float u = (t - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
      return mix(stops[i - 1].second, stops[i].second, smoothstep(0, 1, u));
    }
  return stops.back().second;
}

void bakeDusk(Baker& b) {
  ArtCanvas c(kBgW, kBgH, kBgPpu);
  const std::vector<std::pair<float, Rgbaf>> sky = {
      {0.0f, hex("#3C2350")}, {0.35f, hex("#2C2148")}, {0.7f, hex("#1B1A3A")}, {1.0f, hex("#12122B")}};
  c.fill([](Vec2) { return -1.0f; }, [&](Vec2 p) { return vertical(sky, p.y); });
  // A warm glow low on the horizon.
  c.fill([](Vec2 p) { return tools::sdCircle(p, {0.5f, -11.5f}, 7.0f); }, hex("#E0795F", 0.45f), 260);
  c.fill([](Vec2 p) { return tools::sdCircle(p, {-3.0f, -10.5f}, 4.0f); }, hex("#F2A45C", 0.25f), 200);
  // Soft bokeh discs.
  Scatter s{7};
  for (int i = 0; i < 16; ++i) {
    const Vec2 at{s.range(-5.6f, 5.6f), s.range(-8.0f, 9.0f)};
    const float r = s.range(0.25f, 1.1f);
    const Rgbaf col = s.next() < 0.5f ? hex("#B59CFF") : hex("#FF9FC4");
    c.fill([=](Vec2 p) { return tools::sdCircle(p, at, r); }, withAlpha(col, s.range(0.04f, 0.09f)), 6);
  }
  // Stars in the upper half and a thin crescent moon.
  for (int i = 0; i < 70; ++i) {
    const Vec2 at{s.range(-5.4f, 5.4f), s.range(1.0f, 9.6f)};
    const float r = s.range(0.012f, 0.035f);
    c.fill([=](Vec2 p) { return tools::sdCircle(p, at, r); }, withAlpha(kWhite, s.range(0.35f, 0.8f)), 1.5f);
  }
  c.fill([](Vec2 p) { return tools::sdCircle(p, {3.4f, 7.6f}, 0.62f); }, hex("#FFF1CF", 0.10f), 40);
  c.fill([](Vec2 p) { return tools::subtract(tools::sdCircle(p, {3.4f, 7.6f}, 0.5f), tools::sdCircle(p, {3.62f, 7.72f}, 0.44f)); },
         hex("#FFF1CF", 0.9f));
  // Distant hills in the dark at the bottom.
  c.fill([](Vec2 p) { return p.y - (-8.2f + 0.45f * std::sin(p.x * 0.7f + 1.0f) + 0.25f * std::sin(p.x * 1.7f)); },
         hex("#1E1633", 0.85f), 2);
  c.dither(0.006f, 11);
  b.save(c, "images/bg_dusk.jpg");
}

void bakeMeadow(Baker& b) {
  ArtCanvas c(kBgW, kBgH, kBgPpu);
  const std::vector<std::pair<float, Rgbaf>> sky = {
      {0.0f, hex("#8CC7A1")}, {0.3f, hex("#BFE3C9")}, {0.65f, hex("#CDEAF0")}, {1.0f, hex("#9ED2EA")}};
  c.fill([](Vec2) { return -1.0f; }, [&](Vec2 p) { return vertical(sky, p.y); });
  // Sun glow and rays from the top left.
  c.fill([](Vec2 p) { return tools::sdCircle(p, {-4.2f, 8.6f}, 1.6f); }, hex("#FFF8D8", 0.55f), 220);
  for (int i = 0; i < 5; ++i) {
    const float a = -0.35f - 0.22f * static_cast<float>(i);
    const Vec2 dir{std::cos(a), std::sin(a)};
    c.fill([=](Vec2 p) {
      const Vec2 q = p - Vec2{-4.2f, 8.6f};
      const float along = q.x * dir.x + q.y * dir.y, across = std::abs(q.x * dir.y - q.y * dir.x);
      return along < 0 ? 1.0f : across - 0.25f - along * 0.06f;
    }, hex("#FFFBE6", 0.07f), 40);
  }
  // Clouds.
  Scatter s{5};
  for (int k = 0; k < 4; ++k) {
    const Vec2 base{s.range(-4.5f, 4.5f), s.range(4.0f, 8.5f)};
    for (int i = 0; i < 5; ++i) {
      const Vec2 at{base.x + s.range(-0.9f, 0.9f), base.y + s.range(-0.15f, 0.25f)};
      const float r = s.range(0.35f, 0.7f);
      c.fill([=](Vec2 p) { return tools::sdCircle(p, at, r); }, withAlpha(kWhite, 0.35f), 18);
    }
  }
  // Rolling hills, far to near.
  struct Hill {
    float base, amp, freq, phase;
    const char* colour;
    float alpha;
  };
  for (const Hill& h : {Hill{-5.6f, 0.6f, 0.45f, 0.3f, "#A3D3A0", 0.8f}, Hill{-6.9f, 0.55f, 0.6f, 2.1f, "#7DBB85", 0.9f},
                        Hill{-8.2f, 0.45f, 0.8f, 4.0f, "#5EA46E", 1.0f}}) {
    c.fill([h](Vec2 p) { return p.y - (h.base + h.amp * std::sin(p.x * h.freq + h.phase) + 0.2f * std::sin(p.x * 1.9f + h.phase)); },
           [h](Vec2 p) { return mix(hex(h.colour, h.alpha), withAlpha(hex("#2F6B45"), h.alpha), smoothstep(h.base, h.base - 2.0f, p.y) * 0.4f); },
           3);
  }
  // Little flowers on the nearest hill.
  for (int i = 0; i < 40; ++i) {
    const float x = s.range(-5.4f, 5.4f);
    const float y = -8.2f + 0.45f * std::sin(x * 0.8f + 4.0f) + 0.2f * std::sin(x * 1.9f + 4.0f) - s.range(0.2f, 1.3f);
    const Rgbaf col = s.next() < 0.5f ? hex("#FFF4F8", 0.85f) : hex("#FFD6E6", 0.85f);
    c.fill([=](Vec2 p) { return tools::sdCircle(p, {x, y}, 0.045f); }, col, 1.5f);
  }
  c.dither(0.006f, 13);
  b.save(c, "images/bg_meadow.jpg");
}

void bakeOcean(Baker& b) {
  ArtCanvas c(kBgW, kBgH, kBgPpu);
  const std::vector<std::pair<float, Rgbaf>> sea = {
      {0.0f, hex("#061A33")}, {0.45f, hex("#0C3357")}, {0.8f, hex("#14577A")}, {1.0f, hex("#2A7E99")}};
  c.fill([](Vec2) { return -1.0f; }, [&](Vec2 p) { return vertical(sea, p.y); });
  // Light shafts from the surface.
  Scatter s{3};
  for (int i = 0; i < 6; ++i) {
    const float x0 = s.range(-5.0f, 5.0f), w = s.range(0.3f, 0.8f), lean = s.range(0.15f, 0.35f);
    c.fill([=](Vec2 p) {
      const float cx = x0 + (9.6f - p.y) * lean;
      return std::abs(p.x - cx) - w * (0.5f + (9.6f - p.y) * 0.05f);
    }, [](Vec2 p) { return hex("#BFF3FF", 0.09f * smoothstep(-6.0f, 9.6f, p.y)); }, 50);
  }
  // Caustic ripples near the top.
  c.fill([](Vec2 p) {
    const float w = std::sin(p.x * 3.1f + std::sin(p.y * 2.3f) * 1.6f) * std::sin(p.y * 2.7f + std::sin(p.x * 1.9f));
    return p.y < 4.0f ? 1.0f : (std::abs(w) - 0.05f) * 0.25f;
  }, [](Vec2 p) { return hex("#D8FBFF", 0.09f * smoothstep(4.0f, 9.6f, p.y)); }, 4);
  // Rising bubbles: thin rings with a glint.
  for (int i = 0; i < 28; ++i) {
    const Vec2 at{s.range(-5.3f, 5.3f), s.range(-9.0f, 8.5f)};
    const float r = s.range(0.06f, 0.26f);
    c.fill([=](Vec2 p) { return std::abs(tools::sdCircle(p, at, r)) - 0.012f; }, hex("#CFF6FF", 0.35f), 1.5f);
    c.fill([=](Vec2 p) { return tools::sdCircle(p, at, r); }, hex("#9FE6FF", 0.06f), 2);
    c.fill([=](Vec2 p) { return tools::sdCircle(p, {at.x - r * 0.35f, at.y + r * 0.35f}, r * 0.18f); }, hex("#FFFFFF", 0.5f), 1.5f);
  }
  // Sea grass and the sandy floor.
  for (int i = 0; i < 9; ++i) {
    const float x = s.range(-5.2f, 5.2f), h = s.range(1.2f, 2.6f), sway = s.range(-0.4f, 0.4f);
    c.fill([=](Vec2 p) {
      if (p.y > -9.0f + h || p.y < -9.7f) return 1.0f;
      const float t = (p.y + 9.0f) / h;
      const float cx = x + sway * t * t + 0.12f * std::sin(t * 5.0f);
      return std::abs(p.x - cx) - 0.07f * (1 - t);
    }, hex("#0F5A4A", 0.75f), 2);
  }
  c.fill([](Vec2 p) { return p.y - (-9.0f + 0.22f * std::sin(p.x * 0.9f) + 0.1f * std::sin(p.x * 2.3f)); },
         [](Vec2 p) { return mix(hex("#2E4F5E"), hex("#1E3442"), smoothstep(-9.0f, -9.6f, p.y)); }, 3);
  c.dither(0.006f, 17);
  b.save(c, "images/bg_ocean.jpg");
}

// ---- backgrounds packed two to a sheet ----------------------------------------------------------

// A pine tree: three stacked triangles on a short trunk, `h` tall standing at `base`.
float sdPine(Vec2 p, Vec2 base, float h) {
  const float w = h * 0.42f;
  float d = tools::sdRoundBox(p, {base.x, base.y + h * 0.05f}, {w * 0.08f, h * 0.06f}, 0, 0);
  for (int i = 0; i < 3; ++i) {
    const float y0 = base.y + h * (0.1f + 0.27f * static_cast<float>(i));
    const float ww = w * (1.0f - 0.24f * static_cast<float>(i));
    d = tools::unite(d, tools::sdPolygon(p, {{base.x - ww, y0}, {base.x + ww, y0}, {base.x, y0 + h * 0.45f}}));
  }
  return d;
}

ArtCanvas paintAurora() {
  ArtCanvas c(kBgW, kBgH, kBgPpu);
  const std::vector<std::pair<float, Rgbaf>> sky = {
      {0.0f, hex("#0E2A3A")}, {0.4f, hex("#0B1F3A")}, {0.75f, hex("#0A1430")}, {1.0f, hex("#070B22")}};
  c.fill([](Vec2) { return -1.0f; }, [&](Vec2 p) { return vertical(sky, p.y); });
  Scatter s{41};
  for (int i = 0; i < 90; ++i) {
    const Vec2 at{s.range(-5.4f, 5.4f), s.range(-2.0f, 9.6f)};
    const float r = s.range(0.01f, 0.03f);
    c.fill([=](Vec2 p) { return tools::sdCircle(p, at, r); }, withAlpha(kWhite, s.range(0.3f, 0.85f)), 1.5f);
  }
  // Curtains of light: wavy ribbons with fine vertical rays, green below and violet above.
  struct Curtain {
    float y, amp, freq, phase, height;
    const char* low;
    const char* high;
    float alpha;
  };
  for (const Curtain& k : {Curtain{4.6f, 1.1f, 0.55f, 0.4f, 2.6f, "#3DFFB0", "#9A6CFF", 0.62f},
                           Curtain{2.6f, 0.8f, 0.8f, 2.2f, 2.0f, "#52FFD0", "#59A8FF", 0.42f},
                           Curtain{6.6f, 0.7f, 0.45f, 4.1f, 1.8f, "#8CFF9E", "#E05CFF", 0.34f}}) {
    c.fill([k](Vec2 p) {
      const float base = k.y + k.amp * std::sin(p.x * k.freq + k.phase) + 0.3f * std::sin(p.x * 1.9f + k.phase * 2);
      return std::max(base - p.y, p.y - (base + k.height));
    }, [k](Vec2 p) {
      const float base = k.y + k.amp * std::sin(p.x * k.freq + k.phase) + 0.3f * std::sin(p.x * 1.9f + k.phase * 2);
      const float t = std::clamp((p.y - base) / k.height, 0.0f, 1.0f);
      const float rays = 0.65f + 0.35f * std::sin(p.x * 23.0f + std::sin(p.x * 3.0f) * 4.0f);
      const Rgbaf col = mix(hex(k.low), hex(k.high), t);
      return withAlpha(col, k.alpha * rays * (1 - t) * smoothstep(0.0f, 0.12f, t + 0.05f));
    }, 30);
  }
  // Snowy mountains, far and near, and a line of pines in front.
  c.fill([](Vec2 p) { return p.y - (-5.2f + 1.6f * std::abs(std::sin(p.x * 0.42f + 0.8f)) + 0.3f * std::sin(p.x * 2.1f)); },
         [](Vec2 p) { return mix(hex("#1C3650"), hex("#D8ECFF"), smoothstep(-4.4f, -3.4f, p.y) * 0.8f); }, 2);
  c.fill([](Vec2 p) { return p.y - (-6.8f + 1.2f * std::abs(std::sin(p.x * 0.6f + 2.4f)) + 0.2f * std::sin(p.x * 3.0f)); },
         [](Vec2 p) { return mix(hex("#12263C"), hex("#B9D7F0"), smoothstep(-6.2f, -5.5f, p.y) * 0.7f); }, 2);
  for (int i = 0; i < 16; ++i) {
    const float x = -5.6f + 0.75f * static_cast<float>(i) + s.range(-0.2f, 0.2f);
    const float h = s.range(1.3f, 2.3f);
    c.fill([=](Vec2 p) { return sdPine(p, {x, -8.3f}, h); }, hex("#08141F"), 1.5f);
  }
  c.fill([](Vec2 p) { return p.y - (-8.3f + 0.15f * std::sin(p.x * 1.3f)); }, hex("#DDEBF7"), 2);
  c.fill([](Vec2 p) { return p.y - (-8.9f + 0.12f * std::sin(p.x * 2.1f + 1.0f)); }, hex("#BFD3E6"), 2);
  c.dither(0.006f, 19);
  return c;
}

ArtCanvas paintCandy() {
  ArtCanvas c(kBgW, kBgH, kBgPpu);
  const std::vector<std::pair<float, Rgbaf>> sky = {
      {0.0f, hex("#FFC7DE")}, {0.45f, hex("#F5C8F0")}, {0.8f, hex("#D7C9FF")}, {1.0f, hex("#BFD8FF")}};
  c.fill([](Vec2) { return -1.0f; }, [&](Vec2 p) { return vertical(sky, p.y); });
  // Soft diagonal stripes, like a candy wrapper.
  c.fill([](Vec2 p) { return std::abs(std::fmod(p.x * 0.7f + p.y * 0.7f + 100.0f, 1.6f) - 0.8f) - 0.32f; },
         withAlpha(kWhite, 0.10f), 14);
  // Puffy clouds.
  Scatter s{23};
  for (int k = 0; k < 6; ++k) {
    const Vec2 base{s.range(-4.5f, 4.5f), s.range(-7.5f, 8.5f)};
    const float scale = s.range(0.6f, 1.2f);
    for (int i = 0; i < 6; ++i) {
      const Vec2 at{base.x + s.range(-1.0f, 1.0f) * scale, base.y + s.range(-0.15f, 0.35f) * scale};
      const float r = s.range(0.35f, 0.65f) * scale;
      c.fill([=](Vec2 p) { return tools::sdCircle(p, at, r); }, withAlpha(kWhite, 0.5f), 6);
    }
  }
  // Sprinkles: short rounded sticks at every angle, and a few sugar pearls.
  const char* colours[] = {"#FF6FA8", "#FFD23F", "#6FD6FF", "#9BE36D", "#B88BFF", "#FF9A5C"};
  for (int i = 0; i < 120; ++i) {
    const Vec2 at{s.range(-5.3f, 5.3f), s.range(-9.4f, 9.4f)};
    const float a = s.range(0.0f, 3.14159f);
    const Vec2 d{std::cos(a) * 0.11f, std::sin(a) * 0.11f};
    const Rgbaf col = hex(colours[i % 6], 0.85f);
    c.fill([=](Vec2 p) { return tools::sdSegment(p, at - d, at + d, 0.035f); }, col, 1.5f);
  }
  for (int i = 0; i < 26; ++i) {
    const Vec2 at{s.range(-5.3f, 5.3f), s.range(-9.4f, 9.4f)};
    const float r = s.range(0.06f, 0.12f);
    c.fill([=](Vec2 p) { return tools::sdCircle(p, at, r); }, hex("#FFFFFF", 0.8f), 1.5f);
    c.fill([=](Vec2 p) { return tools::sdCircle(p, {at.x - r * 0.3f, at.y + r * 0.3f}, r * 0.35f); }, hex("#FFFFFF", 1.0f), 1.5f);
  }
  // A bank of whipped cream at the bottom.
  c.fill([](Vec2 p) { return p.y - (-8.4f + 0.35f * std::abs(std::sin(p.x * 1.6f)) + 0.1f * std::sin(p.x * 5.0f)); },
         [](Vec2 p) { return mix(hex("#FFF6FB"), hex("#F3D9EA"), smoothstep(-8.2f, -9.6f, p.y)); }, 3);
  c.dither(0.006f, 29);
  return c;
}

ArtCanvas paintDesert() {
  ArtCanvas c(kBgW, kBgH, kBgPpu);
  const std::vector<std::pair<float, Rgbaf>> sky = {
      {0.0f, hex("#FFB05C")}, {0.35f, hex("#F77F5B")}, {0.65f, hex("#B4517A")}, {1.0f, hex("#3E2A6B")}};
  c.fill([](Vec2) { return -1.0f; }, [&](Vec2 p) { return vertical(sky, p.y); });
  // A big low sun cut by thin bands, and its glow.
  c.fill([](Vec2 p) { return tools::sdCircle(p, {0.8f, -3.2f}, 3.2f); }, hex("#FFD27A", 0.35f), 260);
  c.fill([](Vec2 p) {
    const float band = std::abs(std::fmod(p.y + 100.0f, 0.55f) - 0.275f) - 0.04f * smoothstep(-2.2f, -4.6f, p.y) * 2;
    return tools::intersect(tools::sdCircle(p, {0.8f, -3.2f}, 2.2f), p.y < -2.0f ? -band : -1.0f);
  }, [](Vec2 p) { return mix(hex("#FFE9A8"), hex("#FF8E5E"), smoothstep(-1.0f, -5.4f, p.y)); }, 2);
  // Thin clouds across the sky.
  Scatter clouds{83};
  for (int i = 0; i < 7; ++i) {
    // A long, thin evening cloud: a squashed soft ellipse, brighter along its lower edge.
    const Vec2 at{clouds.range(-5.0f, 5.0f), clouds.range(4.8f, 8.6f)};
    const float len = clouds.range(1.0f, 2.2f), thick = clouds.range(0.12f, 0.22f);
    const float alpha = clouds.range(0.22f, 0.38f);
    c.fill([=](Vec2 p) { return (std::hypot((p.x - at.x) / len, (p.y - at.y) / thick) - 1.0f) * thick; },
           hex("#FFD9C2", alpha), 18);
    c.fill([=](Vec2 p) { return (std::hypot((p.x - at.x) / (len * 0.8f), (p.y - at.y + thick * 0.35f) / (thick * 0.4f)) - 1.0f) * thick * 0.4f; },
           hex("#FFE9D6", alpha), 8);
  }
  // Dunes, far to near, each lit on one side.
  struct Dune {
    float base, amp, freq, phase;
    const char* lit;
    const char* shade;
  };
  for (const Dune& d : {Dune{-4.6f, 0.9f, 0.5f, 0.6f, "#E58A5A", "#B5586A"}, Dune{-6.2f, 1.0f, 0.4f, 2.6f, "#F2A05E", "#C2655A"},
                        Dune{-7.9f, 0.8f, 0.55f, 4.6f, "#F7B96A", "#D27A58"}}) {
    c.fill([d](Vec2 p) { return p.y - (d.base + d.amp * std::sin(p.x * d.freq + d.phase)); }, [d](Vec2 p) {
      const float slope = std::cos(p.x * d.freq + d.phase);
      return mix(hex(d.shade), hex(d.lit), smoothstep(-0.6f, 0.6f, slope));
    }, 3);
  }
  // Two cacti in silhouette.
  for (auto [cactusX, cactusH] : {std::pair{-3.4f, 2.2f}, std::pair{3.9f, 1.5f}}) {
    const float x = cactusX, h = cactusH;  // plain copies: a lambda may not capture a structured binding in clang 14
    const float base = -7.9f + 0.8f * std::sin(x * 0.55f + 4.6f) - 0.2f;
    c.fill([=](Vec2 p) {
      float d = tools::sdSegment(p, {x, base}, {x, base + h}, 0.16f * h / 2.2f);
      d = tools::unite(d, tools::sdSegment(p, {x, base + h * 0.45f}, {x - h * 0.28f, base + h * 0.45f}, 0.1f * h / 2.2f));
      d = tools::unite(d, tools::sdSegment(p, {x - h * 0.28f, base + h * 0.45f}, {x - h * 0.28f, base + h * 0.75f}, 0.1f * h / 2.2f));
      d = tools::unite(d, tools::sdSegment(p, {x, base + h * 0.3f}, {x + h * 0.25f, base + h * 0.3f}, 0.09f * h / 2.2f));
      d = tools::unite(d, tools::sdSegment(p, {x + h * 0.25f, base + h * 0.3f}, {x + h * 0.25f, base + h * 0.58f}, 0.09f * h / 2.2f));
      return d;
    }, hex("#4A2140", 0.92f), 2);
  }
  c.dither(0.006f, 37);
  return c;
}

ArtCanvas paintForest() {
  ArtCanvas c(kBgW, kBgH, kBgPpu);
  const std::vector<std::pair<float, Rgbaf>> sky = {
      {0.0f, hex("#1F4A3A")}, {0.4f, hex("#3D7A5E")}, {0.75f, hex("#9CCBA6")}, {1.0f, hex("#E3F2D9")}};
  c.fill([](Vec2) { return -1.0f; }, [&](Vec2 p) { return vertical(sky, p.y); });
  // Light falling through from the top right.
  for (int i = 0; i < 5; ++i) {
    const float x0 = 1.0f + 1.1f * static_cast<float>(i);
    c.fill([=](Vec2 p) {
      const float cx = x0 - (9.6f - p.y) * 0.28f;
      return std::abs(p.x - cx) - 0.25f - (9.6f - p.y) * 0.03f;
    }, [](Vec2 p) { return hex("#FFF9D6", 0.08f * smoothstep(-4.0f, 9.6f, p.y)); }, 40);
  }
  // Rows of pines, each row darker and nearer, with mist between them.
  Scatter s{53};
  struct Row {
    float base, minH, maxH;
    const char* colour;
    int count;
  };
  for (const Row& r : {Row{-1.5f, 2.6f, 3.6f, "#6FA58A", 15}, Row{-3.8f, 2.8f, 4.0f, "#4C8468", 13}, Row{-6.2f, 3.0f, 4.6f, "#2F5F48", 11},
                       Row{-8.6f, 3.4f, 5.2f, "#183A2C", 9}}) {
    const float step = 11.6f / static_cast<float>(r.count);
    for (int i = 0; i < r.count; ++i) {
      const float x = -5.8f + step * static_cast<float>(i) + s.range(-0.25f, 0.25f);
      const float h = s.range(r.minH, r.maxH);
      c.fill([=](Vec2 p) { return sdPine(p, {x, r.base - 0.3f}, h); }, hex(r.colour), 1.5f);
    }
    c.fill([=](Vec2 p) { return p.y - r.base; }, hex(r.colour), 2);
    c.fill([=](Vec2 p) { return std::abs(p.y - r.base - 0.4f) - 0.5f; }, hex("#E8F5EC", 0.16f), 40);
  }
  // Fireflies.
  for (int i = 0; i < 24; ++i) {
    const Vec2 at{s.range(-5.2f, 5.2f), s.range(-9.0f, -2.0f)};
    c.fill([=](Vec2 p) { return tools::sdCircle(p, at, 0.12f); }, hex("#FFF3A0", 0.25f), 10, 1, Blend::Add);
    c.fill([=](Vec2 p) { return tools::sdCircle(p, at, 0.035f); }, hex("#FFFBD8", 0.95f), 1.5f);
  }
  c.dither(0.006f, 43);
  return c;
}

ArtCanvas paintSpace() {
  ArtCanvas c(kBgW, kBgH, kBgPpu);
  const std::vector<std::pair<float, Rgbaf>> sky = {
      {0.0f, hex("#0A0618")}, {0.5f, hex("#150B2E")}, {1.0f, hex("#07040F")}};
  c.fill([](Vec2) { return -1.0f; }, [&](Vec2 p) { return vertical(sky, p.y); });
  // Nebula clouds.
  Scatter s{61};
  const char* gas[] = {"#7A3CFF", "#FF4FA3", "#2FB8FF", "#9B5CFF"};
  for (int i = 0; i < 14; ++i) {
    const Vec2 at{s.range(-4.5f, 4.5f), s.range(-2.0f, 7.0f) + (static_cast<float>(i % 3) - 1) * 1.5f};
    const float r = s.range(1.0f, 2.4f);
    c.fill([=](Vec2 p) { return tools::sdCircle(p, at, r); }, hex(gas[i % 4], s.range(0.08f, 0.16f)), 120);
  }
  for (int i = 0; i < 160; ++i) {
    const Vec2 at{s.range(-5.4f, 5.4f), s.range(-9.6f, 9.6f)};
    const float r = s.range(0.008f, 0.03f);
    c.fill([=](Vec2 p) { return tools::sdCircle(p, at, r); }, withAlpha(kWhite, s.range(0.35f, 0.95f)), 1.5f);
  }
  for (int i = 0; i < 6; ++i) {
    const Vec2 at{s.range(-5.0f, 5.0f), s.range(-8.0f, 9.0f)};
    c.fill([=](Vec2 p) { return tools::sdStar4(p, at, 0.16f, 0.025f); }, hex("#FFFFFF", 0.9f), 1.5f, 1, Blend::Add);
  }
  // A ringed planet low on the left, a small moon high on the right.
  const Vec2 planet{-2.2f, -6.0f};
  auto ring = [planet](Vec2 p) {
    const Vec2 q{(p.x - planet.x) * 0.94f + (p.y - planet.y) * 0.34f, (-(p.x - planet.x) * 0.34f + (p.y - planet.y) * 0.94f) * 3.4f};
    return (std::abs(std::hypot(q.x, q.y) - 2.6f) - 0.32f) / 3.4f;
  };
  c.fill([&](Vec2 p) {
    const Vec2 q{(p.x - planet.x) * 0.94f + (p.y - planet.y) * 0.34f, (-(p.x - planet.x) * 0.34f + (p.y - planet.y) * 0.94f)};
    return q.y > 0 ? ring(p) : 1.0f;  // the ring's far half, behind the planet
  }, hex("#F2C9A0", 0.55f), 2);
  c.fill([&](Vec2 p) { return tools::sdCircle(p, planet, 1.6f); }, [&](Vec2 p) {
    const float band = 0.5f + 0.5f * std::sin((p.y - planet.y) * 5.0f + (p.x - planet.x) * 1.5f);
    const float lit = smoothstep(1.8f, -1.2f, std::hypot(p.x - planet.x - 0.7f, p.y - planet.y - 0.7f));
    return mix(mix(hex("#6B3A8C"), hex("#C86B8F"), band * 0.6f), hex("#FFD0B0"), lit * 0.5f);
  });
  c.fill([&](Vec2 p) {
    const Vec2 q{(p.x - planet.x) * 0.94f + (p.y - planet.y) * 0.34f, (-(p.x - planet.x) * 0.34f + (p.y - planet.y) * 0.94f)};
    return q.y <= 0 ? ring(p) : 1.0f;  // the near half, in front
  }, hex("#F7D9B5", 0.8f), 2);
  c.fill([](Vec2 p) { return tools::sdCircle(p, {3.3f, 6.8f}, 0.55f); }, [](Vec2 p) {
    return mix(hex("#8C8FA8"), hex("#E8EAF5"), smoothstep(-0.5f, 0.5f, p.x - 3.3f + p.y - 6.8f));
  });
  for (auto [at, r] : {std::pair{Vec2{3.15f, 6.95f}, 0.1f}, std::pair{Vec2{3.5f, 6.6f}, 0.07f}})
    c.fill([at = at, r = r](Vec2 p) { return tools::sdCircle(p, at, r); }, hex("#6F7290", 0.6f), 1.5f);
  c.dither(0.006f, 67);
  return c;
}

ArtCanvas paintSakura() {
  ArtCanvas c(kBgW, kBgH, kBgPpu);
  const std::vector<std::pair<float, Rgbaf>> sky = {
      {0.0f, hex("#FBE3E8")}, {0.5f, hex("#F8D2DF")}, {1.0f, hex("#E9D8F5")}};
  c.fill([](Vec2) { return -1.0f; }, [&](Vec2 p) { return vertical(sky, p.y); });
  // A pale sun and distant hills in the haze.
  c.fill([](Vec2 p) { return tools::sdCircle(p, {2.2f, 3.0f}, 1.3f); }, hex("#FFF4F0", 0.8f), 30);
  c.fill([](Vec2 p) { return p.y - (-5.5f + 1.4f * std::exp(-(p.x - 1.5f) * (p.x - 1.5f) / 6.0f) + 0.2f * std::sin(p.x)); },
         hex("#D9B8D6", 0.7f), 3);
  c.fill([](Vec2 p) { return p.y - (-7.2f + 0.6f * std::sin(p.x * 0.5f + 1.2f)); }, hex("#C49BC4", 0.8f), 3);
  c.fill([](Vec2 p) { return p.y - (-8.6f + 0.3f * std::sin(p.x * 0.8f + 3.0f)); }, hex("#A97FAE"), 3);
  // A branch reaching in from the top left, with blossoms along it.
  struct Bough {
    Vec2 a, b;
    float w;
  };
  const std::vector<Bough> boughs = {{{-6.0f, 8.2f}, {-2.6f, 7.0f}, 0.2f}, {{-2.6f, 7.0f}, {0.6f, 7.6f}, 0.13f},
                                     {{-2.6f, 7.0f}, {-0.6f, 5.0f}, 0.11f}, {{0.6f, 7.6f}, {2.8f, 8.6f}, 0.08f},
                                     {{-0.6f, 5.0f}, {0.9f, 4.3f}, 0.07f}, {{-4.4f, 7.6f}, {-3.9f, 9.8f}, 0.09f}};
  for (const Bough& b : boughs) c.fill([b](Vec2 p) { return tools::sdSegment(p, b.a, b.b, b.w); }, hex("#4A2B36"), 1.5f);
  Scatter s{71};
  auto blossom = [&](Vec2 at, float r) {
    for (int k = 0; k < 5; ++k) {
      const float a = 6.2831853f / 5 * static_cast<float>(k) + r * 7;
      const Vec2 pc{at.x + std::cos(a) * r * 0.55f, at.y + std::sin(a) * r * 0.55f};
      c.fill([=](Vec2 p) { return tools::sdCircle(p, pc, r * 0.5f); }, [=](Vec2 p) {
        return mix(hex("#FF9EC0"), hex("#FFE6EF"), smoothstep(r * 0.6f, 0.0f, std::hypot(p.x - pc.x, p.y - pc.y)) * 0.8f);
      }, 1.5f);
    }
    c.fill([=](Vec2 p) { return tools::sdCircle(p, at, r * 0.16f); }, hex("#E0577F"), 1.5f);
  };
  for (const Bough& b : boughs)
    for (int i = 0; i < 6; ++i) {
      const float t = s.range(0.1f, 1.0f);
      const Vec2 at{b.a.x + (b.b.x - b.a.x) * t + s.range(-0.25f, 0.25f), b.a.y + (b.b.y - b.a.y) * t + s.range(-0.3f, 0.3f)};
      blossom(at, s.range(0.2f, 0.32f));
    }
  // Petals drifting down.
  for (int i = 0; i < 30; ++i) {
    const Vec2 at{s.range(-5.2f, 5.2f), s.range(-8.0f, 6.0f)};
    const float a = s.range(0.0f, 3.14159f), r = s.range(0.08f, 0.14f);
    c.fill([=](Vec2 p) {
      const Vec2 q{(p.x - at.x) * std::cos(a) + (p.y - at.y) * std::sin(a), (-(p.x - at.x) * std::sin(a) + (p.y - at.y) * std::cos(a)) * 1.8f};
      return (std::hypot(q.x, q.y) - r) / 1.8f;
    }, hex("#FFB3CB", 0.85f), 1.5f);
  }
  c.dither(0.006f, 73);
  return c;
}

void bakeSheets(Baker& b) {
  const ArtCanvas aurora = paintAurora(), candy = paintCandy();
  b.saveSheet({{"aurora", &aurora}, {"candy", &candy}}, "images/bg_sheet_a.jpg");
  const ArtCanvas desert = paintDesert(), forest = paintForest();
  b.saveSheet({{"desert", &desert}, {"forest", &forest}}, "images/bg_sheet_b.jpg");
  const ArtCanvas space = paintSpace(), sakura = paintSakura();
  b.saveSheet({{"space", &space}, {"sakura", &sakura}}, "images/bg_sheet_c.jpg");
}

// ---- shop icons of the pour effects --------------------------------------------------------------

ArtCanvas badge(const char* top, const char* bottom) {
  ArtCanvas c(256, 256, 100);  // 2.56 units
  c.fill([](Vec2 p) { return tools::sdCircle(p, {0, 0}, 1.16f); }, [=](Vec2 p) {
    return mix(hex(bottom), hex(top), smoothstep(-1.1f, 1.1f, p.y));
  });
  c.fill([](Vec2 p) { return std::abs(tools::sdCircle(p, {0, 0}, 1.1f)) - 0.02f; }, withAlpha(kWhite, 0.35f), 2);
  return c;
}

void bakeIcons(Baker& b) {
  // Splash: a falling drop over a crown of spray.
  ArtCanvas splash = badge("#5FC7FF", "#1B5FA8");
  const Sdf drop = [](Vec2 p) {
    const float ball = tools::sdCircle(p, {0, 0.15f}, 0.32f);
    const float tip = tools::sdPolygon(p, {{-0.29f, 0.28f}, {0.29f, 0.28f}, {0, 0.85f}});
    return tools::smoothUnion(ball, tip, 0.08f);
  };
  splash.fill(drop, [](Vec2 p) { return mix(hex("#BFEFFF"), kWhite, smoothstep(-0.2f, 0.7f, p.y)); });
  splash.fill([](Vec2 p) { return tools::sdCircle(p, {-0.1f, 0.3f}, 0.07f); }, withAlpha(kWhite, 0.9f));
  // The pool it falls into: two flat ripple rings, and a crown of spray thrown up at their edge.
  for (float r : {0.42f, 0.66f}) {
    splash.fill([=](Vec2 p) {
      const Vec2 q{p.x, (p.y + 0.55f) * 3.2f};
      return (std::hypot(q.x, q.y) - r) / 3.2f - 0.012f * (r < 0.5f ? 1.6f : 1.0f);
    }, withAlpha(hex("#E6F8FF"), r < 0.5f ? 0.95f : 0.6f), 2);
  }
  struct Spray {
    Vec2 from, to;
    float drop;
  };
  for (float side : {-1.0f, 1.0f})
    for (Spray sp : {Spray{{0.40f, -0.50f}, {0.60f, -0.18f}, 0.06f}, Spray{{0.20f, -0.47f}, {0.27f, -0.22f}, 0.05f}}) {
      const Vec2 a{side * sp.from.x, sp.from.y}, tip{side * sp.to.x, sp.to.y};
      splash.fill([=](Vec2 p) { return tools::sdSegment(p, a, tip, 0.028f); }, hex("#E6F8FF"));
      splash.fill([=](Vec2 p) { return tools::sdCircle(p, {tip.x + side * 0.03f, tip.y + 0.08f}, sp.drop); }, hex("#E6F8FF"));
    }
  b.save(splash, "images/fx_splash.png");

  // Sparkle: three golden four-point stars.
  ArtCanvas sparkle = badge("#B78CFF", "#4B2A8C");
  struct Star {
    Vec2 at;
    float r;
  };
  for (Star s : {Star{{-0.18f, 0.05f}, 0.62f}, Star{{0.46f, 0.48f}, 0.3f}, Star{{0.42f, -0.5f}, 0.22f}}) {
    sparkle.fill([=](Vec2 p) { return tools::sdCircle(p, s.at, s.r * 0.6f); }, hex("#FFE9A0", 0.35f), 30, 1, Blend::Add);
    sparkle.fill([=](Vec2 p) { return tools::sdStar4(p, s.at, s.r, s.r * 0.2f); },
                 [=](Vec2 p) { return mix(hex("#FFC93C"), hex("#FFF6CF"), smoothstep(s.r, 0, std::hypot(p.x - s.at.x, p.y - s.at.y))); });
  }
  b.save(sparkle, "images/fx_sparkle.png");

  // Bubbles: rings of different sizes rising, each with a glint.
  ArtCanvas bubbles = badge("#6FE3FF", "#1A7FA8");
  for (auto [at, r] : {std::pair{Vec2{-0.25f, -0.3f}, 0.42f}, std::pair{Vec2{0.38f, 0.25f}, 0.26f}, std::pair{Vec2{-0.1f, 0.62f}, 0.16f},
                       std::pair{Vec2{0.45f, -0.55f}, 0.12f}}) {
    bubbles.fill([at = at, r = r](Vec2 p) { return tools::sdCircle(p, at, r); }, hex("#D8FAFF", 0.25f));
    bubbles.fill([at = at, r = r](Vec2 p) { return std::abs(tools::sdCircle(p, at, r)) - 0.035f; }, hex("#F2FDFF"));
    bubbles.fill([at = at, r = r](Vec2 p) { return tools::sdArc(p, at, r * 0.65f, 1.9f, 2.9f, 0.035f); }, withAlpha(kWhite, 0.9f));
  }
  b.save(bubbles, "images/fx_bubbles.png");

  // Glow: a bright orb with rays, on a dark violet badge.
  ArtCanvas glow = badge("#5B2A9E", "#1C0B3A");
  glow.fill([](Vec2 p) { return tools::sdCircle(p, {0, 0}, 0.55f); }, hex("#FF6FE0", 0.55f), 40, 1, Blend::Add);
  glow.fill([](Vec2 p) { return tools::sdCircle(p, {0, 0}, 0.3f); }, hex("#7CF6FF", 0.9f), 12, 1, Blend::Add);
  glow.fill([](Vec2 p) { return tools::sdCircle(p, {0, 0}, 0.18f); }, kWhite, 3);
  for (int k = 0; k < 8; ++k) {
    const float a = 6.2831853f / 8 * static_cast<float>(k);
    const Vec2 d{std::cos(a), std::sin(a)};
    glow.fill([=](Vec2 p) { return tools::sdSegment(p, d * 0.38f, d * (k % 2 ? 0.62f : 0.82f), 0.03f); }, hex("#BFFBFF", 0.85f), 3, 1, Blend::Add);
  }
  b.save(glow, "images/fx_glow.png");

  // Snow: a six-armed snowflake on an ice-blue badge.
  ArtCanvas snow = badge("#BFE6FF", "#4F8FC9");
  for (int k = 0; k < 6; ++k) {
    const float a = 3.14159265f / 3 * static_cast<float>(k) + 3.14159265f / 2;
    const Vec2 d{std::cos(a), std::sin(a)};
    const Vec2 n{-d.y, d.x};
    snow.fill([=](Vec2 p) { return tools::sdSegment(p, {0, 0}, d * 0.78f, 0.045f); }, kWhite);
    for (float t : {0.38f, 0.6f}) {
      const float len = t < 0.5f ? 0.2f : 0.14f;
      snow.fill([=](Vec2 p) { return tools::sdSegment(p, d * t, d * (t + len) + n * len, 0.035f); }, kWhite);
      snow.fill([=](Vec2 p) { return tools::sdSegment(p, d * t, d * (t + len) - n * len, 0.035f); }, kWhite);
    }
  }
  snow.fill([](Vec2 p) { return tools::sdCircle(p, {0, 0}, 0.1f); }, kWhite);
  b.save(snow, "images/fx_snow.png");

  // Petals: three cherry petals falling on a pink badge.
  ArtCanvas petals = badge("#FFC2D6", "#D9587F");
  for (auto [at, a, r] : {std::tuple{Vec2{-0.2f, 0.15f}, 0.5f, 0.5f}, std::tuple{Vec2{0.45f, 0.5f}, -0.6f, 0.3f},
                          std::tuple{Vec2{0.35f, -0.5f}, 1.4f, 0.28f}}) {
    const Sdf petal = [at = at, a = a, r = r](Vec2 p) {
      const Vec2 q{(p.x - at.x) * std::cos(a) + (p.y - at.y) * std::sin(a), -(p.x - at.x) * std::sin(a) + (p.y - at.y) * std::cos(a)};
      const float body = (std::hypot(q.x * 1.7f, q.y) - r) / 1.7f;
      const float notch = tools::sdCircle(q, {0, r * 1.05f}, r * 0.28f);
      return tools::subtract(body, notch);
    };
    petals.fill(petal, [at = at, r = r](Vec2 p) { return mix(hex("#FF8FB5"), hex("#FFF1F6"), smoothstep(-r, r, p.y - at.y)); });
  }
  b.save(petals, "images/fx_petals.png");
}

// ---- particles ------------------------------------------------------------------------------------

void bakeParticles(Baker& b) {
  ArtCanvas dot(64, 64, 200);  // 0.32 units; white, tinted by each particle
  dot.fill([](Vec2 p) { return tools::sdCircle(p, {0, 0}, 0.1f); }, kWhite, 22);
  dot.fill([](Vec2 p) { return tools::sdCircle(p, {0, 0}, 0.07f); }, kWhite, 3);
  b.save(dot, "images/particle_dot.png");

  ArtCanvas star(128, 128, 200);  // 0.64 units
  star.fill([](Vec2 p) { return tools::sdCircle(p, {0, 0}, 0.12f); }, withAlpha(kWhite, 0.55f), 40);
  star.fill([](Vec2 p) { return tools::sdStar4(p, {0, 0}, 0.3f, 0.045f); }, kWhite, 2);
  star.fill([](Vec2 p) {
    const Vec2 q{(p.x + p.y) * 0.7071f, (p.x - p.y) * 0.7071f};
    return tools::sdStar4(q, {0, 0}, 0.16f, 0.03f);
  }, withAlpha(kWhite, 0.8f), 2);
  b.save(star, "images/sparkle.png");

  // A bubble: a thin ring with a glint, white (tinted by the emitter).
  ArtCanvas bubble(64, 64, 200);  // 0.32 units
  bubble.fill([](Vec2 p) { return tools::sdCircle(p, {0, 0}, 0.13f); }, withAlpha(kWhite, 0.18f), 2);
  bubble.fill([](Vec2 p) { return std::abs(tools::sdCircle(p, {0, 0}, 0.13f)) - 0.012f; }, withAlpha(kWhite, 0.95f), 2);
  bubble.fill([](Vec2 p) { return tools::sdCircle(p, {-0.05f, 0.05f}, 0.025f); }, kWhite, 2);
  b.save(bubble, "images/particle_bubble.png");

  // A snowflake: six thin arms.
  ArtCanvas flake(64, 64, 200);
  for (int k = 0; k < 3; ++k) {
    const float a = 3.14159265f / 3 * static_cast<float>(k);
    const Vec2 d{std::cos(a) * 0.13f, std::sin(a) * 0.13f};
    flake.fill([=](Vec2 p) { return tools::sdSegment(p, Vec2{0, 0} - d, d, 0.014f); }, kWhite, 2);
  }
  flake.fill([](Vec2 p) { return tools::sdCircle(p, {0, 0}, 0.1f); }, withAlpha(kWhite, 0.25f), 10);
  b.save(flake, "images/particle_snow.png");

  // A petal: a rounded teardrop with a notch, pink from its base.
  ArtCanvas petal(64, 64, 200);
  const Sdf petalShape = [](Vec2 p) {
    const float body = (std::hypot(p.x * 1.6f, p.y) - 0.13f) / 1.6f;
    return tools::subtract(body, tools::sdCircle(p, {0, 0.14f}, 0.035f));
  };
  petal.fill(petalShape, [](Vec2 p) { return mix(hex("#FF8FB5"), hex("#FFF1F6"), smoothstep(-0.13f, 0.13f, p.y)); });
  b.save(petal, "images/particle_petal.png");
}

// ---- a completed tube -------------------------------------------------------------------------------

void bakeDone(Baker& b) {
  // A soft halo round the classic silhouette (outside the glass only), white: tinted with the tube's colour.
  const Sdf outer = classicOuter(), lip = classicLip();
  const Sdf body = [=](Vec2 p) { return tools::unite(outer(p), lip(p)); };
  ArtCanvas glow(kTubeW + 120, kTubeH + 120, kTubePpu);
  glow.fill(body, kWhite, 1);
  glow.blur(26);
  glow.clip([=](Vec2 p) { return -body(p); }, 2);
  b.save(glow, "images/done_glow.png");

  // A rounded glass stopper that sits on the lip: white with a lit top, tinted by whoever draws it.
  ArtCanvas cap(220, 110, kTubePpu);
  const Sdf stopper = [](Vec2 p) {
    return tools::unite(tools::sdRoundBox(p, {0, -0.06f}, {0.44f, 0.12f}, 0.1f, 0.1f),
                        tools::sdRoundBox(p, {0, 0.1f}, {0.26f, 0.08f}, 0.07f, 0.07f));
  };
  cap.fill([=](Vec2 p) { return stopper({p.x, p.y + 0.02f}) - 0.01f; }, Rgbaf{0.02f, 0.03f, 0.1f, 0.3f}, 6);
  cap.fill(stopper, [](Vec2 p) { return mix(Rgbaf{0.78f, 0.80f, 0.86f, 1}, kWhite, smoothstep(-0.18f, 0.16f, p.y)); });
  cap.fill([=](Vec2 p) { return std::abs(stopper(p)) - 0.006f; }, Rgbaf{0.10f, 0.13f, 0.22f, 0.5f});
  cap.fill([](Vec2 p) { return tools::sdSegment(p, {-0.3f, -0.02f}, {0.18f, -0.02f}, 0.014f); }, withAlpha(kWhite, 0.8f), 2);
  b.save(cap, "images/done_cap.png");
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path content = argc > 1 ? fs::path(argv[1]) : fs::path(COLORPOUR_SOURCE_CONTENT);
  std::error_code ec;
  fs::create_directories(content / "images", ec);
  if (ec) {
    std::cerr << "make_art: cannot make " << content / "images" << ": " << ec.message() << "\n";
    return 1;
  }
  std::cout << "make_art: baking into " << content / "images" << "\n";
  Baker b(content);
  bakeTubes(b);
  bakeQuads(b);
  bakeCover(b);
  bakeDusk(b);
  bakeMeadow(b);
  bakeOcean(b);
  bakeSheets(b);
  bakeIcons(b);
  bakeParticles(b);
  bakeDone(b);
  if (!b.writeImports()) {
    std::cerr << "make_art: some images were not written\n";
    return 1;
  }
  return 0;
}
