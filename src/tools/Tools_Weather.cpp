/*
 * Looks up a place typed in eLoc, lists the matches in LocList, then fetches the chosen place's
 * current weather and forecast and shows them as painted rows in Tree. The steps chain in order:
 * Requested → RefreshLocations → ShowLocations → RefreshWeather → FetchWeather → ShowWeather →
 * FillRows. Each lookup goes through FLoad.Run, which gets a work function that holds copies of
 * its inputs and a callback that takes the result back into the window. The results are kept in
 * members (FWL, FLI, FCW, FWF, FMP, FSunrise, FSunset, FPolarDay, FIcons) so that FillRows can
 * rebuild the rows in a new language without fetching again.
 */
#include "tools/Tools_Weather.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "astro/Moon.h"
#include "astro/MoonComp.h"
#include "astro/Reckonings.h"
#include "bar/BarTexts.h"
#include "core/Exceptions.h"
#include "core/GetToken.h"
#include "feeds/OpenMeteo.h"
#include "gui/LocaleTexts.h"
#include "gui/LocalizationController.h"
#include "gui/MessageBoxes.h"
#include "gui/PlainText.h"
#include "gui/QtHelpers.h"
#include "settings/BarSettings.h"
#include "widgets/Moon.h"

namespace zentrix {
namespace {

// Column 1 puts its icon in the top 64 pixels of this height and its temperature text from pixel
// 65 down.
constexpr int kRowHeight = 80;
// Both the delegate's sizeHint and the Tree's column setup use these widths; the last column also
// stretches.
constexpr int kColumnWidths[4] = {80, 64, 150, 159};
// Also used as the Tree's Base colour, so the area below the last row matches the grey columns.
const QColor kTreeColour(0x44, 0x44, 0x44);  // 4473924
// Per-item roles: the icon pixmap in column 1, the moon pixmap in column 3, and a row id in column
// 0.
constexpr int kIconRole = Qt::UserRole;
constexpr int kMoonRole = Qt::UserRole + 1;
constexpr int kRowIdRole = Qt::UserRole + 2;

// The rows paint themselves: dark grey, the icon and temperature column and the condition column
// on black, white text, grid lines, the icon in the top 64 pixels, the moon at the top right.
class TWeatherRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    // Column indexes outside 0..3 take the nearest defined width; the height is fixed at
    // kRowHeight.
    return {kColumnWidths[std::clamp(index.column(), 0, 3)], kRowHeight};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect cell = option.rect;
    const int column = index.column();
    painter->save();
    painter->fillRect(cell, column == 1 || column == 2 ? QColor(Qt::black) : kTreeColour);
    // The selection is a translucent white wash over the column colour, so the black and grey
    // columns stay apart.
    if (option.state & QStyle::State_Selected) painter->fillRect(cell, QColor(255, 255, 255, 40));
    painter->setPen(Qt::white);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (column == 1) {
      const QPixmap icon = index.data(kIconRole).value<QPixmap>();
      if (!icon.isNull()) painter->drawPixmap(QRect(cell.left(), cell.top(), cell.width(), 64), icon);
      QFont bold = option.font;
      bold.setBold(true);
      painter->setFont(bold);
      painter->drawText(QRect(cell.left(), cell.top() + 65, cell.width(), cell.height() - 65),
                        Qt::AlignHCenter | Qt::AlignTop, text);
    } else {
      // Rows are 80 pixels whatever the script: a text too tall for them (a long condition,
      // CJK line heights) is drawn smaller until it fits.
      const QRect area = cell.adjusted(4, 0, -2, 0);
      constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
      QFont font = option.font;
      // Each step checks first and then shrinks by 10%, so four steps from 10 pt try 10, 9, 8.1
      // and 7.29, and 6.561 is used without a check. A font sized in pixels has a non-positive
      // pointSizeF, which skips the loop.
      for (int step = 0; step < 4 && font.pointSizeF() > 0; ++step) {
        if (QFontMetrics(font).boundingRect(area, kFlags, text).height() <= area.height()) break;
        font.setPointSizeF(font.pointSizeF() * 0.9);
      }
      painter->setFont(font);
      painter->drawText(area, kFlags, text);
      if (column == 3) {
        const QPixmap moon = index.data(kMoonRole).value<QPixmap>();
        if (!moon.isNull()) painter->drawPixmap(cell.right() + 1 - 35, cell.top() + 5, moon);
      }
    }
    // Only the right and bottom edges are drawn, so neighbouring cells share a single grid line.
    painter->setPen(QColor(0x80, 0x80, 0x80));
    painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->restore();
  }
};

