#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/InterfaceTexts.h"

namespace zentrix {

// One proposal of the calculator's completion list: the text it inserts and what it means.
struct TCalcCompletion {
  std::string Insert;
  std::string Description;
  bool operator==(const TCalcCompletion&) const = default;
};

// Every operator, function, command and constant the calculator offers, in the list's fixed
// order, each description in the interface language (key "calc_<name>").
std::vector<TCalcCompletion> CalcCompletions(const TInterfaceTexts& texts = EnglishTexts());
// The list's title.
std::string CalcCompletionTitle(const TInterfaceTexts& texts = EnglishTexts());

// The word the caret ends: the letters, digits and underscores just before position.
std::string_view CalcWordBefore(std::string_view line, std::size_t position);
// The indexes of the proposals whose insert text begins with word (case ignored); all of them
// for an empty word.
std::vector<std::size_t> CalcCompletionMatches(const std::vector<TCalcCompletion>& entries, std::string_view word);

}  // namespace zentrix
