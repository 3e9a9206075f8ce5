#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QSaveFile>
#include <QScreen>
#include <QThread>
#include <QTime>
#include <QVBoxLayout>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <optional>
// clang-format off: the private header needs the public ones before it.
#include <QtGui/private/qhighdpiscaling_p.h>
// clang-format on

#include "app/BarDock.h"
#include "app/PrefsDialog.h"
#include "app/ProductPage.h"
#include "app/UpdateChecker.h"
#include "astro/Reckonings.h"
#include "core/BuildInfo.h"
#include "core/Clock.h"
#include "core/DayNames.h"
#include "gui/LocaleTexts.h"
#include "gui/LocalizationController.h"
#include "gui/MessageBoxes.h"
#include "gui/PlainText.h"
#include "gui/QtHelpers.h"
#include "gui/ShortcutKeys.h"
#include "gui/X11Connection.h"
#include "platform/Autostart.h"
#include "platform/Environment.h"
#include "platform/OpenAddress.h"
#include "settings/DataFiles.h"
#include "settings/WindowPlacement.h"
#include "sysinfo/Balloons.h"
#include "sysinfo/CpuidSource.h"
#include "sysinfo/QDX_CPU.h"
#include "sysinfo/QDX_OS.h"
#include "widgets/BalloonHint.h"
#include "widgets/BarImages.h"
#include "widgets/ColourRef.h"
#include "widgets/TickerRow.h"

namespace zentrix {

namespace {

// Tahoma 8 pt bold, 11 pixels high whatever the screen's density; fontconfig falls back to
// DejaVu Sans, and to Noto CJK for Chinese.
QFont BarFont() {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  font.setBold(true);
  return font;
}

// The user's date-time text, as the balloons and the ticker's hint show it.
std::string DateTimeText(TDateTime value) { return LocaleDateTimeText(value); }

// The log-on entry as the setting asks; userChoice when it was just set in the preferences. A bar
// started without a program file (tests) leaves it alone.
void ApplyAutostart(const std::filesystem::path& programFile, bool wanted, bool userChoice) {
  if (programFile.empty()) return;
  const std::filesystem::path installed = std::filesystem::path(kInstallBinFolder) / "zentrix";
  platform::ApplyRunAtStartup(wanted, userChoice, kApplicationTitle,
                              platform::AutostartCommand(programFile, installed));
}

}  // namespace

Twnd_zentrix_Main::Twnd_zentrix_Main(TMainWindowOptions options, TInterfaceTexts& texts,
                                     TLocalizationController& langCtrl)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FOptions(std::move(options)),
      FTexts(texts),
      FLangCtrl(langCtrl) {
  FElapsed.start();
  setObjectName(QStringLiteral("Twnd_zentrix_Main"));
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  setFont(BarFont());
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);

  FRows = new QVBoxLayout(this);
  // The docking sets the bar's size: the panels never make the window wider than its screen.
  FRows->setSizeConstraint(QLayout::SetNoConstraint);
  FRows->setContentsMargins(0, 0, 0, 0);
  FRows->setSpacing(0);
  Panel = new QWidget(this);
  Panel->setObjectName(QStringLiteral("Panel"));
  Panel->setFixedHeight(kTopRowHeight);
  auto* row = new QHBoxLayout(Panel);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  FRows->addWidget(Panel);

  // The icon: 16 x 16, one pixel from the left, top and bottom.
  Icon = new QLabel(Panel);
  Icon->setObjectName(QStringLiteral("Icon"));
  Icon->setPixmap(ProgramIcon(16));
  Icon->setFixedSize(17, kTopRowHeight);
  Icon->setContentsMargins(1, 1, 0, 2);
  Icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Icon->setToolTip(QStringLiteral("点击这里菜单"));
  Icon->setMouseTracking(true);
  Icon->installEventFilter(this);
  row->addWidget(Icon);

  IconPanel = AddPanel("IconPanel", 78, QColor(0xB7, 0xEB, 0xFF), nullptr);
  IconPanel->SetBold(false);
  IconPanel->SetLeftAligned(5);
  WeatherPanel = AddPanel("WeatherPanel", 0, Qt::yellow, "当前天气");
  ECPanel = AddPanel("ECPanel", 100, Qt::white, "活动倒计时(years.months.days 小时:分钟:秒)");
  SystemPanel = AddPanel("SystemPanel", 120, QColor(0xFF, 0x80, 0x00), "系统启动时间", "00.00.00 00:00:00");
  APMPanel = AddPanel("APMPanel", 80, QColor(0x04, 0xFF, 0x04), "电源", "Bat: 100%");
  CPUPanel = AddPanel("CPUPanel", 80, QColor(0xFF, 0x8C, 0xFF), "CPU使用率", "CPU: 100%");
  MemPanel = AddPanel("MemPanel", 80, QColor(0xFF, 0xF3, 0xD5), "内存使用情况", "Mem: 100%");
  DatePanel = AddPanel("DatePanel", 215, QColor(0x00, 0xFF, 0xFF), "日期");
  TimePanel = AddPanel("TimePanel", 75, Qt::yellow, "时间", "00:00:00");
  for (TGradientPanel* p :
       {IconPanel, WeatherPanel, ECPanel, SystemPanel, APMPanel, CPUPanel, MemPanel, DatePanel, TimePanel})
    row->addWidget(p);
  ECPanel->hide();

