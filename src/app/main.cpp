// The program entry: the answers that need no display, one bar per display, the interface
// language, the title, the bar.
#include <QDir>
#include <QStringList>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/MainWindow.h"
#include "app/SingleInstanceGuard.h"
#include "app/ZentrixApplication.h"
#include "core/BuildInfo.h"
#include "core/LanguagePack.h"
#include "core/VersionInfo.h"
#include "gui/LocalizationController.h"
#include "gui/MessageBoxes.h"
#include "platform/Environment.h"
#include "settings/DataFiles.h"

using namespace zentrix;

namespace {

// The switch "NUC", introduced by a slash or a hyphen, in any case.
bool HasNoUpdateSwitch(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (a.size() == 4 && (a[0] == QLatin1Char('/') || a[0] == QLatin1Char('-')) &&
        a.mid(1).compare(QLatin1String("NUC"), Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

constexpr const char* kUsage =
    "Usage: zentrix [-nuc]\n"
    "A desktop information bar for X11: it docks along the top of the primary screen and shows\n"
    "the time, the date and its name, uptime, CPU, memory, power, the weather, a countdown and\n"
    "an RSS ticker. Its icon opens the menu of tools and preferences.\n"
    "\n"
    "  -nuc, /NUC   never check for a newer version\n"
    "  --help       show this text and end\n"
    "  --version    show the version and end\n"
    "\n"
    "A second start on the same display brings the running bar to the front and ends.\n"
    "See zentrix(1) and zentrix-cli(1).\n";

// The platform Qt will use: -platform NAME on the command line, else QT_QPA_PLATFORM.
std::string_view QtPlatform(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0) return argv[i + 1];
  const char* env = std::getenv("QT_QPA_PLATFORM");
  return env ? env : "";
}

// Qt ends the process with an abort when its X platform finds no display. Without DISPLAY that
// is known before Qt starts; a display that cannot be opened is seen while the application object
// opens it (a test connection of our own would make a fresh X server reset under Qt's feet).
bool NeedsDisplay(std::string_view platform) { return platform.empty() || platform.substr(0, 3) == "xcb"; }

QtMessageHandler gQtHandler = nullptr;
bool gXcbComplained = false;

// While the display is opened: Qt's complaints about it become one line, and its abort status 1.
void OpeningDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const std::string_view category = context.category ? context.category : "";
  if (type == QtFatalMsg) {
    const QString display = qEnvironmentVariable("DISPLAY");
    if (gXcbComplained)
      std::cerr << "zentrix: cannot open the X display " << display.toStdString() << '\n';
    else
      std::cerr << "zentrix: " << message.section(QLatin1Char('\n'), 0, 0).toStdString() << '\n';
    std::_Exit(1);
  }
  if (category == "qt.qpa.xcb" || category == "qt.qpa.plugin") {
    gXcbComplained = gXcbComplained || category == "qt.qpa.xcb";
    return;
  }
  if (gQtHandler)
    gQtHandler(type, context, message);
  else
    std::cerr << message.toStdString() << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  // Answers that need no display come before Qt opens one.
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (a == "--version") {
      std::cout << "zentrix (" << kApplicationTitle << ") " << kVersion << '\n';
      return 0;
    }
  }
  if (NeedsDisplay(QtPlatform(argc, argv)) && qEnvironmentVariable("DISPLAY").isEmpty()) {
    std::cerr << "zentrix: no X display: DISPLAY is not set\n";
    return 1;
  }

  // The user's locale for dates and numbers.
  std::setlocale(LC_ALL, "");
  gQtHandler = qInstallMessageHandler(OpeningDisplay);
  TZentrixApplication app(argc, argv);
  qInstallMessageHandler(gQtHandler);
  const QStringList arguments = QCoreApplication::arguments();

  // A second start on this display hands its command line to the running bar and ends at once.
  TSingleInstanceGuard guard(QString::fromUtf8(kApplicationTitle), qEnvironmentVariable("DISPLAY"));
  if (!guard.Claim(arguments)) return 0;

  try {
    const std::filesystem::path programFile = platform::ProgramPath();
    const std::filesystem::path programFolder = programFile.parent_path();

    // The language files are named after "Zentrix"; the user's language, else English. The
    // shipped ones first, then the user's own in the data folder.
    std::vector<std::filesystem::path> languageFolders = ShippedFolders();
    languageFolders.push_back(DataFolderPath(platform::UserDataFolder(), BuildVersionInfo()));
    TInterfaceTexts texts;
    TLocalizationController langCtrl(TLanguagePack(std::move(languageFolders)), texts);
    langCtrl.SetLanguageFromLocale();

    QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromUtf8(kApplicationTitle));

    TMainWindowOptions options;
    ReadVersionInfo(programFile, programFile, options.Version);
    if (options.Version.CompanyName.empty()) options.Version = BuildVersionInfo();
    options.ProgramFile = programFile;
    options.ProgramFolder = programFolder;
    // A build without the update check never asks the maker's page.
    options.NoUpdateCheck = !kUpdateCheckBuilt || HasNoUpdateSwitch(arguments);
    options.PanelDumpFile = qEnvironmentVariable("ZENTRIX_PANEL_DUMP");

    Twnd_zentrix_Main bar(std::move(options), texts, langCtrl);
    QObject::connect(&guard, &TSingleInstanceGuard::ActivateRequested, &bar, [&bar] {
      bar.raise();
      bar.activateWindow();
    });
    bar.ShowBar();
    return app.exec();
  } catch (const std::exception& e) {
    std::cerr << "zentrix: " << e.what() << '\n';
    return 1;
  }
}
