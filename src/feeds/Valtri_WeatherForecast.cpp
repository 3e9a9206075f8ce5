/*
 * Fetches weather from a keyed text service or hands off to Open-Meteo, and parses the answers
 * into the caller's records. SearchLocations and GetWeather build the request address, and
 * FetchWeatherAnswer downloads it under a size cap. ParseLocationsAnswer or ParseWeatherAnswer
 * then split the decoded text into tab- or comma-separated fields. Error text goes to a
 * thread-local string read through WeatherLastError, so each thread sees only its own last
 * failure. Icons named in an answer are stored in the data folder once, and only after both the
 * name and the content pass a check.
 */
#include "feeds/Valtri_WeatherForecast.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/AsciiCase.h"
#include "core/Exceptions.h"
#include "core/GetToken.h"
#include "feeds/FixedFields.h"
#include "feeds/OpenMeteo.h"
#include "feeds/Valtri_RSS.h"
#include "feeds/WeatherSymbols.h"

namespace zentrix {
namespace {

// One string per thread, created on first use in that thread.
std::string& LastError() {
  thread_local std::string text;
  return text;
}

// Splits on CR LF, CR or LF; "a\r\nb\n" gives "a" and "b", and a final terminator adds no empty
// line. "a\n\nb" keeps an empty line between, which IsDataLine later skips.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

// Comments ("#"), markup ("<") and blank lines carry no data.
bool IsDataLine(std::string_view line) {
  if (line.empty() || line.front() == '#' || line.front() == '<') return false;
  return line.find_first_not_of(" \t") != std::string_view::npos;
}

std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // The last search cannot fail here, since a non-blank character was found.
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Locale-independent: the decimal separator is always ".", whatever the user's settings.
double ToNumber(const std::string& text) {
  const std::string_view t = Trim(text);
  double value = 0;
  // from_chars ignores the locale. Example: " 51.5 " reads as 51.5, while "51,5" throws because
  // ",5" is left over, and "inf" throws as not finite.
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) {
    throw EConvertError("\"" + text + "\" is not a valid floating point value");
  }
  return value;
}

// The answer names the icon files; only names of the icon pack's kind may land in the folder.
std::string ImageFile(const std::string& folder, const std::string& url) {
  // An empty string when the name fails either check; FetchIconIfMissing then stores nothing.
  const std::optional<std::string> name = FileNameFromAddress(url);
  return name && IsWeatherSymbolName(*name) ? folder + *name : std::string();
}

// A field is a word or a short phrase; a huge one would end up whole in a panel caption.
std::string Bounded(std::string text) {
  if (text.size() <= kMaxWeatherFieldBytes) return text;
  std::size_t cut = kMaxWeatherFieldBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  text.resize(cut);
  return text;
}

// Only text fields are cleared; values such as _Time keep their old contents until a parse
// overwrites them.
void ClearTexts(TCurrentWeather& c) {
  for (std::string* s : {&c.observation_time, &c.temp_C, &c.weatherCode, &c.weatherIconUrl, &c.weatherDesc,
                         &c.windspeedMiles, &c.windspeedKmph, &c.winddirDegree, &c.winddir16Point, &c.precipMM,
                         &c.humidity, &c.visibility, &c.pressure, &c.cloudcover, &c._imagefile}) {
    s->clear();
  }
}

void ClearTexts(TWeatherForecastRecord& f) {
  for (std::string* s : {&f.date, &f.tempMaxC, &f.tempMaxF, &f.tempMinC, &f.tempMinF, &f.windspeedMiles,
                         &f.windspeedKmph, &f.winddirDegree, &f.winddir16Point, &f.weatherCode, &f.weatherIconUrl,
                         &f.weatherDesc, &f.precipMM, &f._imagefile, &f._MoonPhaseText}) {
    s->clear();
  }
}

// Appends '/' so that folder + name forms a path; an empty folder stays empty, leaving names
// relative.
std::string WithSeparator(const std::string& folder) {
  if (folder.empty() || folder.back() == '/') return folder;
  return folder + '/';
}

// The requests carry the key: a host without a scheme is asked over HTTPS.
std::string BaseAddress(const TWeatherService& service) {
  // A Host with its own scheme is used as written.
  return service.Host.find("://") != std::string::npos ? service.Host : "https://" + service.Host;
}

}  // namespace