  FTicker = new TTickerRow(FTexts, this);
  FTicker->setObjectName(QStringLiteral("TickerPanel"));
  FTicker->SetDateTimeText(DateTimeText);
  FTicker->SetClock(Clock());
  FRows->addWidget(FTicker);
  FRows->addStretch(1);
  connect(FTicker, &TTickerRow::IconClicked, this, [this](QPoint p) { IconClick(p); });
  connect(FTicker, &TTickerRow::MenuRequested, this, [this](QPoint p) { PopupMenu->popup(p); });
  connect(FTicker, &TTickerRow::MouseMovedOver, this, [this] { PanelMouseMove(); });
  // The RSS reader's action; disabled while the program has no RSS reader window.
  connect(FTicker, &TTickerRow::OpenReaderRequested, this, [this] { ToolAction(TToolKind::tkRSS)->trigger(); });

  FBalloon = new TBalloonHint(this);

  connect(IconPanel, &TGradientPanel::DoubleClicked, this, [this] { IconPanelDblClick(); });
  connect(WeatherPanel, &TGradientPanel::DoubleClicked, this, [this] { WeatherPanelDblClick(); });
  const auto balloonOn = [this](TGradientPanel* panel, std::function<TBalloonText()> build) {
    connect(panel, &TGradientPanel::DoubleClicked, this, [this, panel, build] { ShowBalloon(panel, build()); });
  };
  balloonOn(APMPanel, [this] {
    FPS = ReadPowerStatus();
    return PowerBalloon(FPS, FTexts);
  });
  balloonOn(CPUPanel, [this] {
    TNativeCpuid source;
    TValtri_CPU cpu(source);
    cpu.RefreshData();
    return CpuBalloon(cpu, FTexts);
  });
  balloonOn(MemPanel, [this] {
    FMemory.RefreshData();
    return MemoryBalloon(FMemory.Status(), FTexts, QLocale().groupSeparator().toStdString());
  });
  balloonOn(DatePanel, [this] {
    return DateBalloon(
        Clock(), FSettings.DF, [this](TDateTime d) { return GetName(FNames, d, FTexts); },
        [this](TDateTime d) { return HebrewDateText(d, FTexts); }, FTexts,
        [](int day) { return LocaleWeekdayName(day); });
  });
  balloonOn(ECPanel, [this] { return CountdownBalloon(FSettings.EN, FSettings.EDT, DateTimeText); });
  balloonOn(SystemPanel, [this] {
    return SystemBalloon(BuildStartupValues(ReadSystemFacts()), SystemStartTime(Clock(), SecondsSinceBoot()),
                         GetIPAddresses(), GetMACAddresses(), FTexts, DateTimeText);
  });
  balloonOn(TimePanel, [this] {
    const char* tz = std::getenv("TZ");
    TValtri_TimeZone zone({}, tz ? std::optional<std::string>(tz) : std::nullopt);
    zone.RefreshData();
    return TimeBalloon(zone, FTexts, DateTimeText);
  });
  for (TGradientPanel* p :
       {IconPanel, WeatherPanel, ECPanel, SystemPanel, APMPanel, CPUPanel, MemPanel, DatePanel, TimePanel}) {
    connect(p, &TGradientPanel::Clicked, this, [this] { PanelClick(); });
    connect(p, &TGradientPanel::MouseMoved, this, [this] { PanelMouseMove(); });
  }

  // FormCreate. The guard of the single instance ran before; the file steps come first here, as
  // the docking needs nothing of them and the settings need the file's name.
  FFiles =
      PrepareStartupFiles(FOptions.Version, platform::UserDataFolder(),
                          ShippedFolders(FOptions.ProgramFolder, platform::SystemDataFolders(), kInstallDataFolder),
                          FLangCtrl.Language().toStdString());
  FNames = FFiles.Names;
  IconPanel->SetCaption(Q(FOptions.Version.CompanyName + " " + FOptions.Version.ProductName));
  FStore.SetFileName(FFiles.SettingsFile);
  TToolContext tools;
  tools.Store = &FStore;
  tools.Texts = &FTexts;
  tools.LangCtrl = &FLangCtrl;
  tools.Clock = &Clock();
  tools.Weather = &FCW;
  tools.Forecast = &FWF;
  tools.DataFolder = FFiles.DataFolder;
  tools.WeatherAccess = [this] { return TToolContext::TWeatherAccess{WeatherService(), BarWeatherKey(FSettings)}; };
  FToolWindows = std::make_unique<TToolWindows>(this, std::move(tools));
  if (FOptions.RegisterTools)
    FOptions.RegisterTools(*FToolWindows);
  else
    RegisterToolWindows(*FToolWindows);
  BuildMenu();

