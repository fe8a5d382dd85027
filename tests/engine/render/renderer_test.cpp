// The renderer's frame with the null backend: what is drawn, in which order, in how many commands,
// and what the masks do. Nothing reaches a GPU, but the frame is built exactly as for one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/alpha_group.h"
#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/render/assets.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

namespace {

// Runs a world with one camera and a renderer that has no GPU behind it. Tests build objects, call
// frame(), then read the draw order, commands and vertices the renderer kept from that frame. A
// change to an object shows there after the next frame().
class NullFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    world.addSystem(&renderer);
    world.createObject("Camera")->addComponent<Camera>();
    texA = std::make_shared<Texture>(4, 4);
    texB = std::make_shared<Texture>(4, 4);
  }
  void TearDown() override {
    // The renderer is taken out of the world before the objects go, and both happen while the
    // renderer and the textures still exist.
    world.removeSystem(&renderer);
    world.destroyAll();
  }

  SpriteRenderer* sprite(const std::string& name, int order, std::shared_ptr<Texture> tex = nullptr,
                         GameObject* parent = nullptr) {
    auto* sr = world.createObject(name, parent)->addComponent<SpriteRenderer>();
    // Sprites share texA unless told otherwise, so neighbours in the order can join one command; a
    // test that wants a break passes another texture.
    sr->sprite = Sprite::whole(tex ? tex : texA);
    sr->sortingOrder = order;
    return sr;
  }
  std::vector<std::string> order() {
    std::vector<std::string> names;
    // Reads names through the drawables of the last frame, so call it while those objects still
    // exist. Masks are listed as well as sprites.
    for (const Drawable* d : renderer.drawOrder()) names.push_back(d->gameObject().name());
    return names;
  }
  void frame() { world.step(1.0 / 60); }

  World world;
  Renderer renderer;  // null backend
  std::shared_ptr<Texture> texA, texB;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(NullFrame, SortsBySortingOrderAndKeepsCreationOrderForTies) {
  sprite("c", 5);
  sprite("a", -3);
  sprite("b1", 0);
  // Three equal orders in a row, so that a sort that does not keep ties in creation order would
  // show.
  sprite("b2", 0);
  sprite("b3", 0);
  frame();
  EXPECT_EQ(order(), (Names{"a", "b1", "b2", "b3", "c"}));
  EXPECT_TRUE(renderer.isNull());
  EXPECT_EQ(renderer.stats().quads, 5);
}

TEST_F(NullFrame, RaisingAnOrderMovesItOnTopAndBack) {
  auto* s0 = sprite("tube0", 0);
  sprite("tube1", 1);
  sprite("tube2", 2);
  s0->sortingOrder = 100;  // the pouring tube
  frame();
  EXPECT_EQ(order(), (Names{"tube1", "tube2", "tube0"}));
  s0->sortingOrder = 0;
  frame();
  EXPECT_EQ(order(), (Names{"tube0", "tube1", "tube2"}));
}

TEST_F(NullFrame, InactiveDisabledAndClearDrawablesAreSkipped) {
  sprite("shown", 0);
  sprite("disabled", 0)->setEnabled(false);
  auto* hidden = sprite("inactive", 0);
  hidden->gameObject().setActive(false);
  // Full transparency leaves a sprite out altogether, whether it comes from its own colour, as
  // here, or from an AlphaGroup above it, as for the child below.
  sprite("clear", 0)->color = {1, 1, 1, 0};
  auto* faded = world.createObject("faded");
  faded->addComponent<AlphaGroup>()->alpha = 0;
  sprite("child", 0, nullptr, faded);
  frame();
  EXPECT_EQ(order(), (Names{"shown"}));
  hidden->gameObject().setActive(true);
  frame();
  EXPECT_EQ(order(), (Names{"shown", "inactive"}));
}

