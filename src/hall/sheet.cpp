// SPDX-License-Identifier: MIT
#include "hall/sheet.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>

#include "hall/batch_line.h"
#include "hall/frame_text.h"
#include "hall/gb18030.h"
#include "hall/xlsx.h"

namespace ledcfg {
namespace {

constexpr qint64 kChunk = 64 * 1024;

char16_t UnitOf(char c) { return quint8(c); }
char16_t UnitOf(QChar c) { return c.unicode(); }

bool Blank(QStringView cell) { return TrimmedField(cell).isEmpty(); }

}  // namespace

bool IsSheetName(const QString& path) {
  return path.endsWith(kCsv, Qt::CaseInsensitive) || path.endsWith(kTsv, Qt::CaseInsensitive) ||
         IsWorkbookName(path);
}

QString ColumnLetter(int column) {
  QString letters;
  for (int n = column + 1; n > 0; n = (n - 1) / 26) {
    letters.prepend(QChar(u'A' + (n - 1) % 26));
  }
  return letters;
}

template <typename Text>
void CellSplitter<Text>::Append(const Text& more) {
  buffer_.remove(0, at_);
  at_ = 0;
  buffer_ += more;
}

template <typename Text>
SheetProblem CellSplitter<Text>::Problem(const QString& message) {
  failed_ = true;
  return {number_, int(cells_.size()), message};
}

template <typename Text>
std::variant<typename CellSplitter<Text>::Row, SheetProblem> CellSplitter<Text>::EndRow() {
  cells_ << cell_;
  cell_.clear();
  Row row{number_, std::move(cells_)};
  cells_.clear();
  state_ = State::kCellStart;
  row_size_ = 0;
  return row;
}

template <typename Text>
std::optional<std::variant<typename CellSplitter<Text>::Row, SheetProblem>>
CellSplitter<Text>::Take(bool end) {
  while (!failed_ && at_ < buffer_.size()) {
    const auto element = buffer_[at_++];
    const char16_t c = UnitOf(element);
    if (after_cr_) {
      after_cr_ = false;
      if (c == u'\n') continue;
    }
    if (row_size_++ == 0) ++number_;
    if (row_size_ > kLongestLine) {
      return Problem(QStringLiteral("longer than %1 characters, which no row of a hall's sheet is")
                         .arg(kLongestLine));
    }
    const bool row_end = c == u'\r' || c == u'\n';
    const Step step = Feed(element, c, row_end);
    if (step == Step::kTaken) continue;
    if (step == Step::kTextAfterQuote) {
      return Problem(
          QStringLiteral("text after the closing quote of a cell (a quote inside a quoted "
                         "cell is written twice: \"\")"));
    }
    // A separator or the end of the row.
    if (row_end) {
      after_cr_ = c == u'\r';
      return EndRow();
    }
    cells_ << cell_;
    cell_.clear();
    state_ = State::kCellStart;
    if (cells_.size() >= kMostColumns) {
      return Problem(
          QStringLiteral("more than %1 columns, which no hall's sheet has").arg(kMostColumns));
    }
  }
  if (failed_ || !end || row_size_ == 0) return std::nullopt;
  if (state_ == State::kQuoted) {
    return Problem(QStringLiteral("a quote that opens a cell here is never closed"));
  }
  return EndRow();
}

template <typename Text>
typename CellSplitter<Text>::Step CellSplitter<Text>::Feed(typename Text::value_type element,
                                                           char16_t c, bool row_end) {
  switch (state_) {
    case State::kCellStart:
      if (c == u'"') {
        state_ = State::kQuoted;
        return Step::kTaken;
      }
      state_ = State::kPlain;
      [[fallthrough]];
    case State::kPlain:
      if (c == separator_ || row_end) return Step::kCellEnds;
      cell_ += element;
      return Step::kTaken;
    case State::kQuoted:
      if (c == u'"') {
        state_ = State::kQuoteInQuoted;
      } else {
        cell_ += element;
      }
      return Step::kTaken;
    case State::kQuoteInQuoted:
      if (c == u'"') {
        cell_ += element;
        state_ = State::kQuoted;
        return Step::kTaken;
      }
      return c == separator_ || row_end ? Step::kCellEnds : Step::kTextAfterQuote;
  }
  return Step::kCellEnds;
}

template class CellSplitter<QByteArray>;
template class CellSplitter<QString>;

std::variant<char16_t, QString> SeparatorOf(QStringView header_line) {
  constexpr char16_t kSeparators[] = {u'\t', u';', u','};
  bool seen[std::size(kSeparators)] = {};
  bool quoted = false;
  for (const QChar c : header_line) {
    if (c == u'"') quoted = !quoted;
    for (size_t k = 0; k < std::size(kSeparators); ++k) {
      if (!quoted && c == kSeparators[k]) seen[k] = true;
    }
  }
  int kinds = 0;
  char16_t separator = u',';
  for (size_t k = 0; k < std::size(kSeparators); ++k) {
    if (!seen[k]) continue;
    ++kinds;
    separator = kSeparators[k];
  }
  if (kinds > 1) {
    return QStringLiteral(
        "the header row holds more than one of TAB, ';' and ',' between its words: which one "
        "separates the cells cannot be told");
  }
  return separator;
}

namespace {

// A UTF-8 byte order mark read as another encoding (three Latin-1 letters,
// or GB18030's two characters) before a word of the header: a recording
// opened with --encoding gbk, or saved without its mark and found so.
bool ReadsAsAByteOrderMarkBefore(const QString& word) {
  QStringList words{QLatin1String(kCommandColumn)};
  for (const FieldSpec& field : Fields()) words << QLatin1String(field.option);
  for (const qsizetype mark : {2, 3}) {
    if (word.size() <= mark) continue;
    const QString rest = word.mid(mark);
    const bool foreign = std::all_of(word.cbegin(), word.cbegin() + mark,
                                     [](QChar c) { return c.unicode() >= 0x80; });
    // GB18030 takes the mark's last byte with the word's first letter.
    for (const QString& known : std::as_const(words)) {
      if (foreign && (rest == known || rest == known.mid(1))) return true;
    }
  }
  return false;
}

}  // namespace

std::variant<SheetHeader, SheetProblem> ReadHeader(const QStringList& cells, bool command_given) {
  SheetHeader header;
  for (int column = 0; column < cells.size(); ++column) {
    const QString word = TrimmedField(cells[column]).toString().toLower();
    auto problem = [&](const QString& message) {
      return SheetProblem{0, column, message.arg(QuoteInput(word))};
    };
    if (!word.isEmpty() && header.words.contains(word)) {
      return problem(QStringLiteral("%1 is given twice"));
    }
    if (IsNotesWord(word)) {
      header.notes << column;
    } else if (word == QLatin1String(kCommandColumn)) {
      if (command_given) {
        return problem(QStringLiteral(
            "%1: the sheet names each row's command and --command names one for all: give one"));
      }
      header.command = column;
    } else if (word == QLatin1String(kYesColumn)) {
      header.yes = column;
    } else if (!word.isEmpty() && !AnyCommandOption(word)) {
      if (column == 0 && ReadsAsAByteOrderMarkBefore(word)) {
        return problem(
            QStringLiteral("%1 is no option: it begins with a UTF-8 byte order mark read as "
                           "another encoding; give --encoding utf-8"));
      }
      return problem(
          QStringLiteral("%1 is no option of any command (ledcfg-cli frame --help "
                         "lists them)"));
    }
    header.words << word;
  }
  // Columns past the last word hold nothing.
  while (!header.words.isEmpty() && header.words.last().isEmpty()) header.words.removeLast();
  if (header.command < 0 && !command_given) {
    return SheetProblem{0, -1,
                        QStringLiteral("no command column: name it \"command\", or give "
                                       "--command for every row")};
  }
  return header;
}

bool IsNotesWord(const QString& word) {
  return word == u"备注" || word == u"note" || word == u"notes" || word.startsWith(u'#');
}

bool IsColumnWord(const QString& word) {
  return IsNotesWord(word) || word == QLatin1String(kCommandColumn) ||
         word == QLatin1String(kYesColumn) || AnyCommandOption(word);
}

bool Skipped(const QStringList& cells, int comment_column) {
  if (TrimmedField(cells.value(comment_column)).startsWith(u'#')) return true;
  for (const QString& cell : cells) {
    if (!Blank(cell)) return false;
  }
  return true;
}

namespace {

// One row's cells as a command and its fields, as the same options on a
// command line give them: each filled cell checked by itself, so that a
// problem names its cell.
class RowWords {
 public:
  RowWords(const SheetHeader& header, int row, const QStringList& cells)
      : header_(header), row_(row), cells_(cells) {}