  // Dock: the toolbar starts its timers, so they are connected first.
  FCheckTimer.setTimerType(Qt::CoarseTimer);
  connect(&FCheckTimer, &QTimer::timeout, this, [this] {
    // The docking counts device pixels.
    const QPoint p = QHighDpi::toNativeGlobalPosition(QCursor::pos(), windowHandle());
    FDock.AppBar->CheckTimerFired({p.x(), p.y()});
  });
  FReactionTimer.setSingleShot(false);
  connect(&FReactionTimer, &QTimer::timeout, this, [this] { FDock.AppBar->ReactionTimerFired(); });
  qApp->installNativeEventFilter(this);
  FDock = DockBar(*this, *this, FTexts);
  // Monitors added, removed or resized, and a new pixel ratio: dock again.
  const auto watchScreen = [this](QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, [this] { DockAgain(); });
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this] { DockAgain(); });
  };
  for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
  connect(qApp, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen* screen) {
    watchScreen(screen);
    DockAgain();
  });
  connect(qApp, &QGuiApplication::screenRemoved, this, [this] { DockAgain(); });
  connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this] { DockAgain(); });
  FDock.HotKeys->OnHotKey = [this](int id) {
    if (id < 1 || id > static_cast<int>(FHotKeyActions.size())) return;
    QAction* action = FHotKeyActions[static_cast<std::size_t>(id - 1)];
    // The active tool window's own key wins over a bar hot key on the same keys (the magnifier
    // freezes with Ctrl+Alt+S, the spreadsheet's key, while it is the active window).
    if (auto* active = qobject_cast<TToolWindow*>(QApplication::activeWindow())) {
      for (QAction* own : active->actions()) {
        if (own->isEnabled() && !own->shortcut().isEmpty() && own->shortcut() == action->shortcut()) {
          own->trigger();
          return;
        }
      }
    }
    action->trigger();
  };

  FWebUpdate = new TUpdateChecker(kProductPageUrl, FOptions.Version.Version, this);
  connect(FWebUpdate, &TUpdateChecker::UpdateAvailable, this, [this](const QString& version) {
    const QString question = Q(UpdateQuestion(version.toStdString(), FTexts));
    if (ConfirmBox(question, QString::fromUtf8(kApplicationTitle))) OpenAddress(kMakerSiteUrl);
  });
  FWebUpdate->Start(FOptions.NoUpdateCheck);

  // The sampler and the once-a-second refresh.
  FRefresh = std::make_unique<TBarRefresh>(TBarSources{TickSeconds,
                                                       [this] {
                                                         FMemory.RefreshData();
                                                         return FMemory.MemoryLoad();
                                                       },
                                                       [this] {
                                                         FPS = ReadPowerStatus();
                                                         return FPS;
                                                       }},
                                           FTexts, [this](int day) { return WeekdayName(day); });
  FCPUUsage.SetOnInterval([this](TValtri_CPUUsage&, const TCPUUsages&, std::int32_t avg) { CPUUsageInterval(avg); });
  FCPUUsage.SetActive(true);
  FSecondTimer.setSingleShot(true);
  FSecondTimer.setTimerType(Qt::PreciseTimer);
  connect(&FSecondTimer, &QTimer::timeout, this, [this] { Tick(); });
  ScheduleTick();

  connect(&FWeatherTimer, &QTimer::timeout, this, [this] { WeatherTimerTimer(); });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) ApplicationEventsDeactivate();
  });
  connect(&FLangCtrl, &TLocalizationController::LanguageChanged, this, [this] { LangCtrlLanguageChanged(); });
  FLangCtrl.AddWindow(this);
  SetMessageBoxCaptions(FTexts);
}

Twnd_zentrix_Main::~Twnd_zentrix_Main() {
  qApp->removeNativeEventFilter(this);
  if (FDock.HotKeys) {
    for (int id = 1; id <= static_cast<int>(FHotKeyActions.size()); ++id) FDock.HotKeys->Unregister(id);
  }
  // The desktop gets its strip back: the record is stored and the bar unregistered.
  if (FDock.AppBar) FDock.AppBar->Destroy();
  FlushX11();
}

TGradientPanel* Twnd_zentrix_Main::AddPanel(const char* name, int width, QColor colour, const char* hint,
                                            const char* sample) {
  auto* panel = new TGradientPanel(QString::fromLatin1(name), Panel);
  // The widths were made for Tahoma; the fonts that stand in for it are often wider.
  if (sample) width = std::max(width, QFontMetrics(font()).horizontalAdvance(QString::fromLatin1(sample)) + 12);
  panel->SetPanelWidth(width);
  panel->SetLabelColour(colour);
  panel->setFont(font());
  if (hint) panel->setToolTip(QString::fromUtf8(hint));
  return panel;
}

QAction* Twnd_zentrix_Main::AddToolAction(const TToolEntry& tool) {
  auto* action = new QAction(Q(tool.Caption), this);
  action->setObjectName(Q(tool.Action));
  // The shortcut is shown in the menu; the key itself is a system-wide grab.
  action->setShortcutContext(Qt::WidgetShortcut);
  // A window this version does not have keeps its entry disabled.
  action->setEnabled(tool.Kind && FToolWindows->Available(*tool.Kind));
  if (tool.Kind) connect(action, &QAction::triggered, this, [this, k = *tool.Kind] { OpenToolWindow(k); });
  if (tool.Action == "acDeskExpOnOff") {
    action->setEnabled(FToolWindows->Available(TToolKind::tkDeskExp));
    connect(action, &QAction::triggered, this, [this] { acDeskExpOnOffExecute(); });
  }
  return action;
}

