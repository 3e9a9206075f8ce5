/*
 * Tests the HTTP helper against loopback servers: splitting addresses into scheme, host, port and
 * object; GET requests with redirects and with missing or short lengths; failure handling; time
 * and size limits; and TLS certificate checks. It also covers helpers for cache file names,
 * whole-file writes and decoding answers by byte order mark. HttpGet accepts any body it can read,
 * while HttpGetExact also needs a declared length that was fully received. Both replace the
 * stream's content rather than appending. HttpFetch returns an outcome with an error text, and
 * THttpOptions carries the limits.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "feeds/Valtri_Internet.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"

namespace zentrix {
namespace {

// Table rows print as their names in test listings.
template <typename T>
requires requires(const T& row) { row.Name; }
// Googletest finds this by argument lookup, so parameter rows print by their Name. The requires
// clause limits it to types that have such a member.
void PrintTo(const T& row, std::ostream* os) { *os << row.Name; }

using test::TTestHttpServer;
using test::TTestReply;

// A port nothing listens on: bound once, then released.
std::uint16_t ClosedPort() {
  // The server binds a free port and closes it as it goes out of scope on return, leaving a port
  // with nothing listening.
  TTestHttpServer probe;
  return probe.Port();
}

// ---- splitting addresses ----

struct TSplitCase {
  const char* Name;
  const char* Address;
  // A nonzero port argument overrides any port in the address. Zero keeps the address's port or
  // the scheme's default.
  std::uint16_t PortArgument;
  bool Valid;
  bool Secure;
  const char* Host;
  std::uint16_t Port;
  const char* Object;
};

class SplitAddressTest : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(SplitAddressTest, Split) {
  const TSplitCase& c = GetParam();
  const std::optional<THttpTarget> t = SplitHttpAddress(c.Address, c.PortArgument);
  ASSERT_EQ(t.has_value(), c.Valid);
  if (!t) return;
  EXPECT_EQ(t->FSecure, c.Secure);
  EXPECT_EQ(t->Host, c.Host);
  EXPECT_EQ(t->Port, c.Port);
  EXPECT_EQ(t->Object, c.Object);
}

// An address without a scheme is taken as http, and the scheme matches in any letter case.
// Brackets around an IPv6 host are dropped. The object keeps spaces, dot segments and escapes as
// written, and is "/" when absent. An empty host, a user part, a space in the host, or a port of
// 0, 99999 or letters makes the address invalid.
INSTANTIATE_TEST_SUITE_P(
    Addresses, SplitAddressTest,
    ::testing::Values(TSplitCase{"Plain", "http://example.com/a/b?c=d", 0, true, false, "example.com", 80, "/a/b?c=d"},
                      TSplitCase{"SecureDefaultPort", "https://example.com/x", 0, true, true, "example.com", 443, "/x"},
                      TSplitCase{"CapitalScheme", "HTTPS://Example.com/x", 0, true, true, "Example.com", 443, "/x"},
                      TSplitCase{"MixedCaseScheme", "HtTp://h/x", 0, true, false, "h", 80, "/x"},
                      TSplitCase{"NoScheme", "example.com/feed.xml", 0, true, false, "example.com", 80, "/feed.xml"},
                      TSplitCase{"NoSlashAfterHost", "http://example.com", 0, true, false, "example.com", 80, "/"},
                      TSplitCase{"QueryRightAfterHost", "http://example.com?q=1", 0, true, false, "example.com", 80,
                                 "/?q=1"},
                      TSplitCase{"PortInAddress", "http://h:8080/x", 0, true, false, "h", 8080, "/x"},
                      TSplitCase{"PortArgumentWins", "http://h:8080/x", 81, true, false, "h", 81, "/x"},
                      TSplitCase{"SecureExplicitPort", "https://h/x", 8443, true, true, "h", 8443, "/x"},
                      TSplitCase{"Ipv6Literal", "http://[::1]:8080/x", 0, true, false, "::1", 8080, "/x"},
                      TSplitCase{"ObjectUnchanged", "http://h/a b/../c%20", 0, true, false, "h", 80, "/a b/../c%20"},
                      TSplitCase{"FtpRefused", "ftp://h/x", 0, false, false, "", 0, ""},
                      TSplitCase{"FileRefused", "file:///etc/passwd", 0, false, false, "", 0, ""},
                      TSplitCase{"EmptyHost", "http:///x", 0, false, false, "", 0, ""},
                      TSplitCase{"NothingAtAll", "", 0, false, false, "", 0, ""},
                      TSplitCase{"PortZero", "http://h:0/", 0, false, false, "", 0, ""},
                      TSplitCase{"PortTooLarge", "http://h:99999/", 0, false, false, "", 0, ""},
                      TSplitCase{"PortNotNumber", "http://h:ab/", 0, false, false, "", 0, ""},
                      TSplitCase{"UserInHost", "http://user@h/", 0, false, false, "", 0, ""},
                      TSplitCase{"SpaceInHost", "http://a b/", 0, false, false, "", 0, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- fetching from the loopback server ----

class HttpFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FServer.Route("/hello", TTestReply::Ok("hello"));
    FServer.Route("/nolength", TTestReply::NoLength("streamed until close"));
    FServer.Route("/missing", TTestReply::NotFound("<html><body>gone</body></html>"));
    FServer.Route("/empty", TTestReply::Ok(""));
    FServer.Route("/short", TTestReply::Short("only this", 100));
    FServer.Route("/moved", TTestReply::Redirect("/hello"));
    FServer.Route("/moved301", TTestReply::Redirect(FServer.Url("/hello"), 301));
    FServer.Route("/toftp", TTestReply::Redirect("ftp://127.0.0.1/x"));
    // /chain1 -> ... -> /chain6 -> /hello: six redirects; /chain2 starts a chain of five.
    for (int i = 1; i <= 6; ++i) {
      FServer.Route("/chain" + std::to_string(i),
                    TTestReply::Redirect(i == 6 ? "/hello" : "/chain" + std::to_string(i + 1)));
    }
    // Answers an address that gives only host and port.
    FServer.Route("/", TTestReply::Ok("root"));
  }

  TTestHttpServer FServer;
};

struct TFetchCase {
  const char* Name;
  const char* Target;
  bool GetOk;
  const char* GetBody;
  bool ExactOk;
  const char* ExactBody;
};

class HttpFetchTableTest : public HttpFetchTest, public ::testing::WithParamInterface<TFetchCase> {};

TEST_P(HttpFetchTableTest, GetAndExact) {
  const TFetchCase& c = GetParam();
  // Filled beforehand so that any leftover would show if the body were appended instead of
  // replacing the content.
  std::string stream = "left over from before";
  EXPECT_EQ(HttpGet(FServer.Url(c.Target), {}, {}, stream, 0), c.GetOk);
  EXPECT_EQ(stream, c.GetBody);
  stream = "left over from before";
  EXPECT_EQ(HttpGetExact(FServer.Url(c.Target), {}, {}, stream, 0), c.ExactOk);
  EXPECT_EQ(stream, c.ExactBody);
}

// A 404 page still counts as a body, and an empty body fails both calls. A body cut short of its
// declared length is kept by both calls, but only HttpGet reports success. At most five redirects
// are followed, relative or absolute, and none leads to another scheme.
INSTANTIATE_TEST_SUITE_P(
    Answers, HttpFetchTableTest,
    ::testing::Values(TFetchCase{"BodyWithLength", "/hello", true, "hello", true, "hello"},
                      TFetchCase{"BodyWithoutLength", "/nolength", true, "streamed until close", false, ""},
                      TFetchCase{"NotFoundPageIsABody", "/missing", true, "<html><body>gone</body></html>", true,
                                 "<html><body>gone</body></html>"},
                      TFetchCase{"UnknownPathGivesServer404", "/nowhere", true,
                                 "<html><body><h1>Not Found</h1></body></html>", true,
                                 "<html><body><h1>Not Found</h1></body></html>"},
                      TFetchCase{"EmptyBody", "/empty", false, "", false, ""},
                      TFetchCase{"CutShortOfLength", "/short", true, "only this", false, "only this"},
                      TFetchCase{"RelativeRedirect", "/moved", true, "hello", true, "hello"},
                      TFetchCase{"AbsoluteRedirect", "/moved301", true, "hello", true, "hello"},
                      TFetchCase{"FiveRedirects", "/chain2", true, "hello", true, "hello"},
                      TFetchCase{"SixRedirectsRefused", "/chain1", false, "", false, ""},
                      TFetchCase{"RedirectToFtpRefused", "/toftp", false, "", false, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HttpFetchTest, AddressForms) {
  struct TFormCase {
    std::string Address;
    std::uint16_t Port;
    const char* Body;
  };
  const std::string hostPort = FServer.HostPort();
  // The port argument replaces the address's port, even an explicit one, and a bare host and port
  // fetches "/".
  const TFormCase cases[] = {
      {"HTTP://" + hostPort + "/hello", 0, "hello"},
      {hostPort + "/hello", 0, "hello"},
      {hostPort, 0, "root"},
      {"http://127.0.0.1/hello", FServer.Port(), "hello"},
      {"http://127.0.0.1:1/hello", FServer.Port(), "hello"},
  };
  for (const TFormCase& c : cases) {
    std::string stream;
    EXPECT_TRUE(HttpGet(c.Address, {}, {}, stream, c.Port)) << c.Address;
    EXPECT_EQ(stream, c.Body) << c.Address;
  }
}

TEST_F(HttpFetchTest, RequestIsAPlainHttp10Get) {
  std::string stream;
  // The query string goes out unchanged in the request line.
  ASSERT_TRUE(HttpGet(FServer.Url("/hello?a=1&b=x+y"), {}, {}, stream, 0));
  const auto requests = FServer.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].RequestLine, "GET /hello?a=1&b=x+y HTTP/1.0");
  EXPECT_EQ(requests[0].Headers.at("user-agent"), "agent");
  EXPECT_EQ(requests[0].Headers.at("accept"), "*/*");
  // No Referer header is sent here.
  EXPECT_EQ(requests[0].Headers.count("referer"), 0u);
}