  std::variant<const CommandSpec*, SheetProblem> Command(const CommandSpec* given) const {
    if (given) return given;
    const QString word = TrimmedField(cells_.value(header_.command)).toString();
    if (word.isEmpty()) {
      return Problem(header_.command,
                     QStringLiteral("empty, but the row is not: every row names its command"));
    }
    const CommandSpec* command = CommandNamed(word);
    if (!command)
      return Problem(header_.command, QStringLiteral("unknown command %1").arg(QuoteInput(word)));
    return command;
  }

  // The filled cells as fields of `command`, or the first that is wrong.
  std::optional<SheetProblem> Collect(const CommandSpec& command, Arguments* arguments) const {
    if (std::optional<SheetProblem> forgotten = Forgotten(command)) return forgotten;
    arguments->command = &command;
    arguments->fields = StartUpFields();
    for (int column = 0; column < cells_.size(); ++column) {
      if (column == header_.command || column == header_.yes || header_.notes.contains(column)) {
        continue;
      }
      const QString& cell = cells_[column];
      if (cell.isEmpty()) continue;
      const QString word = header_.words.value(column);
      if (word.isEmpty()) {
        if (Blank(cell)) continue;
        return Problem(column, column < header_.words.size()
                                   ? QStringLiteral("filled, but the column has no header word")
                                   : QStringLiteral("filled, past the header's last column"));
      }
      const FieldSpec* field = CommandOption(&command, word);
      // The master module's commands go to 255 whatever is chosen: a
      // recording holds that address, and it is no other.
      if (!field && word == QLatin1String(SpecOf(Field::kTargetAddress).option) &&
          command.fixed_address >= 0) {
        if (Blank(cell) || ParseDecimal(cell) == command.fixed_address) continue;
        return Problem(column, QStringLiteral("%1 goes to address %2 (the master module): leave "
                                              "the cell empty or %2")
                                   .arg(QLatin1String(command.word))
                                   .arg(command.fixed_address));
      }
      // White space in a number or a word is an empty cell, as it looks.
      if (field && field->kind != FieldKind::kText && Blank(cell)) continue;
      if (!field) {
        return Problem(column, QStringLiteral("%1 takes no %2: leave the cell empty")
                                   .arg(QLatin1String(command.word), word));
      }
      // One leading ' marks a text as text, as spreadsheets take it.
      const bool guarded = field->kind == FieldKind::kText && cell.startsWith(kTextGuard);
      if (std::optional<QString> error =
              GiveField(*arguments, *field, guarded ? cell.mid(1) : cell)) {
        return Problem(column, *error, cell);
      }
    }
    return std::nullopt;
  }

