/*
 * Fetches one HTTP or HTTPS address through the libcurl function table that CurlLibrary returns,
 * and helps callers decode and store what comes back. SplitHttpAddress checks the address and
 * splits it into parts. HttpFetch rebuilds a URL from those parts, configures one easy handle and
 * streams the body through WriteBody. WriteBody enforces the size cap and, in exact mode, the
 * Content-Length requirement, sharing its state with HttpFetch through a TTransfer record. HttpGet
 * and HttpGetExact reduce the detailed result to a yes or no, while FileNameFromAddress,
 * DecodeAnswerText and WriteFileWhole serve callers that cache answers on disk.
 */
#include "feeds/Valtri_Internet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "feeds/CurlLibrary.h"

namespace zentrix {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Unreserved characters, '%' escapes and every byte of 0x80 or above pass, so UTF-8 host names are
// kept. ':' is absent because it separates the port; the bracketed IPv6 branch allows it on its
// own.
bool IsHostChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_' || c == '~' || c == '%' || c >= 0x80;
}

// More than five digits is refused before the loop, so value cannot overflow. "0" and "65536" fail
// the range check, and a sign or any other non-digit fails inside the loop.
bool ParsePort(std::string_view text, std::uint16_t& port) {
  if (text.empty() || text.size() > 5) return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

// Per-transfer state shared by HttpFetch and WriteBody; the flags tell HttpFetch why WriteBody
// stopped the transfer.
struct TTransfer {
  const TCurlLibrary* Api = nullptr;
  CURL* Curl = nullptr;
  std::string* Body = nullptr;
  bool Exact = false;
  bool GateChecked = false;
  bool NoLength = false;
  bool TooLarge = false;
  std::uint64_t MaxBytes = 0;
};

// Counting here, not with CURLOPT_MAXFILESIZE: that limit does not stop a body of unknown length.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<TTransfer*>(user);
  const std::size_t n = size * count;
  // The Content-Length check runs once, before any byte is stored. With exact mode and no
  // announced length, returning 0 (a count different from n) makes libcurl abort with a write
  // error.
  if (!t->GateChecked) {
    t->GateChecked = true;
    if (t->Exact) {
      curl_off_t length = -1;
      t->Api->EasyGetinfo(t->Curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      if (length < 0) {
        t->NoLength = true;
        return 0;
      }
    }
  }
  // Room left under the cap; the min keeps the subtraction from wrapping. Example: cap 10, 8 bytes
  // held, a chunk of 5 gives room 2. Those 2 bytes are kept, TooLarge is set and the transfer is
  // aborted, so the body ends exactly at the cap.
  const std::uint64_t room = t->MaxBytes - std::min<std::uint64_t>(t->MaxBytes, t->Body->size());
  if (n > room) {
    t->Body->append(data, static_cast<std::size_t>(room));
    t->TooLarge = true;
    return 0;
  }
  t->Body->append(data, n);
  return n;
}

// Frees the header list and the easy handle on every return from HttpFetch. Holding the list here
// keeps it alive until the perform call is over.
struct TCurlCleanup {
  const TCurlLibrary* Api;
  CURL* Curl;
  curl_slist* Headers;
  ~TCurlCleanup() {
    if (Headers) Api->SlistFreeAll(Headers);
    if (Curl) Api->EasyCleanup(Curl);
  }
};

// Builds the CURLOPT_NOPROXY value. Only the first nonempty variable is added, and the lower-case
// name is checked first.
std::string NoProxyList() {
  // Loopback never goes through a proxy; the user's own exceptions stay in force.
  std::string list = "localhost,127.0.0.1,::1";
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
      list += ',';
      list += value;
      break;
    }
  }
  return list;
}

}  // namespace