bool IsEnter(const QKeyEvent& event) {
  const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
  // The keypad flag is masked off so numeric-keypad Enter matches, while Shift+Enter, Ctrl+Enter
  // and similar do not.
  return enter && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A weather symbol from the data folder; null when the file cannot be read as a picture.
QImage ReadIcon(const std::string& file, bool& failed) {
  // An empty file name gives a null image without setting failed, so a missing icon name raises no
  // error box.
  failed = false;
  if (file.empty()) return {};
  QImageReader reader(Q(file));
  // The limit is in MiB.
  reader.setAllocationLimit(16);  // MiB; a symbol is a few KiB
  QImage image = reader.read();
  failed = image.isNull();
  return image;
}

// The keyless service asked for the place the search found, by its coordinates (a name would also
// find its namesakes elsewhere); the keyed one by name and country as it expects them.
bool GetPlaceWeather(const TToolContext& context, const TToolContext::TWeatherAccess& access,
                     const TWeatherLocationRecord& place, TCurrentWeather& current, TWeatherForecast& forecast) {
  const TWeatherService& service = access.Service;
  const std::string folder = context.DataFolder.string();
  std::string query = place.AreaName + "," + place.Country;
  // Only places found by the search carry a Latitude; a place taken as typed has none, so it is
  // looked up by name below.
  if (service.Provider == TWeatherProvider::wpOpenMeteo && !place.Latitude.empty()) {
    TResolvedPlace found{query, place._Lat, place._Long};
    return GetOpenMeteoWeather(query, folder, current, forecast, service, &found);
  }
  // The keyed service takes blanks as "+"; the keyless one encodes the name itself.
  if (service.Provider == TWeatherProvider::wpKeyed)
    for (char& c : query)
      if (c == ' ') c = '+';
  // Reached for the keyed service, and for the keyless one when no coordinates are known.
  return GetWeather(access.Key, query, true, folder, current, forecast, service);
}

// Local time "h:mm".
QString ShortTime(TDateTime utc) {
  const TDateParts parts = DecodeDateTime(UtcToLocal(utc));
  // The hour is not padded but minutes are, so 7:05 rather than 07:05.
  return QStringLiteral("%1:%2").arg(parts.Hour).arg(parts.Minute, 2, 10, QLatin1Char('0'));
}

QString LongTime(TDateTime utc) {
  const TDateParts parts = DecodeDateTime(UtcToLocal(utc));
  // Unlike ShortTime, this includes seconds and follows the locale's long time format.
  return QTime(parts.Hour, parts.Minute, parts.Second).toString(LongTimeFormat());
}

}  // namespace

// The search result, with the typed text kept so ShowLocations can fall back to it when the search
// fails.
struct Twnd_zentrix_Weather::TFound {
  bool Ok = false;
  std::string Typed;
  TWeatherLocations Places;
};