  // Where a row's command is sent, and the text it puts up, are never left
  // to the window's start-up values: in a sheet an empty cell is one
  // someone forgot (an address forgotten would be the master module's 255).
  // The master module's rows aside, which go to 255 whatever is given. An
  // empty text is written as a lone '. Other fields left empty take their
  // start-up values, as an option left out of a line does.
  std::optional<SheetProblem> Forgotten(const CommandSpec& command) const {
    for (const Field field : command.fields) {
      const FieldSpec& entry = SpecOf(field);
      const bool text = entry.kind == FieldKind::kText;
      if (!text && (field != Field::kTargetAddress || command.fixed_address >= 0)) continue;
      const int column = ColumnOf(field);
      if (column < 0) {
        return Problem(-1, QStringLiteral("%1 needs its %2, and the sheet has no %2 column")
                               .arg(QLatin1String(command.word), QLatin1String(entry.option)));
      }
      const QString cell = cells_.value(column);
      if (text ? !cell.isEmpty() : !Blank(cell)) continue;
      return Problem(column,
                     QStringLiteral("empty, but %1 takes its %2 from it: fill it in%3")
                         .arg(QLatin1String(command.word), QLatin1String(entry.option),
                              text ? QStringLiteral(", or write ' for an empty text") : QString()));
    }
    return std::nullopt;
  }

  std::variant<bool, SheetProblem> Yes() const {
    const QString cell = TrimmedField(cells_.value(header_.yes)).toString();
    if (cell.isEmpty()) return false;
    if (cell.compare(QLatin1String(kYesColumn), Qt::CaseInsensitive) == 0) return true;
    return Problem(header_.yes,
                   QStringLiteral("takes \"yes\" or nothing, not %1").arg(QuoteInput(cell)));
  }

  // The column whose word is the field's option, or -1.
  int ColumnOf(Field field) const {
    return int(header_.words.indexOf(QLatin1String(SpecOf(field).option)));
  }

  SheetProblem Problem(int column, const QString& message) const { return {row_, column, message}; }
  // The same, with the cell as it stands: the fault may be in what cannot
  // be seen in a spreadsheet (a space, a '%' of its format).
  SheetProblem Problem(int column, const QString& message, const QString& cell) const {
    return {row_, column, QStringLiteral("%1 (the cell holds %2)").arg(message, QuoteInput(cell))};
  }

