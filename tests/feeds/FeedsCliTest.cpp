/*
 * Runs the command-line tool as a child process against a local test HTTP server and checks exit
 * codes, standard output and standard error for the fetch, rss, weather and update-check commands.
 * SetUp registers canned answers before each test, including weather data whose icon addresses
 * point back at the same server. The child runs with a fixed time zone so dates printed as local
 * time are predictable. In the table, exit code 0 is success, 1 a failed download or bad answer,
 * and 2 wrong arguments.
 */
#include <gtest/gtest.h>

#include "feeds/WebUpdate.h"
#include "support/PngBytes.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"

namespace zentrix::test {
namespace {

// Central European time: one hour ahead of UTC in winter and two in summer.
const std::map<std::string, std::string> kCentralEurope = {{"TZ", "CET-1CEST,M3.5.0,M10.5.0/3"}};

class FeedsCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FServer.Route("/hello", TTestReply::Ok("hello"));
    FServer.Route("/nolength", TTestReply::NoLength("streamed"));
    FServer.Route("/feed.xml",
                  TTestReply::Ok("<rss version=\"2.0\"><channel><title>News</title><link>http://n/</link>"
                                 "<description>All</description><pubDate>Tue, 10 Jun 2003 04:00:00 GMT</pubDate>"
                                 "<item><title>Winter \"story\"</title><link>http://n/1</link>"
                                 "<description>&lt;p&gt;A&lt;br&gt;B&lt;/p&gt;</description>"
                                 "<pubDate>Fri, 10 Jan 2003 04:00:00 GMT</pubDate></item></channel></rss>"));
    FServer.Route("/page.html", TTestReply::Ok("<html><body>no feed</body></html>", "text/html"));
    FServer.Route("/free/v1/search.ashx?key=k&query=New+York&format=tab",
                  TTestReply::Ok("#c\nNew York\tUSA\tNew York\t40.714\t-74.006\t8107916\thttp://w/ny\n"));
    // The first CSV line holds current conditions and the second one day of forecast. Both carry
    // an icon address that the routes below serve.
    FServer.Route("/free/v1/weather.ashx?key=k&q=New+York&format=csv&num_of_days=5",
                  TTestReply::Ok("1:15 PM,18,113," + FServer.Url("/img/wsymbol_0001_sunny.png") +
                                 ",Sunny,9,15,250,NNE,0.0,55,10,1016,0\n"
                                 "2013-03-20,20,68,10,50,8,13,200,SSW,119," +
                                 FServer.Url("/img/wsymbol_0003_white_cloud.png") + ",Cloudy,0.4\n"));
    FServer.Route("/img/wsymbol_0001_sunny.png", TTestReply::Ok(FSun, "image/png"));
    FServer.Route("/img/wsymbol_0003_white_cloud.png", TTestReply::Ok(FCloud, "image/png"));
    // This query gets an XML error answer instead of CSV data, and its message must reach standard
    // error.
    FServer.Route("/free/v1/weather.ashx?key=k&q=Nowhere&format=csv&num_of_days=5",
                  TTestReply::Ok("<?xml version=\"1.0\"?><data><error><msg>No matching location</msg></error></data>"));
    const std::string zentrix = "<META NAME=\"" + std::string(kProductNameTag) + "\" CONTENT=\"Zentrix\">\n";
    FServer.Route("/webupdate.html",
                  TTestReply::Ok(zentrix + "<META NAME=\"" + std::string(kVersionTag) + "\" CONTENT=\"1.10.0.0\">\n"));
  }

  // Two different sizes make the two icons differ, so a mix-up shows in the byte comparison.
  const std::string FSun = PngBytes(4, 4);
  const std::string FCloud = PngBytes(6, 6);
  TTestHttpServer FServer;
};

struct TCliCase {
  const char* Name;
  std::vector<std::string> Args;  // "@" is replaced by the server's host:port
  int ExitCode;
  std::vector<std::string> OutHas;
  // Must appear in standard error. An empty text is found in any output, so an empty value checks
  // nothing.
  const char* ErrHas;
};