std::optional<THttpTarget> SplitHttpAddress(std::string_view address, std::uint16_t port) {
  THttpTarget target;
  std::string_view rest = address;
  // The http prefix is removed first, then https is tested on what is left.
  if (StartsWithNoCase(rest, "http://")) rest.remove_prefix(7);
  if (StartsWithNoCase(rest, "https://")) {
    rest.remove_prefix(8);
    target.FSecure = true;
  }
  const std::size_t hostEnd = rest.find_first_of("/?");
  const std::size_t schemeMark = rest.find("://");
  if (schemeMark != std::string_view::npos && (hostEnd == std::string_view::npos || schemeMark < hostEnd)) {
    return std::nullopt;  // ftp://, file:// and the like are never fetched
  }
  std::string_view hostPort = rest.substr(0, hostEnd);
  if (hostEnd == std::string_view::npos) {
    target.Object = "/";
  } else {
    target.Object = rest.substr(hostEnd);
    // "host?a=1" gives the object "?a=1", which becomes "/?a=1" so the object always begins with
    // '/'.
    if (target.Object.front() == '?') target.Object.insert(0, "/");
  }

  std::string_view host = hostPort;
  std::string_view portText;
  // Bracketed IPv6 literal: the brackets are dropped from Host, and only ':' plus a port may
  // follow the ']'.
  if (!hostPort.empty() && hostPort.front() == '[') {
    const std::size_t close = hostPort.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = hostPort.substr(1, close - 1);
    std::string_view after = hostPort.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      portText = after.substr(1);
    }
    for (char c : host) {
      if (!(IsHostChar(static_cast<unsigned char>(c)) || c == ':')) return std::nullopt;
    }
  } else {
    // Example: "Example.com:8080/feed" gives the host "Example.com" and the port text "8080".
    const std::size_t colon = hostPort.find(':');
    if (colon != std::string_view::npos) {
      host = hostPort.substr(0, colon);
      portText = hostPort.substr(colon + 1);
    }
    for (char c : host) {
      if (!IsHostChar(static_cast<unsigned char>(c))) return std::nullopt;
    }
  }
  if (host.empty()) return std::nullopt;
  target.Host = host;

  std::uint16_t written = 0;
  // A malformed written port rejects the address even when a port argument would have overridden
  // it.
  if (!portText.empty() && !ParsePort(portText, written)) return std::nullopt;
  if (port != 0) {
    target.Port = port;
  } else if (written != 0) {
    target.Port = written;
  } else {
    target.Port = target.FSecure ? 443 : 80;
  }
  return target;
}

THttpResult HttpFetch(std::string_view address, const std::string& user, const std::string& password, std::string& body,
                      std::uint16_t port, bool exact, const THttpOptions& options) {
  body.clear();
  THttpResult result;
  const std::optional<THttpTarget> target = SplitHttpAddress(address, port);
  if (!target) {
    result.Error = "not an http:// or https:// address";
    return result;
  }
  // Object names go out unchanged, the way the servers we talk to expect them; control
  // characters would let an address smuggle in request lines.
  for (char c : target->Object) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      result.Error = "control character in address";
      return result;
    }
  }
  std::string url = target->FSecure ? "https://" : "http://";
  url += target->Host.find(':') != std::string::npos ? "[" + target->Host + "]" : target->Host;
  url += ':' + std::to_string(target->Port) + target->Object;

  // CurlLibrary fills result.Error itself when it returns null.
  const TCurlLibrary* api = CurlLibrary(result.Error);
  if (api == nullptr) return result;
  // The cleanup object exists before any later early return, so the handle is freed on each path.
  TCurlCleanup handles{api, api->EasyInit(), nullptr};
  CURL* curl = handles.Curl;
  if (curl == nullptr) {
    result.Error = "cannot start an HTTP session";
    return result;
  }
  TTransfer transfer;
  transfer.Api = api;
  transfer.Curl = curl;
  transfer.Body = &body;
  transfer.Exact = exact;
  transfer.MaxBytes = options.MaxBodyBytes;

  // The buffer lives in this frame through EasyPerform and the outcome check below, which reads
  // it.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  const std::string noProxy = NoProxyList();
  api->EasySetopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  api->EasySetopt(curl, CURLOPT_URL, url.c_str());
  // Keeps "/./" and "/../" segments of the object exactly as given instead of letting libcurl
  // collapse them.
  api->EasySetopt(curl, CURLOPT_PATH_AS_IS, 1L);
  api->EasySetopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Protocols are limited both for the first request and for every redirect target.
  api->EasySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  api->EasySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  api->EasySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  api->EasySetopt(curl, CURLOPT_MAXREDIRS, options.MaxRedirects);
  api->EasySetopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  api->EasySetopt(curl, CURLOPT_USERAGENT, "agent");
  api->EasySetopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
  api->EasySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.ConnectTimeoutMs);
  api->EasySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  api->EasySetopt(curl, CURLOPT_LOW_SPEED_TIME, options.LowSpeedTimeS);
  api->EasySetopt(curl, CURLOPT_TIMEOUT_MS, options.TotalTimeoutMs);
  api->EasySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  api->EasySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.CaFile.empty()) api->EasySetopt(curl, CURLOPT_CAINFO, options.CaFile.c_str());
  if (!user.empty() || !password.empty()) {
    api->EasySetopt(curl, CURLOPT_USERNAME, user.c_str());
    api->EasySetopt(curl, CURLOPT_PASSWORD, password.c_str());
  }
  if (target->FSecure) {
    handles.Headers = api->SlistAppend(nullptr, "Pragma: no-cache");
    api->EasySetopt(curl, CURLOPT_HTTPHEADER, handles.Headers);
  }
  // WriteBody gets &transfer, a local that outlives EasyPerform.
  api->EasySetopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
  api->EasySetopt(curl, CURLOPT_WRITEDATA, &transfer);

  const CURLcode code = api->EasyPerform(curl);
  // Status and length are queried on every path, failed transfers included, because the outcome
  // below depends on them.
  api->EasyGetinfo(curl, CURLINFO_RESPONSE_CODE, &result.Status);
  curl_off_t length = -1;
  api->EasyGetinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  result.AnnouncedLength = length;

  // Order matters. A body cut at the cap is reported as such even though WriteBody made the
  // perform fail. In exact mode, NoLength covers WriteBody's own abort, while the length test
  // catches an OK answer with an empty body, where WriteBody never ran.
  if (transfer.TooLarge) {
    result.Outcome = THttpOutcome::hoTooLarge;
    result.Error = "body larger than " + std::to_string(options.MaxBodyBytes) + " bytes";
  } else if (exact && (transfer.NoLength || (code == CURLE_OK && length < 0))) {
    body.clear();
    result.Outcome = THttpOutcome::hoNoLength;
    result.Error = "no Content-Length in the answer";
  } else if (code == CURLE_OK) {
    result.Outcome = THttpOutcome::hoComplete;
  } else {
    // A failure after a status line arrived counts as broken off, except a redirect overflow,
    // which counts as never fetched. The error text prefers libcurl's detailed buffer.
    result.Outcome =
        result.Status > 0 && code != CURLE_TOO_MANY_REDIRECTS ? THttpOutcome::hoBrokenOff : THttpOutcome::hoNotFetched;
    result.Error = errorBuffer[0] != '\0' ? errorBuffer : api->EasyStrerror(code);
  }
  return result;
}