Twnd_zentrix_Weather::Twnd_zentrix_Weather(QWidget* owner, const TToolContext& context)
    : TToolWindow(owner, context, TToolKind::tkWeather),
      eLoc(new QLineEdit(this)),
      LocList(new QTreeWidget(this)),
      Tree(new QTreeWidget(this)),
      Moon(new TMoon(this)),
      lAttribution(new QLabel(this)),
      lStat(new QLabel(this)),
      FContext(context) {
  SetScreenCheckOnShow(false);
  eLoc->setObjectName(QStringLiteral("eLoc"));
  LocList->setObjectName(QStringLiteral("LocList"));
  Tree->setObjectName(QStringLiteral("Tree"));
  Moon->setObjectName(QStringLiteral("Moon"));
  lAttribution->setObjectName(QStringLiteral("lAttribution"));
  lStat->setObjectName(QStringLiteral("lStat"));

  // eLoc's Enter is handled in eventFilter and starts a new place search.
  eLoc->installEventFilter(this);

  // Latitude and longitude ride along unseen.
  LocList->setColumnCount(5);
  // Columns 3 and 4 hold the latitude and longitude as text; only the three visible columns get
  // widths.
  LocList->setColumnHidden(3, true);
  LocList->setColumnHidden(4, true);
  LocList->setRootIsDecorated(false);
  LocList->setSelectionBehavior(QAbstractItemView::SelectRows);
  LocList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LocList->setColumnWidth(0, 140);
  LocList->setColumnWidth(1, 150);
  LocList->setColumnWidth(2, 140);
  LocList->setFixedHeight(110);
  // LocList's Enter is handled in eventFilter and fetches the weather for the current row.
  LocList->installEventFilter(this);
  // The selection stays visible when the list loses the focus.
  QPalette lists = LocList->palette();
  // The inactive highlight is copied from the active one.
  lists.setColor(QPalette::Inactive, QPalette::Highlight, lists.color(QPalette::Active, QPalette::Highlight));
  lists.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 lists.color(QPalette::Active, QPalette::HighlightedText));
  LocList->setPalette(lists);
  // A double-click fetches the weather for the current row, like Enter.
  connect(LocList, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (LocList->currentItem() != nullptr) RefreshWeather();
  });

  Tree->setColumnCount(4);
  Tree->setHeaderHidden(true);
  Tree->setRootIsDecorated(false);
  Tree->setIndentation(0);
  Tree->setUniformRowHeights(true);
  Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The delegate is parented to Tree, so it is deleted with Tree.
  Tree->setItemDelegate(new TWeatherRowDelegate(Tree));
  for (int c = 0; c < 4; ++c) Tree->setColumnWidth(c, kColumnWidths[c]);
  Tree->header()->setStretchLastSection(true);
  Tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette dark = Tree->palette();
  dark.setColor(QPalette::Base, kTreeColour);
  dark.setColor(QPalette::Text, Qt::white);
  Tree->setPalette(dark);

  // Only draws the moon icons.
  Moon->setVisible(false);
  // Sets the size of the moon pixmaps that FillRows takes from Icon() for column 3.
  Moon->SetMoonSize(TMoonSize::ms32);
  Moon->SetMoonStyle(TMoonStyle::msColor);

  lAttribution->setTextFormat(Qt::PlainText);
  lAttribution->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lAttribution->setText(Q(kOpenMeteoAttribution));
  // The attribution shows only for Open-Meteo; Requested checks this again because the service can
  // change between requests.
  lAttribution->setVisible(FContext.WeatherAccess().Service.Provider == TWeatherProvider::wpOpenMeteo);
  lStat->setTextFormat(Qt::PlainText);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(lStat, 1);
  bottom->addWidget(lAttribution);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(eLoc);
  layout->addWidget(LocList);
  layout->addWidget(Tree, 1);
  layout->addLayout(bottom);

  // The language controller is optional; the call below sets the texts once in either case.
  if (context.LangCtrl != nullptr)
    connect(context.LangCtrl, &TLocalizationController::LanguageChanged, this, [this] { LangCtrlLanguageChanged(); });
  LangCtrlLanguageChanged();
}

Twnd_zentrix_Weather::~Twnd_zentrix_Weather() = default;

