#pragma once
// Loaded content for drawing: textures by content path ("images/tube_classic.png"), sprites with their
// import settings, and shaders by name ("shaders/liquid"). Each is loaded once and shared.
//
// Import settings live in images/sprites.json under the content root, keyed by content path:
//   { "images/tube_classic.png": { "pixelsPerUnit": 200, "pivot": [0.5, 0.5] }, ... }
// An image without an entry is a whole-texture sprite at 100 pixels per unit, pivot in the centre.
//
// A texture may hold several sprites (a sheet): its entry then names their rectangles in texture pixels
// (x, y of the top-left corner, width, height), and each is addressed as "path#name":
//   { "images/bg_pack_a.png": { "pixelsPerUnit": 66.6667, "pivot": [0.5, 0.5],
//                               "sprites": { "sunset": [0, 0, 720, 1280], "aurora": [720, 0, 720, 1280] } } }
// The sheet's pivot and pixelsPerUnit apply to each of its sprites.
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {

class Assets {
 public:
  explicit Assets(std::filesystem::path contentRoot = {});

  // The process's assets; the application points it at its content folder once at start-up.
  static Assets& shared();

  // Changes the content folder and forgets everything loaded from the old one.
  void setRoot(std::filesystem::path contentRoot);
  const std::filesystem::path& root() const { return root_; }

  // Null when the file cannot be read or decoded (said once per path in the error log).
  std::shared_ptr<Texture> texture(std::string_view path);
  // The image as a sprite with its import settings; an empty sprite when the image is unreadable.
  // "path#name" is the named rectangle of a sheet (empty, said once in the error log, when the sheet
  // names no such sprite).
  Sprite sprite(std::string_view path);
  // Splits "path#name" into the texture's path and the sprite's name (empty for a whole texture).
  static std::pair<std::string_view, std::string_view> splitSpritePath(std::string_view path);
  // A standalone copy of the sprite's own pixels (Sprite::copyPixels), the same one while the same path
  // is asked for again: a level that starts with the background the last one had shows the copy the GPU
  // already holds. Null for an empty sprite.
  std::shared_ptr<Texture> spriteCopy(std::string_view path);
  // Null when the sources cannot be read (said once per name in the error log).
  std::shared_ptr<Shader> shader(std::string_view name);
  // A new material of its own with the named shader.
  std::shared_ptr<Material> newMaterial(std::string_view shaderName);

  void clear();

  // Whether the texture of every image asked for from now on starts decoding on a background thread
  // at once (Texture::decodeAhead), for a run that draws: its pixels are then mostly ready by the frame
  // that first shows them. Turning it on also starts those asked for before, and lines up every other
  // image of the content folder's images/ after them, taken one at a time once nothing else decodes
  // (so a panel opened later finds its images on the GPU). Off unless turned on: the null renderer
  // never reads pixels.
  void setDecodeAhead(bool on);
  // The oldest texture decoded ahead whose pixels are now ready, taken off the list of those decoding
  // (so each comes once): a renderer sends it to the GPU before it is first drawn. Null while the oldest
  // is still decoding.
  std::shared_ptr<Texture> takeDecodedAhead();
  // While decoding ahead is on, the content's shaders (every shaders/*.vert with its .frag), one a call
  // in name order, for a renderer to compile ahead of their first draw; null once all were handed out.
  std::shared_ptr<Shader> takeShaderToWarm();

 private:
  struct Import {
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    std::map<std::string, Rect, std::less<>> sprites;  // a sheet's named rectangles
  };
  void loadImports();

  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders_;
  std::map<std::string, Import, std::less<>> imports_;
  std::set<std::string, std::less<>> missingSprites_;  // said once each
  bool importsLoaded_ = false;
  bool decodeAhead_ = false;
  std::deque<std::weak_ptr<Texture>> decodingAhead_;  // in the order they were asked for
  std::deque<std::string> preloads_;  // images not asked for yet, decoded ahead when nothing else is
  std::deque<std::string> shadersToWarm_;
  std::string copyPath_;  // the sprite spriteCopy copied last, and its copy
  std::shared_ptr<Texture> copy_;
};

}  // namespace engine
