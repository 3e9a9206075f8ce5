/*
 * Gives the context's texts, or one shared default-constructed set when none is given.
 */
#include "tools/ToolContext.h"

namespace zentrix {

const TInterfaceTexts& TToolContext::TextsOrDefaults() const {
  static const TInterfaceTexts kEnglish;
  return Texts ? *Texts : kEnglish;
}

}  // namespace zentrix