bool FetchWeatherAnswer(const std::string& address, const TWeatherService& service, std::string& body,
                        std::string& tooLarge) {
  THttpOptions options = service.Http;
  // The service's own cap applies unless it exceeds the weather limit.
  options.MaxBodyBytes = std::min<std::uint64_t>(options.MaxBodyBytes, kWeatherAnswerMaxBytes);
  const THttpResult r = HttpFetch(address, {}, {}, body, 0, false, options);
  // A cut body is discarded, so parsing sees nothing. The message is handed back separately so
  // callers can show it instead of the parse error.
  if (r.Outcome == THttpOutcome::hoTooLarge) {
    body.clear();
    tooLarge = "The answer is larger than " + std::to_string(options.MaxBodyBytes) + " bytes.";
    return false;
  }
  // Any status with a body counts as fetched; the parser judges the content.
  return !body.empty();
}

namespace {

void FetchIconIfMissing(const std::string& url, const std::string& file, const THttpOptions& options) {
  if (file.empty()) return;
  std::error_code ec;
  // If existence cannot be determined, nothing is fetched.
  if (std::filesystem::exists(file, ec) || ec) return;
  // Only a whole, successful answer holding a picture is kept: an error page, a cut-off picture
  // or anything else stored here would be taken for the icon for good.
  THttpOptions iconOptions = options;
  iconOptions.MaxBodyBytes = std::min<std::uint64_t>(options.MaxBodyBytes, kMaxSymbolBytes);
  std::string body;
  const THttpResult r = HttpFetch(url, {}, {}, body, 0, false, iconOptions);
  if (r.Outcome == THttpOutcome::hoComplete && r.Status >= 200 && r.Status < 300 && IsWeatherSymbolPicture(body)) {
    WriteFileWhole(file, body);
  }
}

struct TCondition {
  int Code;
  const char* Text;
};
// Condition codes with English texts. WeatherConditionText matches them by their decimal text, and
// WeatherConditionTexts turns them into "wth_<code>" translation keys.
constexpr TCondition kConditions[] = {
    {113, "Clear/Sunny"},
    {116, "Partly Cloudy"},
    {119, "Cloudy"},
    {122, "Overcast"},
    {143, "Mist"},
    {176, "Patchy rain nearby"},
    {179, "Patchy snow nearby"},
    {182, "Patchy sleet nearby"},
    {185, "Patchy freezing drizzle nearby"},
    {200, "Thundery outbreaks in nearby"},
    {227, "Blowing snow"},
    {230, "Blizzard"},
    {248, "Fog"},
    {260, "Freezing fog"},
    {263, "Patchy light drizzle"},
    {266, "Light drizzle"},
    {281, "Freezing drizzle"},
    {284, "Heavy freezing drizzle"},
    {293, "Patchy light rain"},
    {296, "Light rain"},
    {299, "Moderate rain at times"},
    {302, "Moderate rain"},
    {305, "Heavy rain at times"},
    {308, "Heavy rain"},
    {311, "Light freezing rain"},
    {314, "Moderate or Heavy freezing rain"},
    {317, "Light sleet"},
    {320, "Moderate or heavy sleet"},
    {323, "Patchy light snow"},
    {326, "Light snow"},
    {329, "Patchy moderate snow"},
    {332, "Moderate snow"},
    {335, "Patchy heavy snow"},
    {338, "Heavy snow"},
    {350, "Ice pellets"},
    {353, "Light rain shower"},
    {356, "Moderate or heavy rain shower"},
    {359, "Torrential rain shower"},
    {362, "Light sleet showers"},
    {365, "Moderate or heavy sleet showers"},
    {368, "Light snow showers"},
    {371, "Moderate or heavy snow showers"},
    {374, "Light showers of ice pellets"},
    {377, "Moderate or heavy showers of ice pellets"},
    {386, "Patchy light rain in area with thunder"},
    {389, "Moderate or heavy rain in area with thunder"},
    {392, "Patchy light snow in area with thunder"},
    {395, "Moderate or heavy snow in area with thunder"},
};

}  // namespace

const std::string& WeatherLastError() { return LastError(); }

void SetWeatherLastError(std::string text) { LastError() = std::move(text); }

bool ParseObservationTime(std::string_view text, TDateTime& timeOfDay) {
  std::string t(text);
  // "7:05 PM" is padded to "07:05 PM" so that hours, minutes and the half-day mark sit at fixed
  // places.
  if (t.size() == 7) t.insert(0, "0");
  int hour = 0, minute = 0;
  if (!ReadInt(Part(t, 1, 2), hour) || !ReadInt(Part(t, 4, 2), minute)) return false;
  const std::string_view half = Part(t, 7, 2);
  // "07:05 PM" gives 19:05, "12:30 AM" gives 00:30 and "12:30 PM" stays 12:30. A time without a
  // mark is taken as 24-hour.
  if (EqualNoCase(half, "PM") && hour < 12) hour += 12;
  if (EqualNoCase(half, "AM") && hour == 12) hour = 0;
  if (hour > 23 || minute > 59) return false;
  // A fraction of a day: 19:05 is 68700 seconds divided by kSecondsPerDay.
  timeOfDay = (hour * 3600.0 + minute * 60.0) / kSecondsPerDay;
  return true;
}