TEST_F(HttpFetchTest, FailuresEmptyTheStream) {
  // A port with nothing listening gives a refused connection.
  const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
  // An unsupported scheme, an address with no host and a path holding a line break each fail like
  // a refused connection, and every failure leaves the stream empty.
  for (const std::string& address :
       {refused, std::string("ftp://127.0.0.1/x"), std::string("http://"), FServer.Url("/a\r\nX: y")}) {
    std::string stream = "old";
    EXPECT_FALSE(HttpGet(address, {}, {}, stream, 0)) << address;
    EXPECT_TRUE(stream.empty()) << address;
    stream = "old";
    EXPECT_FALSE(HttpGetExact(address, {}, {}, stream, 0)) << address;
    EXPECT_TRUE(stream.empty()) << address;
  }
}

// ---- limits: stalled servers and huge bodies ----

class HttpLimitsTest : public HttpFetchTest {};

TEST_F(HttpLimitsTest, StalledServerIsAbandoned) {
  FServer.Route("/silent", TTestReply::Silent());
  struct TStallCase {
    const char* Name;
    long LowSpeedTimeS;
    long TotalTimeoutMs;
  };
  // Each case sets one limit short and the other long, so the short one alone has to end the wait:
  // 1 s under the low-speed rule, or 1.5 s in total.
  const TStallCase cases[] = {{"LowSpeed", 1, 60000}, {"TotalTime", 60, 1500}};
  for (const TStallCase& c : cases) {
    THttpOptions options;
    options.LowSpeedTimeS = c.LowSpeedTimeS;
    options.TotalTimeoutMs = c.TotalTimeoutMs;
    std::string stream = "old";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(HttpGet(FServer.Url("/silent"), {}, {}, stream, 0, options)) << c.Name;
    const auto seconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count() /
        1000.0;
    // Well under either long limit, so the short limit must have ended the request.
    EXPECT_LT(seconds, 5.0) << c.Name;
    EXPECT_TRUE(stream.empty()) << c.Name;
  }
}