TEST_F(NullFrame, AlphaGroupsMultiplyIntoTheVertexColour) {
  auto* outer = world.createObject("outer");
  outer->addComponent<AlphaGroup>()->alpha = 0.5f;
  auto* inner = world.createObject("inner", outer);
  inner->addComponent<AlphaGroup>()->alpha = 0.5f;
  auto* s = sprite("s", 0, nullptr, inner);
  s->color = {1, 0, 0, 0.8f};
  frame();
  ASSERT_EQ(renderer.lastFrame().vertices.size(), 4u);
  // The alphas multiply down the tree and the product is stored as a byte: 0.8 * 0.5 * 0.5 = 0.2,
  // and 0.2 * 255 = 51. Red is not scaled by it.
  EXPECT_EQ(renderer.lastFrame().vertices[0].a, 51);  // 0.8 * 0.25 * 255
  EXPECT_EQ(renderer.lastFrame().vertices[0].r, 255);
}

TEST_F(NullFrame, BatchesConsecutiveQuadsOfTheSameTextureAndMaterial) {
  auto liquid = std::make_shared<Material>();
  sprite("a0", 0, texA);
  sprite("a1", 1, texA);
  sprite("b", 2, texB);
  sprite("a2", 3, texA);
  sprite("m0", 4, texA)->material = liquid;
  sprite("m1", 5, texA)->material = liquid;
  frame();
  const auto& cmds = renderer.lastFrame().commands;
  // The commands are a0 with a1, b, a2, and m0 with m1. a2 cannot join the first although it has
  // the same texture: it would then be drawn under b. m0 starts anew because its material differs.
  ASSERT_EQ(cmds.size(), 4u);
  EXPECT_EQ(cmds[0].quadCount, 2u);
  EXPECT_EQ(cmds[0].texture, texA.get());
  EXPECT_EQ(cmds[1].texture, texB.get());
  EXPECT_EQ(cmds[2].quadCount, 1u);
  EXPECT_EQ(cmds[3].material, liquid.get());
  EXPECT_EQ(cmds[3].quadCount, 2u);
  EXPECT_EQ(cmds[0].material, renderer.spriteMaterial().get());
}

TEST_F(NullFrame, SortingGroupsKeepATubesPartsTogether) {
  // Two tubes, each a group of liquid (0) and outline (1); the first tube is raised above the second.
  auto* t0 = world.createObject("T0");
  auto* g0 = t0->addComponent<SortingGroup>();
  auto* t1 = world.createObject("T1");
  t1->addComponent<SortingGroup>()->sortingOrder = 1;
  sprite("T0.fill", 0, nullptr, t0);
  auto* border0 = sprite("T0.border", 3, nullptr, t0);
  sprite("T1.fill", 0, nullptr, t1);
  sprite("T1.border", 1, nullptr, t1);
  sprite("stream", 2);  // ungrouped, between them once T0 is raised
  frame();
  // The groups sort against the stream by their own orders, 0, 1 and 2. T0.border's order of 3
  // counts inside its group alone, so it stays below T1 and the stream.
  EXPECT_EQ(order(), (Names{"T0.fill", "T0.border", "T1.fill", "T1.border", "stream"}));
  g0->sortingOrder = 100;
  frame();
  EXPECT_EQ(order(), (Names{"T1.fill", "T1.border", "stream", "T0.fill", "T0.border"}));
  // Without its group a part sorts by its own order (at equal orders, ungrouped parts come first).
  g0->setEnabled(false);
  frame();
  // The disabled group's order of 100 no longer counts. T0.fill sorts at 0, the T1 group at 1, the
  // stream at 2 and T0.border at its own 3.
  EXPECT_EQ(order(), (Names{"T0.fill", "T1.fill", "T1.border", "stream", "T0.border"}));
  border0->sortingOrder = 1;
  frame();
  // T0.border now ties with the T1 group at 1 and goes first, being ungrouped.
  EXPECT_EQ(order(), (Names{"T0.fill", "T0.border", "T1.fill", "T1.border", "stream"}));
}