QString Twnd_zentrix_Weather::Text(const char* key, const char* english) const {
  return Q(FContext.TextsOrDefaults().Get(key, english));
}

int Twnd_zentrix_Weather::Setting(const char* key, int defaultValue) const {
  // Keys sit under the bar section, joined with a backslash: "TU" is read as kBarSection + "\TU".
  return Store().ReadInteger(std::string(kBarSection) + "\\" + key, defaultValue);
}

void Twnd_zentrix_Weather::LangCtrlLanguageChanged() {
  eLoc->setPlaceholderText(Text("lc_EnterCityName", "Enter city name"));
  LocList->setHeaderLabels({Text("lc_AreaName", "Area"), Text("lc_Country", "Country"), Text("lc_Region", "Region")});
  // A lookup still under way keeps its status, now shown in the new language.
  if (Loading()) lStat->setText(Text("lc_WeatherLoading", "Loading..."));
  // A non-empty FIcons means weather is on show, so its rows are rebuilt in the new language
  // without fetching again.
  if (!FIcons.empty()) FillRows();
}

void Twnd_zentrix_Weather::Requested() {
  lAttribution->setVisible(FContext.WeatherAccess().Service.Provider == TWeatherProvider::wpOpenMeteo);
  TBarSettings defaults;
  // The saved location, or TBarSettings' default, is searched right away.
  eLoc->setText(Q(Store().ReadString(std::string(kBarSection) + "\\WL", defaults.WL)));
  RefreshLocations();
}

void Twnd_zentrix_Weather::SetBusy(bool busy) {
  if (busy) {
    setCursor(Qt::BusyCursor);
    lStat->setText(Text("lc_WeatherLoading", "Loading..."));
  } else {
    unsetCursor();
    lStat->clear();
  }
}

void Twnd_zentrix_Weather::RefreshLocations() {
  LocList->clear();
  FWL.clear();
  // The old list and index are cleared before the search, so FLI never points into a list that has
  // been replaced.
  FLI = -1;
  SetBusy(true);
  FLoad.Run(
      [text = eLoc->text().toStdString(), access = FContext.WeatherAccess()] {
        TFound found;
        found.Typed = text;
        try {
          found.Ok = SearchLocations(access.Key, text, found.Places, access.Service);
        } catch (const EZentrixError&) {
          found.Ok = false;
        }
        return found;
      },
      [this](TFound found) { ShowLocations(std::move(found)); });
}

void Twnd_zentrix_Weather::ShowLocations(TFound found) {
  SetBusy(false);
  FWL = std::move(found.Places);
  // A search that fails or finds nothing still lets the service try the place as typed.
  if (!found.Ok || FWL.empty()) {
    FWL.clear();
    TWeatherLocationRecord typed;
    // The typed text is split at commas into area and country; with no Latitude, GetPlaceWeather
    // queries this place by name.
    typed.AreaName = GetToken(found.Typed, 0, ",");
    typed.Country = GetToken(found.Typed, 1, ",");
    FWL.push_back(typed);
  }
  for (const TWeatherLocationRecord& place : FWL) {
    auto* row = new QTreeWidgetItem(LocList);
    // Captions are length-bounded; the hidden coordinate columns are stored as they are.
    row->setText(0, Bounded(Q(place.AreaName), kMaxCaptionLength));
    row->setText(1, Bounded(Q(place.Country), kMaxCaptionLength));
    row->setText(2, Bounded(Q(place.Region), kMaxCaptionLength));
    row->setText(3, Q(place.Latitude));
    row->setText(4, Q(place.Longitude));
  }
  // The fallback means the list always has at least one row, so RefreshWeather has a current item
  // to fetch.
  if (LocList->topLevelItemCount() > 0) LocList->setCurrentItem(LocList->topLevelItem(0));
  LocList->setFocus();
  emit LocationsRefreshed();
  RefreshWeather();
}