TEST_F(HttpLimitsTest, BodySizeCap) {
  struct TSizeCase {
    const char* Name;
    std::uint64_t Served;
    bool WithLength;
    std::uint64_t Cap;
    bool Ok;
    std::uint64_t Kept;
  };
  // 1 MiB is 1048576 bytes.
  constexpr std::uint64_t kMiB = 1024 * 1024;
  // A body over the cap fails but leaves exactly the cap's worth of bytes in the stream, whether
  // or not a length was declared. A body exactly at the cap succeeds. The default cap is 32 MiB,
  // which is 33554432 bytes.
  const TSizeCase cases[] = {
      {"UnderCapWithLength", 2 * kMiB, true, 4 * kMiB, true, 2 * kMiB},
      {"OverCapWithLength", 3 * kMiB, true, 1 * kMiB, false, 1 * kMiB},
      {"OverCapWithoutLength", 3 * kMiB, false, 1 * kMiB, false, 1 * kMiB},
      {"ExactlyAtCap", 1 * kMiB, false, 1 * kMiB, true, 1 * kMiB},
      // The real cap of 32 MiB, with a body of unknown length.
      {"DefaultCap", 40 * kMiB, false, THttpOptions{}.MaxBodyBytes, false, 32 * kMiB},
  };
  for (const TSizeCase& c : cases) {
    FServer.Route("/big", TTestReply::Large(c.Served, c.WithLength));
    THttpOptions options;
    options.MaxBodyBytes = c.Cap;
    std::string stream;
    // Both calls fetch into the same stream, so Kept is checked on what HttpGet left behind.
    const THttpResult r = HttpFetch(FServer.Url("/big"), {}, {}, stream, 0, false, options);
    EXPECT_EQ(r.Outcome == THttpOutcome::hoComplete, c.Ok) << c.Name << ": " << r.Error;
    EXPECT_EQ(HttpGet(FServer.Url("/big"), {}, {}, stream, 0, options), c.Ok) << c.Name;
    EXPECT_EQ(stream.size(), c.Kept) << c.Name;
  }
}

