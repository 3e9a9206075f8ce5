/*
 * Registers four network commands: fetch, rss, weather and update-check. Each one first takes its
 * own options out of a copy of the arguments. RejectOptions then turns any other "--name" into a
 * usage error before the positional count is checked, so every option must be taken before that
 * call. fetch writes the raw body. rss prints a feed either as labelled text or as JSON built by
 * hand through Json. weather asks one of two services for places, or for current weather and a
 * forecast. update-check reports whether a product page publishes a newer version. Failures go to
 * the error stream with status 1.
 */
#include <cstdio>
#include <ostream>

#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "core/InterfaceTexts.h"
#include "feeds/OpenMeteo.h"
#include "feeds/Valtri_Internet.h"
#include "feeds/Valtri_RSS.h"
#include "feeds/Valtri_WeatherForecast.h"
#include "feeds/WebUpdate.h"
#include "settings/BarSettings.h"
#include "settings/DataFiles.h"
#include "settings/SettingsStore.h"

namespace zentrix::cli {
namespace {

// Only arguments longer than two characters that start with "--" count as options; a lone "--" or
// "-x" stays a positional argument.
void RejectOptions(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a.size() > 2 && a.rfind("--", 0) == 0) throw EUsage("unknown option " + a);
  }
}

int RunFetch(const std::vector<std::string>& arguments, TCliIo& io) {
  std::vector<std::string> args = arguments;
  const bool exact = TakeFlag(args, "--exact");
  RejectOptions(args);
  ExpectArgCount(args, 1, 1);
  std::string body;
  const THttpResult r = HttpFetch(args[0], {}, {}, body, 0, exact);
  // With --exact, success needs a complete outcome, a non-empty body and a body size equal to the
  // announced length. Without it, any non-empty body counts unless the outcome was hoTooLarge, so
  // a partial body is still written out.
  const bool ok = exact ? r.Outcome == THttpOutcome::hoComplete && !body.empty() &&
                              static_cast<std::int64_t>(body.size()) == r.AnnouncedLength
                        : !body.empty() && r.Outcome != THttpOutcome::hoTooLarge;
  if (!ok) {
    // Shows the fetch's own error text if there is one, else a fixed message.
    io.Err << "fetch failed: " << (r.Error.empty() ? std::string("no body received") : r.Error) << '\n';
    return 1;
  }
  // write with an explicit size copies every byte of the body, including any NUL bytes.
  io.Out.write(body.data(), static_cast<std::streamsize>(body.size()));
  io.Out.flush();
  return 0;
}

std::string Json(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned char>(c));
          out += buffer;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// Local date-time text when the date was readable, else the text as the feed wrote it.
std::string DateText(const std::string& written, TDateTime value) {
  // A value of 0 is treated as a date the feed reader could not parse, so the written text is
  // shown instead.
  return value != 0 ? FormatDateTimeText(value) : written;
}