QAction* Twnd_zentrix_Main::ToolAction(TToolKind kind) const {
  return FHotKeyActions[static_cast<std::size_t>(ToolOf(kind).HotKeyId - 1)];
}

void Twnd_zentrix_Main::BuildMenu() {
  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
  acAutoHide = new QAction(QStringLiteral("自动隐藏"), this);
  acAutoHide->setObjectName(QStringLiteral("acAutoHide"));
  acAutoHide->setCheckable(true);
  connect(acAutoHide, &QAction::triggered, this, [this] { acAutoHideExecute(); });
  acTicker = new QAction(QStringLiteral("RSS北京时间"), this);
  acTicker->setObjectName(QStringLiteral("acTicker"));
  acTicker->setCheckable(true);
  connect(acTicker, &QAction::triggered, this, [this] { acTickerExecute(); });
  PopupMenu->addAction(acAutoHide);
  PopupMenu->addAction(acTicker);
  PopupMenu->addSeparator();

  // By hot key id, which is also the menu's order. The magnifier's switch acts on the magnifier
  // window's own switch; its entry stays hidden, its hot key works.
  for (const TToolEntry& tool : kTools)
    FHotKeyActions[static_cast<std::size_t>(tool.HotKeyId - 1)] = AddToolAction(tool);
  for (QAction* action : FHotKeyActions) {
    action->setVisible(action->objectName() != QLatin1String("acDeskExpOnOff"));
    PopupMenu->addAction(action);
  }
  PopupMenu->addSeparator();
  acPrefs = new QAction(QStringLiteral("首选项..."), this);
  acPrefs->setObjectName(QStringLiteral("acPrefs"));
  connect(acPrefs, &QAction::triggered, this, [this] { acPrefsExecute(); });
  PopupMenu->addAction(acPrefs);
  PopupMenu->addSeparator();
  acExit = new QAction(QStringLiteral("退出"), this);
  acExit->setObjectName(QStringLiteral("acExit"));
  connect(acExit, &QAction::triggered, this, [this] { close(); });
  PopupMenu->addAction(acExit);
  UpdateShortCutTexts();
}

void Twnd_zentrix_Main::UpdateShortCutTexts() {
  for (std::size_t i = 0; i < FHotKeyActions.size(); ++i) {
    const int index = ToolIndex(ToolOfHotKey(static_cast<int>(i) + 1).Action);
    const int code = FSettings.ShortCuts[static_cast<std::size_t>(index)];
    FHotKeyActions[i]->setShortcut(code > 0 && code <= 0xFFFF ? ShortcutToKeySequence(static_cast<std::uint16_t>(code))
                                                              : QKeySequence());
  }
}

void Twnd_zentrix_Main::ShowBar() {
  // The settings store's restore at the first show, then the settings are applied.
  // A key that cannot be read keeps its default alone.
  const QString restoreProblems =
      Q(RestoreReportText(RestoreBarSettings(FStore, FSettings), FStore.FileName(), FTexts));
  FSettingsRestored = true;
  FormStorageAfterRestorePlacement();
  ApplyAutostart(FOptions.ProgramFile, FSettings.SAL, false);
  show();
  // The window manager gets the map request at once; the fetches' threads, which load the
  // network library, start from the event loop after it.
  FlushX11();
  QTimer::singleShot(0, this, [this] { FormShow(); });
  // The bar is docked while the message waits for an answer.
  if (!restoreProblems.isEmpty()) QTimer::singleShot(0, this, [restoreProblems] { ErrorBox(restoreProblems); });
}

void Twnd_zentrix_Main::FormShow() {
  // The weather now, and the feed when the ticker runs.
  WeatherTimerTimer();
  if (FSettings.DT) FTicker->RefreshFeed();
}

void Twnd_zentrix_Main::FormStorageAfterRestorePlacement() {
  RegisterHotKeys();
  FDock.Shell->SetMonitorName(FSettings.MON);
  ApplyBarDocking(*FDock.AppBar, FSettings, PixelRatio());
  FLayout = BarLayoutOf(FSettings);
  for (TGradientPanel* p : {SystemPanel, APMPanel, CPUPanel, MemPanel, DatePanel, TimePanel, WeatherPanel})
    p->SetBold(FLayout.BoldLabels);
  FTicker->ApplySettings({FSettings.RSS, FSettings.RRI, FSettings.RSI, ColourFromRef(FSettings.RFC), FSettings.BL});
  FTicker->SetActive(FSettings.DT);
  FTicker->setVisible(FSettings.DT);
  acTicker->setChecked(!FTicker->isHidden());
  FDock.AppBar->UpdateBar();
  // The shell may have refused auto hide (another bar holds that edge): keep what the bar has.
  FSettings.AH = FDock.AppBar->ABS().bAutohide;
  acAutoHide->setChecked(FSettings.AH);
  FWeatherTimer.setInterval(FLayout.WeatherIntervalMs);
  if (FLayout.WeatherIntervalMs > 0)
    FWeatherTimer.start();
  else
    FWeatherTimer.stop();
  PlaceCountdownPanel();
}