void Twnd_zentrix_Weather::RefreshWeather() {
  // Old results are dropped first, so a language change during the fetch does not rebuild stale
  // rows.
  FCW = {};
  FWF = {};
  FIcons.clear();
  Tree->clear();
  QTreeWidgetItem* selected = LocList->currentItem();
  if (selected == nullptr) return;
  FLI = LocList->indexOfTopLevelItem(selected);
  // LocList rows are built in FWL order, so the row index is also the FWL index.
  if (FLI < 0 || FLI >= static_cast<int>(FWL.size())) return;
  SetBusy(true);
  FLoad.Run([context = FContext, access = FContext.WeatherAccess(),
             place = FWL[FLI]] { return FetchWeather(context, access, place); },
            [this](TFetched fetched) { ShowWeather(std::move(fetched)); });
}

Twnd_zentrix_Weather::TFetched Twnd_zentrix_Weather::FetchWeather(const TToolContext& context,
                                                                  const TToolContext::TWeatherAccess& access,
                                                                  const TWeatherLocationRecord& place) {
  TFetched fetched;
  fetched.Ok = GetPlaceWeather(context, access, place, fetched.Current, fetched.Forecast);
  if (!fetched.Ok) return fetched;
  // Moon phases are searched from the first forecast day's date.
  const TDateTime d0 = fetched.Forecast[0]._Date;
  // One entry for each of the eight phases, holding its first time at or after d0; a failed search
  // stores 0, which FillRows skips.
  for (int k = 0; k < 8; ++k) {
    fetched.Phases[k].Phase = k;
    try {
      fetched.Phases[k].Time = PhaseAtOrAfter(k, d0);
    } catch (const EZentrixError&) {
      fetched.Phases[k].Time = 0;
    }
  }
  for (std::size_t d = 0; d < fetched.Forecast.size(); ++d) {
    const TDateTime day = fetched.Forecast[d]._Date;
    if (day == 0) continue;
    try {
      fetched.Sunrise[d] = SunriseTime(-place._Long, place._Lat, day);
      fetched.Sunset[d] = SunsetTime(-place._Long, place._Lat, day);
    } catch (const E_NoRiseSet&) {
      fetched.Sunrise[d] = fetched.Sunset[d] = 0;
      // The Sun's height at its highest that day says whether it stays up or down.
      const double declination = static_cast<double>(SunPosition(day + 0.5).Declination);
      // The Sun's noon height is 90 − |latitude − declination|, tested against −0.833°, the usual
      // sunrise height. For latitude 78 and declination 23 this gives 35, so polar day; with
      // declination −23 it gives −11, so polar night.
      fetched.PolarDay[d] = 90 - std::fabs(place._Lat - declination) > -0.833;
    }
  }
  // The current icon comes first and the forecast days follow, so FIcons[r] belongs to row r in
  // FillRows.
  std::vector<std::string> files = {fetched.Current._imagefile};
  for (const TWeatherForecastRecord& day : fetched.Forecast) files.push_back(day._imagefile);
  for (std::size_t i = 0; i < files.size(); ++i) {
    bool failed = false;
    fetched.Icons.push_back(ReadIcon(files[i], failed));
    // The first unreadable icon ends the loading. If the second forecast icon fails (i = 2), Icons
    // keeps two images and FillRows builds two rows: the current weather and one day.
    if (failed) {
      fetched.FailedIcon = static_cast<int>(i);
      fetched.FailedIconFile = files[i];
      fetched.Icons.pop_back();
      break;
    }
  }
  return fetched;
}

