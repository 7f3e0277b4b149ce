// The fixed name tables both programs show: indexed by the code they name, an element
// with no code behind it left empty, so a table reads with the stored value as it is.
// The texts are CP932 like every other literal of the programs.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace scenario {

// Facing codes 0 north, 1 east, 2 south, 3 west.
inline constexpr std::array<std::string_view, 4> kFacingNames{"北", "東", "南", "西"};

// Alignment codes 1 good, 2 neutral, 3 evil.
inline constexpr std::array<std::string_view, 4> kAlignmentLetters{"", "Ｇ", "Ｎ", "Ｅ"};

// Status names 1-9, in the order the panels and lists pick them.
inline constexpr std::array<std::string_view, 10> kStatusNames{
    "", "正常", "眠り", "麻痺", "毒", "石化", "死亡", "霊魂", "消失", "迷宮内"};

// Abilities 0-7.
inline constexpr std::array<std::string_view, 8> kAbilityNames{
    "体力", "健康", "知識", "信仰", "敏捷", "器用", "幸運", "魅力"};

// Monster types 0-14 (the monster record's type; the editor numbers them from 1).
inline constexpr std::array<std::string_view, 15> kMonsterTypeNames{
    "戦士", "魔術師", "聖職者", "盗賊", "巨人", "神仏", "ドラゴン", "動物",
    "獣人", "アンデッド", "悪魔", "魔物", "昆虫", "幻獣", "精霊"};

// The fixed miracle kinds 1-10; the kinds above are named from abilities and classes.
inline constexpr std::array<std::string_view, 11> kMiracleNames{
    "",
    "モンスターをすべて消滅させる",
    "全員のＡＣを２０低下させる",
    "全員の状態を正常に戻す",
    "全員のＨＰをもとに戻す",
    "全員の呪文使用可能量を戻す",
    "モンスターの呪文を打ち消す",
    "死者を一人生き返らせる",
    "一人の年齢を若返らせる",
    "全員を街に戻す",
    "一人のＨＰ上限を上昇させる"};

// Copies a table into a program's own table of texts of the same size.
template <std::size_t N>
void fillNames(std::array<std::string, N>& to, const std::array<std::string_view, N>& from) {
  for (std::size_t i = 0; i < N; ++i) to[i] = std::string(from[i]);
}

}  // namespace scenario