bool ParseForecastDate(std::string_view text, TDateTime& date) {
  int year = 0, month = 0, day = 0;
  // Expects YYYY-MM-DD at fixed places; TryEncodeDate decides whether the three numbers form a
  // real date.
  if (!ReadInt(Part(text, 1, 4), year) || !ReadInt(Part(text, 6, 2), month) || !ReadInt(Part(text, 9, 2), day)) {
    return false;
  }
  return TryEncodeDate(year, month, day, date);
}

bool ParseLocationsAnswer(std::string_view bytes, bool fetched, TWeatherLocations& locations, std::string& error) {
  locations.clear();
  error.clear();
  const std::string text = DecodeAnswerText(bytes);
  const std::vector<std::string_view> lines = SplitLines(text);
  // An answer starting with '<' is an HTML or XML error page, and its plain text becomes the
  // error.
  if (lines.empty() || (!lines.front().empty() && lines.front().front() == '<')) {
    error = HtmlToText(text);
    return false;
  }
  for (std::string_view line : lines) {
    if (!IsDataLine(line)) continue;
    TWeatherLocationRecord r;
    std::string* fields[] = {&r.AreaName,   &r.Country,           &r.Region, &r.Latitude, &r.Longitude,
                             &r.Population, &r.WeatherForecastURL};
    for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = Bounded(GetToken(line, i, "\t"));
    // ToNumber throws EConvertError for a non-numeric latitude or longitude; nothing here catches
    // it.
    r._Lat = ToNumber(r.Latitude);
    r._Long = ToNumber(r.Longitude);
    locations.push_back(std::move(r));
  }
  // The result is the fetch outcome. Parsing has no other failure path besides the page check
  // above and the exception.
  return fetched;
}

TWeatherParse ParseWeatherAnswer(std::string_view bytes, bool fetched, const std::string& dataFolder, TDateTime today,
                                 TCurrentWeather& current, TWeatherForecast& forecast, std::string& error) {
  TWeatherParse result;
  error.clear();
  const std::string folder = WithSeparator(dataFolder);
  // Every record is cleared first, so days the answer does not cover show empty fields.
  ClearTexts(current);
  for (TWeatherForecastRecord& f : forecast) ClearTexts(f);

  const std::string text = DecodeAnswerText(bytes);
  const std::vector<std::string_view> lines = SplitLines(text);
  if (lines.empty() || (!lines.front().empty() && lines.front().front() == '<')) {
    error = HtmlToText(text);
    return result;
  }
  bool first = true;
  for (std::string_view line : lines) {
    if (!IsDataLine(line)) continue;
    // Fields are separated by ',' or tab, and each is capped by Bounded.
    const auto field = [line](std::size_t i) { return Bounded(GetToken(line, i, ",\t")); };
    // The first data line holds the current conditions; each later one is one forecast day.
    if (first) {
      first = false;
      TCurrentWeather& c = current;
      std::string* fields[] = {&c.observation_time, &c.temp_C,         &c.weatherCode,   &c.weatherIconUrl,
                               &c.weatherDesc,      &c.windspeedMiles, &c.windspeedKmph, &c.winddirDegree,
                               &c.winddir16Point,   &c.precipMM,       &c.humidity,      &c.visibility,
                               &c.pressure,         &c.cloudcover};
      for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = field(i);
      c._imagefile = ImageFile(folder, c.weatherIconUrl);
      TDateTime time = 0;
      // An unreadable time means the answer is not data. The whole answer text becomes the error,
      // and CurrentRead stays false.
      if (!ParseObservationTime(c.observation_time, time)) {
        error = HtmlToText(text);
        return result;
      }
      // The answer gives only a clock time, so it is placed on today's date.
      c._Time = DateOf(today) + time;
      result.CurrentRead = true;
      continue;
    }
    // Lines beyond the caller's record count are ignored.
    if (result.ForecastDays >= static_cast<int>(forecast.size())) break;  // no record for more days
    TWeatherForecastRecord& f = forecast[static_cast<std::size_t>(result.ForecastDays)];
    std::string* fields[] = {&f.date,           &f.tempMaxC,      &f.tempMaxF,      &f.tempMinC,       &f.tempMinF,
                             &f.windspeedMiles, &f.windspeedKmph, &f.winddirDegree, &f.winddir16Point, &f.weatherCode,
                             &f.weatherIconUrl, &f.weatherDesc,   &f.precipMM};
    for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = field(i);
    f._imagefile = ImageFile(folder, f.weatherIconUrl);
    TDateTime date = 0;
    if (!ParseForecastDate(f.date, date)) {
      // Only the bad date field is shown; days already read stay counted.
      error = HtmlToText(f.date);
      return result;
    }
    f._Date = date;
    ++result.ForecastDays;
  }
  // Ok requires both a fetched body and every line read.
  result.Ok = fetched;
  return result;
}

