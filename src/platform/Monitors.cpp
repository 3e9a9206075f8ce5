#include <algorithm>

#include "platform/AppBarShell.h"

namespace zentrix {

TRect ChooseMonitor(const std::vector<TMonitor>& monitors, const std::string& preferred, TSize root) {
  // A monitor wholly outside the root (a stale report during a change) is no place to dock.
  const TRect whole{0, 0, root.cx, root.cy};
  std::vector<TMonitor> usable;
  for (const TMonitor& m : monitors)
    if (!m.Rect.Intersected(whole).IsEmpty()) usable.push_back({m.Name, m.Rect.Intersected(whole), m.Primary});
  if (usable.empty()) return whole;
  const auto named = std::find_if(usable.begin(), usable.end(),
                                  [&](const TMonitor& m) { return !preferred.empty() && m.Name == preferred; });
  if (named != usable.end()) return named->Rect;
  const auto primary = std::find_if(usable.begin(), usable.end(), [](const TMonitor& m) { return m.Primary; });
  return primary != usable.end() ? primary->Rect : usable.front().Rect;
}

}  // namespace zentrix
