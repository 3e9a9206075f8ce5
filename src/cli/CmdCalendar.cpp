#include <ostream>
#include <string>
#include <vector>

#include "astro/CalendarEvents.h"
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "core/InterfaceTexts.h"

namespace zentrix::cli {
namespace {

// The calendar window's list of coming events as it stands on DATE in the process's time zone.
int RunEvents(const std::vector<std::string>& args, TCliIo& io) {
  ExpectArgCount(args, 1, 1);
  const TDateTime day = ParseInstant(args[0], "DATE");
  for (const TCalendarEvent& event : CalendarEvents(day, LocalZoneRule(), EnglishTexts()))
    io.Out << event.Caption << '\t' << (event.Frame == cefDate ? FormatIsoDate(event.When) : FormatIsoUtc(event.Utc))
           << '\n';
  return 0;
}

const TCliRegistrar kEvents({"events", "DATE",
                             "The calendar's coming events on DATE in the current time zone, earliest first: "
                             "dates, or instants in UTC.",
                             RunEvents});

}  // namespace
}  // namespace zentrix::cli