void Twnd_zentrix_Main::PlaceCountdownPanel() {
  // The box layout already puts the panel directly right of the weather panel. Measuring text
  // loads the font database, which a hidden panel need not wait for before the bar is mapped.
  ECPanel->setVisible(FSettings.EC);
  if (!FSettings.EC) return;
  const int width = QFontMetrics(font()).horizontalAdvance(Q(CountdownWidthText(FSettings.EN))) + 20;
  ECPanel->SetPanelWidth(width);
  LayOutDatePanel();
}

double Twnd_zentrix_Main::PixelRatio() const {
  return windowHandle() ? windowHandle()->devicePixelRatio() : qApp->devicePixelRatio();
}

void Twnd_zentrix_Main::DockAgain() {
  if (!FDock.AppBar || !FSettingsRestored || FClosing) return;
  FDock.Shell->RefreshMonitors();
  ApplyBarDocking(*FDock.AppBar, FSettings, PixelRatio());
  FDock.AppBar->UpdateBar();
}

void Twnd_zentrix_Main::LayOutDatePanel() {
  if (FDateName.isEmpty() && FDateText.isEmpty()) return;
  const QFontMetrics metrics(DatePanel->font());
  const QString separator = QStringLiteral(" - ");
  const QString whole = FDateName + separator + FDateText;
  constexpr int kPadding = 12;  // the label's breathing room, six pixels a side
  int others = 0;
  for (QWidget* w : {static_cast<QWidget*>(Icon), static_cast<QWidget*>(ECPanel), static_cast<QWidget*>(SystemPanel),
                     static_cast<QWidget*>(APMPanel), static_cast<QWidget*>(CPUPanel), static_cast<QWidget*>(MemPanel),
                     static_cast<QWidget*>(TimePanel)})
    if (!w->isHidden()) others += w->width();
  // Widgets are one pixel wider than the panels they paint.
  const TDatePanelFit fit =
      FitDatePanel(width(), others + 3, 78 + 1, metrics.horizontalAdvance(whole) + kPadding + 1, 1);
  IconPanel->SetPanelWidth(std::max(fit.LabelWidth - 1, 0));
  IconPanel->setVisible(fit.LabelWidth > 1);
  DatePanel->SetPanelWidth(fit.DateWidth - 1);
  QString shown = whole;
  if (fit.Elided) {
    // The date stays whole; the name gives way.
    const int room = fit.DateWidth - 1 - kPadding - metrics.horizontalAdvance(separator + FDateText);
    shown = metrics.elidedText(FDateName, Qt::ElideRight, std::max(room, 0)) + separator + FDateText;
  }
  DatePanel->SetCaption(shown);
  SetPlainToolTip(DatePanel, whole);
}

void Twnd_zentrix_Main::FormStorageBeforeSavePlacement() {
  CaptureBarState(*FDock.AppBar, !FTicker->isHidden(), FSettings);
}

void Twnd_zentrix_Main::SaveBarSettingsNow() {
  FormStorageBeforeSavePlacement();
  SaveBarSettings(FStore, FSettings);
  TWindowPlacement placement;
  const QRect g = geometry();
  placement.Left = g.left();
  placement.Top = g.top();
  placement.Right = g.left() + g.width();
  placement.Bottom = g.top() + g.height();
  placement.PixelsPerInch = logicalDpiY();
  SavePlacement(FStore, kBarSection, placement);
  // A failed save is told once; the bar runs on and the next save tries again.
  if (const auto error = FStore.TryFlush()) ErrorBox(Q(SettingsNotSavedText(*error, FTexts)));
}

bool Twnd_zentrix_Main::RegisterHotKeys() {
  const bool all = RegisterBarHotKeys(*FDock.HotKeys, FSettings);
  UpdateShortCutTexts();
  return all;
}

void Twnd_zentrix_Main::acAutoHideExecute() {
  FSettings.AH = !FSettings.AH;
  FormStorageAfterRestorePlacement();
  SaveBarSettingsNow();
}

void Twnd_zentrix_Main::acTickerExecute() {
  FSettings.DT = !FSettings.DT;
  FormStorageAfterRestorePlacement();
  SaveBarSettingsNow();
  if (FTicker->IsActive()) FTicker->RefreshFeed();
}

void Twnd_zentrix_Main::OpenToolWindow(TToolKind kind) {
  // The weather window shows the bar's last weather: fetch it before the window first exists.
  if (kind == TToolKind::tkWeather && !FToolWindows->Window(kind)) WeatherTimerTimer();
  FToolWindows->Open(kind);
}