namespace {
struct MaskedTube {
  SortingGroup* group;
  SpriteMask* mask;
  SpriteRenderer* fill;
};
}  // namespace

TEST_F(NullFrame, MasksAreWrittenJustBeforeTheDrawablesOfTheirGroupThatNeedThem) {
  auto tube = [&](const std::string& name, int order) {
    auto* root = world.createObject(name);
    auto* g = root->addComponent<SortingGroup>();
    g->sortingOrder = order;
    auto* m = world.createObject(name + ".mask", root)->addComponent<SpriteMask>();
    m->sprite = Sprite::whole(texB);
    auto* f = sprite(name + ".fill", 0, nullptr, root);
    f->maskInteraction = MaskInteraction::VisibleInsideMask;
    sprite(name + ".border", 1, nullptr, root);
    return MaskedTube{g, m, f};
  };
  tube("A", 0);
  tube("B", 1);
  frame();
  EXPECT_EQ(order(), (Names{"A.mask", "A.fill", "A.border", "B.mask", "B.fill", "B.border"}));
  const auto& c = renderer.lastFrame().commands;
  // Fill and border share a texture and a material, yet each gets its own command, because the
  // fill is tested against the stencil and the border is not. Each tube thus takes three: mask,
  // fill, border.
  ASSERT_EQ(c.size(), 6u);
  EXPECT_EQ(c[0].stencil, StencilMode::Write);
  EXPECT_EQ(c[0].material, renderer.maskMaterial().get());
  EXPECT_EQ(c[1].stencil, StencilMode::Inside);
  EXPECT_EQ(c[1].stencilRef, c[0].stencilRef);
  EXPECT_EQ(c[2].stencil, StencilMode::None);
  EXPECT_EQ(c[3].stencil, StencilMode::Write);
  EXPECT_NE(c[3].stencilRef, c[0].stencilRef);  // B's mask never admits A's leftovers
  EXPECT_EQ(c[4].stencilRef, c[3].stencilRef);
  EXPECT_EQ(renderer.stats().maskWrites, 2);
}

TEST_F(NullFrame, MaskRangesAndInteractionsDecideWhatIsClipped) {
  auto* root = world.createObject("G");
  root->addComponent<SortingGroup>();
  auto* mask = world.createObject("mask", root)->addComponent<SpriteMask>();
  mask->sprite = Sprite::whole(texB);
  mask->isCustomRangeActive = true;
  mask->backSortingOrder = 0;
  mask->frontSortingOrder = 2;
  auto* below = sprite("below", 0, nullptr, root);  // order 0: outside (0, 2]
  below->maskInteraction = MaskInteraction::VisibleInsideMask;
  auto* inRange = sprite("inRange", 2, nullptr, root);
  inRange->maskInteraction = MaskInteraction::VisibleInsideMask;
  auto* outside = sprite("outside", 3, nullptr, root);  // beyond the range: not masked at all
  outside->maskInteraction = MaskInteraction::VisibleOutsideMask;
  // A masked drawable with no mask in its scope shows nowhere; an outside-masked one everywhere.
  auto* lone = sprite("lone", 4);
  lone->maskInteraction = MaskInteraction::VisibleInsideMask;
  auto* free = sprite("free", 5);
  free->maskInteraction = MaskInteraction::VisibleOutsideMask;
  frame();
  // Two sprites are left out: below, whose order the range does not cover, and lone, which has no
  // mask in its scope. Both ask to be seen inside a mask and have none.
  EXPECT_EQ(order(), (Names{"mask", "inRange", "outside", "free"}));
  // This reference is read again after the second frame, so lastFrame() has to keep giving the
  // same list, refilled.
  const auto& c = renderer.lastFrame().commands;
  // The mask's write, then inRange, then outside and free together, since no mask applies to
  // either and they need no stencil test.
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[1].stencil, StencilMode::Inside);
  EXPECT_EQ(c[2].stencil, StencilMode::None);
  EXPECT_EQ(c[2].quadCount, 2u);
  // Without the range the mask clips all three of its group, each in its own way, from one write.
  mask->isCustomRangeActive = false;
  frame();
  EXPECT_EQ(order(), (Names{"mask", "below", "inRange", "outside", "free"}));
  // The mask's write, then below with inRange, then outside, then free. The outside test uses the
  // same stencil value as the inside one, so the mask is written once.
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[1].stencil, StencilMode::Inside);
  EXPECT_EQ(c[1].quadCount, 2u);
  EXPECT_EQ(c[2].stencil, StencilMode::Outside);
  EXPECT_EQ(c[2].stencilRef, c[1].stencilRef);
  EXPECT_EQ(c[3].stencil, StencilMode::None);
  EXPECT_EQ(renderer.stats().maskWrites, 1);
}