TWeatherService WeatherServiceNamed(std::string_view name) {
  TWeatherService service;
  // Any name but "keyed" selects Open-Meteo with an empty host; "keyed" keeps the defaults of
  // TWeatherService.
  if (name != "keyed") {
    service.Provider = TWeatherProvider::wpOpenMeteo;
    service.Host.clear();
  }
  return service;
}

bool SearchLocations(const std::string& key, const std::string& text, TWeatherLocations& locations,
                     const TWeatherService& service) {
  if (service.Provider == TWeatherProvider::wpOpenMeteo) return SearchOpenMeteo(text, locations, service);
  LastError().clear();
  locations.clear();
  std::string query(Trim(text));
  // Spaces become '+', the query-string form of a space; all other characters pass unchanged.
  for (char& c : query) {
    if (c == ' ') c = '+';
  }
  std::string body, tooLarge;
  const bool fetched =
      FetchWeatherAnswer(BaseAddress(service) + "/free/v1/search.ashx?key=" + key + "&query=" + query + "&format=tab",
                         service, body, tooLarge);
  const bool ok = ParseLocationsAnswer(body, fetched, locations, LastError());
  // A size-cap message replaces whatever the parse wrote.
  if (!tooLarge.empty()) LastError() = tooLarge;
  return ok;
}

bool GetWeather(const std::string& key, const std::string& location, bool downloadIcons, const std::string& dataFolder,
                TCurrentWeather& current, TWeatherForecast& forecast, const TWeatherService& service,
                const TClock& clock, TResolvedPlace* resolved) {
  if (service.Provider == TWeatherProvider::wpOpenMeteo)
    return GetOpenMeteoWeather(location, dataFolder, current, forecast, service, resolved);
  LastError().clear();
  std::string body, tooLarge;
  const bool fetched = FetchWeatherAnswer(
      BaseAddress(service) + "/free/v1/weather.ashx?key=" + key + "&q=" + location + "&format=csv&num_of_days=5",
      service, body, tooLarge);
  const TWeatherParse parse =
      ParseWeatherAnswer(body, fetched, dataFolder, clock.NowLocal(), current, forecast, LastError());
  if (!tooLarge.empty()) LastError() = tooLarge;
  // Icons are fetched only for the records this parse filled.
  if (downloadIcons) {
    if (parse.CurrentRead) FetchIconIfMissing(current.weatherIconUrl, current._imagefile, service.Http);
    for (int d = 0; d < parse.ForecastDays; ++d) {
      const TWeatherForecastRecord& f = forecast[static_cast<std::size_t>(d)];
      FetchIconIfMissing(f.weatherIconUrl, f._imagefile, service.Http);
    }
  }
  return parse.Ok;
}

std::string WeatherConditionText(const TInterfaceTexts& texts, const std::string& weatherCode,
                                 const std::string& weatherDesc) {
  // The service's own words come first; the table's text only stands in for an answer without any.
  if (weatherDesc.empty()) {
    // The table text is used only when the service gave no description, and then only for a known
    // code. A translation under "wth_<code>" wins in either case.
    for (const TCondition& c : kConditions) {
      if (weatherCode == std::to_string(c.Code)) return texts.Get("wth_" + weatherCode, c.Text);
    }
  }
  return texts.Get("wth_" + weatherCode, weatherDesc);
}

const std::vector<std::pair<std::string, std::string>>& WeatherConditionTexts() {
  // Built once on first call; initialisation of a static local is thread-safe.
  static const std::vector<std::pair<std::string, std::string>> texts = [] {
    std::vector<std::pair<std::string, std::string>> list;
    for (const TCondition& c : kConditions) list.emplace_back("wth_" + std::to_string(c.Code), c.Text);
    return list;
  }();
  return texts;
}

std::string LocalizeWindDir(const TInterfaceTexts& texts, std::string_view text) {
  std::string out;
  for (char c : text) {
    const std::string letter(1, c);
    // Each letter of, say, "NNE" is looked up as "wth_N", "wth_N", "wth_E". Only the first
    // character of each translation is kept, giving one character per input letter.
    const std::string local = texts.Get("wth_" + letter, letter);
    // An empty translation keeps the original letter.
    if (local.empty()) {
      out += c;
      continue;
    }
    // The first character, which in UTF-8 may take several bytes.
    std::size_t n = 1;
    while (n < local.size() && (static_cast<unsigned char>(local[n]) & 0xC0) == 0x80) ++n;
    out.append(local, 0, n);
  }
  return out;
}

}  // namespace zentrix