void Twnd_zentrix_Main::acDeskExpOnOffExecute() {
  // The magnifier's own switch, when the magnifier exists.
  if (TToolWindow* magnifier = FToolWindows->Window(TToolKind::tkDeskExp)) {
    if (auto* active = magnifier->findChild<QAction*>(QStringLiteral("acActive"))) active->trigger();
  }
}

void Twnd_zentrix_Main::acPrefsExecute() {
  TPrefsValues values{FSettings, FNames, FFiles.NamesError};
  TPrefsContext context;
  context.Version = FOptions.Version;
  context.Texts = &FTexts;
  context.LangCtrl = &FLangCtrl;
  context.Clock = &Clock();
  context.ApiKey = BarWeatherKey(FSettings);
  for (const TMonitor& m : FDock.Shell->Monitors()) context.Monitors.push_back(m.Name);
  if (!ShowPreferences(this, 0, values, context)) return;
  if (values.Settings.SAL != FSettings.SAL) ApplyAutostart(FOptions.ProgramFile, values.Settings.SAL, true);
  FSettings = values.Settings;
  FNames = values.Names;
  FormStorageAfterRestorePlacement();
  SaveBarSettingsNow();
  try {
    // A file that was not loaded is never written: the editor had nothing of it.
    if (FFiles.NamesError.empty()) SaveDayNames(FFiles.NamesFile, FNames);
  } catch (const std::exception& e) {
    // The names stay in use for this run; the user learns they were not kept.
    ErrorBox(QString::fromUtf8(e.what()));
  }
  // The next tick draws the date again, with a day name or format that may have changed.
  FRefresh->ResetDate();
  StartWeatherFetch(false, true);
  if (FTicker->IsActive()) FTicker->RefreshFeed();
}

void Twnd_zentrix_Main::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutDatePanel();
}

void Twnd_zentrix_Main::closeEvent(QCloseEvent* event) {
  if (FClosing) {
    event->accept();
    return;
  }
  FClosing = true;
  // Unsaved work in a tool window is asked about before anything goes.
  FToolWindows->BeforeExit();
  // FormCloseQuery: save and write the file; the close is never refused.
  SaveBarSettingsNow();
  // FormClose: stop the ticker, save again, and the tool windows go, their places kept.
  FTicker->SetActive(false);
  FToolWindows->SaveAll();
  SaveBarSettingsNow();
  FToolWindows->DestroyAll();
  event->accept();
}

bool Twnd_zentrix_Main::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::WindowActivate:
      if (FDock.AppBar) FDock.AppBar->Activated(true);
      break;
    case QEvent::WindowDeactivate:
      if (FDock.AppBar) FDock.AppBar->Activated(false);
      break;
    case QEvent::Move:
    case QEvent::Resize:
      if (FDock.AppBar && isVisible()) FDock.AppBar->WindowPosChanged();
      break;
    case QEvent::MouseMove:
      PanelMouseMove();
      break;
    default:
      break;
  }
  return QWidget::event(e);
}

bool Twnd_zentrix_Main::eventFilter(QObject* watched, QEvent* e) {
  if (watched == Icon) {
    if (e->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(e);
      if (mouse->button() == Qt::LeftButton) {
        IconClick(Icon->mapToGlobal(QPoint(0, Icon->height())));
        return true;
      }
      if (mouse->button() == Qt::RightButton) {
        PopupMenu->popup(mouse->globalPosition().toPoint());
        return true;
      }
    } else if (e->type() == QEvent::MouseMove) {
      PanelMouseMove();
    }
  }
  return QWidget::eventFilter(watched, e);
}

void Twnd_zentrix_Main::IconClick(QPoint globalBottomLeft) {
  FDock.Shell->SetZOrder(Handle(), TAppBarZOrder::azTopmost);
  PopupMenu->popup(globalBottomLeft);
}

void Twnd_zentrix_Main::PanelClick() {
  // The open tool windows come forward, then the bar to the top of the topmost windows.
  FToolWindows->ShowVisible();
  FDock.Shell->SetZOrder(Handle(), TAppBarZOrder::azTopmost);
}

void Twnd_zentrix_Main::PanelMouseMove() {
  if (FDock.AppBar) FDock.AppBar->NcMouseMove();
}

void Twnd_zentrix_Main::ApplicationEventsDeactivate() {
  FToolWindows->SaveAll();
  if (const auto error = FStore.TryFlush()) ErrorBox(Q(SettingsNotSavedText(*error, FTexts)));
}

void Twnd_zentrix_Main::LangCtrlLanguageChanged() {
  SetMessageBoxCaptions(FTexts);
  // The date panel's day name and weekday come from the language: recompute at the next tick.
  FRefresh->ResetDate();
}

void Twnd_zentrix_Main::ScheduleTick() {
  // Fire just after the next wall-clock second begins, so the time panel turns with the clock.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000;
  FSecondTimer.start(static_cast<int>(1000 - ms) + 2);
}

void Twnd_zentrix_Main::Tick() {
  ScheduleTick();
  FCPUUsage.TimerTick();
}

