/*
 * Looks up colours and items by id in lists filled through Content, and pins the rules that lookup
 * keeps: an absent id gives null, and of two records with one id the earlier in the list wins. The
 * catalogues are built by hand, so no file is read. The last test holds record pointers across
 * thousands of additions, because lists and levels refer to records by address.
 */
#include "game/board/catalogues.h"
#include "game/content/content.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using game::ColorData;
using game::Content;
using game::ItemData;
using game::ItemType;

TEST(ColorDatabase, LookupInEmptyOrWithoutTheIdYieldsNone) {
  const game::ColorDatabase empty;
  EXPECT_EQ(empty.getColorById(0), nullptr);

  Content content;
  content.addColor({0, {1, 0, 0, 1}, "red"});
  content.addColor({5, {0, 1, 0, 1}, "green"});
  EXPECT_EQ(content.colorDatabase().getColorById(1), nullptr);
  EXPECT_EQ(content.colorDatabase().getColorById(-5), nullptr);
  ASSERT_NE(content.colorDatabase().getColorById(5), nullptr);
  EXPECT_EQ(content.colorDatabase().getColorById(5)->name, "green");
}

TEST(ColorDatabase, DuplicatedIdReturnsTheEarlierEntry) {
  Content content;
  content.addColor({3, {0, 0, 1, 1}, "first"});
  content.addColor({4, {0, 1, 1, 1}, "other"});
  content.addColor({3, {1, 0, 1, 1}, "second"});
  ASSERT_NE(content.colorDatabase().getColorById(3), nullptr);
  EXPECT_EQ(content.colorDatabase().getColorById(3)->name, "first");

  // List order decides, not insertion into storage: reordering the list changes the winner.
  auto& list = content.colorDatabase().colorDatas;
  // The list now runs second, other, first, so a lookup of id 3 meets "second" before "first". A
  // lookup through an index made while the colours were added would still answer "first".
  std::swap(list[0], list[2]);
  EXPECT_EQ(content.colorDatabase().getColorById(3)->name, "second");
}

TEST(ItemDatabase, LookupRulesMatchThePalette) {
  const game::ItemDatabase empty;
  EXPECT_EQ(empty.getItemById(1), nullptr);

  Content content;
  ItemData a;
  a.id = 101;
  a.itemType = ItemType::Background;
  a.name = "first";
  // The copy carries id 101 too, so the two records differ in type and name alone.
  ItemData b = a;
  b.itemType = ItemType::Tube;
  b.name = "second";
  content.addItem(a);
  content.addItem(b);
  EXPECT_EQ(content.itemDatabase().getItemById(1), nullptr);
  ASSERT_NE(content.itemDatabase().getItemById(101), nullptr);
  EXPECT_EQ(content.itemDatabase().getItemById(101)->name, "first");
  EXPECT_EQ(content.itemDatabase().getItemById(101)->itemType, ItemType::Background);
}

TEST(Content, RecordsKeepTheirAddressesAsMoreAreAdded) {
  Content content;
  const ColorData* first = content.addColor({0, {1, 0, 0, 1}, "first"});
  game::LevelData level;
  level.tubeDatas.push_back({{first, first}});
  const game::LevelData* firstLevel = content.addLevel(level);
  // Enough additions to make a plain growing array move its elements, which would leave both
  // pointers taken above dangling.
  for (int i = 1; i < 2000; ++i) {
    content.addColor({i, {0, 0, 0, 1}, ""});
    content.addLevel({});
  }
  EXPECT_EQ(content.colorDatabase().colorDatas.front(), first);
  EXPECT_EQ(first->name, "first");
  EXPECT_EQ(content.colorDatabase().getColorById(0), first);
  ASSERT_EQ(firstLevel->tubeDatas.size(), 1u);
  EXPECT_EQ(firstLevel->tubeDatas[0].colorDatas[1], first);
  // Levels are stored, not listed: which lists hold them is the caller's choice.
  EXPECT_TRUE(content.levelDatabase().levels.empty());
}

}  // namespace