TEST_F(NullFrame, StencilValuesWrapWithAClearAfter255MaskSets) {
  // A stencil value fits in a byte and 0 is kept back, which leaves 1 to 255. The 256th group
  // finds none free, so its mask write carries a clear and starts again at 1, and the last five
  // groups use 1 to 5.
  for (int i = 0; i < 260; ++i) {
    auto* root = world.createObject("G" + std::to_string(i));
    root->addComponent<SortingGroup>()->sortingOrder = i;
    world.createObject("m", root)->addComponent<SpriteMask>()->sprite = Sprite::whole(texB);
    sprite("f", 0, nullptr, root)->maskInteraction = MaskInteraction::VisibleInsideMask;
  }
  frame();
  int clears = 0;
  for (const auto& c : renderer.lastFrame().commands) {
    if (c.clearStencil) {
      ++clears;
      EXPECT_EQ(c.stencil, StencilMode::Write);
      EXPECT_EQ(c.stencilRef, 1);
    }
    // 0 is what a cleared stencil holds, so a fill tested against it would match pixels no mask
    // has touched. Every command here is a mask write or a masked fill.
    EXPECT_NE(c.stencilRef, 0);
  }
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(renderer.stats().maskWrites, 260);
}

TEST_F(NullFrame, MaterialsGetTheirParametersWithTheNullBackendToo) {
  auto mat = std::make_shared<Material>();
  auto* fill = sprite("fill", 0);
  fill->material = mat;
  mat->setFloat("_FillAmount", 0.5f);
  mat->setFloat("_SARM", 1.2f);
  mat->setColor("_C1", {1, 0, 0, 1});
  frame();
  ASSERT_EQ(renderer.lastFrame().commands.size(), 1u);
  // The command points at the sprite's own material rather than a copy of it, so the parameters
  // set above are read from the same object.
  const Material* drawn = renderer.lastFrame().commands[0].material;
  ASSERT_EQ(drawn, mat.get());
  EXPECT_FLOAT_EQ(drawn->getFloat("_FillAmount"), 0.5f);
  EXPECT_FLOAT_EQ(drawn->getFloat("_SARM"), 1.2f);
  EXPECT_FLOAT_EQ(drawn->getColor("_C1").r, 1.0f);
}

