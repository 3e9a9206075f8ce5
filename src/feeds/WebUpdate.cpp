/*
 * Checks a product page for a newer version. CheckChain fetches a page and ParseUpdatePage reads
 * its meta tags. While a page names a redirection, the loop fetches that address next; the last
 * page's version is then compared through IsNewerVersion. Both public checks share this loop and
 * differ only in demanding https for every address with HTTP redirects off. A failed fetch, an
 * over-long chain, or a page without name or version leaves the outcome at download error.
 */
#include "feeds/WebUpdate.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace zentrix {
namespace {

// Upper-cases only ASCII letters of text, so what must already be upper case, as every caller
// passes it; returns the first index or npos.
std::size_t FindNoCase(std::string_view text, std::string_view what) {
  if (what.size() > text.size()) return std::string_view::npos;
  for (std::size_t i = 0; i + what.size() <= text.size(); ++i) {
    bool match = true;
    for (std::size_t j = 0; j < what.size() && match; ++j) {
      char c = text[i + j];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      match = c == what[j];
    }
    if (match) return i;
  }
  return std::string_view::npos;
}

// The text from start to the next double quote; false when no quote closes it.
bool Quoted(std::string_view line, std::size_t start, std::string& value) {
  // A start past the end of the line, reached when an offset was added to a tag near the line's
  // end, counts as no value.
  if (start > line.size()) return false;
  const std::size_t end = line.find('"', start);
  if (end == std::string_view::npos) return false;
  value = line.substr(start, end - start);
  return true;
}

// Anything but a whole decimal number, such as "" or "3a", counts as 0, and so does a number too
// large for 64 bits.
std::int64_t VersionPart(std::string_view part) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return 0;
  return value;
}

// Splits at every dot and keeps empty parts: "1..2" gives 1, 0, 2, and "" gives the single part 0.
std::vector<std::int64_t> VersionParts(std::string_view version) {
  std::vector<std::int64_t> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = version.find('.', start);
    parts.push_back(VersionPart(version.substr(start, dot == std::string_view::npos ? version.npos : dot - start)));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

std::string WithScheme(const std::string& address) {
  const auto starts = [&address](std::string_view prefix) {
    return FindNoCase(std::string_view(address).substr(0, prefix.size()), prefix) == 0;
  };
  return starts("HTTP://") || starts("HTTPS://") ? address : "http://" + address;
}

bool IsHttps(std::string_view address) {
  constexpr std::string_view kScheme = "HTTPS://";
  // At least one character must follow the scheme.
  return address.size() > kScheme.size() && FindNoCase(address.substr(0, kScheme.size()), kScheme) == 0;
}

enum class TUpdateChain {
  ucAnyScheme,      // http or https
  ucVerifiedHttps,  // https only, certificates checked, HTTP redirects not followed
};

// One loop for both checks: they differ only in which addresses they are allowed to fetch.
TUpdateCheck CheckChain(const std::string& address, const std::string& currentVersion, const THttpOptions& options,
                        TUpdateChain chain) {
  TUpdateCheck check;
  const bool verifiedOnly = chain == TUpdateChain::ucVerifiedHttps;
  THttpOptions http = options;
  // A Location header could lead to plain HTTP behind our back.
  if (verifiedOnly) http.MaxRedirects = 0;
  std::string next = WithScheme(address);
  TUpdatePage page;
  // A page may hand over to another; a chain that does not end is a failed check, not a loop.
  for (int hop = 0;; ++hop) {
    // Checked before every fetch: the first page and each redirection target.
    if (verifiedOnly && !IsHttps(next)) return check;
    std::string body;
    if (!HttpGet(next, {}, {}, body, 0, http)) return check;
    page = ParseUpdatePage(body);
    if (page.Redirection.empty()) break;
    // hop counts the redirections already followed. With kMaxUpdateRedirections at 5, five are
    // followed and a sixth page that still names one fails.
    if (hop == kMaxUpdateRedirections) return check;
    next = WithScheme(page.Redirection);
  }
  // Only the final page's tags count; tags read on earlier pages are overwritten.
  if (page.ProductName.empty() || page.Version.empty()) return check;
  check.NewVersion = page.Version;
  check.Outcome =
      IsNewerVersion(page.Version, currentVersion) ? TUpdateOutcome::uoUpdateAvailable : TUpdateOutcome::uoNoUpdate;
  return check;
}

}  // namespace

TUpdatePage ParseUpdatePage(std::string_view bytes) {
  TUpdatePage page;
  const std::string text = DecodeAnswerText(bytes);
  std::size_t start = 0;
  // Using <= lets text that ends in a line break still yield a last, empty line; "\r\n" produces
  // an empty line between, which holds no tag.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = std::string_view(text).substr(start, end - start);
    start = end + 1;

    // The search is exact in case. meta + 11 steps over "META NAME" and two more characters, which
    // assumes they are "=" and the opening quote.
    const std::size_t meta = line.find("META NAME");
    if (meta == std::string_view::npos) continue;
    std::string name, value;
    if (!Quoted(line, meta + 11, name)) continue;
    const std::size_t content = FindNoCase(line, "CONTENT=");
    // content + 9 steps over "CONTENT=" and its opening quote.
    if (content == std::string_view::npos || !Quoted(line, content + 9, value)) continue;
    // A tag seen twice keeps its last value.
    if (name == kProductNameTag) page.ProductName = value;
    if (name == kVersionTag) page.Version = value;
    if (name == kRedirectionTag) page.Redirection = value;
  }
  return page;
}

bool IsNewerVersion(std::string_view published, std::string_view current) {
  const std::vector<std::int64_t> a = VersionParts(published);
  const std::vector<std::int64_t> b = VersionParts(current);
  // Missing parts count as 0, so "1.2" and "1.2.0" are equal and neither is newer.
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::int64_t x = i < a.size() ? a[i] : 0;
    const std::int64_t y = i < b.size() ? b[i] : 0;
    if (x != y) return x > y;
  }
  return false;
}

TUpdateCheck CheckForUpdate(const std::string& address, const std::string& currentVersion,
                            const THttpOptions& options) {
  return CheckChain(address, currentVersion, options, TUpdateChain::ucAnyScheme);
}

TUpdateCheck CheckForUpdateVerified(const std::string& address, const std::string& currentVersion,
                                    const THttpOptions& options) {
  return CheckChain(address, currentVersion, options, TUpdateChain::ucVerifiedHttps);
}

}  // namespace zentrix