int RunRss(const std::vector<std::string>& arguments, TCliIo& io) {
  std::vector<std::string> args = arguments;
  const bool json = TakeFlag(args, "--json");
  RejectOptions(args);
  ExpectArgCount(args, 1, 1);
  TRSSData data;
  // On a load failure, only the message is printed, with status 1; no partial feed is shown.
  if (!LoadRSSFeed(args[0], data)) {
    io.Err << "This URL is not valid RSS feed.\n";
    return 1;
  }
  if (json) {
    std::ostream& o = io.Out;
    // localDate is written as JSON null rather than a string when _PubDate is 0.
    o << "{\n  \"format\": " << Json(data.Format) << ",\n  \"version\": " << Json(data.Version)
      << ",\n  \"title\": " << Json(data.Title) << ",\n  \"link\": " << Json(data.Link)
      << ",\n  \"description\": " << Json(data.Description) << ",\n  \"language\": " << Json(data.Language)
      << ",\n  \"imageUrl\": " << Json(data.ImageURL) << ",\n  \"pubDate\": " << Json(data.PubDate)
      << ",\n  \"localDate\": " << (data._PubDate != 0 ? Json(FormatDateTimeText(data._PubDate)) : "null")
      << ",\n  \"items\": [";
    for (std::size_t i = 0; i < data.Items.size(); ++i) {
      const TRSSItem& item = data.Items[i];
      // A comma goes before every item except the first, so the array never ends with a trailing
      // comma.
      o << (i ? ",\n" : "\n") << "    {\"guid\": " << Json(item.GUID) << ", \"title\": " << Json(item.Title)
        << ", \"link\": " << Json(item.Link) << ", \"author\": " << Json(item.Author)
        << ", \"category\": " << Json(item.Category) << ", \"pubDate\": " << Json(item.PubDate)
        << ", \"localDate\": " << (item._PubDate != 0 ? Json(FormatDateTimeText(item._PubDate)) : "null")
        << ", \"description\": " << Json(item.Description) << "}";
    }
    // An empty item list closes as "[]" on the same line; otherwise the bracket goes on its own
    // indented line.
    o << (data.Items.empty() ? "]\n}\n" : "\n  ]\n}\n");
    return 0;
  }
  std::ostream& o = io.Out;
  o << "Title: " << data.Title << "\nLink: " << data.Link << "\nDescription: " << HtmlToText(data.Description)
    << "\nFormat: " << data.Format << '\n';
  if (!data.Language.empty()) o << "Language: " << data.Language << '\n';
  if (!data.ImageURL.empty()) o << "Image: " << data.ImageURL << '\n';
  if (!data.PubDate.empty()) o << "Date: " << DateText(data.PubDate, data._PubDate) << '\n';
  o << "Items: " << data.Items.size() << '\n';
  for (std::size_t i = 0; i < data.Items.size(); ++i) {
    const TRSSItem& item = data.Items[i];
    o << '\n' << i + 1 << ". " << item.Title << "\n   Link: " << item.Link << '\n';
    if (!item.PubDate.empty()) o << "   Date: " << DateText(item.PubDate, item._PubDate) << '\n';
    if (!item.Author.empty()) o << "   Author: " << item.Author << '\n';
    if (!item.Category.empty()) o << "   Category: " << item.Category << '\n';
    std::string text = HtmlToText(item.Description);
    // Each CRLF becomes a newline plus three spaces, so continuation lines sit under the item.
    // Searching again from at + 4 skips the four-character replacement just inserted.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 4)) {
      text.replace(at, 2, "\n   ");
    }
    if (!text.empty()) o << "   " << text << '\n';
  }
  return 0;
}

// Prints the weather module's last error, or a fixed text when that is empty, and gives status 1.
int WeatherFailure(TCliIo& io) {
  io.Err << (WeatherLastError().empty() ? std::string("no answer from the weather service") : WeatherLastError())
         << '\n';
  return 1;
}