TEST_F(NullFrame, VerticesCarryWorldCornersAndTheLevelAxisOfARotatedSprite) {
  // A 1 x 2 unit sprite, pivot at its centre, turned 90 degrees counter-clockwise at (3, 1).
  auto tex = std::make_shared<Texture>(100, 200);
  auto* s = sprite("s", 0, tex);
  s->gameObject().transform().setLocalPosition({3, 1, 0});
  s->gameObject().transform().setLocalRotation(90);
  frame();
  const auto& v = renderer.lastFrame().vertices;
  // One quad: vertex 0 is the bottom-left corner of the unturned sprite and vertex 3 the top-left.
  // A quarter turn takes (x, y) to (-y, x), so (-0.5, -1) becomes (1, -0.5), and adding the
  // position (3, 1) gives (4, 0.5).
  ASSERT_EQ(v.size(), 4u);
  // Bottom-left corner (-0.5, -1) turns to (1, -0.5) around the pivot.
  EXPECT_NEAR(v[0].x, 4.0f, 1e-5);
  EXPECT_NEAR(v[0].y, 0.5f, 1e-5);
  EXPECT_NEAR(v[0].lx, 0.0f, 1e-6);
  EXPECT_NEAR(v[0].ly, 0.0f, 1e-6);
  // Height above the centre, in sprite heights: the bottom-left corner is half a width (0.25) down.
  EXPECT_NEAR(v[0].hy, -0.25f, 1e-5);
  EXPECT_NEAR(v[0].hx, 0.5f, 1e-5);
  // Top-left corner (-0.5, 1) -> (-1, -0.5): still 0.25 down, half a height to the left.
  EXPECT_NEAR(v[3].hy, -0.25f, 1e-5);
  EXPECT_NEAR(v[3].hx, -0.5f, 1e-5);
  // Texture: bottom row of the image at the sprite's bottom.
  EXPECT_FLOAT_EQ(v[0].v, 1.0f);
  EXPECT_FLOAT_EQ(v[3].v, 0.0f);
}

TEST_F(NullFrame, WithoutACameraOnlyTheClearHappens) {
  world.findFirst<Camera>()->setEnabled(false);
  sprite("s", 0);
  frame();
  EXPECT_FALSE(renderer.lastFrame().hasCamera);
  EXPECT_TRUE(renderer.lastFrame().commands.empty());
}

TEST_F(NullFrame, OnlyTheRenderersOwnWorldIsDrawn) {
  World other;
  // Has a sprite and is enabled, so nothing but its world keeps it from being drawn.
  auto* stranger = other.createObject("stranger")->addComponent<SpriteRenderer>();
  stranger->sprite = Sprite::whole(texA);
  sprite("mine", 0);
  frame();
  EXPECT_EQ(order(), (Names{"mine"}));
}

TEST_F(NullFrame, LinesBecomeOneQuadPerSegmentWithTheirWidthAndColours) {
  auto* line = world.createObject("stream")->addComponent<LineRenderer>();
  line->positions = {{0, 2, 0}, {0, 0, 0}, {1, 0, 0}};
  line->startWidth = 0.2f;
  line->endWidth = 0.2f;
  line->startColor = {1, 0, 0, 1};
  line->endColor = {0, 0, 1, 1};
  frame();
  const auto& v = renderer.lastFrame().vertices;
  // Three points make two segments of four vertices each. Vertices 0 and 3 are the two sides of
  // the line's start, and vertex 4 begins the second segment.
  ASSERT_EQ(v.size(), 8u);
  // The first segment runs down x = 0, 0.2 wide.
  EXPECT_NEAR(std::abs(v[0].x - v[3].x), 0.2f, 1e-5);
  EXPECT_EQ(v[0].r, 255);
  EXPECT_EQ(v[6].b, 255);  // the far end is blue
  // Segments share their corner so the joint has no gap.
  EXPECT_FLOAT_EQ(v[1].x, v[4].x);
  EXPECT_FLOAT_EQ(v[1].y, v[4].y);
  // A single point has no segment, so the line must vanish and not leave the last frame's quads
  // behind.
  line->positions.resize(1);
  frame();
  EXPECT_TRUE(renderer.lastFrame().vertices.empty());
}