TEST_F(FeedsCliTest, Commands) {
  const std::string hp = FServer.HostPort();
  const TCliCase cases[] = {
      {"Fetch", {"fetch", "http://@/hello"}, 0, {"hello"}, ""},
      {"FetchWithoutLength", {"fetch", "http://@/nolength"}, 0, {"streamed"}, ""},
      {"FetchExactWithoutLength", {"fetch", "--exact", "http://@/nolength"}, 1, {}, "fetch failed"},
      {"FetchRefused", {"fetch", "http://127.0.0.1:1/"}, 1, {}, "fetch failed"},
      {"FetchOtherScheme", {"fetch", "file:///etc/passwd"}, 1, {}, "not an http:// or https:// address"},
      {"Rss",
       {"rss", "http://@/feed.xml"},
       0,
       {"Title: News\n", "Format: RSS 2.0\n", "Date: 2003-06-10 06:00:00\n", "1. Winter \"story\"\n",
        "   Date: 2003-01-10 05:00:00\n", "   A\n   B\n"},
       ""},
      {"RssJson",
       {"rss", "@/feed.xml", "--json"},
       0,
       {"\"format\": \"RSS 2.0\"", "\"title\": \"News\"", "\"localDate\": \"2003-06-10 06:00:00\"",
        "\"title\": \"Winter \\\"story\\\"\"", "\"localDate\": \"2003-01-10 05:00:00\""},
       ""},
      {"RssNotAFeed", {"rss", "http://@/page.html"}, 1, {}, "This URL is not valid RSS feed."},
      {"WeatherSearch",
       {"weather", "search", "New York", "--host", "http://@", "--key", "k", "--service", "keyed"},
       0,
       {"New York\tNew York\tUSA\t40.714\t-74.006\t8107916\thttp://w/ny\n"},
       ""},
      {"WeatherGet",
       {"weather", "get", "New York", "--host", "http://@", "--key", "k", "--service", "keyed"},
       0,
       {"Condition: Sunny\n", "Temperature: 18 C\n", "Wind: 15 km/h NNE\n", "2013-03-20  20/10 C", "Cloudy"},
       ""},
      {"WeatherError",
       {"weather", "get", "Nowhere", "--host=http://@", "--key=k", "--service=keyed"},
       1,
       {},
       "No matching location"},
      {"UpdateAvailable",
       {"update-check", "@/webupdate.html", "--current", "1.9.0.0"},
       0,
       {"update available: 1.10.0.0\n"},
       ""},
      {"NoUpdate",
       {"update-check", "http://@/webupdate.html", "--current", "1.10"},
       0,
       {"no update (published 1.10.0.0)\n"},
       ""},
      {"UpdateDownloadError", {"update-check", "http://@/missing.html", "--current", "1.0"}, 1, {}, "download error"},
      {"FetchNoUrl", {"fetch"}, 2, {}, "usage"},
      {"RssUnknownOption", {"rss", "--xml", "http://@/feed.xml"}, 2, {}, "unknown option"},
      {"WeatherBadVerb", {"weather", "show", "x"}, 2, {}, "expected search or get"},
      {"UpdateCheckWithoutCurrent", {"update-check", "http://@/webupdate.html"}, 2, {}, "--current"},
  };
  for (const TCliCase& c : cases) {
    std::vector<std::string> args = c.Args;
    for (std::string& a : args) {
      // Only the first "@" in each argument is replaced.
      if (const std::size_t at = a.find('@'); at != std::string::npos) a.replace(at, 1, hp);
    }
    // Passes the time zone setting to the child so local dates match the expectations.
    const TProcessResult r = RunCli(args, {}, kCentralEurope);
    EXPECT_EQ(r.ExitCode, c.ExitCode) << c.Name << "\n" << r.Err;
    for (const std::string& piece : c.OutHas) {
      EXPECT_NE(r.Out.find(piece), std::string::npos) << c.Name << "\n" << r.Out;
    }
    EXPECT_NE(r.Err.find(c.ErrHas), std::string::npos) << c.Name << "\n" << r.Err;
  }
}

TEST_F(FeedsCliTest, WeatherIconsGoToTheGivenFolder) {
  TTempDir dir;
  // Url("") gives the server's base address as the weather host. Each icon is saved under the last
  // part of its address in the folder given by --icons.
  const TProcessResult r = RunCli({"weather", "get", "New York", "--host", FServer.Url(""), "--key", "k", "--icons",
                                   dir.Path().string(), "--service", "keyed"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  // Saved icons must hold exactly the PNG bytes the server sent.
  EXPECT_EQ(TTempDir::Read(dir.Path() / "wsymbol_0001_sunny.png"), FSun);
  EXPECT_EQ(TTempDir::Read(dir.Path() / "wsymbol_0003_white_cloud.png"), FCloud);
}

}  // namespace
}  // namespace zentrix::test
