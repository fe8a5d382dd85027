#pragma once
// UI widgets: a text label, an image, a button and a toggle. Images and labels draw themselves inside
// their RectTransform's rectangle (canvas units, placed by the canvas's layout pass) with the world
// renderer, above the board when their sorting order says so; without a RectTransform they draw
// nothing but keep their state, which the game and the driver read.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/render/drawable.h"
#include "engine/ui/ui_quads.h"
#include "engine/render/sprite.h"

namespace engine {

class Font;
class Texture;
class World;

enum class TextAnchor { Left, Center, Right };

class Text : public Drawable {
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  float fontSize = 48;  // reference pixels
  TextAnchor alignment = TextAnchor::Center;
  // A soft shadow under the letters, offset down-right by about a tenth of the size.
  bool shadow = true;

  Text() { sortingOrder = 1000; }
  // The font every label uses; set once by the app (labels draw nothing until it is).
  static void setDefaultFont(std::shared_ptr<Font> font);
  static const std::shared_ptr<Font>& defaultFont();
  // Whether labels draw their letters (on by default). Off, every label draws nothing: a frame then
  // shows what lies behind the labels, to measure their contrast.
  static void showLetters(bool shown) { lettersShown_ = shown; }
  static bool lettersShown() { return lettersShown_; }
  // Where the letters go: the canvas rectangle (lower-left corner from the canvas centre, y up) of the
  // laid-out text within its element; none before a layout, without a font, or for an empty text.
  bool lettersRect(Rect& out) const;

  const Texture* drawTexture() const override;
  void writeQuads(QuadSink& out, float alpha) const override;
  // Makes room for drawing the text it holds now, so its first draw takes nothing from the heap.
  void prepare() const;

 protected:
  void onLinksRefreshed() override { links_.refresh(*this); }

 private:
  // The quads last written and everything they were made from. writeQuads compares the inputs with
  // these (the only place the quads are remade): while all of them are the same, the quads are
  // copied out again, without laying the text out.
  struct Written {
    const Font* font = nullptr;
    std::basic_string<char, std::char_traits<char>, PoolAllocator<char>> text;
    float fontSize = 0;
    TextAnchor alignment = TextAnchor::Center;
    bool shadow = false;
    Vec2 origin, axisX, axisY;
    Rect rect;
    Color color;
    bool valid = false;
    VertexList quads;
    bool madeFrom(const Font* f, const Text& t, Vec2 o, Vec2 ax, Vec2 ay, const Rect& r, const Color& c) const;
  };
  void writeQuadsNow(QuadSink& out, Vec2 o, Vec2 ax, Vec2 ay, const Rect& r, Color c) const;
  mutable UiLinks links_;
  mutable Written written_;
  static inline bool lettersShown_ = true;
};

class Image : public Drawable {
 public:
  std::string sprite;  // content path of the image ("path#name" for a sprite of a sheet)
  // A texture made at run time, shown whole (takes precedence over `sprite`); shared, so it lives as
  // long as an image shows it.
  std::shared_ptr<const Texture> texture;
  Color color{1, 1, 1, 1};
  // When set, the image keeps its aspect ratio and covers the whole rectangle (cropping the rest).
  bool preserveAspectAndCover = false;
  // When set (and cover is not), the image keeps its aspect ratio and fits inside the rectangle,
  // centred in it.
  bool preserveAspect = false;

  Image() { sortingOrder = 900; }
  const Texture* drawTexture() const override;
  void writeQuads(QuadSink& out, float alpha) const override;
  // Looks its sprite up now rather than at its first draw.
  void prepare() const { resolved(); }

 protected:
  void onLinksRefreshed() override { links_.refresh(*this); }

 private:
  mutable UiLinks links_;
  const Sprite& resolved() const;
  mutable const std::string* loaded_ = nullptr;  // the path sprite_ was looked up for (interned)
  mutable Sprite sprite_;
};

// A click listener. What it holds is shared, so the list of listeners is copied for a click without
// copying what each listener captured.
class ClickListener {
 public:
  ClickListener() = default;
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, ClickListener> && std::is_invocable_v<F&>>>
  ClickListener(F&& f)  // NOLINT: converts like std::function does
      : fn_(std::allocate_shared<std::function<void()>>(PoolAllocator<std::function<void()>>{}, std::forward<F>(f))) {}
  explicit operator bool() const { return fn_ && *fn_; }
  void operator()() const { (*fn_)(); }

 private:
  std::shared_ptr<const std::function<void()>> fn_;
};

// A button's look follows its state: its image and label dim while it is not interactable, and the
// image darkens while a pointer holds it down.
class Button : public Component {
 public:
  bool interactable = true;
  bool pressed = false;  // a pointer is down on it (set by whatever routes the pointer to it)
  // Listeners run in the order they were added, on a click (press and release over the button).
  std::vector<ClickListener> onClick;
  // A click as the pointer makes it; does nothing when the button is not interactable or not active.
  bool click();
  // Room to run its listeners, so its first click takes no heap.
  void prepare() { running_.reserve(onClick.size()); }
  // Widgets tinted by it keep a link to it.
  void onDestroy() override { bumpLinkEpoch(); }

 private:
  std::vector<ClickListener, PoolAllocator<ClickListener>> running_;  // the listeners of the click being run (kept room)
  bool clicking_ = false;
};

class Toggle : public Component {
 public:
  bool interactable = true;
  bool isOn() const { return isOn_; }
  // Changes the state; listeners are told only when the state actually changes.
  void setIsOn(bool on);
  // Sets the state without telling the listeners.
  void setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    showState();
  }
  int addListener(std::function<void(bool)> fn);
  void removeListener(int token);
  std::size_t listenerCount() const { return listeners_.size(); }
  bool click();

  // The image that shows the state, with its two pictures (optional).
  Image* graphic = nullptr;
  std::string onSprite, offSprite;
  // Both pictures looked up and room for either in the image, so a change of state takes no heap.
  void prepare();

 private:
  void showState();
  bool isOn_ = true;
  int nextToken_ = 1;
  std::vector<std::pair<int, std::function<void(bool)>>> listeners_;
  std::vector<std::pair<int, std::function<void(bool)>>> telling_;  // the listeners told now (kept room)
  bool tellingNow_ = false;
};

// Every label and image of the world, shown or not, made ready to draw (its sprite looked up, room for
// its letters), so that a panel shown for the first time takes nothing from the heap. A scene calls it
// once it is built.
void prepareDrawing(World& world);

}  // namespace engine