 private:
  const SheetHeader& header_;
  int row_;
  const QStringList& cells_;
};

}  // namespace

std::variant<CheckedCommand, SheetProblem> CommandOfRow(const SheetHeader& header, int row,
                                                        const QStringList& cells,
                                                        const CommandSpec* command, bool yes) {
  const RowWords row_words(header, row, cells);
  const auto named = row_words.Command(command);
  if (const auto* problem = std::get_if<SheetProblem>(&named)) return *problem;
  const CommandSpec& entry = *std::get<const CommandSpec*>(named);
  Arguments arguments;
  if (std::optional<SheetProblem> problem = row_words.Collect(entry, &arguments)) return *problem;
  bool confirmed = yes;
  if (header.yes >= 0) {
    const auto cell = row_words.Yes();
    if (const auto* problem = std::get_if<SheetProblem>(&cell)) return *problem;
    confirmed = confirmed || std::get<bool>(cell);
  }
  std::optional<Field> bad_field;
  auto checked = CheckCommand(arguments, &bad_field);
  if (const auto* error = std::get_if<QString>(&checked)) {
    const int column = bad_field ? row_words.ColumnOf(*bad_field) : -1;
    if (bad_field && column < 0) {
      return row_words.Problem(-1, *error + QStringLiteral(" (the sheet has no %1 column)")
                                                .arg(QLatin1String(SpecOf(*bad_field).option)));
    }
    // An empty cell's start-up value is no cell to quote.
    const QString cell = column >= 0 ? cells.value(column) : QString();
    return cell.isEmpty() ? row_words.Problem(column, *error)
                          : row_words.Problem(column, *error, cell);
  }
  if (const std::optional<QString> question =
          UnconfirmedBroadcast(std::get<CheckedCommand>(checked), confirmed)) {
    return row_words.Problem(-1, *question + QStringLiteral(" (put yes in a yes column, or give "
                                                            "--yes)"));
  }
  return std::get<CheckedCommand>(std::move(checked));
}

namespace {

struct SheetRow {
  int number;
  QStringList cells;
};

// The rows of a sheet in its encoding, decoded, one at a time.
class RowReader {
 public:
  virtual ~RowReader() = default;
  // The next row, or what is wrong where (which ends the reading), or
  // nothing at the end of the file.
  virtual std::optional<std::variant<SheetRow, SheetProblem>> Next() = 0;
};

template <typename Text>
class RowsOf : public RowReader {
 public:
  RowsOf(QIODevice& file, BatchEncoding encoding, bool found, char16_t separator)
      : file_(file),
        encoding_(encoding),
        found_(found),
        splitter_(separator),
        utf16_(encoding == BatchEncoding::kUtf16Be ? QStringConverter::Utf16BE
                                                   : QStringConverter::Utf16LE) {
    file_.skip(ByteOrderMarkSize(file_.peek(3), encoding_));
  }

  std::optional<std::variant<SheetRow, SheetProblem>> Next() override {
    for (;;) {
      if (auto taken = splitter_.Take(at_end_)) {
        if (const auto* problem = std::get_if<SheetProblem>(&*taken)) return *problem;
        return Decoded(std::get<typename CellSplitter<Text>::Row>(*taken));
      }
      if (at_end_) {
        if (read_ % 2 == 0 || !std::is_same_v<Text, QString>) return std::nullopt;
        return SheetProblem{1, -1, QStringLiteral("not UTF-16 text: it ends in half a character")};
      }
      const QByteArray more = file_.read(kChunk);
      at_end_ = more.isEmpty();
      read_ += more.size();
      if constexpr (std::is_same_v<Text, QString>) {
        splitter_.Append(utf16_.decode(more));
      } else {
        splitter_.Append(more);
      }
    }
  }

