/*
 * A black row of fixed height with a feed image, a TMarquee that scrolls the feed's text and a
 * pause/play icon. A timer calls RSSTimerTimer once per refresh interval while the row is active.
 * That starts a load through FLoad, whose result returns to LoadFinished, which either replaces
 * the lines and the hint or marks the last items as stale. FLoading and FPending keep one load
 * running and remember one request made meanwhile. Mouse input on the three children reaches
 * eventFilter, which pauses and resumes the ticker, raises the window and emits the menu, reader
 * and icon signals.
 */
#include "widgets/TickerRow.h"

#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <algorithm>
#include <memory>

#include "bar/TickerText.h"
#include "core/InterfaceTexts.h"
#include "gui/PlainText.h"
#include "widgets/BarImages.h"
#include "widgets/Marquee.h"

namespace zentrix {

namespace {

// QTimer takes an int of milliseconds.
constexpr int kMaxRefreshMinutes = 35791;

// Mouse tracking lets MouseMove reach the event filter without a button held down.
QLabel* MakeImage(QWidget* parent, const QPixmap& pixmap) {
  auto* label = new QLabel(parent);
  label->setFixedSize(16, 16);
  label->setPixmap(pixmap);
  label->setCursor(Qt::PointingHandCursor);
  label->setMouseTracking(true);
  return label;
}

}  // namespace

TTickerRow::TTickerRow(const TInterfaceTexts& texts, QWidget* parent) : QWidget(parent), FTexts(texts) {
  setFixedHeight(RowHeight);
  // The black Window colour shows only because the background is filled automatically.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);

  FRSSImage = MakeImage(this, RssIcon());
  FTicker = new TMarquee(this);
  FTicker->setCursor(Qt::PointingHandCursor);
  FTicker->setMouseTracking(true);
  FSSRIcon = MakeImage(this, PauseIcon());

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addSpacing(1);
  layout->addWidget(FRSSImage, 0, Qt::AlignVCenter);
  layout->addSpacing(1);
  layout->addWidget(FTicker, 1);
  layout->addSpacing(1);
  layout->addWidget(FSSRIcon, 0, Qt::AlignVCenter);
  layout->addSpacing(1);

  QFont font;
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(11);
  font.setBold(true);
  FTicker->setFont(font);

  // Input on the children is handled in eventFilter here, not in the children.
  for (QWidget* w : {static_cast<QWidget*>(FRSSImage), static_cast<QWidget*>(FTicker), static_cast<QWidget*>(FSSRIcon)})
    w->installEventFilter(this);

  connect(FTicker, &TMarquee::Wrapped, this, &TTickerRow::TickerWrap);
  FRSSTimer.setTimerType(Qt::VeryCoarseTimer);
  connect(&FRSSTimer, &QTimer::timeout, this, &TTickerRow::RSSTimerTimer);
  SetHint(QString());
  UpdateTimer();
}

TTickerRow::~TTickerRow() {
  // The ticker stops before anything else goes; a load still running finishes on its own.
  FTicker->SetActive(false);
  FRSSTimer.stop();
}

void TTickerRow::ApplySettings(const TTickerSettings& s) {
  // A new feed drops the items, the load time and the stale mark. The same feed keeps them and
  // only takes the new settings.
  if (s.Feed != FFeed) {
    // Items of another feed are not kept for this one.
    FRSS = TRSSData{};
    FLoadedAt = 0;
    FStale = false;
    FTicker->SetActive(false);
    FTicker->ClearLines();
    SetHint(QString());
  }
  FFeed = s.Feed;
  // The limit keeps minutes times 60000 within an int: 35791 × 60000 = 2,147,460,000.
  FRefreshMinutes = std::clamp(s.RefreshMinutes, 0, kMaxRefreshMinutes);
  FTicker->SetInterval(s.StepMs);
  FTicker->SetTextColour(s.Colour);
  QFont font = FTicker->font();
  font.setBold(s.Bold);
  FTicker->setFont(font);
  UpdateTimer();
}

void TTickerRow::SetActive(bool active) {
  // Resuming needs lines to scroll; with none the marquee stays stopped until a load adds some.
  FActive = active;
  if (!active)
    FTicker->SetActive(false);
  else if (!FTicker->Lines().isEmpty())
    FTicker->SetActive(true);
  UpdatePauseIcon();
  UpdateTimer();
}

// 0 means no timer. For example, 15 minutes while active gives 900000 ms.
int TTickerRow::RefreshIntervalMs() const { return (FActive && FRefreshMinutes > 0) ? FRefreshMinutes * 60000 : 0; }

void TTickerRow::UpdateTimer() {
  const int interval = RefreshIntervalMs();
  if (interval == 0) {
    FRSSTimer.stop();
  } else if (!FRSSTimer.isActive() || FRSSTimer.interval() != interval) {
    FRSSTimer.start(interval);
  }
}

// Takes the timer's path, so it waits behind a load that is already running.
void TTickerRow::RefreshFeed() { RSSTimerTimer(); }

QString TTickerRow::Line() const { return FTicker->Lines().join(QString()); }

QString TTickerRow::HintText() const { return FHint; }

void TTickerRow::SetHint(const QString& hint) {
  // The feed's title: shown as it is written, never as HTML.
  FHint = hint;
  SetPlainToolTip(FTicker, hint);
}

void TTickerRow::ShowFeedHint() {
  SetHint(QString::fromStdString(TickerHint(FRSS, FDateTimeText) + "\n" +
                                 TickerLoadedNote(FLoadedAt, FStale, FTexts, FDateTimeText)));
}

void TTickerRow::RSSTimerTimer() {
  if (FLoading) {
    // One load at a time; the latest request runs when this one is done.
    FPending = true;
    return;
  }
  // Items already shown keep scrolling while the feed loads again.
  if (FLoadedAt == 0) {
    FTicker->BeginUpdate();
    FTicker->SetActive(false);
    SetHint(QString::fromStdString(TickerFailureHint(FTexts)));
    FTicker->ClearLines();
    FTicker->EndUpdate();
    UpdatePauseIcon();
  }
  StartLoad();
}

void TTickerRow::StartLoad() {
  FLoading = true;
  // Cleared here, so requests that came in during the previous load lead to just this one load.
  FPending = false;
  struct TResult {
    bool Ok = false;
    TRSSData Data;
  };
  FLoad.Run(
      [address = FFeed] {
        TResult result;
        result.Ok = LoadRSSFeed(address, result.Data);
        return result;
      },
      [this](TResult result) { LoadFinished(result.Ok, std::move(result.Data)); });
}

void TTickerRow::LoadFinished(bool ok, TRSSData data) {
  FLoading = false;
  // On success the items and time are replaced. On failure after an earlier success the old lines
  // stay, marked stale. On failure with none, the failure hint set in RSSTimerTimer remains.
  if (ok) {
    FRSS = std::move(data);
    FLoadedAt = FClock->NowLocal();
    FStale = false;
    FTicker->BeginUpdate();
    ShowFeedHint();
    FTicker->ClearLines();
    FTicker->AddLine(QString::fromStdString(TickerLine(FRSS)));
    FTicker->Reset();
    // Follows the row's state, so a row that is not active stays paused after a load.
    FTicker->SetActive(FActive);
    FTicker->EndUpdate();
  } else if (FLoadedAt != 0) {
    // The last good items stay, marked as such.
    FStale = true;
    ShowFeedHint();
  }
  UpdatePauseIcon();
  emit FeedLoaded(ok);
  // The remembered request runs only after FeedLoaded has been emitted.
  if (FPending) RSSTimerTimer();
}

// When the text has scrolled through, it starts over from the beginning.
void TTickerRow::TickerWrap() { FTicker->Reset(); }

void TTickerRow::SSRIconClick() {
  BringBarToFront();
  // The icon toggles scrolling even without lines; UpdatePauseIcon then shows the new state.
  FTicker->SetActive(!FTicker->Active());
  UpdatePauseIcon();
}

void TTickerRow::BringBarToFront() {
  // Raising a top-level window does not activate it.
  if (QWidget* bar = window()) bar->raise();
}

void TTickerRow::UpdatePauseIcon() { FSSRIcon->setPixmap(FTicker->Active() ? PauseIcon() : PlayIcon()); }

bool TTickerRow::eventFilter(QObject* watched, QEvent* event) {
  const bool onImage = watched == FRSSImage;
  const bool onIcon = watched == FSSRIcon;
  const bool onTicker = watched == FTicker;
  // Only the three children are handled here; any other object goes straight to QWidget.
  if (!onImage && !onIcon && !onTicker) return QWidget::eventFilter(watched, event);
  auto* widget = static_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::MouseMove:
      emit MouseMovedOver();
      break;
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit OpenReaderRequested();
        // Returning true consumes the double click, so the child does not get it.
        return true;
      }
      break;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (onTicker) {
        // Pressing the ticker with any button pauses it until the release.
        FTicker->SetActive(false);
        UpdatePauseIcon();
      } else if (onImage && mouse->button() == Qt::RightButton) {
        emit MenuRequested(mouse->globalPosition().toPoint());
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const bool inside = widget->rect().contains(mouse->position().toPoint());
      // Any release over the ticker resumes it, whatever the button or position. Only a left
      // release inside the ticker also raises the window.
      if (onTicker) {
        // A release always resumes, also after a pause from the icon.
        FTicker->SetActive(true);
        UpdatePauseIcon();
        if (inside && mouse->button() == Qt::LeftButton) BringBarToFront();
      } else if (inside && mouse->button() == Qt::LeftButton) {
        if (onIcon)
          SSRIconClick();
        else
          emit IconClicked(widget->mapToGlobal(QPoint(0, widget->height())));
      }
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace zentrix
