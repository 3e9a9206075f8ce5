// The desktop magnifier alone, as magnifier-cost.sh measures it: the window centred,
// following the pointer 20 times a second at the zoom given (4 unless set).
#include <QApplication>
#include <QDir>
#include <QSlider>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "settings/SettingsStore.h"
#include "tools/Tools_DeskExp.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int zoom = argc > 1 ? std::atoi(argv[1]) : 4;
  zentrix::TSettingsStore store((QDir::tempPath() + QStringLiteral("/deskexp-bench.ini")).toStdString());
  zentrix::TToolContext context;
  context.Store = &store;
  QWidget owner;
  zentrix::Twnd_zentrix_DeskExp window(&owner, context);
  window.Zoom->setValue(zoom - 1);
  window.ShowWindow();
  // The captured area, for the script to give xzoom the same.
  QTimer::singleShot(500, &window, [&window] {
    std::printf("%d %d\n", window.dcx(), window.dcy());
    std::fflush(stdout);
  });
  return app.exec();
}