 private:
  std::variant<SheetRow, SheetProblem> Decoded(const typename CellSplitter<Text>::Row& row) {
    SheetRow decoded{row.number, {}};
    for (int column = 0; column < row.cells.size(); ++column) {
      const std::optional<QString> text = Decode(row.cells[column]);
      if (!text) return SheetProblem{row.number, column, Undecodable()};
      decoded.cells << *text;
    }
    // Where two files were joined, the second one's byte order mark stands
    // at the start of a row, invisible.
    if (decoded.cells.first().startsWith(QChar(0xFEFF))) {
      return SheetProblem{row.number, 0,
                          QStringLiteral("starts with a byte order mark (U+FEFF), as where two "
                                         "files were joined: remove it")};
    }
    return decoded;
  }
  std::optional<QString> Decode(const Text& cell) const {
    if constexpr (std::is_same_v<Text, QString>) {
      if (HoldsLoneSurrogate(cell)) return std::nullopt;
      return cell;
    } else {
      if (encoding_ != BatchEncoding::kUtf8) return DecodeCodePage936(cell);
      if (!IsUtf8(cell)) return std::nullopt;
      return FromUtf8(cell);
    }
  }
  QString Undecodable() const {
    switch (encoding_) {
      case BatchEncoding::kUtf16Le:
      case BatchEncoding::kUtf16Be:
        return QStringLiteral("not UTF-16 text: half a character (a lone surrogate)");
      case BatchEncoding::kUtf8:
        return QStringLiteral("not UTF-8 text");
      case BatchEncoding::kFound:
      case BatchEncoding::kGb18030:
        break;
    }
    return found_ ? QStringLiteral("neither UTF-8, UTF-16 nor GB18030 text")
                  : QStringLiteral("not GB18030 text");
  }

  QIODevice& file_;
  BatchEncoding encoding_;
  bool found_;
  CellSplitter<Text> splitter_;
  QStringDecoder utf16_;
  qint64 read_ = 0;
  bool at_end_ = false;
};

std::unique_ptr<RowReader> ReaderOf(QIODevice& file, BatchEncoding encoding, bool found,
                                    char16_t separator) {
  if (encoding == BatchEncoding::kUtf16Le || encoding == BatchEncoding::kUtf16Be) {
    return std::make_unique<RowsOf<QString>>(file, encoding, found, separator);
  }
  return std::make_unique<RowsOf<QByteArray>>(file, encoding, found, separator);
}

// A row's cells in a sentence: "row 5, column speed".
QString Place(const SheetHeader* header, int row, int column) {
  if (column < 0) return QStringLiteral("row %1").arg(row);
  const QString word = header ? header->words.value(column) : QString();
  return QStringLiteral("row %1, column %2")
      .arg(row)
      .arg(word.isEmpty() ? ColumnLetter(column) : word);
}

// A workbook's rows, read whole before any is checked.
class WorkbookRows : public RowReader {
 public:
  explicit WorkbookRows(const QList<WorkbookRow>& rows) : rows_(rows) {}
  std::optional<std::variant<SheetRow, SheetProblem>> Next() override {
    if (next_ >= rows_.size()) return std::nullopt;
    const WorkbookRow& row = rows_[next_++];
    return SheetRow{row.number, row.cells.isEmpty() ? QStringList{QString()} : row.cells};
  }

 private:
  const QList<WorkbookRow>& rows_;
  qsizetype next_ = 0;
};

class SheetRows : public BatchSource {
 public:
  using Readers = std::function<std::unique_ptr<RowReader>()>;
  SheetRows(QIODevice& copy, const QString& path, Readers readers, const SheetOptions& options,
            const QString& form)
      : copy_(copy), path_(path), readers_(std::move(readers)), options_(options), form_(form) {
    Start();
  }
  bool Rewind() override {
    if (!copy_.seek(0)) return false;
    Start();
    return true;
  }
  std::optional<Item> Next() override {
    const auto next = reader_->Next();
    if (!next) {
      if (header_) return std::nullopt;
      // A sheet of nothing but comments has no header to read.
      header_.emplace();
      return Said({1, -1, QStringLiteral("no header row: the first row names the columns")}, true);
    }
    if (const auto* problem = std::get_if<SheetProblem>(&*next)) return Said(*problem, true);
    const SheetRow& row = std::get<SheetRow>(*next);
    if (Skipped(row.cells, header_ ? header_->CommentColumn() : 0)) return Item{{}, {}, QString()};
    if (!header_) {
      auto read = ReadHeader(row.cells, options_.command != nullptr);
      if (auto* problem = std::get_if<SheetProblem>(&read)) {
        problem->row = row.number;
        header_.emplace();
        return Said(*problem, true);
      }
      header_ = std::get<SheetHeader>(std::move(read));
      return Item{{}, {}, QString()};
    }
    auto command = CommandOfRow(*header_, row.number, row.cells, options_.command, options_.yes);
    if (const auto* problem = std::get_if<SheetProblem>(&command)) return Said(*problem, false);
    const QString place = Place(nullptr, row.number, -1);
    return Item{Where(place), place, std::get<CheckedCommand>(std::move(command)), false,
                row.number};
  }
  QString Form() const override { return form_; }

 private:
  void Start() {
    reader_ = readers_();
    header_.reset();
  }
  QString Where(const QString& place) const { return QStringLiteral("%1: %2: ").arg(path_, place); }
  Item Said(const SheetProblem& problem, bool ends) const {
    const QString place = Place(header_ ? &*header_ : nullptr, problem.row, problem.column);
    return Item{Where(place), Place(nullptr, problem.row, -1), problem.message, ends, problem.row};
  }

