/*
 * Finds textures, shaders and sprite settings under a content root and keeps each one by its name,
 * so that repeated requests share one object. A failed load is kept as null, which logs the error
 * once and does not touch the disk again until clear(). Textures start with only their size known;
 * with decoding ahead switched on, their pixels are decoded early and takeDecodedAhead() hands
 * them out one at a time. Sprites combine a texture with the pivot, scale and named rectangles
 * from images/sprites.json, which is read at the first sprite request.
 */
#include "engine/render/assets.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/file_text.h"
#include "engine/core/log.h"

namespace engine {

Assets::Assets(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}

Assets& Assets::shared() {
  static Assets assets;
  return assets;
}

// The names are relative to the root, so everything kept under the old one has to go.
void Assets::setRoot(std::filesystem::path contentRoot) {
  root_ = std::move(contentRoot);
  clear();
}

// Forgets the failures as well, so a file that was missing is tried again. Objects already handed
// out live on with their holders. The decode-ahead switch keeps its value, but the preload lists
// stay empty until setDecodeAhead() fills them again.
void Assets::clear() {
  textures_.clear();
  shaders_.clear();
  imports_.clear();
  missingSprites_.clear();
  importsLoaded_ = false;
  decodingAhead_.clear();
  preloads_.clear();
  shadersToWarm_.clear();
  copyPath_.clear();
  copy_.reset();
}

// Call it after setRoot(): the lists are built from the current root, and clear() empties them.
void Assets::setDecodeAhead(bool on) {
  decodeAhead_ = on;
  preloads_.clear();
  shadersToWarm_.clear();
  // Textures already queued in decodingAhead_ stay there and are still handed out.
  if (!on) return;
  for (const auto& [path, tex] : textures_)
    if (tex && !tex->decoded()) {
      tex->decodeAhead();
      decodingAhead_.push_back(tex);
    }
  std::error_code ec;
  std::vector<std::string> found;
  // With an error code instead of exceptions, a missing folder simply gives an empty list.
  for (std::filesystem::directory_iterator it(root_ / "images", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string ext = it->path().extension().string();
    // The comparison is case-sensitive: "a.PNG" is not preloaded, though texture() can still be
    // asked for it.
    if (ext != ".png" && ext != ".jpg" && ext != ".jpeg") continue;
    std::string path = "images/" + it->path().filename().string();
    if (!textures_.contains(path)) found.push_back(std::move(path));
  }
  // The order of a directory listing is unspecified; sorting makes the preload order the same on
  // each run.
  std::sort(found.begin(), found.end());
  preloads_.assign(found.begin(), found.end());
  found.clear();
  // A shader is listed once, by its .vert file: "shaders/water.vert" gives the name
  // "shaders/water".
  for (std::filesystem::directory_iterator it(root_ / "shaders", ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".vert") found.push_back("shaders/" + it->path().stem().string());
  std::sort(found.begin(), found.end());
  shadersToWarm_.assign(found.begin(), found.end());
}

// Gives one shader per call, passing over those that fail to load; null means the list is used up.
std::shared_ptr<Shader> Assets::takeShaderToWarm() {
  while (!shadersToWarm_.empty()) {
    const std::string name = std::move(shadersToWarm_.front());
    shadersToWarm_.pop_front();
    if (std::shared_ptr<Shader> sh = shader(name)) return sh;
  }
  return nullptr;
}

std::shared_ptr<Texture> Assets::spriteCopy(std::string_view path) {
  // Only the latest copy is kept, so asking for two paths in turn copies the pixels each time.
  if (copy_ && copyPath_ == path) return copy_;
  copy_ = sprite(path).copyPixels();
  copyPath_ = path;
  return copy_;
}

// Meant to be called again and again. With nothing queued and a.png and b.png to preload, the
// first call starts a.png and returns null, later calls return null until it is ready, then one
// returns it, and the next starts b.png. Null therefore does not mean that all is done.
std::shared_ptr<Texture> Assets::takeDecodedAhead() {
  while (!decodingAhead_.empty()) {
    std::shared_ptr<Texture> t = decodingAhead_.front().lock();
    // The queue is served in order: a texture still decoding at the front holds back those behind
    // it. Entries whose texture is gone are dropped.
    if (t && !t->pixelsReady()) return nullptr;
    decodingAhead_.pop_front();
    if (t) return t;
  }
  while (!preloads_.empty()) {  // the next image nobody asked for yet starts decoding
    const std::string path = std::move(preloads_.front());
    preloads_.pop_front();
    if (!textures_.contains(path)) {
      // Called for its side effect: decoding ahead is on whenever preloads_ has entries, so
      // texture() queues the image in decodingAhead_.
      texture(path);
      break;
    }
  }
  return nullptr;
}

std::shared_ptr<Texture> Assets::texture(std::string_view path) {
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  // Only the header now: the pixels are decoded when first read (an upload, a copy), never in a run
  // whose renderer draws nothing.
  std::string error;
  std::shared_ptr<Texture> tex;
  const std::string file = (root_ / std::filesystem::path(std::string(path))).string();
  if (int w = 0, h = 0; readImageSize(file, w, h, &error)) {
    tex = std::make_shared<Texture>(w, h, std::string(path), file);
    if (decodeAhead_) {
      tex->decodeAhead();
      decodingAhead_.push_back(tex);
    }
  } else
    Log::error("image " + std::string(path) + " not loaded: " + error);
  // Stored even when null, so that a broken image is reported once.
  textures_.emplace(std::string(path), tex);
  return tex;
}

void Assets::loadImports() {
  // Set before reading, so that a missing or broken file is not read again for each sprite.
  importsLoaded_ = true;
  std::string text, reason;
  switch (readFileText(root_ / "images" / "sprites.json", text, reason)) {
    case FileText::Missing:
      return;
    case FileText::Failed:
      Log::error("images/sprites.json cannot be read (" + reason + "); sprites use the default settings");
      return;
    case FileText::Read:
      break;
  }
  // With exceptions turned off, a syntax error gives a discarded value, which the object test
  // below catches.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) {
    Log::error("images/sprites.json is not a JSON object; sprites use the default settings");
    return;
  }
  for (const auto& [key, v] : doc.items()) {
    if (!v.is_object()) continue;
    // Starts from the defaults, and each field replaces its own only when valid: a pixelsPerUnit
    // of 0 is ignored while a good pivot beside it still counts.
    Import imp;
    if (auto p = v.find("pixelsPerUnit"); p != v.end() && p->is_number() && p->get<float>() > 0)
      imp.pixelsPerUnit = p->get<float>();
    if (auto p = v.find("pivot"); p != v.end() && p->is_array() && p->size() == 2 && (*p)[0].is_number() &&
                                  (*p)[1].is_number())
      imp.pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
    if (auto p = v.find("sprites"); p != v.end() && p->is_object())
      for (const auto& [name, r] : p->items()) {
        if (!r.is_array() || r.size() != 4 || !std::all_of(r.begin(), r.end(), [](const auto& n) { return n.is_number(); })) {
          Log::error("images/sprites.json: " + key + " sprite " + name + " is not [x, y, width, height]");
          continue;
        }
        imp.sprites[name] = Rect{r[0].template get<float>(), r[1].template get<float>(), r[2].template get<float>(),
                                 r[3].template get<float>()};
      }
    imports_[key] = imp;
  }
}

// "images/ui.png#ok" gives "images/ui.png" and "ok"; without a "#" the name is empty. Both views
// point into `path`, which must outlive them.
std::pair<std::string_view, std::string_view> Assets::splitSpritePath(std::string_view path) {
  const std::size_t hash = path.find('#');
  if (hash == std::string_view::npos) return {path, {}};
  return {path.substr(0, hash), path.substr(hash + 1)};
}

Sprite Assets::sprite(std::string_view path) {
  if (!importsLoaded_) loadImports();
  const auto [file, name] = splitSpritePath(path);
  static const Import kDefault;
  const Import* imp = &kDefault;
  if (auto it = imports_.find(file); it != imports_.end()) imp = &it->second;
  Sprite s = Sprite::whole(texture(file), imp->pivot, imp->pixelsPerUnit);
  if (name.empty() || !s) return s;
  auto r = imp->sprites.find(name);
  if (r == imp->sprites.end()) {
    // emplace() reports whether the path is new, so each missing sprite is logged once even if it
    // is asked for every frame.
    if (missingSprites_.emplace(path).second)
      Log::error("sprite " + std::string(path) + " not found: " + std::string(file) + " names no sprite " +
                 std::string(name) + " in images/sprites.json");
    return Sprite{};
  }
  // Only the rectangle changes; pivot and scale are those of the whole file's entry.
  s.rect = r->second;
  return s;
}

std::shared_ptr<Shader> Assets::shader(std::string_view name) {
  if (auto it = shaders_.find(name); it != shaders_.end()) return it->second;
  std::string error;
  auto sh = Shader::load(root_, name, &error);
  if (!sh) Log::error("shader " + std::string(name) + " not loaded: " + error);
  shaders_.emplace(std::string(name), sh);
  return sh;
}

// Materials made from the same name share one cached shader; after a failed load, Material::make()
// is given null.
std::shared_ptr<Material> Assets::newMaterial(std::string_view shaderName) {
  return Material::make(shader(shaderName));
}

}  // namespace engine