// ---- TLS with certificates made for the test ----

struct TTlsCase {
  const char* Name;
  test::TTestTlsServer::TCertificate Certificate;
  bool TrustCertificate;
  bool Ok;
};

class HttpTlsTest : public ::testing::TestWithParam<TTlsCase> {};

TEST_P(HttpTlsTest, CertificateIsVerified) {
  const TTlsCase& c = GetParam();
  test::TTempDir dir;
  // Each case starts its own TLS server, whose certificate files are written into a fresh
  // temporary folder.
  test::TTestTlsServer server(c.Certificate, dir.Path().string());
  ASSERT_TRUE(server.Started()) << server.Log();
  THttpOptions options;
  // Bounds the whole request, so a stalled handshake cannot hang the test.
  options.TotalTimeoutMs = 10000;
  // Trusting means passing the server's certificate as the CA file. Without it the certificate
  // made for the test does not verify.
  if (c.TrustCertificate) options.CaFile = server.CertificateFile();
  std::string stream;
  const THttpResult r =
      HttpFetch("https://127.0.0.1:" + std::to_string(server.Port()) + "/", {}, {}, stream, 0, false, options);
  EXPECT_EQ(r.Outcome == THttpOutcome::hoComplete, c.Ok) << r.Error;
  if (c.Ok) {
    EXPECT_NE(stream.find("<HTML>"), std::string::npos) << stream;
  } else {
    // On failure nothing is kept, and the error text is filled in.
    EXPECT_TRUE(stream.empty());
    EXPECT_FALSE(r.Error.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Certificates, HttpTlsTest,
                         ::testing::Values(TTlsCase{"TrustedAndValid", test::TTestTlsServer::tcGood, true, true},
                                           TTlsCase{"Untrusted", test::TTestTlsServer::tcGood, false, false},
                                           TTlsCase{"WrongName", test::TTestTlsServer::tcWrongName, true, false},
                                           TTlsCase{"Expired", test::TTestTlsServer::tcExpired, true, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- cache file names and writing ----

struct TNameCase {
  const char* Name;
  const char* Address;
  const char* Expected;  // nullptr: no file name
};

class FileNameTest : public ::testing::TestWithParam<TNameCase> {};

TEST_P(FileNameTest, LastPart) {
  const TNameCase& c = GetParam();
  // The name is the part after the final slash, query included, with escapes left undecoded. An
  // empty last part, "." or "..", a backslash or a control character gives no name.
  const std::optional<std::string> name = FileNameFromAddress(c.Address);
  if (c.Expected == nullptr) {
    // Googletest builds the message only when the check fails, that is when a name came back, so
    // *name is valid whenever it is read.
    EXPECT_FALSE(name.has_value()) << *name;
  } else {
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, c.Expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNameTest,
    ::testing::Values(TNameCase{"Icon", "http://h/images/wsymbol_0001_sunny.png", "wsymbol_0001_sunny.png"},
                      TNameCase{"QueryKept", "http://h/i/icon.png?v=2", "icon.png?v=2"},
                      TNameCase{"EncodedSlashStaysEncoded", "http://h/a%2F..%2Fb.png", "a%2F..%2Fb.png"},
                      TNameCase{"TrailingSlash", "http://h/images/", nullptr},
                      TNameCase{"Dot", "http://h/images/.", nullptr},
                      TNameCase{"DotDot", "http://h/images/..", nullptr},
                      TNameCase{"Backslash", "http://h/images/..\\..\\evil.png", nullptr},
                      TNameCase{"ControlCharacter", "http://h/a\nb.png", nullptr}, TNameCase{"Empty", "", nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(WriteFileWholeTest, ReplacesWholeOrLeavesNothing) {
  test::TTempDir dir;
  const std::string file = (dir.Path() / "icon.png").string();
  // A second write over an existing file must succeed and replace its content whole.
  ASSERT_TRUE(WriteFileWhole(file, "first"));
  ASSERT_TRUE(WriteFileWhole(file, "second"));
  EXPECT_EQ(test::TTempDir::Read(file), "second");
  // A missing folder is not created, so the write fails.
  EXPECT_FALSE(WriteFileWhole((dir.Path() / "missing" / "icon.png").string(), "x"));
  // Only the file itself: no temporary left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// ---- decoding answers ----

struct TDecodeCase {
  const char* Name;
  std::string Bytes;
  std::string Text;
};

class DecodeAnswerTest : public ::testing::TestWithParam<TDecodeCase> {};

TEST_P(DecodeAnswerTest, Decode) { EXPECT_EQ(DecodeAnswerText(GetParam().Bytes), GetParam().Text); }

// No mark means UTF-8. A UTF-8 or UTF-16 mark picks the decoding and is dropped from the text. A
// lone surrogate or an odd trailing byte decodes with a substitute, and empty input gives empty
// text.
INSTANTIATE_TEST_SUITE_P(
    ByteOrderMarks, DecodeAnswerTest,
    ::testing::Values(TDecodeCase{"NoMarkIsUtf8", "M\xC3\xBCnchen", "M\xC3\xBCnchen"},
                      TDecodeCase{"Utf8Mark", "\xEF\xBB\xBFM\xC3\xBCnchen", "M\xC3\xBCnchen"},
                      TDecodeCase{"Utf16Le", std::string("\xFF\xFEM\0\xFC\0", 6), "M\xC3\xBC"},
                      TDecodeCase{"Utf16Be", std::string("\xFE\xFF\0M\0\xFC", 6), "M\xC3\xBC"},
                      TDecodeCase{"Utf16SurrogatePair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
                      TDecodeCase{"LoneSurrogate", std::string("\xFF\xFE\x3D\xD8", 4), "\xEF\xBF\xBD"},
                      TDecodeCase{"OddByte", std::string("\xFF\xFEM\0x", 5), "M\xEF\xBF\xBD"},
                      TDecodeCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace zentrix
