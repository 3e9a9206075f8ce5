/*
 * Keeps one factory and at most one window for each tool kind, indexed by the kind's number. Open
 * creates a window at its first request, hands it once to the localization controller, then shows
 * it and calls Requested on each request. The loops below skip each slot whose window was never
 * created or is already deleted, because each slot is a QPointer that reads null once its window
 * is gone.
 */
#include "tools/ToolWindows.h"

#include <utility>

#include "gui/LocalizationController.h"

namespace zentrix {

TToolWindows::TToolWindows(QWidget* owner, TToolContext context) : FOwner(owner), FContext(std::move(context)) {}

TToolWindows::~TToolWindows() { DestroyAll(); }

void TToolWindows::Register(TToolKind kind, TFactory factory) { FFactories[Index(kind)] = std::move(factory); }

bool TToolWindows::Available(TToolKind kind) const { return static_cast<bool>(FFactories[Index(kind)]); }

TToolWindow* TToolWindows::Window(TToolKind kind) const { return FWindows[Index(kind)].data(); }

TToolWindow* TToolWindows::Open(TToolKind kind) {
  if (!Available(kind)) return nullptr;
  QPointer<TToolWindow>& window = FWindows[Index(kind)];
  if (window.isNull()) {
    window = FFactories[Index(kind)](FOwner, FContext);
    // A factory may return null; the slot then stays empty, so a later Open calls the factory
    // again.
    if (window.isNull()) return nullptr;
    if (FContext.LangCtrl) FContext.LangCtrl->AddWindow(window.data());
  }
  window->ShowWindow();
  window->Requested();
  return window.data();
}

void TToolWindows::ShowVisible() {
  for (const QPointer<TToolWindow>& window : FWindows)
    if (!window.isNull() && window->isVisible()) window->ShowWindow();
}

void TToolWindows::SaveAll() {
  for (const QPointer<TToolWindow>& window : FWindows)
    if (!window.isNull()) window->SaveSettings();
}

void TToolWindows::BeforeExit() {
  for (const QPointer<TToolWindow>& window : FWindows)
    if (!window.isNull()) window->BeforeExit();
}

void TToolWindows::DestroyAll() {
  for (QPointer<TToolWindow>& window : FWindows) {
    delete window.data();
    window.clear();
  }
}

}  // namespace zentrix