bool HttpGet(std::string_view address, const std::string& user, const std::string& password, std::string& stream,
             std::uint16_t port, const THttpOptions& options) {
  const THttpResult r = HttpFetch(address, user, password, stream, port, false, options);
  return !stream.empty() && r.Outcome != THttpOutcome::hoTooLarge;
}

bool HttpGetExact(std::string_view address, const std::string& user, const std::string& password, std::string& stream,
                  std::uint16_t port, const THttpOptions& options) {
  const THttpResult r = HttpFetch(address, user, password, stream, port, true, options);
  return r.Outcome == THttpOutcome::hoComplete && !stream.empty() &&
         static_cast<std::int64_t>(stream.size()) == r.AnnouncedLength;
}

std::optional<std::string> FileNameFromAddress(std::string_view address) {
  const std::size_t slash = address.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? address : address.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\' || u < 0x20 || u == 0x7f) return std::nullopt;
  }
  return std::string(name);
}

namespace {

// Encodes one code point as 1 to 4 UTF-8 bytes by range; U+00E9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  const auto unit = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  };
  // n drops a trailing odd byte, which becomes U+FFFD after the loop.
  const std::size_t n = bytes.size() / 2 * 2;
  for (std::size_t i = 0; i < n; i += 2) {
    const char32_t u = unit(i);
    // A high surrogate is paired only when a whole next unit exists (i + 3 < n). Example: D83D
    // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < n) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // Unpaired surrogate halves become U+FFFD.
    AppendUtf8(out, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
  }
  if (bytes.size() % 2 != 0) AppendUtf8(out, 0xFFFD);
  return out;
}

}  // namespace

std::string DecodeAnswerText(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") return FromUtf16(bytes.substr(2), false);
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") return FromUtf16(bytes.substr(2), true);
  return std::string(bytes);
}

bool WriteFileWhole(const std::string& path, std::string_view content) {
  std::string temp = path + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  // mkstemp replaces the six X's with a unique suffix and opens the file exclusively. The
  // temporary name sits next to path, so the rename stays within one file system.
  const int fd = mkstemp(name.data());
  if (fd < 0) return false;
  const std::string tempPath(name.data());
  // mkstemp creates the file with mode 0600.
  fchmod(fd, 0644);  // a cache file, readable like any other file the user saves
  bool ok = true;
  std::size_t done = 0;
  // Loops because write may store fewer bytes than asked.
  while (ok && done < content.size()) {
    const ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      ok = false;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  // Data is flushed before the name is switched.
  if (ok) ok = fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  // rename replaces any existing file at path in one step, so readers see either the old or the
  // new content.
  if (ok) ok = std::rename(tempPath.c_str(), path.c_str()) == 0;
  // On any failure the temporary file is removed and path is left untouched.
  if (!ok) unlink(tempPath.c_str());
  return ok;
}

}  // namespace zentrix