void Twnd_zentrix_Main::CPUUsageInterval(std::int32_t avgValue) {
  const TBarPanelTexts t = FRefresh->Tick(Clock().NowLocal(), avgValue, FNames, FSettings, !ECPanel->isHidden());
  TimePanel->SetCaption(Q(t.Time));
  if (t.DateChanged) {
    FDateName = Q(t.DateName);
    FDateText = Q(t.DateText);
    LayOutDatePanel();
  }
  SystemPanel->SetCaption(Q(t.System));
  CPUPanel->SetCaption(Q(t.CPU));
  MemPanel->SetCaption(Q(t.Mem));
  APMPanel->SetCaption(Q(t.APM));
  if (!ECPanel->isHidden()) {
    ECPanel->SetCaption(Q(t.Countdown));
    if (!t.CountdownShown) ECPanel->hide();
  }
  if (!FOptions.PanelDumpFile.isEmpty()) WritePanelDump();
}

void Twnd_zentrix_Main::WritePanelDump() const {
  QSaveFile file(FOptions.PanelDumpFile);
  if (!file.open(QIODevice::WriteOnly)) return;
  QString text;
  for (const TGradientPanel* p :
       {IconPanel, WeatherPanel, ECPanel, SystemPanel, APMPanel, CPUPanel, MemPanel, DatePanel, TimePanel})
    text += p->objectName() + QLatin1Char('=') + p->Caption() + QLatin1Char('\n');
  // Where each shown panel is on the screen, in device pixels: left, top, right, bottom.
  const TRect bar = Bounds();
  const double ratio = PixelRatio();
  for (const TGradientPanel* p :
       {IconPanel, WeatherPanel, ECPanel, SystemPanel, APMPanel, CPUPanel, MemPanel, DatePanel, TimePanel}) {
    if (p->isHidden()) continue;
    const QPoint at = p->mapTo(this, QPoint(0, 0));
    const auto device = [ratio](int v) { return DevicePixels(v, ratio); };
    text += p->objectName() + QStringLiteral(".Rect=%1,%2,%3,%4\n")
                                  .arg(bar.Left + device(at.x()))
                                  .arg(bar.Top + device(at.y()))
                                  .arg(bar.Left + device(at.x() + p->width()))
                                  .arg(bar.Top + device(at.y() + p->height()));
  }
  text += QStringLiteral("DatePanel.Hint=") + FDateName + QStringLiteral(" - ") + FDateText + QLatin1Char('\n');
  text += QStringLiteral("Ticker=") + FTicker->Line() + QLatin1Char('\n');
  // One line a panel: the hint's line breaks are written as "\n".
  text += QStringLiteral("TickerHint=") +
          QString(FTicker->HintText()).replace(QLatin1Char('\n'), QStringLiteral("\\n")) + QLatin1Char('\n');
  file.write(text.toUtf8());
  file.commit();
}

std::string Twnd_zentrix_Main::WeekdayName(int dayOfWeek) const { return LocaleWeekdayName(dayOfWeek); }

void Twnd_zentrix_Main::ShowBalloon(QWidget* anchor, const TBalloonText& balloon) {
  FBalloon->ShowAt(anchor, Q(balloon.Header), Q(balloon.Message), BalloonIcon(static_cast<TBalloonIcon>(balloon.Icon)),
                   5000);
}

void Twnd_zentrix_Main::IconPanelDblClick() {
  const std::string text =
      FTexts.Get("lc_Version", "Version") + ": " + FOptions.Version.Version + "\r\n" + FOptions.Version.Copyright;
  FBalloon->ShowAt(IconPanel, Q(FOptions.Version.CompanyName + " " + FOptions.Version.ProductName), Q(text),
                   ProgramIcon(16), 5000);
}

void Twnd_zentrix_Main::WeatherTimerTimer() { StartWeatherFetch(false); }

void Twnd_zentrix_Main::WeatherPanelDblClick() { StartWeatherFetch(true); }

TWeatherService Twnd_zentrix_Main::WeatherService() const {
  TWeatherService service = BarWeatherService(FSettings);
  if (!FOptions.WeatherHost.empty()) service.Host = FOptions.WeatherHost;
  return service;
}

void Twnd_zentrix_Main::StartWeatherFetch(bool thenShowBalloon, bool force) {
  // A weather answer of the last quarter hour for this place is shown again, not asked again.
  const std::string place = FSettings.WSV + "|" + FSettings.WL;
  const TDateTime now = Clock().NowLocal();
  if (FWeatherRefresh.Fresh(now, place) && !FWeatherTask.Busy()) {
    if (thenShowBalloon) ShowForecastBalloon();
    return;
  }
  // One fetch at a time; a double-click during a fetch shows the balloon when it ends.
  if (thenShowBalloon) FWeatherBalloonPending = true;
  if (FWeatherTask.Busy()) return;
  if (!thenShowBalloon && !force && !FWeatherRefresh.MayAsk(now)) return;
  struct TResult {
    bool Ok = false;
    TCurrentWeather Current;
    TWeatherForecast Forecast;
    std::string Error;
    TResolvedPlace Resolved;
  };
  // Off the interface thread, so the clock keeps turning while the service answers.
  FWeatherTask.Run(
      [location = FSettings.WL, service = WeatherService(), key = BarWeatherKey(FSettings),
       resolved = TResolvedPlace::FromText(FSettings.WLG)] {
        TResult result;
        result.Resolved = resolved;
        try {
          result.Ok = GetWeather(key, location, false, {}, result.Current, result.Forecast, service, SystemClock(),
                                 &result.Resolved);
          result.Error = WeatherLastError();
        } catch (const std::exception& e) {
          result.Ok = false;
          result.Error = e.what();
        }
        return result;
      },
      [this, place](const TResult& result) {
        const bool balloon = FWeatherBalloonPending;
        FWeatherBalloonPending = false;
        // Where the keyless service found the place is kept, so the next refresh needs one request.
        if (result.Ok && result.Resolved.Text() != FSettings.WLG && !result.Resolved.Text().empty()) {
          FSettings.WLG = result.Resolved.Text();
          SaveBarSettingsNow();
        }
        if (result.Ok)
          FWeatherRefresh.Succeeded(Clock().NowLocal(), place);
        else
          FWeatherRefresh.Failed(Clock().NowLocal());
        WeatherFetched(result.Ok, result.Current, result.Forecast, result.Error, balloon);
      });
}