  QIODevice& copy_;
  QString path_;
  Readers readers_;
  SheetOptions options_;
  QString form_;
  std::unique_ptr<RowReader> reader_;
  std::optional<SheetHeader> header_;
};

// The file's first line that is neither empty nor a comment, as far as its
// separators go (what is beyond ASCII does not matter for them), and its
// row: the lines before it are rows of one line each.
std::pair<QString, int> HeaderLine(QIODevice& file, BatchEncoding encoding) {
  const bool utf16 = encoding == BatchEncoding::kUtf16Le || encoding == BatchEncoding::kUtf16Be;
  file.skip(ByteOrderMarkSize(file.peek(3), encoding));
  QStringDecoder decoder(encoding == BatchEncoding::kUtf16Be ? QStringConverter::Utf16BE
                                                             : QStringConverter::Utf16LE);
  LineBuffer<QString> lines;
  int row = 0;
  bool end = false;
  while (!end || lines.Waiting() > 0) {
    const std::optional<QString> line = lines.Take(end);
    if (!line) {
      if (end || lines.Waiting() > kLongestLine) break;
      const QByteArray more = file.read(kChunk);
      end = more.isEmpty();
      lines.Append(utf16 ? decoder.decode(more) : QString::fromLatin1(more));
      continue;
    }
    ++row;
    QString cells = *line;
    cells.remove(u'"');
    if (cells.startsWith(QChar(0xFEFF))) cells.remove(0, 1);
    if (TrimmedField(cells).startsWith(u'#')) continue;
    for (const QChar separator : {u'\t', u';', u','}) cells.remove(separator);
    if (!TrimmedField(cells).isEmpty()) return {*line, row};
  }
  return {QString(), 1};
}

// The key of a cell among the encoding's votes.
qint64 Key(int row, int column) { return qint64(row) << 16 | (column + 1); }

// The encoding of a sheet without a byte order mark, from every cell.
std::variant<BatchEncoding, QString> EncodingOfCells(QIODevice& file, char16_t separator) {
  CellSplitter<QByteArray> splitter(separator);
  EncodingVotes votes;
  QStringList header;  // its words, where they are ASCII, to name columns by
  bool end = false;
  for (;;) {
    const auto taken = splitter.Take(end);
    if (!taken) {
      if (end) break;
      const QByteArray more = file.read(kChunk);
      end = more.isEmpty();
      splitter.Append(more);
      continue;
    }
    // The rows up to it are read and told of, and then it is.
    if (std::holds_alternative<SheetProblem>(*taken)) break;
    const auto& row = std::get<CellSplitter<QByteArray>::Row>(*taken);
    QStringList cells;
    for (int column = 0; column < row.cells.size(); ++column) {
      votes.Add(Key(row.number, column), row.cells[column]);
      cells << QString::fromLatin1(row.cells[column]);
    }
    if (header.isEmpty() && !Skipped(cells)) {
      // Read before the encoding is known: a word beyond ASCII (备注) is
      // named by its column's letter instead of as garbled bytes.
      for (const QString& cell : cells) {
        const QString word = TrimmedField(cell).toString().toLower();
        const bool ascii =
            std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.unicode() < 0x80; });
        header << (ascii ? word : QString());
      }
    }
  }
  file.seek(0);
  SheetHeader named;
  named.words = header;
  const auto place = [&named](qint64 key) {
    return Place(&named, int(key >> 16), int(key & 0xFFFF) - 1);
  };
  const auto decided = votes.Decide(place);
  if (const auto* problem = std::get_if<std::pair<qint64, QString>>(&decided)) {
    return QStringLiteral("%1: %2").arg(place(problem->first), problem->second);
  }
  return std::get<BatchEncoding>(decided);
}

