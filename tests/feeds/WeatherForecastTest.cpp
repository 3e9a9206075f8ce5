/*
 * Tests the weather feed: the parsers for observation times and forecast dates, GetWeather against
 * a loopback HTTP server that serves a CSV answer and icon files, the location search, and the
 * condition and wind texts. GetWeatherTest points the service host at the loopback server and
 * fixes the clock at 18:00 on 2013-03-20. Each test routes the weather request path to a body of
 * its choosing before calling Get. Results are read back from FCurrent and FForecast and failures
 * from WeatherLastError. Icons land in a temporary folder, and several tests check that this
 * folder stays empty when the service offers unsafe names or bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "feeds/Valtri_WeatherForecast.h"
#include "feeds/WeatherSymbols.h"
#include "support/PngBytes.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"

namespace zentrix {
namespace {

using test::TTestReply;

// ---- pieces of an answer ----

struct TTimeCase {
  const char* Text;
  int Hour;  // -1: unreadable
  int Minute;
};

TEST(WeatherFieldsTest, ObservationTime) {
  // Times are read on a 12-hour clock with AM or PM in either case, or on a 24-hour clock without
  // a suffix; 12 AM maps to hour 0 and 12 PM stays 12, while hour 25, minute 61, letters, markup
  // and empty text are refused.
  const TTimeCase cases[] = {{"1:15 PM", 13, 15},  {"01:15 PM", 13, 15}, {"12:05 PM", 12, 5}, {"12:05 AM", 0, 5},
                             {"11:59 pm", 23, 59}, {"07:30 AM", 7, 30},  {"13:10", 13, 10},   {"ab:cd PM", -1, 0},
                             {"", -1, 0},          {"25:00 AM", -1, 0},  {"10:61 AM", -1, 0}, {"<b>x</b>", -1, 0}};
  for (const TTimeCase& c : cases) {
    // -1 is never a valid result, so a success that left t unwritten fails the comparison below.
    TDateTime t = -1;
    const bool ok = ParseObservationTime(c.Text, t);
    EXPECT_EQ(ok, c.Hour >= 0) << c.Text;
    if (ok) {
      // TDateTime counts days, so t times 1440 gives minutes since midnight: 1:15 PM is 13*60+15 =
      // 795 minutes, that is t = 795/1440.
      EXPECT_NEAR(t * 1440, c.Hour * 60 + c.Minute, 1e-6) << c.Text;
    }
  }
}

TEST(WeatherFieldsTest, ForecastDate) {
  struct TDateCase {
    const char* Text;
    bool Ok;
  };
  // Only zero-padded YYYY-MM-DD naming a real day is accepted: 2012-02-29 falls in a leap year,
  // 2013-02-29 and month 13 do not exist, and 2013-3-20 lacks the padding.
  const TDateCase cases[] = {{"2013-03-20", true}, {"2012-02-29", true}, {"2013-02-29", false}, {"2013-13-01", false},
                             {"20130320", false},  {"", false},          {"<error>", false},    {"2013-3-20", false}};
  for (const TDateCase& c : cases) {
    TDateTime d = 0;
    EXPECT_EQ(ParseForecastDate(c.Text, d), c.Ok) << c.Text;
    if (c.Ok) {
      // Accepted dates round-trip through FormatIsoDate to the same text.
      EXPECT_EQ(FormatIsoDate(d), c.Text);
    }
  }
}

// ---- the weather request against the loopback server ----

const char* const kTarget = "/free/v1/weather.ashx?key=k123&q=London&format=csv&num_of_days=5";

// Fixture shared with SearchLocationsTest: a loopback server, a temporary icon folder, a fixed
// clock and the output records that Get fills.
class GetWeatherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Url("") gives the server's base address, so every request GetWeather builds reaches this
    // server.
    FService.Host = FServer.Url("");
    // The sunny icon serves FSunny so that a download can be compared byte for byte; the cloudy
    // one serves a different picture.
    FServer.Route("/img/wsymbol_0001_sunny.png", TTestReply::Ok(FSunny, "image/png"));
    FServer.Route("/img/wsymbol_0002_cloudy.png", TTestReply::Ok(test::PngBytes(3, 2), "image/png"));
  }

  std::string Icon(const std::string& name) const { return FServer.Url("/img/" + name); }

  // One current-conditions line: observation time, temp_C, weatherCode, icon URL and description,
  // then nine more fields in which WSW is winddir16Point and the last one is cloudcover.
  std::string CurrentLine(const std::string& time = "1:15 PM") const {
    return time + ",18,113," + Icon("wsymbol_0001_sunny.png") + ",Sunny,9,15,250,WSW,0.0,55,10,1016,0\n";
  }
  // One forecast day: the date, then fields of which the fifth counting the date is tempMinF (50),
  // the eleventh is the icon URL, followed by the description and precipMM.
  std::string DayLine(const std::string& date, const std::string& icon = "wsymbol_0002_cloudy.png") const {
    return date + ",20,68,10,50,8,13,200,SSW,119," + Icon(icon) + ",Cloudy,0.4\n";
  }
  // Two comment lines, the current line, then one line per day dated from 2013-03-20 onward;
  // Answer(5) covers 20 to 24 March.
  std::string Answer(int days) const {
    std::string a = "#The CSV format is:\n#observation_time,temp_C,...\n" + CurrentLine();
    for (int d = 0; d < days; ++d) a += DayLine("2013-03-" + std::to_string(20 + d));
    return a;
  }

  // The key k123 and the place London match kTarget, so the route each test sets answers this
  // call.
  bool Get(bool icons, const std::string& folder) {
    return GetWeather("k123", "London", icons, folder, FCurrent, FForecast, FService, FClock);
  }

  const std::string FSunny = test::PngBytes(4, 4);
  test::TTestHttpServer FServer;
  test::TTempDir FDir;
  TWeatherService FService;
  // EncodeDate gives midnight and 0.75 of a day adds 18 hours; _Time takes its date from this
  // clock, as FullAnswer's 2013-03-20 13:15:00 shows.
  TFixedClock FClock{EncodeDate(2013, 3, 20) + 0.75};
  TCurrentWeather FCurrent;
  TWeatherForecast FForecast;
};

TEST_F(GetWeatherTest, FullAnswer) {
  FServer.Route(kTarget, TTestReply::Ok(Answer(5)));
  ASSERT_TRUE(Get(false, FDir.Path().string()));
  EXPECT_TRUE(WeatherLastError().empty());
  EXPECT_EQ(FCurrent.temp_C, "18");
  EXPECT_EQ(FCurrent.weatherCode, "113");
  EXPECT_EQ(FCurrent.winddir16Point, "WSW");
  // cloudcover is the last field of the current line, so this also checks that no field was
  // skipped or shifted.
  EXPECT_EQ(FCurrent.cloudcover, "0");
  // The observation time 1:15 PM is joined with the clock's date.
  EXPECT_EQ(FormatDateTimeText(FCurrent._Time), "2013-03-20 13:15:00");
  // A folder without its separator gets one.
  EXPECT_EQ(FCurrent._imagefile, FDir.Path().string() + "/wsymbol_0001_sunny.png");
  for (std::size_t d = 0; d < 5; ++d) {
    EXPECT_EQ(FForecast[d].date, "2013-03-" + std::to_string(20 + d));
    EXPECT_EQ(FormatIsoDate(FForecast[d]._Date), FForecast[d].date);
    EXPECT_EQ(FForecast[d].tempMinF, "50");
    EXPECT_EQ(FForecast[d].weatherDesc, "Cloudy");
    EXPECT_EQ(FForecast[d].precipMM, "0.4");
  }
  // Without downloadIcons nothing but the answer is fetched.
  EXPECT_EQ(FServer.Requests().size(), 1u);
  // _imagefile holds the path even when the icon is not downloaded.
  EXPECT_FALSE(std::filesystem::exists(FCurrent._imagefile));
}

TEST_F(GetWeatherTest, IconsFetchedOnlyWhenMissing) {
  FServer.Route(kTarget, TTestReply::Ok(Answer(5)));
  const std::string folder = FDir.Path().string() + "/";
  // A cloudy icon that is already present must be kept and not fetched again.
  FDir.Write("wsymbol_0002_cloudy.png", "already here");
  ASSERT_TRUE(Get(true, folder));
  EXPECT_EQ(test::TTempDir::Read(folder + "wsymbol_0001_sunny.png"), FSunny);
  EXPECT_EQ(test::TTempDir::Read(folder + "wsymbol_0002_cloudy.png"), "already here");
  EXPECT_EQ(FServer.RequestCount("/img/wsymbol_0001_sunny.png"), 1);
  EXPECT_EQ(FServer.RequestCount("/img/wsymbol_0002_cloudy.png"), 0);
  // A second run finds both.
  ASSERT_TRUE(Get(true, folder));
  // The first run saved the sunny icon, so its request count stays at one.
  EXPECT_EQ(FServer.RequestCount("/img/wsymbol_0001_sunny.png"), 1);
}

TEST_F(GetWeatherTest, UnsafeIconNamesAreNotWritten) {
  struct TIconCase {
    const char* Name;
    std::string Url;
  };
  // Icon URLs whose last part is empty, a dot name, a name with a backslash, or no URL at all;
  // none of them may become a file.
  const TIconCase cases[] = {{"TrailingSlash", FServer.Url("/img/")},
                             {"DotDot", FServer.Url("/img/..")},
                             {"Dot", FServer.Url("/img/.")},
                             {"Backslash", FServer.Url("/img/..\\escape.png")},
                             {"Empty", ""}};
  for (const TIconCase& c : cases) {
    // The current line carries the unsafe URL; the single day's icon has no route, so the server
    // answers it with its not-found page.
    const std::string answer = "1:15 PM,18,113," + c.Url + ",Sunny,9,15,250,WSW,0.0,55,10,1016,0\n" +
                               DayLine("2013-03-20", "wsymbol_0099_missing.png");
    FServer.Route(kTarget, TTestReply::Ok(answer));
    const std::size_t before = FServer.Requests().size();
    // Unsafe icons do not fail the request as a whole; only _imagefile stays empty.
    ASSERT_TRUE(Get(true, FDir.Path().string())) << c.Name;
    EXPECT_TRUE(FCurrent._imagefile.empty()) << c.Name;
    // Only the answer and the day's own icon (answered by a 404 page) were asked for.
    EXPECT_EQ(FServer.Requests().size(), before + 2) << c.Name;
  }
  // Nothing landed: not the unsafe names, and not the 404 page as the day's icon.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FDir.Path()), {}), 0);
  // The backslash case must not create escape.png beside the temporary folder either.
  EXPECT_FALSE(std::filesystem::exists(FDir.Path().parent_path() / "escape.png"));
}

// The service chooses the icons' names and bytes: only PNG pictures named like the icon pack's
// symbols may land in the folder.
TEST_F(GetWeatherTest, HostileIconsAreNotWritten) {
  struct THostileIconCase {
    const char* Name;
    const char* File;
    std::string Body;
  };
  // A valid picture, sent by the cases below under names that must be refused.
  const std::string png = test::PngBytes(4, 4);
  std::string badCrc = png;
  // PNG data begins with an 8-byte signature and a 25-byte header chunk; byte 30 falls in that
  // chunk's CRC, so flipping one bit keeps the size but breaks the checksum.
  badCrc[30] = static_cast<char>(badCrc[30] ^ 1);
  // One beyond kMaxSymbolSide and otherwise well formed, so only the size limit can reject it.
  const std::string huge = test::PngBytes(kMaxSymbolSide + 1, 1);
  // Names outside the symbol naming, a symbol name with another ending or in upper case, and
  // correctly named files that are not whole, valid, small pictures; PictureOverTheCap appends
  // kMaxSymbolBytes zero bytes, so the body passes the byte cap whatever the picture's own size.
  const THostileIconCase cases[] = {
      {"ShellStartFile", ".bashrc", png},
      {"LanguageFile", "Zentrix.de.lng", png},
      {"SettingsFile", "Zentrix.ini", png},
      {"SymbolNameWithOtherEnding", "wsymbol_0001_sunny.png.lng", png},
      {"UpperCaseSymbolName", "WSYMBOL_0001_SUNNY.PNG", png},
      {"ScriptAsSymbol", "wsymbol_0001_sunny.png", "#!/bin/sh\nrm -rf ~\n"},
      {"HtmlAsSymbol", "wsymbol_0001_sunny.png", "<html><body>Not Found</body></html>"},
      {"CutPicture", "wsymbol_0001_sunny.png", png.substr(0, png.size() - 12)},
      {"DamagedPicture", "wsymbol_0001_sunny.png", badCrc},
      {"PictureTooWide", "wsymbol_0001_sunny.png", huge},
      {"PictureOverTheCap", "wsymbol_0001_sunny.png", png + std::string(kMaxSymbolBytes, '\0')},
  };
  for (const THostileIconCase& c : cases) {
    // Each case serves its file under /evil/ and routes kTarget again so that the current line's
    // icon URL points at it.
    FServer.Route(std::string("/evil/") + c.File, TTestReply::Ok(c.Body, "image/png"));
    FServer.Route(kTarget, TTestReply::Ok("1:15 PM,18,113," + FServer.Url(std::string("/evil/") + c.File) +
                                          ",Sunny,9,15,250,WSW,0.0,55,10,1016,0\n"));
    ASSERT_TRUE(Get(true, FDir.Path().string())) << c.Name;
    EXPECT_FALSE(std::filesystem::exists(FDir.Path() / c.File)) << c.Name;
  }
  // No case wrote anything, so the folder is still empty.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FDir.Path()), {}), 0);
}

// Every request carries the key: a host given without a scheme is asked over HTTPS.
TEST_F(GetWeatherTest, KeyedServiceIsAskedOverHttps) {
  test::TTempDir tlsDir;
  // A TLS server with a good certificate kept in its own folder; setting CaFile below makes the
  // client trust it.
  test::TTestTlsServer tls(test::TTestTlsServer::tcGood, tlsDir.Path().string());
  ASSERT_TRUE(tls.Started()) << tls.Log();
  // The host has no scheme, so GetWeather must choose HTTPS itself to reach this server.
  FService.Host = "127.0.0.1:" + std::to_string(tls.Port());
  FService.Http.CaFile = tls.CertificateFile();
  FService.Http.TotalTimeoutMs = 10000;
  // The TLS server answers every request with its HTML status page: no weather, but its text
  // shows that the request went through TLS.
  EXPECT_FALSE(Get(false, FDir.Path().string()));
  EXPECT_FALSE(WeatherLastError().empty());
}

// A body cut at the cap is a failed fetch; a whole answer keeps its fields short.
TEST_F(GetWeatherTest, OversizedAnswersAndFields) {
  // DescBytes is the size of the description built for the case; Ok is whether Get succeeds.
  struct TSizeCase {
    const char* Name;
    std::size_t DescBytes;
    bool Ok;
  };
  // 4096 bytes below the cap leaves room for the rest of the answer; one byte above the cap makes
  // the body too large on its own.
  const TSizeCase cases[] = {
      {"LongLineUnderTheCap", kWeatherAnswerMaxBytes - 4096, true},
      {"LineOverTheCap", kWeatherAnswerMaxBytes + 1, false},
  };
  for (const TSizeCase& c : cases) {
    // Multi-byte characters, so that a cut must keep to character boundaries.
    std::string desc;
    while (desc.size() + 3 <= c.DescBytes) desc += "\xE2\x98\x80";
    // The icon field is empty and the description is the fifth field, followed by one forecast
    // day.
    FServer.Route(kTarget, TTestReply::Ok("1:15 PM,18,113,," + desc + "\n" + DayLine("2013-03-20")));
    EXPECT_EQ(Get(false, FDir.Path().string()), c.Ok) << c.Name;
    if (c.Ok) {
      // Long fields are cut to kMaxWeatherFieldBytes; being a prefix of desc and a multiple of 3
      // bytes long shows that the cut fell between whole characters.
      EXPECT_LE(FCurrent.weatherDesc.size(), kMaxWeatherFieldBytes) << c.Name;
      EXPECT_EQ(FCurrent.weatherDesc, desc.substr(0, FCurrent.weatherDesc.size())) << c.Name;
      EXPECT_EQ(FCurrent.weatherDesc.size() % 3, 0u) << c.Name;
      // The day after the long line is still parsed.
      EXPECT_EQ(FForecast[0].date, "2013-03-20") << c.Name;
    } else {
      // The error text names the oversize, and no field is filled from a cut body.
      EXPECT_NE(WeatherLastError().find("larger than"), std::string::npos) << c.Name;
      EXPECT_TRUE(FCurrent.weatherDesc.empty()) << c.Name;
    }
  }
}

// Expected state after a failed Get: the error text, temp_C as it was filled before the failure,
// and how many forecast dates were set.
struct TBadAnswerCase {
  const char* Name;
  std::string Body;
  const char* LastError;
  const char* Temperature;  // what was filled before the failure
  int DatesFilled;          // the failing day keeps its texts too
};

TEST_F(GetWeatherTest, AnswersThatAreNotData) {
  // An XML error yields its msg text, an HTML page the text of its heading, and an empty body no
  // error text; a bad observation time reports the answer without its trailing newline after
  // temp_C was already set; with a bad third day the error shows that date without its markup and
  // the first three dates stay filled.
  const TBadAnswerCase cases[] = {
      {"XmlErrorDocument",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><data><error><msg>Unable to find any matching weather location to "
       "the query submitted!</msg></error></data>",
       "Unable to find any matching weather location to the query submitted!", "", 0},
      {"HtmlPage", "<html><body><h1>Service Unavailable</h1></body></html>\r\n", "Service Unavailable", "", 0},
      {"EmptyAnswer", "", "", "", 0},
      {"BadObservationTime", "#c\nxx:yy PM,18,113\n", "#c\nxx:yy PM,18,113", "18", 0},
      {"BadThirdDate", Answer(2) + DayLine("2013-03-99<br>"), "2013-03-99", "18", 3},
  };
  for (const TBadAnswerCase& c : cases) {
    FServer.Route(kTarget, TTestReply::Ok(c.Body));
    EXPECT_FALSE(Get(false, FDir.Path().string())) << c.Name;
    EXPECT_EQ(WeatherLastError(), c.LastError) << c.Name;
    EXPECT_EQ(FCurrent.temp_C, c.Temperature) << c.Name;
    for (int d = 0; d < 5; ++d) {
      // Days at index DatesFilled and beyond stay empty.
      EXPECT_EQ(FForecast[static_cast<std::size_t>(d)].date.empty(), d >= c.DatesFilled) << c.Name;
    }
  }
}

TEST_F(GetWeatherTest, AnswerVariants) {
  struct TVariantCase {
    const char* Name;
    std::string Body;
    int Days;
    const char* Desc;
  };
  // UTF-16 LE with its mark; the sun sign (U+2600) is one unit.
  std::string utf16("\xFF\xFE", 2);
  // Each ASCII character becomes two bytes, the character and then a zero, as little-endian UTF-16
  // needs.
  for (char ch : std::string("1:15 PM,18,113,,Sonnig ")) {
    utf16 += ch;
    utf16 += '\0';
  }
  // Appends U+2600 as the bytes 00 26 in little-endian order, then a newline unit; the explicit
  // length 4 keeps the zero bytes that a plain literal would stop at.
  utf16 += std::string("\x00\x26\n\0", 4);
  // Days beyond five are dropped and fewer days fill only their own slots; CR LF and blank lines
  // are skipped, tabs split fields like commas, a line cut after temp_C still succeeds with an
  // empty description, and a UTF-16 answer comes out as UTF-8.
  const TVariantCase cases[] = {
      {"ExtraDaysIgnored", Answer(7), 5, "Sunny"},
      {"FewerDays", Answer(2), 2, "Sunny"},
      {"CrLfAndBlankLines", "#c\r\n\r\n" + CurrentLine() + "\r\n" + DayLine("2013-03-20"), 1, "Sunny"},
      {"TabsSplitToo", "1:15 PM\t18\t113\t\tTabbed\n", 0, "Tabbed"},
      {"MissingTrailingFields", "1:15 PM,18\n", 0, ""},
      {"Utf16Answer", utf16, 0, "Sonnig \xE2\x98\x80"},
  };
  for (const TVariantCase& c : cases) {
    FServer.Route(kTarget, TTestReply::Ok(c.Body));
    // Every variant succeeds and sets temp_C to 18.
    EXPECT_TRUE(Get(false, FDir.Path().string())) << c.Name;
    EXPECT_EQ(FCurrent.weatherDesc, c.Desc) << c.Name;
    EXPECT_EQ(FCurrent.temp_C, "18") << c.Name;
    for (int d = 0; d < 5; ++d) {
      EXPECT_EQ(FForecast[static_cast<std::size_t>(d)].date.empty(), d >= c.Days) << c.Name;
    }
  }
}

TEST_F(GetWeatherTest, NoServer) {
  // Port 1 on loopback has no server in this test, so the request fails before any answer arrives.
  FService.Host = "127.0.0.1:1";
  FCurrent.temp_C = "old";
  EXPECT_FALSE(Get(false, FDir.Path().string()));
  // A failed connection leaves WeatherLastError empty, unlike an answer that is not data.
  EXPECT_TRUE(WeatherLastError().empty());
  // Old values are cleared even when no answer arrives.
  EXPECT_TRUE(FCurrent.temp_C.empty());
}

// ---- the location search ----

const char* const kSearchTarget = "/free/v1/search.ashx?key=k123&query=New+York&format=tab";

// Reuses GetWeatherTest's server and service setup.
class SearchLocationsTest : public GetWeatherTest {};

TEST_F(SearchLocationsTest, Answers) {
  struct TSearchCase {
    const char* Name;
    std::string Body;
    bool Ok;
    std::size_t Count;
    const char* LastError;
  };
  const TSearchCase cases[] = {
      {"Places",
       "#Search results\n#AreaName\tCountry\n"
       "New York\tUnited States of America\tNew York\t40.714\t-74.006\t8107916\thttp://w/ny\n"
       "York\tUnited Kingdom\tYork\t53.967\t-1.083\t137505\thttp://w/york\n",
       true, 2, ""},
      {"CommentsOnly", "#Search results\n#AreaName\tCountry\n", true, 0, ""},
      {"ErrorDocument",
       "<?xml version=\"1.0\"?><data><error><msg>Unable to find any matching location</msg></error></data>", false, 0,
       "Unable to find any matching location"},
      {"Empty", "", false, 0, ""},
  };
  for (const TSearchCase& c : cases) {
    FServer.Route(kSearchTarget, TTestReply::Ok(c.Body));
    // Built with three entries, so the counts below show that the result replaces earlier contents
    // and does not add to them.
    TWeatherLocations locations(3);
    // The query loses its outer spaces and its inner space is sent as +, as kSearchTarget shows.
    EXPECT_EQ(SearchLocations("k123", "  New York ", locations, FService), c.Ok) << c.Name;
    EXPECT_EQ(locations.size(), c.Count) << c.Name;
    EXPECT_EQ(WeatherLastError(), c.LastError) << c.Name;
    // Tab-separated fields map in order to area name, country, a third field, latitude, longitude,
    // population and forecast URL; latitude and longitude are also parsed into _Lat and _Long.
    if (c.Count == 2) {
      EXPECT_EQ(locations[0].AreaName, "New York");
      EXPECT_EQ(locations[0].Country, "United States of America");
      EXPECT_EQ(locations[0].Latitude, "40.714");
      EXPECT_DOUBLE_EQ(locations[0]._Lat, 40.714);
      EXPECT_DOUBLE_EQ(locations[0]._Long, -74.006);
      EXPECT_EQ(locations[1].Population, "137505");
      EXPECT_EQ(locations[1].WeatherForecastURL, "http://w/york");
    }
  }
}

TEST_F(SearchLocationsTest, AnswerOverTheCapIsNotParsed) {
  std::string answer;
  while (answer.size() <= kWeatherAnswerMaxBytes) answer += "York\tUnited Kingdom\tYork\t53.967\t-1.083\t1\tu\n";
  // The answer grows line by line until it passes kWeatherAnswerMaxBytes, so it is rejected whole
  // and not parsed up to the cap.
  FServer.Route(kSearchTarget, TTestReply::Ok(answer));
  TWeatherLocations locations;
  EXPECT_FALSE(SearchLocations("k123", "New York", locations, FService));
  EXPECT_TRUE(locations.empty());
  EXPECT_NE(WeatherLastError().find("larger than"), std::string::npos);
}

TEST_F(SearchLocationsTest, LatitudeNotANumberRaises) {
  // Letters, empty text, a comma as decimal point and a value beyond the double range all raise
  // EConvertError instead of returning false.
  for (const char* latitude : {"north", "", "40,714", "1e999"}) {
    FServer.Route(kSearchTarget, TTestReply::Ok(std::string("X\tY\tZ\t") + latitude + "\t1.0\t1\tu\n"));
    TWeatherLocations locations;
    EXPECT_THROW(SearchLocations("k123", "New York", locations, FService), EConvertError) << latitude;
  }
}

// ---- condition and wind texts ----

TEST(WeatherTextsTest, ConditionTexts) {
  TInterfaceTexts german;
  // The German texts replace the text for code 116 and add one for code 999, which the built-in
  // table lacks.
  german.Apply({{"wth_116", "Teilweise bew\xC3\xB6lkt"}, {"wth_999", "Neu"}});
  struct TConditionCase {
    const TInterfaceTexts* Texts;
    const char* Code;
    const char* Desc;
    const char* Expected;
  };
  // With the English texts a given description wins and an empty one falls back to the table text
  // for the code; a localized text for the code wins over the description, and a code without one
  // keeps the description.
  const TConditionCase cases[] = {
      {&EnglishTexts(), "113", "Sunny", "Sunny"},
      {&EnglishTexts(), "113", "", "Clear/Sunny"},
      {&EnglishTexts(), "395", "", "Moderate or heavy snow in area with thunder"},
      {&german, "116", "", "Teilweise bew\xC3\xB6lkt"},
      {&EnglishTexts(), "999", "Something new", "Something new"},
      {&german, "116", "Partly cloudy", "Teilweise bew\xC3\xB6lkt"},
      {&german, "119", "Cloudy", "Cloudy"},
      {&german, "999", "Something new", "Neu"},
  };
  for (const TConditionCase& c : cases) {
    EXPECT_EQ(WeatherConditionText(*c.Texts, c.Code, c.Desc), c.Expected);
  }
  // The table holds 48 condition codes.
  EXPECT_EQ(WeatherConditionTexts().size(), 48u);
}

TEST(WeatherTextsTest, WindDirection) {
  TInterfaceTexts local;
  // N gets a text in another script, E gets Ost, S gets an empty text and W gets none.
  local.Apply({{"wth_E", "Ost"}, {"wth_N", "\xD0\xA1\xD0\xB5\xD0\xB2\xD0\xB5\xD1\x80"}, {"wth_S", ""}});
  EXPECT_EQ(LocalizeWindDir(EnglishTexts(), "NNE"), "NNE");
  // Each letter becomes the first character of its text: the N text's first two-byte character
  // twice, then the O from Ost.
  EXPECT_EQ(LocalizeWindDir(local, "NNE"), "\xD0\xA1\xD0\xA1O");
  // S, whose text is empty, and W, which has no text, stay as they are.
  EXPECT_EQ(LocalizeWindDir(local, "SSW"), "SSW");
  EXPECT_EQ(LocalizeWindDir(local, ""), "");
}

}  // namespace
}  // namespace zentrix