void Twnd_zentrix_Main::WeatherFetched(bool ok, const TCurrentWeather& current, const TWeatherForecast& forecast,
                                       const std::string& error, bool thenShowBalloon) {
  if (ok || FWeatherRefresh.LastGood() == 0) {
    if (!FWeatherHint.isEmpty()) SetPlainToolTip(WeatherPanel, FWeatherHint);
    FWeatherHint.clear();
    FCW = ok ? current : TCurrentWeather{};
    FWF = ok ? forecast : TWeatherForecast{};
    WeatherPanel->SetCaption(Q(WeatherPanelText(ok, current, error, FSettings.TU, FTexts)));
  } else {
    // A failed refresh keeps the last good weather on the panel, and its hint says since when.
    if (FWeatherHint.isEmpty()) FWeatherHint = WeatherPanel->toolTip();
    SetPlainToolTip(WeatherPanel, FWeatherHint + QLatin1Char('\n') +
                                      Q(FTexts.Get("lc_WeatherStale", "Could not refresh; weather of") + ": " +
                                        DateTimeText(FWeatherRefresh.LastGood())));
  }
  if (thenShowBalloon) ShowForecastBalloon();
}

void Twnd_zentrix_Main::ShowForecastBalloon() {
  const std::string text = ForecastBalloonText(
      FWF, FSettings.TU, FSettings.DF,
      [](TDateTime d) {
        const TDateParts p = DecodeDateTime(d);
        return QLocale().toString(QDate(p.Year, p.Month, p.Day), QLocale::ShortFormat).toStdString();
      },
      [this](int day) { return WeekdayName(day); }, FTexts);
  if (text.empty()) return;
  FBalloon->ShowAt(WeatherPanel, Q(FTexts.Get("lc_WeatherForecast", "Weather Forecast")), Q(text),
                   BalloonIcon(biWeather), 5000);
}

// TAppBarWindow

TNativeWindow Twnd_zentrix_Main::Handle() const { return static_cast<TNativeWindow>(winId()); }

// The docking works in the desktop's device pixels, the widgets in logical ones.
TRect Twnd_zentrix_Main::Bounds() const {
  const QRect g = windowHandle() ? QHighDpi::toNativeWindowGeometry(geometry(), windowHandle()) : geometry();
  return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void Twnd_zentrix_Main::SetBounds(const TRect& bounds) {
  const QRect native(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  // Each screen scales about its own top left corner: take the one the bar goes to.
  QScreen* target = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
  for (QScreen* s : QGuiApplication::screens())
    if (QHighDpi::toNativePixels(s->geometry(), s).contains(native.topLeft())) {
      target = s;
      break;
    }
  if (!target) {
    setGeometry(native);
    return;
  }
  setGeometry(QHighDpi::fromNative(native, QHighDpiScaling::factor(target), target->geometry().topLeft()));
}

bool Twnd_zentrix_Main::IsActive() const { return isActiveWindow(); }

std::int64_t Twnd_zentrix_Main::TickMs() const { return FElapsed.elapsed(); }

void Twnd_zentrix_Main::SlideFrameShown() {
  repaint();
  FlushX11();
  QThread::msleep(10);
}

void Twnd_zentrix_Main::SetTimer(TAppBarTimer timer, std::int32_t intervalMs, bool enabled) {
  QTimer& t = timer == TAppBarTimer::attCheck ? FCheckTimer : FReactionTimer;
  t.setInterval(intervalMs > 0 ? intervalMs : 1);
  if (enabled)
    t.start();
  else
    t.stop();
}

void Twnd_zentrix_Main::Post(std::function<void()> task) {
  QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void Twnd_zentrix_Main::ShowInformation(const std::string& text) { InfoBox(Q(text)); }

bool Twnd_zentrix_Main::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if (FDock.HotKeys && FDock.HotKeys->HandleEvent(event)) return true;
  if (FDock.Shell) FDock.Shell->HandleEvent(event);
  return false;
}

}  // namespace zentrix