// The sheet, or where and why it cannot be read: "row 1: ...".
std::variant<std::unique_ptr<BatchSource>, QString> OpenSheet(QIODevice& copy, const QString& path,
                                                              const SheetOptions& options) {
  auto said = [](int row, const QString& message) {
    return QStringLiteral("%1: %2").arg(Place(nullptr, row, -1), message);
  };
  BatchEncoding encoding = options.encoding;
  if (encoding == BatchEncoding::kFound) {
    if (const auto start = EncodingOfStart(copy.peek(kChunk))) {
      if (const auto* error = std::get_if<BatchError>(&*start)) {
        return said(error->line, error->message);
      }
      encoding = std::get<BatchEncoding>(*start);
    }
  }
  // The separator is found in the header as the encoding reads it; until
  // the encoding is known, its ASCII will do.
  const auto [line, row] =
      HeaderLine(copy, encoding == BatchEncoding::kFound ? BatchEncoding::kUtf8 : encoding);
  copy.seek(0);
  char16_t separator = u'\t';
  if (!options.tsv) {
    const auto found = SeparatorOf(line);
    if (const auto* problem = std::get_if<QString>(&found)) return said(row, *problem);
    separator = std::get<char16_t>(found);
  }
  if (encoding == BatchEncoding::kFound) {
    const auto decided = EncodingOfCells(copy, separator);
    if (const auto* problem = std::get_if<QString>(&decided)) return *problem;
    encoding = std::get<BatchEncoding>(decided);
  }
  const bool found = options.encoding == BatchEncoding::kFound;
  return std::make_unique<SheetRows>(
      copy, path,
      [&copy, encoding, found, separator] { return ReaderOf(copy, encoding, found, separator); },
      options, EncodingShown(encoding));
}

// A workbook, read whole (a batch's copy is at most 4 MiB), its cells
// checked as it is read.
std::variant<std::unique_ptr<BatchSource>, QString> OpenWorkbook(QIODevice& copy,
                                                                 const QString& path,
                                                                 const SheetOptions& options) {
  if (options.encoding != BatchEncoding::kFound) {
    return QStringLiteral("a workbook keeps its own encoding: leave --encoding out");
  }
  auto read = ReadWorkbook(copy.readAll(), options.sheet_name);
  if (const auto* problem = std::get_if<QString>(&read)) return *problem;
  auto rows =
      std::make_shared<const QList<WorkbookRow>>(std::get<QList<WorkbookRow>>(std::move(read)));
  return std::make_unique<SheetRows>(
      copy, path, [rows] { return std::make_unique<WorkbookRows>(*rows); }, options,
      QStringLiteral("xlsx"));
}

}  // namespace

bool IsUnicodeTextSheet(QIODevice& file) {
  const QByteArray start = file.peek(4096);
  const auto encoding = EncodingOfStart(start);
  if (!encoding || !std::holds_alternative<BatchEncoding>(*encoding)) return false;
  const BatchEncoding found = std::get<BatchEncoding>(*encoding);
  if (found != BatchEncoding::kUtf16Le && found != BatchEncoding::kUtf16Be) return false;
  QStringDecoder decoder(found == BatchEncoding::kUtf16Be ? QStringConverter::Utf16BE
                                                          : QStringConverter::Utf16LE);
  const QString text = decoder.decode(start.mid(ByteOrderMarkSize(start, found)));
  const QString line = text.left(text.indexOf(QRegularExpression(QStringLiteral("[\r\n]"))));
  if (!line.contains(u'\t')) return false;
  const QStringList cells = line.split(u'\t');
  return std::all_of(cells.cbegin(), cells.cend(), [](const QString& cell) {
    const QString word = TrimmedField(cell).toString().toLower();
    return word.isEmpty() || IsColumnWord(word);
  });
}

std::variant<std::unique_ptr<BatchSource>, QString> SheetSource(QIODevice& copy,
                                                                const QString& path,
                                                                const SheetOptions& options) {
  auto opened = LooksLikeZip(copy.peek(4)) || IsWorkbookName(path)
                    ? OpenWorkbook(copy, path, options)
                    : OpenSheet(copy, path, options);
  if (const auto* problem = std::get_if<QString>(&opened))
    return path + QStringLiteral(": ") + *problem;
  return std::get<std::unique_ptr<BatchSource>>(std::move(opened));
}

