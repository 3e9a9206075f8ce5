// The notepad: files in each encoding read and written back, the backup, a save that fails
// leaving the file as it was, the status line, find and replace in their directions, drops,
// the question before a modified text goes, the recovery of a text nobody could be asked about,
// and the captions in every language.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "ToolWindowFixture.h"
#include "core/LanguagePack.h"
#include "gui/LocalizationController.h"
#include "gui/PresetAnswers.h"
#include "support/TempDir.h"
#include "tools/ToolWindows.h"
#include "tools/Tools_Notepad.h"

namespace zentrix::test {
namespace {

namespace fs = std::filesystem;

// Open fills the context with the store and data folder before constructing the window. TearDown
// deletes FWindow before the base fixture tears down; tests that delete it themselves set it to
// nullptr, so that delete does nothing.
class NotepadWindowTest : public TToolWindowTest {
 protected:
  void TearDown() override {
    delete FWindow;
    TToolWindowTest::TearDown();
  }

  Twnd_zentrix_Notepad& Open() {
    FContext.Store = &Store();
    FContext.DataFolder = DataFolder();
    // The folder must exist before the window starts, because the recovery file is written there.
    fs::create_directories(DataFolder());
    FWindow = new Twnd_zentrix_Notepad(Owner(), FContext);
    FWindow->ShowWindow();
    return *FWindow;
  }
  fs::path File(const std::string& name) const { return Home() / name; }
  fs::path Write(const std::string& name, const std::string& bytes) const {
    const fs::path file = File(name);
    // Binary mode writes the bytes unchanged, carriage returns included.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  static QString Q(const fs::path& file) { return QString::fromStdString(file.string()); }
  std::string EditorText() const { return FWindow->Editor->text().toStdString(); }
  // Both line and index are zero-based.
  void SetCaret(int line, int index) const { FWindow->Editor->setCursorPosition(line, index); }

  TToolContext FContext;
  Twnd_zentrix_Notepad* FWindow = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Encodings

struct TRoundTripCase {
  // Suffix of the parameterized test's name.
  const char* Name;
  // The file's bytes as written before opening.
  std::string Bytes;
  // The expected encoding label in the status bar.
  const char* Status;
  // The expected editor text, as UTF-8.
  std::string Text;
  std::string SavedWithZcaron;  // the file after "Ž" is typed at the start and saved
};

class NotepadRoundTripTest : public NotepadWindowTest, public ::testing::WithParamInterface<TRoundTripCase> {};

// The file is opened, then Ž is typed at its start and saved. The save must keep the detected
// encoding and its mark, and move the previous bytes into the backup.
TEST_P(NotepadRoundTripTest, OpensShowsTheEncodingAndSavesInIt) {
  const TRoundTripCase& c = GetParam();
  Twnd_zentrix_Notepad& notepad = Open();
  const fs::path file = Write("notes.txt", c.Bytes);
  ASSERT_TRUE(notepad.OpenFile(Q(file)));
  EXPECT_EQ(notepad.sbEncoding->text().toStdString(), c.Status);
  EXPECT_EQ(EditorText(), c.Text);
  // A freshly opened file does not count as modified.
  EXPECT_FALSE(notepad.Modified());
  EXPECT_EQ(notepad.windowTitle().toStdString(), "Notepad - [notes.txt]");

  SetCaret(0, 0);
  notepad.Editor->insert(QString::fromUtf8("Ž"));
  EXPECT_TRUE(notepad.Modified());
  notepad.acSave->trigger();
  EXPECT_FALSE(notepad.Modified());
  EXPECT_EQ(TTempDir::Read(file), c.SavedWithZcaron);
  // The backup's name puts a tilde in front of the extension, and it holds the bytes from before
  // this save.
  EXPECT_EQ(TTempDir::Read(File("notes.~txt")), c.Bytes);
}

// In the no-mark UTF-8 case, no mark is added on save. In the ANSI case, bytes that are not valid
// UTF-8 are read as ANSI, and the Ž is saved as a single byte.
INSTANTIATE_TEST_SUITE_P(
    Encodings, NotepadRoundTripTest,
    ::testing::Values(TRoundTripCase{"Utf16BeMark", std::string("\xFE\xFF\0a\0\n\x4E\x2D", 8), "UTF-16 BE",
                                     "a\n\xE4\xB8\xAD", std::string("\xFE\xFF\x01\x7D\0a\0\n\x4E\x2D", 10)},
                      TRoundTripCase{"Utf16LeMark",
                                     std::string("\xFF\xFE"
                                                 "a\0",
                                                 4),
                                     "UTF-16 LE", "a",
                                     std::string("\xFF\xFE\x7D\x01"
                                                 "a\0",
                                                 6)},
                      TRoundTripCase{"Utf8Mark",
                                     "\xEF\xBB\xBF"
                                     "caf\xC3\xA9",
                                     "UTF-8", "caf\xC3\xA9",
                                     "\xEF\xBB\xBF\xC5\xBD"
                                     "caf\xC3\xA9"},
                      TRoundTripCase{"Utf8NoMark", "\xE4\xB8\xAD\r\n", "UTF-8", "\xE4\xB8\xAD\r\n",
                                     "\xC5\xBD\xE4\xB8\xAD\r\n"},
                      TRoundTripCase{"Ansi", "caf\xE9 \x80\x81", "ANSI", "caf\xC3\xA9 \xE2\x82\xAC\xC2\x81",
                                     "\x8E"
                                     "caf\xE9 \x80\x81"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Only one backup level is kept: after two saves the backup is the first saved text, not the
// original, and no second tilde file appears.
TEST_F(NotepadWindowTest, TwoSavesLeaveTheFirstTextAsTheBackup) {
  Twnd_zentrix_Notepad& notepad = Open();
  const fs::path file = Write("notes.txt", "original");
  ASSERT_TRUE(notepad.OpenFile(Q(file)));
  notepad.Editor->setText(QStringLiteral("first"));
  notepad.acSave->trigger();
  notepad.Editor->setText(QStringLiteral("second"));
  notepad.acSave->trigger();
  EXPECT_EQ(TTempDir::Read(file), "second");
  EXPECT_EQ(TTempDir::Read(File("notes.~txt")), "first");
  EXPECT_FALSE(fs::exists(File("notes.~~txt")));
}

// PushChoice(0) answers the save-as choice with its first option, which the result shows leads to
// UTF-8 with a mark. The old file stays as it was.
TEST_F(NotepadWindowTest, SaveAsUtf8FromAnsiWritesAMark) {
  Twnd_zentrix_Notepad& notepad = Open();
  ASSERT_TRUE(notepad.OpenFile(Q(Write("old.txt", "caf\xE9"))));
  EXPECT_EQ(notepad.Encoding(), TTextEncoding::teANSI);
  // Presets the answer of the next file dialog.
  NextFileName(Q(File("new.txt")));
  preset_answers::PushChoice(0);
  notepad.acSaveAs->trigger();
  EXPECT_EQ(TTempDir::Read(File("new.txt")),
            "\xEF\xBB\xBF"
            "caf\xC3\xA9");
  EXPECT_EQ(notepad.sbEncoding->text(), QStringLiteral("UTF-8"));
  EXPECT_EQ(notepad.windowTitle(), QStringLiteral("Notepad - [new.txt]"));
  EXPECT_EQ(TTempDir::Read(File("old.txt")), "caf\xE9");
}

// A text with no file name starts in ANSI, and Save goes through Save As, taking the preset name.
TEST_F(NotepadWindowTest, NewTextSavesThroughSaveAs) {
  Twnd_zentrix_Notepad& notepad = Open();
  EXPECT_EQ(notepad.sbEncoding->text(), QStringLiteral("ANSI"));
  EXPECT_EQ(notepad.windowTitle(), QStringLiteral("Notepad"));
  notepad.Editor->setText(QStringLiteral("hello"));
  NextFileName(Q(File("hello.txt")));
  notepad.acSave->trigger();
  EXPECT_EQ(TTempDir::Read(File("hello.txt")), "hello");
  EXPECT_FALSE(notepad.Modified());
}

// ---------------------------------------------------------------------------------------------
// Saves that must not happen, or fail

TEST_F(NotepadWindowTest, FailedSaveLeavesTheFileAndSaysWhy) {
  // Root ignores the folder's permissions, so the failure cannot be produced.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  Twnd_zentrix_Notepad& notepad = Open();
  const fs::path folder = Home() / "locked";
  fs::create_directories(folder);
  const fs::path file = folder / "notes.txt";
  std::ofstream(file, std::ios::binary) << "keep me\r\n";
  ASSERT_TRUE(notepad.OpenFile(Q(file)));
  notepad.Editor->setText(QStringLiteral("lost?"));
  ::chmod(folder.c_str(), 0555);
  // Dismisses the error box; Answered collects the text of each message shown.
  NextAnswer(QMessageBox::Ok);
  notepad.acSave->trigger();
  ::chmod(folder.c_str(), 0755);
  ASSERT_EQ(preset_answers::Answered().size(), 1);
  const QString message = preset_answers::Answered().front();
  EXPECT_TRUE(message.contains(Q(file))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("Permission denied"))) << message.toStdString();
  EXPECT_EQ(TTempDir::Read(file), "keep me\r\n");
  // Only notes.txt remains in the folder: the failed save left no backup or temporary file.
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"notes.txt"});
  EXPECT_TRUE(notepad.Modified());
  EXPECT_EQ(EditorText(), "lost?");
}

// A write that stops half-way (the file size limit, as a full disk does) also changes nothing.
TEST_F(NotepadWindowTest, SaveCutShortLeavesTheFileAndTheBackup) {
  Twnd_zentrix_Notepad& notepad = Open();
  const fs::path file = Write("notes.txt", "first");
  ASSERT_TRUE(notepad.OpenFile(Q(file)));
  notepad.Editor->setText(QStringLiteral("second"));
  notepad.acSave->trigger();
  notepad.Editor->setText(QString(4096, QLatin1Char('x')));
  // The original limit is saved, so it can be restored whatever the save does.
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG ("File too large") instead of
  // killing the test process.
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  // A 64-byte soft limit lets "second" fit but not the 4096 x's. The hard limit stays, so the old
  // limit can be set again.
  const rlimit small{64, before.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &small);
  NextAnswer(QMessageBox::Ok);
  notepad.acSave->trigger();
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::signal(SIGXFSZ, oldHandler);
  ASSERT_EQ(preset_answers::Answered().size(), 1);
  EXPECT_TRUE(preset_answers::Answered().front().contains(QStringLiteral("File too large")))
      << preset_answers::Answered().front().toStdString();
  // The file keeps "second" and the backup keeps "first": the failed save did not move the backup
  // on.
  EXPECT_EQ(TTempDir::Read(file), "second");
  EXPECT_EQ(TTempDir::Read(File("notes.~txt")), "first");
  EXPECT_TRUE(notepad.Modified());
}

TEST_F(NotepadWindowTest, TextAnsiCannotHoldIsNotSaved) {
  Twnd_zentrix_Notepad& notepad = Open();
  const fs::path file = Write("notes.txt", "caf\xE9");
  ASSERT_TRUE(notepad.OpenFile(Q(file)));
  notepad.Editor->setText(QString::fromUtf8("a\n中文"));
  NextAnswer(QMessageBox::Ok);
  notepad.acSave->trigger();
  ASSERT_EQ(preset_answers::Answered().size(), 1);
  EXPECT_TRUE(preset_answers::Answered().front().contains(QStringLiteral("U+4E2D in line 2")))
      << preset_answers::Answered().front().toStdString();
  EXPECT_EQ(TTempDir::Read(file), "caf\xE9");
  EXPECT_TRUE(notepad.Modified());
}

// The invalid byte sits at offset 6: three mark bytes plus "ok ". Opening reports it. Saving then
// asks first: No leaves the file and the modified state; Yes writes it with the replacement
// character EF BF BD in place of the bad byte.
TEST_F(NotepadWindowTest, BytesThatDidNotReadAreNotOverwrittenUnasked) {
  Twnd_zentrix_Notepad& notepad = Open();
  const std::string bytes =
      "\xEF\xBB\xBF"
      "ok \xFF";
  const fs::path file = Write("notes.txt", bytes);
  NextAnswer(QMessageBox::Ok);
  ASSERT_TRUE(notepad.OpenFile(Q(file)));
  EXPECT_TRUE(preset_answers::Answered().back().contains(QStringLiteral("offset 6")));
  notepad.Editor->append(QStringLiteral("!"));
  NextAnswer(QMessageBox::No);
  notepad.acSave->trigger();
  EXPECT_EQ(TTempDir::Read(file), bytes);
  EXPECT_TRUE(notepad.Modified());
  NextAnswer(QMessageBox::Yes);
  notepad.acSave->trigger();
  EXPECT_EQ(TTempDir::Read(file),
            "\xEF\xBB\xBF"
            "ok \xEF\xBF\xBD!");
}

// A failed open returns false and names the file, leaving the editor's text and the caption
// unchanged.
TEST_F(NotepadWindowTest, MissingFileIsReportedAndTheTextStays) {
  Twnd_zentrix_Notepad& notepad = Open();
  notepad.Editor->setText(QStringLiteral("mine"));
  NextAnswer(QMessageBox::Ok);
  EXPECT_FALSE(notepad.OpenFile(Q(File("absent.txt"))));
  EXPECT_TRUE(preset_answers::Answered().front().contains(QStringLiteral("absent.txt")));
  EXPECT_EQ(EditorText(), "mine");
  EXPECT_EQ(notepad.windowTitle(), QStringLiteral("Notepad"));
}

// The text goes in with wrapping off, for speed; the user's choice must come back either way.
TEST_F(NotepadWindowTest, OpeningKeepsTheWordWrapChoice) {
  Twnd_zentrix_Notepad& notepad = Open();
  // A single 5000-character line, so wrapping makes a visible difference.
  const fs::path file = Write("long.txt", std::string(5000, 'w') + " end\n");
  for (const bool wrapped : {true, false}) {
    notepad.Editor->setWrapMode(wrapped ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    ASSERT_TRUE(notepad.OpenFile(Q(file)));
    EXPECT_EQ(notepad.Editor->wrapMode(), wrapped ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    // Opening the popup menu refreshes the actions' checks from the editor's state.
    notepad.PopupMenuPopup();
    EXPECT_EQ(notepad.acWordWrap->isChecked(), wrapped);
  }
}

// ---------------------------------------------------------------------------------------------
// Status line

TEST_F(NotepadWindowTest, StatusLineFollowsTheCaret) {
  Twnd_zentrix_Notepad& notepad = Open();
  notepad.Editor->setText(QString::fromUtf8("one\nxyAz\n中"));
  SetCaret(1, 2);
  // At (1,2) the caret is before 'A', which is 65 or 41h.
  EXPECT_EQ(notepad.sbStatus->text(), QStringLiteral("Row: 2   Col: 3   Chr: 65(41h)   Cnt: 3   Sel: 0"));
  SetCaret(2, 0);
  EXPECT_EQ(notepad.sbStatus->text(), QStringLiteral("Row: 3   Col: 1   Chr: 20013(4e2dh)   Cnt: 3   Sel: 0"));
  // Past the end of the line: no character.
  SetCaret(0, 3);
  EXPECT_EQ(notepad.sbStatus->text(), QStringLiteral("Row: 1   Col: 4   Chr: 0(0h)   Cnt: 3   Sel: 0"));
  // From (1,0) to (2,1) selects "xyAz", the line break and 中: 6 characters. The caret ends at row
  // 3, column 2, with no character after it.
  notepad.Editor->setSelection(1, 0, 2, 1);
  EXPECT_EQ(notepad.sbStatus->text(), QStringLiteral("Row: 3   Col: 2   Chr: 0(0h)   Cnt: 3   Sel: 6"));
}

// ---------------------------------------------------------------------------------------------
// Find and replace

TEST_F(NotepadWindowTest, DialogSearchesBackwardsAndF3Forwards) {
  Twnd_zentrix_Notepad& notepad = Open();
  //                                    0    5    10   15   20
  notepad.Editor->setText(QStringLiteral("cat dog cat dog cat"));
  // Offset 13 is inside the second "dog", which spans 12 to 14.
  notepad.Editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 13UL);  // in the second "dog"
  notepad.acFind->trigger();
  ASSERT_TRUE(notepad.rd->isVisible());
  // The dialog opens searching upwards, prefilled with the word at the caret.
  EXPECT_FALSE(notepad.rd->Down());
  EXPECT_EQ(notepad.rd->eFind->text(), QStringLiteral("dog"));
  notepad.rd->eFind->setText(QStringLiteral("cat"));
  notepad.rd->bFindNext->click();
  EXPECT_FALSE(notepad.rd->isVisible());
  // Searching "cat" upwards from 13 finds the one at 8, and the dialog closes.
  EXPECT_EQ(notepad.Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 8);
  notepad.acFindNext->trigger();
  // F3 searches downwards from the match at 8 and finds the "cat" at 16.
  EXPECT_EQ(notepad.Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 16);
  // No wrap at the end: the only message of the search.
  NextAnswer(QMessageBox::Ok);
  notepad.acFindNext->trigger();
  EXPECT_EQ(preset_answers::Answered(), QStringList{QStringLiteral("Text not found")});
  EXPECT_EQ(notepad.Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 16);
}

// Match case rules out "Cat" at 0 and whole word rules out "category", leaving only the "cat" at
// 13.
TEST_F(NotepadWindowTest, MatchCaseAndWholeWord) {
  Twnd_zentrix_Notepad& notepad = Open();
  notepad.Editor->setText(QStringLiteral("Cat category cat"));
  notepad.rd->eFind->setText(QStringLiteral("cat"));
  notepad.rd->cbMatchCase->setChecked(true);
  notepad.rd->cbWholeWord->setChecked(true);
  notepad.Editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
  notepad.acFindNext->trigger();
  EXPECT_EQ(notepad.Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 13);
}

TEST_F(NotepadWindowTest, ReplaceForwardsFromTheCaretAndReplaceAllInOneUndo) {
  Twnd_zentrix_Notepad& notepad = Open();
  notepad.Editor->setText(QStringLiteral("a b a b a"));
  notepad.Editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 1UL);
  notepad.rd->eFind->setText(QStringLiteral("a"));
  notepad.rd->eReplace->setText(QStringLiteral("xx"));
  // Replace searches forwards from offset 1, so the first "a" stays and the one at 4 becomes "xx".
  notepad.rd->bReplace->click();
  EXPECT_EQ(EditorText(), "a b xx b a");
  notepad.rd->bReplaceAll->click();
  // Replace All also works only from the caret onwards, so the leading "a" stays. One undo reverts
  // all of its replacements.
  EXPECT_EQ(EditorText(), "a b xx b xx");
  notepad.acUndo->trigger();
  EXPECT_EQ(EditorText(), "a b xx b a");
  NextAnswer(QMessageBox::Ok);
  notepad.Editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
  // With the caret at the end nothing follows it, so Replace All reports the text as not found.
  notepad.rd->bReplaceAll->click();
  EXPECT_EQ(preset_answers::Answered(), QStringList{QStringLiteral("Text not found")});
}

// ---------------------------------------------------------------------------------------------
// Drops, questions, recovery

TEST_F(NotepadWindowTest, DroppingThreeFilesOpensTheFirst) {
  Twnd_zentrix_Notepad& notepad = Open();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Q(Write("one.txt", "first"))), QUrl::fromLocalFile(Q(Write("two.txt", "second"))),
                QUrl::fromLocalFile(Q(Write("three.txt", "third")))});
  QWidget* target = notepad.Editor->viewport();
  const QPointF at(10, 10);
  // QDragEnterEvent takes an integer point, QDropEvent a floating one.
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Only the first of the dropped files is opened.
  QCoreApplication::sendEvent(target, &drop);
  EXPECT_EQ(EditorText(), "first");
  EXPECT_EQ(notepad.FileName(), Q(File("one.txt")));
}

struct TCheckSaveCase {
  const char* Name;
  // The button given to the save question.
  int Answer;
  // The expected file content after that answer.
  const char* FileAfter;
};

class NotepadCheckSaveTest : public NotepadWindowTest, public ::testing::WithParamInterface<TCheckSaveCase> {};

// Yes saves "new" into the file and No leaves "old", and either way the text is cleared. A second
// New on the unmodified text asks nothing, so the count stays at 1.
TEST_P(NotepadCheckSaveTest, NewAsksAboutAModifiedText) {
  const TCheckSaveCase& c = GetParam();
  Twnd_zentrix_Notepad& notepad = Open();
  const fs::path file = Write("notes.txt", "old");
  ASSERT_TRUE(notepad.OpenFile(Q(file)));
  notepad.Editor->setText(QStringLiteral("new"));
  NextAnswer(c.Answer);
  notepad.acNew->trigger();
  EXPECT_EQ(preset_answers::Answered(), QStringList{QStringLiteral("Save changes in Notepad?")});
  EXPECT_EQ(TTempDir::Read(file), c.FileAfter);
  EXPECT_EQ(EditorText(), "");
  EXPECT_FALSE(notepad.Modified());
  EXPECT_EQ(notepad.windowTitle(), QStringLiteral("Notepad"));
  // An unmodified text is not asked about.
  notepad.acNew->trigger();
  EXPECT_EQ(preset_answers::Answered().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, NotepadCheckSaveTest,
                         ::testing::Values(TCheckSaveCase{"Yes", QMessageBox::Yes, "new"},
                                           TCheckSaveCase{"No", QMessageBox::No, "old"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(NotepadWindowTest, ExitAsksAndANoLetsTheTextGo) {
  Twnd_zentrix_Notepad& notepad = Open();
  notepad.Editor->setText(QStringLiteral("draft"));
  NextAnswer(QMessageBox::No);
  // BeforeExit asks the question; after No, destroying the window leaves no recovery file.
  notepad.BeforeExit();
  EXPECT_EQ(preset_answers::Answered(), QStringList{QStringLiteral("Save changes in Notepad?")});
  delete FWindow;
  FWindow = nullptr;
  EXPECT_FALSE(fs::exists(Twnd_zentrix_Notepad::RecoveryFile(DataFolder())));
}

// Deleting the window without BeforeExit stands for an end without the question. The recovery file
// survives it, and a new window restores the text, file name and encoding. Saving that text
// deletes the recovery file.
TEST_F(NotepadWindowTest, TextOfAnEndNobodyWasAskedAboutComesBack) {
  Twnd_zentrix_Notepad& notepad = Open();
  const fs::path file = Write("notes.txt", std::string("\xFE\xFF\0a", 4));
  ASSERT_TRUE(notepad.OpenFile(Q(file)));
  notepad.Editor->setText(QString::fromUtf8("unsaved 中"));
  // Written shortly after the change, so that a kill finds it on disk.
  const fs::path recovery = Twnd_zentrix_Notepad::RecoveryFile(DataFolder());
  EXPECT_TRUE(WaitFor([&] { return fs::exists(recovery); }));
  delete FWindow;
  FWindow = nullptr;

  NextAnswer(QMessageBox::Yes);
  Twnd_zentrix_Notepad& again = Open();
  EXPECT_TRUE(WaitFor([&] { return again.Modified(); }));
  EXPECT_EQ(EditorText(), "unsaved \xE4\xB8\xAD");
  EXPECT_EQ(again.FileName(), Q(file));
  EXPECT_EQ(again.sbEncoding->text(), QStringLiteral("UTF-16 BE"));
  again.acSave->trigger();
  // 20 bytes: the two-byte mark and nine characters of two bytes each.
  EXPECT_EQ(TTempDir::Read(file), std::string("\xFE\xFF\0u\0n\0s\0a\0v\0e\0d\0 \x4E\x2D", 20));
  EXPECT_FALSE(fs::exists(recovery)) << "a saved text needs no recovery";
}

// ---------------------------------------------------------------------------------------------
// Printing

// What pdftotext reads from a PDF file, "" when it is not there.
std::string PdfText(const fs::path& pdf) {
  // The path is quoted for the shell because the test file's name holds a space. Errors are
  // discarded, so a failed run gives "".
  const std::string command = "pdftotext -layout '" + pdf.string() + "' - 2>/dev/null";
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    // Reads until fread returns 0, at the end of the output or on an error.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}

TEST_F(NotepadWindowTest, PrintsPagesWithTitleAndPageNumbers) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext (poppler-utils) is absent";
  Twnd_zentrix_Notepad& notepad = Open();
  std::string lines;
  // 110 lines fill exactly two pages, so the footers must be 1/2 and 2/2, with no third page. The
  // header carries the full path.
  for (int i = 1; i <= 110; ++i) lines += "line " + std::to_string(i) + "\n";
  const fs::path file = Write("print me.txt", lines);
  ASSERT_TRUE(notepad.OpenFile(Q(file)));
  const fs::path pdf = File("out.pdf");
  // A print dialog answered with a file name prints into that PDF file.
  NextFileName(Q(pdf));
  notepad.acPrint->trigger();
  const std::string text = PdfText(pdf);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.find(file.string()), std::string::npos) << text;
  EXPECT_NE(text.find("1/2"), std::string::npos) << text;
  EXPECT_NE(text.find("2/2"), std::string::npos) << text;
  EXPECT_EQ(text.find("3/"), std::string::npos) << text;
  EXPECT_NE(text.find("line 1\n"), std::string::npos);
  EXPECT_NE(text.find("line 110"), std::string::npos);
  // A cancelled setup prints nothing.
  NextFileName(QString());
  fs::remove(pdf);
  notepad.acPrint->trigger();
  EXPECT_FALSE(fs::exists(pdf));
}

// ---------------------------------------------------------------------------------------------
// Menu, registry, languages

TEST_F(NotepadWindowTest, ContextMenuEnablesWhatCanBeDone) {
  Twnd_zentrix_Notepad& notepad = Open();
  // In a new, empty text there is nothing to save, undo, cut or copy. Wrapping and the gutter are
  // on, vertical selection is off, and the encoding menu stays hidden.
  notepad.PopupMenuPopup();
  EXPECT_FALSE(notepad.acSave->isEnabled());
  EXPECT_FALSE(notepad.acUndo->isEnabled());
  EXPECT_FALSE(notepad.acCut->isEnabled());
  EXPECT_FALSE(notepad.acCopy->isEnabled());
  EXPECT_TRUE(notepad.acWordWrap->isChecked());
  EXPECT_TRUE(notepad.acGutter->isChecked());
  EXPECT_FALSE(notepad.acVertSelect->isChecked());
  notepad.Editor->insert(QStringLiteral("text"));
  notepad.Editor->selectAll();
  notepad.acWordWrap->trigger();
  notepad.acVertSelect->trigger();
  notepad.acGutter->trigger();
  notepad.PopupMenuPopup();
  EXPECT_TRUE(notepad.acSave->isEnabled());
  EXPECT_TRUE(notepad.acUndo->isEnabled());
  EXPECT_TRUE(notepad.acCut->isEnabled());
  EXPECT_TRUE(notepad.acCopy->isEnabled());
  EXPECT_FALSE(notepad.acWordWrap->isChecked());
  EXPECT_TRUE(notepad.acVertSelect->isChecked());
  EXPECT_FALSE(notepad.acGutter->isChecked());
  EXPECT_FALSE(notepad.mmEncoding->menuAction()->isVisible());
}

TEST_F(NotepadWindowTest, EscapeHidesAndTheTextStays) {
  Twnd_zentrix_Notepad& notepad = Open();
  notepad.Editor->setText(QStringLiteral("kept"));
  notepad.Editor->setFocus();
  // Escape hides the window without asking, and the text and its modified state are still there
  // when it is shown again.
  QTest::keyClick(notepad.Editor, Qt::Key_Escape);
  EXPECT_FALSE(notepad.isVisible());
  notepad.ShowWindow();
  EXPECT_EQ(EditorText(), "kept");
  EXPECT_TRUE(notepad.Modified());
  EXPECT_EQ(preset_answers::Answered().size(), 0);
}

TEST_F(NotepadWindowTest, TheBarsRegistryOpensIt) {
  FContext.Store = &Store();
  TToolWindows windows(Owner(), FContext);
  RegisterToolWindows(windows);
  // RegisterToolWindows must register the notepad for the registry to open it by kind.
  ASSERT_TRUE(windows.Available(TToolKind::tkNotepad));
  auto* window = qobject_cast<Twnd_zentrix_Notepad*>(windows.Open(TToolKind::tkNotepad));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->objectName(), QStringLiteral("Twnd_zentrix_Notepad"));
  EXPECT_EQ(window->StoragePath(), "记事本");
}

TEST_F(NotepadWindowTest, CaptionsInEveryLanguage) {
  // Each language gets its own texts and controller. The captions are read in English, the
  // language is switched, and every caption must change.
  for (const char* language : {"cs", "zh"}) {
    TInterfaceTexts texts;
    TLocalizationController languages(TLanguagePack({ZENTRIX_RESOURCES}), texts);
    FContext.Texts = &texts;
    FContext.LangCtrl = &languages;
    Twnd_zentrix_Notepad& notepad = Open();
    const std::vector<QAction*> actions = {notepad.acNew,    notepad.acOpen, notepad.acSave, notepad.acSaveAs,
                                           notepad.acFind,   notepad.acUndo, notepad.acCut,  notepad.acWordWrap,
                                           notepad.acGutter, notepad.acClose};
    QStringList english;
    for (QAction* action : actions) english << action->text();
    // SetLanguage returns false on failure, and LastError then says why.
    ASSERT_TRUE(languages.SetLanguage(QString::fromLatin1(language))) << languages.LastError().toStdString();
    for (std::size_t i = 0; i < actions.size(); ++i)
      EXPECT_NE(actions[i]->text(), english[static_cast<qsizetype>(i)]) << language;
    EXPECT_NE(notepad.windowTitle(), QStringLiteral("Notepad")) << language;
    EXPECT_NE(notepad.rd->bFindNext->text(), QStringLiteral("Find next")) << language;
    EXPECT_FALSE(notepad.sbStatus->text().startsWith(QStringLiteral("Row"))) << language;
    delete FWindow;
    FWindow = nullptr;
    // texts and languages are local to the iteration, so the context's pointers are cleared once
    // the window using them is deleted.
    FContext.LangCtrl = nullptr;
    FContext.Texts = nullptr;
  }
}

}  // namespace
}  // namespace zentrix::test