// The alpha groups above a drawable are cached between frames: every kind of tree change after a first
// frame must still reach the next one.
TEST_F(NullFrame, TreeChangesAfterAFrameReachTheAlphaOfTheNext) {
  struct Case {
    const char* name;
    // A plain function pointer, so the changes cannot capture anything: what they touch is passed
    // in.
    void (*change)(World&, GameObject& parent, GameObject& other, SpriteRenderer& s);
    // The vertex alpha expected afterwards, as a byte (0.5 gives 128); -1 stands for nothing drawn
    // at all.
    int alpha;
  };
  const Case cases[] = {
      {"group added above", [](World&, GameObject& p, GameObject&, SpriteRenderer&) { p.addComponent<AlphaGroup>()->alpha = 0.2f; }, 51},
      {"group destroyed", [](World& w, GameObject&, GameObject& o, SpriteRenderer&) { w.destroy(o.getComponent<AlphaGroup>()); }, 255},
      {"moved under a group", [](World&, GameObject&, GameObject& o, SpriteRenderer& s) { s.gameObject().setParent(&o); }, 128},
      {"group object destroyed", [](World& w, GameObject&, GameObject& o, SpriteRenderer& s) {
         // The sprite becomes a child of the object about to be destroyed and goes with it, hence
         // the -1.
         s.gameObject().setParent(&o);
         w.destroy(&o);
       }, -1},
      {"group disabled", [](World&, GameObject&, GameObject& o, SpriteRenderer& s) {
         s.gameObject().setParent(&o);
         o.getComponent<AlphaGroup>()->setEnabled(false);
       }, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.destroyAll();
    world.createObject("Camera")->addComponent<Camera>();
    auto* parent = world.createObject("parent");
    auto* other = world.createObject("other");
    other->addComponent<AlphaGroup>()->alpha = 0.5f;
    // To lose a group the sprite has to start under one; in the other cases it starts under the
    // plain parent.
    auto* s = sprite("s", 0, nullptr, c.name == std::string("group destroyed") ? other : parent);
    // This frame fills the cache with the old tree. Without it the change would be seen by a first
    // lookup, and a stale cache would go unnoticed.
    frame();
    c.change(world, *parent, *other, *s);
    frame();  // the change lands (destroys at the end of the frame)
    frame();
    if (c.alpha < 0) {
      EXPECT_TRUE(renderer.lastFrame().vertices.empty());
    } else {
      ASSERT_EQ(renderer.lastFrame().vertices.size(), 4u);
      EXPECT_EQ(renderer.lastFrame().vertices[0].a, c.alpha);
    }
  }
}

TEST_F(NullFrame, ADrawnSpriteFollowsItsParentsMovesEveryFrame) {
  auto* root = world.createObject("root");
  auto* s = sprite("s", 0, nullptr, world.createObject("mid", root));
  s->sprite = Sprite::whole(texA, {0.5f, 0.5f}, 4);  // one unit square about the origin
  frame();
  EXPECT_FLOAT_EQ(renderer.lastFrame().vertices[0].x, -0.5f);  // its lower-left corner
  // Moves the grandparent and leaves the sprite's own transform alone, so the change has to come
  // down through two levels.
  root->transform().setLocalPositionX(root->transform().localPosition().x + 2);
  frame();
  EXPECT_FLOAT_EQ(renderer.lastFrame().vertices[0].x, 1.5f);
  root->transform().setLocalRotation(90);
  frame();
  // The root stands at (2, 0) and the corner at (-0.5, -0.5) from it. A quarter turn takes that to
  // (0.5, -0.5), so the corner lands on (2.5, -0.5).
  EXPECT_NEAR(renderer.lastFrame().vertices[0].x, 2.5f, 1e-5);  // the corner turned a quarter about the root
  EXPECT_NEAR(renderer.lastFrame().vertices[0].y, -0.5f, 1e-5);
}

// The draw list is kept between frames and sorted again only when an order changed: after each change
// the kept list must draw what a renderer taking its first list of the world draws.
TEST_F(NullFrame, TheKeptDrawListFollowsEveryChangeBetweenFrames) {
  auto* a = world.createObject("A");
  auto* ga = a->addComponent<SortingGroup>();
  auto* b = world.createObject("B");
  b->addComponent<SortingGroup>()->sortingOrder = 1;
  auto* mask = world.createObject("A.mask", a)->addComponent<SpriteMask>();
  mask->sprite = Sprite::whole(texB);
  auto* fillA = sprite("A.fill", 0, nullptr, a);
  fillA->maskInteraction = MaskInteraction::VisibleInsideMask;
  auto* fillB = sprite("B.fill", 0, nullptr, b);
  fillB->maskInteraction = MaskInteraction::VisibleInsideMask;
  auto* loose = sprite("loose", 2);
  auto* other = sprite("other", 5);
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // The changes add up and are not undone between cases, so their order matters: a sprite is
  // enabled again after it was disabled, and the one destroyed comes last.
  const std::vector<Case> cases = {
      {"own order raised", [&] { loose->sortingOrder = 9; }},
      {"group order raised", [&] { ga->sortingOrder = 7; }},
      {"the mask moved to the other group", [&] { mask->gameObject().setParent(b); }},
      {"a loose sprite moved into a group", [&] { loose->gameObject().setParent(a); }},
      {"a group disabled", [&] { ga->setEnabled(false); }},
      {"a sprite disabled", [&] { other->setEnabled(false); }},
      {"a sprite enabled again", [&] { other->setEnabled(true); }},
      {"a group's object deactivated", [&] { b->setActive(false); }},
      {"a new sprite", [&] { sprite("new", -1); }},
      {"a sprite going this frame", [&] { world.destroy(&other->gameObject()); }},
  };
  // Gives the renderer its kept list before the first change, so that each case tests an update
  // and not a first build.
  frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    // Has no earlier list to fall back on, so it sorts the world from nothing. It joins the same
    // step as the kept renderer, and both see the same state.
    Renderer fresh;
    world.addSystem(&fresh);
    frame();
    // Has to come before the checks: a failed ASSERT leaves the test at once, and the world would
    // be left holding a renderer that no longer exists.
    world.removeSystem(&fresh);
    // Compares the drawables by pointer and does not read through them as order() does, since the
    // last case destroys one in this very step.
    ASSERT_EQ(renderer.drawOrder(), fresh.drawOrder());
    EXPECT_EQ(renderer.lastFrame().commands.size(), fresh.lastFrame().commands.size());
  }
}