namespace {

// The columns of a recording: the command, then every field's option once,
// in the order of the field table (the address first), and yes.
QStringList RecordingColumns() {
  QStringList columns{QLatin1String(kCommandColumn)};
  for (const FieldSpec& field : Fields()) {
    if (!columns.contains(QLatin1String(field.option))) columns << QLatin1String(field.option);
  }
  // A frame to every device was confirmed when it went out: so is its row.
  return columns << QLatin1String(kYesColumn);
}

// A cell as RFC 4180 writes it: in quotes, its quotes doubled, where it
// holds a comma, a quote or a line break.
QString Cell(const QString& text) {
  if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') &&
      !text.contains(u'\n')) {
    return text;
  }
  QString quoted = text;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

QString SheetLine(const QStringList& cells) {
  QStringList written;
  for (const QString& cell : cells) written << Cell(cell);
  return written.join(u',') + QStringLiteral("\r\n");
}

// Whether a spreadsheet opening the recording would take the text for
// something else and write it back changed: a formula (=, +, -, @, and a
// TAB or CR before them, which bytes off the bus may bring), a number
// (007 becomes 7, 1E5 1.00E+05, 16 digits lose the last), a date, a time,
// a fraction, a percentage or a truth value.
bool SpreadsheetWouldRetype(const QString& text) {
  static const QRegularExpression kRetyped(
      QStringLiteral("^\\s*[-+]?(\\d+([.,]\\d*)*|[.,]\\d+)([eE][-+]?\\d+)?\\s*%?\\s*$"
                     "|^\\s*\\d+\\s*[-/.:]\\s*\\d+(\\s*[-/.:]\\s*\\d+)*\\s*([aApP][mM])?\\s*$"
                     "|^\\s*(true|false)\\s*$"),
      QRegularExpression::CaseInsensitiveOption);
  if (text.isEmpty()) return false;
  const QChar first = text.front();
  return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' ||
         first == u'\r' || first == kTextGuard || kRetyped.match(text).hasMatch();
}

// The frame's cells under the recording's columns.
QStringList CellsOf(const DecodedFrame& frame, const QStringList& columns) {
  QStringList cells(columns.size());
  cells[0] = QLatin1String(frame.entry->word);
  cells[columns.indexOf(QLatin1String(SpecOf(Field::kTargetAddress).option))] =
      QString::number(frame.address);
  if (frame.address == 0) cells[columns.indexOf(QLatin1String(kYesColumn))] = kYesColumn;
  for (const FieldValue& value : frame.values) {
    const FieldSpec& field = SpecOf(value.field);
    const qsizetype column = columns.indexOf(QLatin1String(field.option));
    if (field.kind == FieldKind::kText) {
      // Kept as text through a spreadsheet, and taken off again by send.
      // An empty text is a lone ', which no spreadsheet takes for a cell
      // someone forgot.
      cells[column] = SpreadsheetWouldRetype(value.text) || value.text.isEmpty()
                          ? kTextGuard + value.text
                          : value.text;
      continue;
    }
    cells[column] = field.kind == FieldKind::kWord && value.code
                        ? FirstWordOf(value.field, *value.code)
                        : value.text;
  }
  return cells;
}

}  // namespace

QString RecordingSheet::Start() { return QChar(0xFEFF) + SheetLine(RecordingColumns()); }

QString RecordingSheet::Frame(const DecodedFrame& frame, QByteArrayView bytes) {
  const QString hex = HexLine(bytes);
  if (frame.has_check_byte && !frame.check_ok) {
    return Comment(QStringLiteral("frame with a wrong check byte: %1").arg(hex));
  }
  static const QStringList columns = RecordingColumns();
  const QStringList cells = CellsOf(frame, columns);
  // What the row gives when it is sent again is what was on the line.
  SheetHeader header;
  header.words = columns;
  header.command = 0;
  header.yes = int(columns.indexOf(QLatin1String(kYesColumn)));
  const auto again = CommandOfRow(header, 2, cells, nullptr, false);
  if (const auto* problem = std::get_if<SheetProblem>(&again)) {
    return Comment(
        QStringLiteral("frame that a sheet cannot give again (%1): %2").arg(problem->message, hex));
  }
  if (std::get<CheckedCommand>(again).built.frame != bytes) {
    return Comment(
        QStringLiteral("frame that a sheet cannot give again byte for byte: %1").arg(hex));
  }
  const QString row = SheetLine(cells);
  if (!frame.ambiguous) return row;
  return Comment(QStringLiteral(
                     "the text below was read as the likelier of the texts its bytes may be (a raw "
                     "byte 08-0F could also start a nibble pair): %1")
                     .arg(hex)) +
         row;
}

QList<QStringList> RecordingSheet::WorkbookRows(const QString& sheet) {
  CellSplitter<QString> splitter(u',');
  splitter.Append(sheet.startsWith(QChar(0xFEFF)) ? sheet.mid(1) : sheet);
  QList<QStringList> rows;
  while (auto row = splitter.Take(true)) {
    const auto* cells = std::get_if<CellSplitter<QString>::Row>(&*row);
    if (!cells) break;
    QStringList written;
    for (const QString& cell : cells->cells) {
      const bool unmarked = cell.size() > 1 && cell.startsWith(kTextGuard) && cell[1] != kTextGuard;
      written << (unmarked ? cell.mid(1) : cell);
    }
    rows << written;
  }
  return rows;
}

QString RecordingSheet::Comment(const QString& text) {
  return SheetLine({QStringLiteral("# ") + text});
}

}  // namespace ledcfg
