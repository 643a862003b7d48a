// SPDX-License-Identifier: MIT
// A hall kept in a spreadsheet, as Excel, WPS and LibreOffice export it
// (CSV, RFC 4180): the first row names the columns with the commands'
// option words, every other row is one command. And frames written as such
// a sheet, which send --file takes again.
//
// A sheet is split on its bytes (or, for UTF-16, its code units) before its
// text is decoded: the separators, the quote and the line ends are ASCII,
// and no byte of a UTF-8 or GB18030 character beyond ASCII is one of them.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <variant>

#include "hall/arguments.h"
#include "hall/batch_file.h"
#include "hall/batch_source.h"
#include "protocol/commands.h"

namespace ledcfg {

// The column that names each row's command.
inline constexpr char kCommandColumn[] = "command";
// The column whose cell "yes" confirms a frame to every device.
inline constexpr char kYesColumn[] = "yes";
// A text cell's first character that says "this is text", as spreadsheets
// write it ('007): send takes one off, and recordings put one before a
// text that a spreadsheet would take for a formula, a number or a date.
inline constexpr QChar kTextGuard = u'\'';
// No hall's sheet comes near this many columns.
inline constexpr int kMostColumns = 1024;

// The names send --file takes for a sheet, in any case; a .tsv is TAB-separated.
inline constexpr QLatin1StringView kCsv(".csv");
inline constexpr QLatin1StringView kTsv(".tsv");
bool IsSheetName(const QString& path);

// A column as a spreadsheet shows it: A, B, ..., Z, AA; `column` counts
// from 0. Columns are named by their header word where they have one.
QString ColumnLetter(int column);

// Where a sheet is wrong: its row as the spreadsheet numbers it (the header
// is row 1, and every row counts, a record over several lines as one), and
// the column (from 0; -1 for the row as a whole).
struct SheetProblem {
  int row;
  int column;
  QString message;
};

// The rows of a sheet, split as RFC 4180 has it: cells between separators,
// a cell in double quotes holds separators, line breaks and doubled quotes;
// rows end at CR LF, LF or CR. A quote inside a cell that does not begin
// with one is a character of it, as spreadsheets take it. `Text` is
// QByteArray for UTF-8 and GB18030 files, QString for UTF-16 ones.
template <typename Text>
class CellSplitter {
 public:
  explicit CellSplitter(char16_t separator) : separator_(separator) {}

  struct Row {
    int number;
    QList<Text> cells;
  };
  void Append(const Text& more);
  // The next whole row, or nothing when more is due; `end`: no more comes.
  // A problem ends the splitting.
  std::optional<std::variant<Row, SheetProblem>> Take(bool end);

 private:
  enum class State { kCellStart, kPlain, kQuoted, kQuoteInQuoted };
  // What one character did: taken into the cell, or ended it.
  enum class Step { kTaken, kCellEnds, kTextAfterQuote };
  Step Feed(typename Text::value_type element, char16_t c, bool row_end);
  std::variant<Row, SheetProblem> EndRow();
  SheetProblem Problem(const QString& message);

  char16_t separator_;
  Text buffer_;
  qsizetype at_ = 0;
  State state_ = State::kCellStart;
  bool after_cr_ = false;  // an LF right after the CR that ended a row is that row's
  bool failed_ = false;
  int number_ = 0;  // of the row being read
  qsizetype row_size_ = 0;
  QList<Text> cells_;
  Text cell_;
};

// The separator a sheet's header row shows: TAB, ';' or ',' outside quotes,
// comma when it holds none; a header with more than one kind is refused.
// `header_line` is the file's first line that is no comment and not empty.
std::variant<char16_t, QString> SeparatorOf(QStringView header_line);

// Its header row: each column's word, trimmed and in lower case.
struct SheetHeader {
  QStringList words;
  int command = -1;  // the command column, if it has one
  int yes = -1;
  QList<int> notes;  // columns for people (备注, note, #…), passed over
  // The column whose '#' makes a row a comment: the command's, or the
  // first where --command names every row's command.
  int CommentColumn() const { return qMax(command, 0); }
};

// A header word that names a column for people, not for the devices.
bool IsNotesWord(const QString& word);
// A header word of any kind: a column for people, the command, yes, or a
// command's option.
bool IsColumnWord(const QString& word);

// The header, or the first column that is wrong (a word no command knows,
// a word twice, a command column while --command gives the command).
std::variant<SheetHeader, SheetProblem> ReadHeader(const QStringList& cells, bool command_given);

// The command of a row, every cell checked as the same option on the
// command line: an empty cell takes the field's start-up value, as an
// option left out does; `command`, where given, is every row's command;
// `yes` confirms frames to every device for the whole sheet.
std::variant<CheckedCommand, SheetProblem> CommandOfRow(const SheetHeader& header, int row,
                                                        const QStringList& cells,
                                                        const CommandSpec* command, bool yes);

// Whether a row holds nothing (every cell empty or white space), or is a
// comment (its cell in `comment_column` begins with '#'): a '#' elsewhere
// begins a text, "#1号窗口".
bool Skipped(const QStringList& cells, int comment_column = 0);

struct SheetOptions {
  BatchEncoding encoding = BatchEncoding::kFound;
  bool tsv = false;                      // the separator is TAB whatever the header holds
  const CommandSpec* command = nullptr;  // --command: every row's
  bool yes = false;
  QString sheet_name;  // a workbook's worksheet; empty: its first
};

// Whether a file that is not named as a sheet is one all the same: UTF-16
// with its byte order mark whose first line is a TAB-separated header of
// column words, as Excel saves a sheet as "Unicode text" (hall.txt).
bool IsUnicodeTextSheet(QIODevice& file);

// A sheet read from the program's copy of it, its encoding and separator
// decided for the whole file; or what keeps it from being read, after
// where: "hall.csv: row 3, column text: not UTF-8 text".
std::variant<std::unique_ptr<BatchSource>, QString> SheetSource(QIODevice& copy,
                                                                const QString& path,
                                                                const SheetOptions& options);

// Frames written as a sheet: UTF-8 with a byte order mark, commas, CR LF,
// so that a spreadsheet opens the Chinese right.
class RecordingSheet {
 public:
  // The byte order mark and the header row: every column a frame may fill.
  static QString Start();
  // The frame's row; or, for a frame that a sheet would not give again byte
  // for byte (a wrong check byte, a code no word gives), a comment row with
  // its bytes. A text that the line could carry otherwise too is marked by
  // a comment row before it.
  static QString Frame(const DecodedFrame& frame, QByteArrayView bytes);
  // A comment row: what the line carried that is no frame, and the like.
  static QString Comment(const QString& text);
  // A recording's sheet as a workbook's rows, its cells as text: a text
  // that a spreadsheet would retype needs no mark in a cell typed as text,
  // so only one that begins with the mark itself, or is empty, keeps it.
  static QList<QStringList> WorkbookRows(const QString& sheet);
};

}  // namespace ledcfg