// A screen that keeps its picture (a browser canvas) is drawn again only when the picture changes;
// every kind of change below must be drawn on the very next frame, and nothing else.
TEST_F(NullFrame, UnchangedFramesAreSkippedAndEveryChangeIsDrawn) {
  renderer.skipUnchangedFrames = true;
  auto mat = std::make_shared<Material>();
  mat->setFloat("_FillAmount", 0.5f);
  auto* a = sprite("a", 0);
  auto* b = sprite("b", 1, texB);
  b->material = mat;
  world.setScreenSize({400, 800});
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"a sprite moves", [&] { a->gameObject().transform().setLocalPositionX(1); }},
      {"a colour", [&] { b->color = {1, 0, 0, 1}; }},
      {"a material parameter", [&] { mat->setFloat("_FillAmount", 0.75f); }},
      {"new pixels in a texture", [&] { texB->apply(); }},
      {"the screen size", [&] { world.setScreenSize({800, 400}); }},
      {"the drawing order", [&] { a->sortingOrder = 5; }},
      {"a sprite hidden", [&] { a->setEnabled(false); }},
  };
  frame();
  EXPECT_TRUE(renderer.drewLastFrame()) << "the first frame";
  for (const Change& c : changes) {
    const std::uint64_t drawn = renderer.framesDrawn();
    frame();
    frame();
    EXPECT_FALSE(renderer.drewLastFrame()) << "still, before " << c.what;
    EXPECT_EQ(renderer.framesDrawn(), drawn) << "still, before " << c.what;
    c.make();
    frame();
    EXPECT_TRUE(renderer.drewLastFrame()) << c.what;
    EXPECT_EQ(renderer.stats().drawCalls, static_cast<int>(renderer.lastFrame().commands.size()));
  }
  EXPECT_GE(renderer.framesSkipped(), 2u * std::size(changes));

  // A shader that reads the time moves by itself: every frame is drawn.
  auto timed = std::make_shared<Material>(std::make_shared<Shader>(
      "timed", "uniform float _Time; void main() {}", "void main() {}"));
  b->material = timed;
  frame();
  const std::uint64_t skipped = renderer.framesSkipped();
  frame();
  frame();
  EXPECT_TRUE(renderer.drewLastFrame());
  EXPECT_EQ(renderer.framesSkipped(), skipped);
}