int RunWeather(const std::vector<std::string>& arguments, TCliIo& io) {
  std::vector<std::string> args = arguments;
  // Without --service, the service the bar is set to.
  const std::string provider = TakeOption(args, "--service").value_or([] {
    TSettingsStore store(SettingsFilePath(BarDataFolder()));
    return store.ReadString(std::string(kBarSection) + "\\WSV", TBarSettings{}.WSV);
  }());
  // Only these two names are accepted, whether they came from --service or from the settings file.
  if (provider != "keyed" && provider != "open-meteo") throw EUsage("unknown service '" + provider + "'");
  const bool keyless = provider == "open-meteo";
  // The keyless service has hosts of its own; --host sends both of its requests to one host.
  TWeatherService service = WeatherServiceNamed(provider);
  if (auto host = TakeOption(args, "--host")) service.Host = *host;
  const std::optional<std::string> keyOption = TakeOption(args, "--key");
  // --key is refused with the keyless service. With the keyed one, a missing --key falls back to
  // kWeatherApiKey.
  if (keyless && keyOption) throw EUsage("--key belongs to the keyed service");
  const std::string key = keyOption.value_or(kWeatherApiKey);
  // --icons is taken here with the other options, before RejectOptions; otherwise it would be
  // reported as unknown.
  const std::optional<std::string> icons = TakeOption(args, "--icons");
  RejectOptions(args);
  ExpectArgCount(args, 2, 2);
  const TInterfaceTexts& texts = EnglishTexts();

  if (args[0] == "search") {
    // search has no use for icons, so --icons is a usage error there rather than being ignored.
    if (icons) throw EUsage("--icons belongs to weather get");
    TWeatherLocations locations;
    const bool found =
        keyless ? SearchOpenMeteo(args[1], locations, service) : SearchLocations(key, args[1], locations, service);
    if (!found) return WeatherFailure(io);
    for (const TWeatherLocationRecord& r : locations) {
      // One tab-separated line per place, in a fixed column order, so the output can be split by
      // tabs.
      io.Out << r.AreaName << '\t' << r.Region << '\t' << r.Country << '\t' << r.Latitude << '\t' << r.Longitude << '\t'
             << r.Population << '\t' << r.WeatherForecastURL << '\n';
    }
    return 0;
  }
  if (args[0] != "get") throw EUsage("expected search or get, not " + args[0]);
  std::string location = args[1];
  // The '+' form is passed only to the keyed service; the keyless service gets the location as
  // typed.
  for (char& c : location) {
    if (c == ' ') c = '+';
  }
  TCurrentWeather current;
  TWeatherForecast forecast;
  const bool got = keyless
                       ? GetOpenMeteoWeather(args[1], icons.value_or(""), current, forecast, service)
                       : GetWeather(key, location, icons.has_value(), icons.value_or(""), current, forecast, service);
  if (!got) return WeatherFailure(io);
  std::ostream& o = io.Out;
  o << "Observed: " << current.observation_time << " UTC\n"
    << "Condition: " << WeatherConditionText(texts, current.weatherCode, current.weatherDesc) << '\n'
    << "Temperature: " << current.temp_C << " C\n"
    << "Wind: " << current.windspeedKmph << " km/h " << LocalizeWindDir(texts, current.winddir16Point) << '\n'
    << "Precipitation: " << current.precipMM << " mm\n"
    << "Humidity: " << current.humidity << " %\n"
    << "Visibility: " << current.visibility << " km\n"
    << "Pressure: " << current.pressure << " hPa\n"
    << "Cloud cover: " << current.cloudcover << " %\n";
  if (icons) o << "Icon: " << current._imagefile << '\n';
  for (const TWeatherForecastRecord& day : forecast) {
    // Forecast records with no date are skipped, not printed as blank rows.
    if (day.date.empty()) continue;
    o << day.date << "  " << day.tempMaxC << "/" << day.tempMinC << " C  " << day.windspeedKmph << " km/h "
      << LocalizeWindDir(texts, day.winddir16Point) << "  " << day.precipMM << " mm  "
      << WeatherConditionText(texts, day.weatherCode, day.weatherDesc);
    if (icons) o << "  " << day._imagefile;
    o << '\n';
  }
  // The attribution line is printed only after results from the keyless service.
  if (keyless) o << kOpenMeteoAttribution << '\n';
  return 0;
}

int RunUpdateCheck(const std::vector<std::string>& arguments, TCliIo& io) {
  std::vector<std::string> args = arguments;
  const std::optional<std::string> current = TakeOption(args, "--current");
  RejectOptions(args);
  ExpectArgCount(args, 1, 1);
  // The count is checked first, so a missing URL is reported before a missing --current.
  if (!current) throw EUsage("--current VERSION is required");
  const TUpdateCheck check = CheckForUpdate(args[0], *current);
  switch (check.Outcome) {
    case TUpdateOutcome::uoUpdateAvailable:
      io.Out << "update available: " << check.NewVersion << '\n';
      return 0;
    case TUpdateOutcome::uoNoUpdate:
      // When there is no update, NewVersion is shown as the version the page publishes.
      io.Out << "no update (published " << check.NewVersion << ")\n";
      return 0;
    case TUpdateOutcome::uoDownloadError:
      break;
  }
  // uoDownloadError breaks out of the switch to reach this message, and so would any outcome the
  // switch does not list.
  io.Err << "download error: no product page with a product name and a version\n";
  return 1;
}

const TCliRegistrar kFetch({"fetch", "URL [--exact]",
                            "HTTP GET of URL, body to stdout; --exact also needs the whole announced length.",
                            RunFetch});
const TCliRegistrar kRss({"rss", "URL [--json]",
                          "Fetch and read an RSS 2.0, RSS 1.0 or Atom feed; dates in local time.", RunRss});
const TCliRegistrar kWeather(
    {"weather", "search TEXT | get LOCATION [--icons DIR] [--host HOST] [--key KEY] [--service keyed|open-meteo]",
     "Places matching TEXT, or current weather and five days for LOCATION.", RunWeather});
const TCliRegistrar kUpdateCheck({"update-check", "URL --current VERSION",
                                  "Read a product page and say whether it publishes a newer version.", RunUpdateCheck});

}  // namespace
}  // namespace zentrix::cli
