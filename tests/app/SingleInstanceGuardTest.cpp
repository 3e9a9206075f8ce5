#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "app/SingleInstanceGuard.h"

namespace zentrix {
namespace {

// The probes' display unless a test names another; nothing is opened on it.
const QString kDisplay = QStringLiteral(":0");

QProcessEnvironment EnvironmentOn(const QString& display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (display.isEmpty())
    env.remove(QStringLiteral("DISPLAY"));
  else
    env.insert(QStringLiteral("DISPLAY"), display);
  return env;
}

// A running probe with its output read as it comes.
class TProbe {
 public:
  explicit TProbe(const QStringList& args = {}, const QString& display = kDisplay) {
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.setProcessEnvironment(EnvironmentOn(display));
    FProcess.start(QStringLiteral(ZENTRIX_GUARD_PROBE), args);
  }
  ~TProbe() {
    if (FProcess.state() != QProcess::NotRunning) {
      FProcess.kill();
      FProcess.waitForFinished(5000);
    }
  }
  // Waits until a line starting with prefix arrives; returns it.
  QString WaitForLine(const QString& prefix, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
      while (FProcess.canReadLine()) {
        const QString line = QString::fromUtf8(FProcess.readLine()).trimmed();
        if (line.startsWith(prefix)) return line;
      }
      if (!FProcess.waitForReadyRead(100) && FProcess.state() == QProcess::NotRunning) break;
    }
    return {};
  }
  QProcess& Process() { return FProcess; }

 private:
  QProcess FProcess;
};

// Starts a second probe and waits for it to end; returns its exit code and how long it ran.
std::pair<int, qint64> RunSecond(const QStringList& args, const QString& display = kDisplay) {
  QElapsedTimer clock;
  clock.start();
  QProcess second;
  second.setProcessEnvironment(EnvironmentOn(display));
  second.start(QStringLiteral(ZENTRIX_GUARD_PROBE), args);
  if (!second.waitForFinished(10000)) {
    second.kill();
    second.waitForFinished();
    return {-1, clock.elapsed()};
  }
  return {second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1, clock.elapsed()};
}

QStringList RuntimeEntries() {
  return QDir(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")))
      .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
}

TEST(SingleInstanceGuardTest, SecondStartHandsOverItsCommandLineAndEnds) {
  TProbe first;
  ASSERT_EQ(first.WaitForLine(QStringLiteral("primary")), QStringLiteral("primary"));
  const QStringList before = RuntimeEntries();
  EXPECT_TRUE(before.contains(QStringLiteral("Valtri Zentrix :0")));

  struct TCase {
    QStringList Args;
    QString Expected;
  };
  const TCase cases[] = {{{}, QStringLiteral("activate:")},
                         {{QStringLiteral("-nuc"), QStringLiteral("a b")}, QStringLiteral("activate:-nuc|a b")},
                         {{QStringLiteral("生日")}, QStringLiteral("activate:生日")}};
  for (const TCase& c : cases) {
    const auto [code, ms] = RunSecond(c.Args);
    EXPECT_EQ(code, 0);
    EXPECT_LT(ms, 5000);
    EXPECT_EQ(first.WaitForLine(QStringLiteral("activate:")), c.Expected);
  }
  // The second starts created nothing.
  EXPECT_EQ(RuntimeEntries(), before);
  EXPECT_EQ(first.Process().state(), QProcess::Running);
}

TEST(SingleInstanceGuardTest, CrashedFirstInstanceDoesNotBlockTheNext) {
  {
    TProbe crashed;
    ASSERT_EQ(crashed.WaitForLine(QStringLiteral("primary")), QStringLiteral("primary"));
    crashed.Process().kill();  // SIGKILL: the socket file stays behind
    crashed.Process().waitForFinished(5000);
  }
  ASSERT_TRUE(RuntimeEntries().contains(QStringLiteral("Valtri Zentrix :0")));
  TProbe next;
  EXPECT_EQ(next.WaitForLine(QStringLiteral("primary")), QStringLiteral("primary"));
  const auto [code, ms] = RunSecond({QStringLiteral("quit")});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(next.WaitForLine(QStringLiteral("activate:")), QStringLiteral("activate:quit"));
  EXPECT_TRUE(next.Process().waitForFinished(5000));
}

TEST(SingleInstanceGuardTest, GarbageOnTheSocketIsIgnored) {
  TProbe first;
  ASSERT_EQ(first.WaitForLine(QStringLiteral("primary")), QStringLiteral("primary"));
  TSingleInstanceGuard guard(QStringLiteral("Valtri Zentrix"), kDisplay);
  // Too long for a command line, short garbage, a well-formed start cut off, nothing at all.
  QByteArray cut;
  QDataStream(&cut, QIODevice::WriteOnly) << quint32(0x5A4E5452) << QStringList{QStringLiteral("cut")};
  cut.chop(3);
  for (const QByteArray& bytes : {QByteArray(100000, 'x'), QByteArray("not a command line"), cut, QByteArray()}) {
    QLocalSocket socket;
    socket.connectToServer(guard.ServerName());
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write(bytes);
    socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
  }
  // The first instance is still there and still answers a real hand-over.
  EXPECT_EQ(RunSecond({QStringLiteral("again")}).first, 0);
  EXPECT_EQ(first.WaitForLine(QStringLiteral("activate:")), QStringLiteral("activate:again"));
}

// One bar per display: a start on another display (or none) runs its own; another screen of the
// same display is the same display and hands over.
TEST(SingleInstanceGuardTest, EachDisplayHasItsOwnInstance) {
  TProbe first;
  ASSERT_EQ(first.WaitForLine(QStringLiteral("primary")), QStringLiteral("primary"));
  struct TCase {
    const char* Name;
    QString Display;
    bool OwnInstance;
  };
  const TCase cases[] = {{"OtherDisplay", QStringLiteral(":1"), true},
                         {"NoDisplay", QString(), true},
                         {"OtherHost", QStringLiteral("remote:0"), true},
                         {"OtherScreenOfTheSameDisplay", QStringLiteral(":0.1"), false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.OwnInstance) {
      TProbe other({}, c.Display);
      EXPECT_EQ(other.WaitForLine(QStringLiteral("primary")), QStringLiteral("primary"));
      // A later start there finds that one, not the first.
      EXPECT_EQ(RunSecond({QStringLiteral("here")}, c.Display).first, 0);
      EXPECT_EQ(other.WaitForLine(QStringLiteral("activate:")), QStringLiteral("activate:here"));
    } else {
      EXPECT_EQ(RunSecond({QStringLiteral("same")}, c.Display).first, 0);
      EXPECT_EQ(first.WaitForLine(QStringLiteral("activate:")), QStringLiteral("activate:same"));
    }
  }
  EXPECT_EQ(first.Process().state(), QProcess::Running);
}

}  // namespace
}  // namespace zentrix