void Twnd_zentrix_Weather::ShowWeather(TFetched fetched) {
  SetBusy(false);
  if (!fetched.Ok) {
    // A failed fetch only emits the signal; the Tree was already emptied by RefreshWeather.
    emit WeatherRefreshed(false);
    return;
  }
  FCW = std::move(fetched.Current);
  FWF = std::move(fetched.Forecast);
  FMP = fetched.Phases;
  FSunrise = fetched.Sunrise;
  FSunset = fetched.Sunset;
  FPolarDay = fetched.PolarDay;
  FIcons.clear();
  for (const QImage& icon : fetched.Icons) FIcons.push_back(QPixmap::fromImage(icon));
  FillRows();
  Tree->setFocus();
  // The error box comes after the rows are drawn, so the rows that did load stay in view.
  if (fetched.FailedIcon >= 0)
    ErrorBox(Text("lc_IconNotOpened", "The weather icon cannot be opened:") + QLatin1Char('\n') +
             Bounded(Q(fetched.FailedIconFile), kMaxCaptionLength));
  emit WeatherRefreshed(true);
}

void Twnd_zentrix_Weather::FillRows() {
  const TInterfaceTexts& texts = FContext.TextsOrDefaults();
  // Settings are read again on every fill: tu picks the temperature unit, wsu 0 picks the km/h
  // figure and any other value the miles figure, and df 1 picks Hebrew dates.
  const int tu = Setting("TU", 0), wsu = Setting("WSU", 0), df = Setting("DF", 0);
  const QString windUnit = Q(WindSpeedUnit(wsu));
  const QString wind = Text("lc_Wind", "Wind"), precip = Text("lc_Precipitations", "Precipitations");
  for (TWeatherForecastRecord& day : FWF) {
    // The moon fields are worked out again on each fill, so phase names follow the current
    // language.
    day._MoonPhaseTime = 0;
    day._MoonPhaseText.clear();
    if (day._Date == 0) continue;
    for (const TMoonPhaseTime& phase : FMP)
      if (phase.Time != 0 && DateOf(UtcToLocal(phase.Time)) == DateOf(day._Date)) {
        day._MoonPhaseTime = phase.Time;
        day._MoonPhaseText = MoonPhaseName(phase.Phase, texts);
      }
    // The illuminated fraction as a rounded percentage, for example 0.456 → 46.
    day._MoonPhase = static_cast<int>(std::lround(IlluminatedFraction(day._Date) * 100));
  }
  const auto conditionText = [&](const std::string& code, const std::string& desc, const std::string& kmph,
                                 const std::string& miles, const std::string& dir, const std::string& mm) {
    // The leading newline and the blank line space the text against the 80-pixel rows and the icon
    // column.
    return QStringLiteral("\n%1\n\n%2: %3 %4 %5\n%6: %7 mm")
        .arg(Bounded(Q(WeatherConditionText(texts, code, desc)), kMaxCaptionLength), wind, Q(wsu == 0 ? kmph : miles),
             windUnit, Q(LocalizeWindDir(texts, dir)), precip, Q(mm));
  };

  // Updates are paused while every row is rebuilt, so the Tree repaints once.
  Tree->setUpdatesEnabled(false);
  Tree->clear();
  QList<QTreeWidgetItem*> rows;
  // The row count comes from the icons, not FWF, so a failed icon shortens the table.
  const int count = static_cast<int>(FIcons.size());
  for (int r = 0; r < count; ++r) {
    auto* row = new QTreeWidgetItem;
    // The row id is −1 for the current weather and the forecast index for each day.
    row->setData(0, kRowIdRole, r - 1);
    row->setData(1, kIconRole, FIcons[r]);
    if (r == 0) {
      row->setText(0, QStringLiteral("\n\n") + ShortTime(FCW._Time));
      row->setText(1, Q(CurrentTemperatureText(FCW, tu)));
      row->setText(2, conditionText(FCW.weatherCode, FCW.weatherDesc, FCW.windspeedKmph, FCW.windspeedMiles,
                                    FCW.winddir16Point, FCW.precipMM));
      row->setText(3, QStringLiteral("\n%1: %2 hPa\n%3: %4%\n%5: %6%\n%7: %8 km")
                          .arg(Text("lc_Pressure", "Pressure"), Q(FCW.pressure), Text("lc_Humidity", "Humidity"),
                               Q(FCW.humidity), Text("lc_CloudCover", "Cloud Coverage"), Q(FCW.cloudcover),
                               Text("lc_Visibility", "Visibility"), Q(FCW.visibility)));
      // The hidden Moon widget is used only as a painter: SetDate, then Icon() below gives this
      // row's moon picture.
      Moon->SetDate(FCW._Time);
    } else {
      const int d = r - 1;
      const TWeatherForecastRecord& day = FWF[d];
      if (df == 1) {
        const THebrewDate hebrew = HebrewDate(day._Date);
        row->setText(0, QStringLiteral("\n%1\n%2.%3 %4")
                            .arg(Q(HebrewWeekdayName(DayOfWeek(day._Date), texts)))
                            .arg(hebrew.Day)
                            .arg(Q(HebrewMonthName(hebrew.Month, texts)))
                            .arg(hebrew.Year));
      } else {
        const TDateParts parts = DecodeDateTime(day._Date);
        row->setText(0, QStringLiteral("\n%1\n%2.%3.%4")
                            .arg(Q(LocaleWeekdayName(DayOfWeek(day._Date))))
                            .arg(parts.Day)
                            .arg(parts.Month)
                            .arg(parts.Year));
      }
      row->setText(1, Q(ForecastTemperatureText(day, tu)));
      row->setText(2, conditionText(day.weatherCode, day.weatherDesc, day.windspeedKmph, day.windspeedMiles,
                                    day.winddir16Point, day.precipMM));
      // The phase name when a phase falls on this day, otherwise the lit percentage.
      const QString moon = day._MoonPhaseText.empty()
                               ? QStringLiteral("%1: %2%").arg(Text("lc_Moon", "Moon")).arg(day._MoonPhase)
                               : QStringLiteral("%1: %2").arg(Text("lc_Moon", "Moon"), Q(day._MoonPhaseText));
      QString rise, set;
      if (FSunrise[d] != 0) {
        rise = LongTime(FSunrise[d]);
        set = LongTime(FSunset[d]);
      } else {
        // With no rise or set time, both lines show whether the Sun stays up or down that day.
        rise = set = FPolarDay[d] ? Text("lc_PolarDay", "Polar day") : Text("lc_PolarNight", "Polar night");
      }
      row->setText(3, QStringLiteral("\n%1\n\n%2: %3\n%4: %5")
                          .arg(moon, Text("lc_Sunrise", "Sunrise"), rise, Text("lc_Sunset", "Sunset"), set));
      Moon->SetDate(day._Date);
    }
    row->setData(3, kMoonRole, Moon->Icon());
    rows.append(row);
  }
  Tree->addTopLevelItems(rows);
  // The first row becomes current and selected, so keyboard movement starts at the top.
  if (!rows.isEmpty()) {
    Tree->setCurrentItem(rows.front());
    rows.front()->setSelected(true);
  }
  Tree->setUpdatesEnabled(true);
}

bool Twnd_zentrix_Weather::eventFilter(QObject* watched, QEvent* event) {
  // Both press and release are examined, so the Enter press is swallowed too and does not reach
  // the widget.
  if (event->type() == QEvent::KeyRelease || event->type() == QEvent::KeyPress) {
    auto& key = static_cast<QKeyEvent&>(*event);
    if (IsEnter(key)) {
      // Acted on at the release, as the keys were; the press is only swallowed.
      if (watched == eLoc) {
        if (event->type() == QEvent::KeyRelease) RefreshLocations();
        return true;
      }
      if (watched == LocList) {
        if (event->type() == QEvent::KeyRelease) RefreshWeather();
        return true;
      }
    }
  }
  // All other events and keys go to the base window's filter.
  return TToolWindow::eventFilter(watched, event);
}

}  // namespace zentrix