TEST_F(NullFrame, EveryFrameIsDrawnUnlessAskedToSkip) {
  sprite("a", 0);
  frame();
  frame();
  EXPECT_TRUE(renderer.drewLastFrame());
  EXPECT_EQ(renderer.framesDrawn(), 2u);
  EXPECT_EQ(renderer.framesSkipped(), 0u);
}

namespace {

// A backend with a GPU of sorts: a texture is on it once prepared or drawn, a program once warmed or
// drawn with.
class MakingBackend final : public RenderBackend {
 public:
  bool isNull() const override { return false; }
  void submit(const FrameData& f) override {
    ++submits;
    for (const DrawCommand& c : f.commands) {
      if (needsUpload(*c.texture)) ++madeInDraws;
      uploaded.insert(c.texture);
      linked.insert(c.material->shader().get());
    }
  }
  bool readPixels(ImageRgba&) override { return false; }
  void prepare(const Texture& t) override { uploaded.insert(&t); }
  void warm(std::shared_ptr<const Shader> s) override { linked.insert(s.get()); }
  bool needsUpload(const Texture& t) const override { return !uploaded.contains(&t); }
  bool needsLink(const Shader& s) const override { return !linked.contains(&s); }

  std::set<const void*> uploaded, linked;
  int submits = 0, madeInDraws = 0;
};

}  // namespace

// With a preparation budget, a frame that needs textures and programs made first is held (the screen
// keeps the last one) while they are made, at least one a frame; a frame finding everything made is
// drawn. Without a budget, every frame is drawn and makes what it needs itself.
TEST(PreparationBudget, HeldFramesMakeWhatTheFrameNeedsAndItIsDrawnOnceAllIsMade) {
  struct Case {
    double budgetMs;
    int heldFirst;   // frames held before the first one drawn: three textures and the sprite shader
    int heldLater;   // and after a sprite with a new texture joins
  };
  for (const Case c : {Case{1e-9, 4, 1}, Case{1e6, 0, 0}, Case{0, 0, 0}}) {
    SCOPED_TRACE(c.budgetMs);
    Assets assets(COLORPOUR_TEST_CONTENT);
    auto owned = std::make_unique<MakingBackend>();
    MakingBackend& backend = *owned;
    Renderer renderer(std::move(owned), &assets);
    renderer.preparationBudgetMs = c.budgetMs;
    World world;
    world.addSystem(&renderer);
    world.createObject("Camera")->addComponent<Camera>();
    const auto addSprite = [&](const char* name) {
      world.createObject(name)->addComponent<SpriteRenderer>()->sprite = Sprite::whole(std::make_shared<Texture>(4, 4));
    };
    for (const char* name : {"a", "b", "c"}) addSprite(name);
    const auto heldUntilDrawn = [&] {
      int held = 0;
      for (world.step(1.0 / 60); !renderer.drewLastFrame() && held < 10; world.step(1.0 / 60)) ++held;
      return held;
    };
    EXPECT_EQ(heldUntilDrawn(), c.heldFirst);
    addSprite("d");
    EXPECT_EQ(heldUntilDrawn(), c.heldLater);
    EXPECT_EQ(renderer.framesHeldForPreparation(), static_cast<std::uint64_t>(c.heldFirst + c.heldLater));
    EXPECT_EQ(backend.submits, 2);
    EXPECT_EQ(backend.madeInDraws, c.budgetMs > 0 ? 0 : 4) << "textures first sent by a draw";
    world.step(1.0 / 60);
    EXPECT_TRUE(renderer.drewLastFrame()) << "nothing left to make";
    world.removeSystem(&renderer);
    world.destroyAll();
  }
}
