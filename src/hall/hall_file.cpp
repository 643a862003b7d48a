// SPDX-License-Identifier: MIT
#include "hall/hall_file.h"

#include <QFile>

#include "hall/batch_line.h"
#include "hall/sheet.h"
#include "hall/xlsx.h"

namespace ledcfg {
namespace {

// A bad line of a file, as the file says it: "hall.txt:3: ".
QString Where(const QString& path, int line) {
  return QStringLiteral("%1:%2: ").arg(path).arg(line);
}

class FileLines : public BatchSource {
 public:
  FileLines(QIODevice& copy, const QString& path, BatchEncoding encoding, bool found, bool yes)
      : copy_(copy), path_(path), encoding_(encoding), found_(found), yes_(yes) {
    reader_.emplace(copy_, encoding_, found_);
  }
  bool Rewind() override {
    if (!copy_.seek(0)) return false;
    reader_.emplace(copy_, encoding_, found_);
    return true;
  }
  std::optional<Item> Next() override {
    const std::optional<BatchReader::Result> next = reader_->Next();
    if (!next) return std::nullopt;
    if (const auto* error = std::get_if<BatchError>(&*next)) {
      return Item{Where(path_, error->line), Place(error->line), error->message, true, error->line};
    }
    const BatchLine& line = std::get<BatchLine>(*next);
    return Item{Where(path_, line.number), Place(line.number), CheckLine(line, yes_), false,
                line.number};
  }
  QString Form() const override { return EncodingShown(encoding_); }

 private:
  static QString Place(int line) { return QStringLiteral("line %1").arg(line); }

  QIODevice& copy_;
  QString path_;
  BatchEncoding encoding_;
  bool found_;
  bool yes_;
  std::optional<BatchReader> reader_;
};

// The batch as it was read, once, into a copy of the program's own: what
// is checked is what is sent, whatever happens to the file meanwhile (an
// editor saving it, a script writing it anew), and standard input or a pipe
// is read like a file. The copy is read a piece at a time, and no more
// than a batch may hold.
std::variant<std::unique_ptr<QTemporaryFile>, QString> ReadOnce(QIODevice& source) {
  auto copy = std::make_unique<QTemporaryFile>();
  if (!copy->open()) return QStringLiteral("cannot keep a copy: ") + copy->errorString();
  QByteArray chunk(64 * 1024, Qt::Uninitialized);
  qint64 total = 0;
  for (;;) {
    const qint64 n = source.read(chunk.data(), chunk.size());
    if (n < 0) return QStringLiteral("cannot read it: ") + source.errorString();
    // Refused as it comes: `yes` or /dev/zero would fill the disk.
    total += n;
    if (total > kLongestBatch) {
      return QStringLiteral("larger than %1 MiB, which no hall's batch comes near")
          .arg(kLongestBatchMiB);
    }
    if (n == 0) {
      if (source.atEnd() || !source.waitForReadyRead(-1)) break;
      continue;
    }
    if (copy->write(chunk.constData(), n) != n) {
      return QStringLiteral("cannot keep a copy: ") + copy->errorString();
    }
  }
  if (!copy->flush() || !copy->seek(0)) {
    return QStringLiteral("cannot keep a copy: ") + copy->errorString();
  }
  return copy;
}

}  // namespace

std::unique_ptr<BatchSource> BatchFileSource(QIODevice& copy, const QString& path,
                                             BatchEncoding encoding, bool found, bool yes) {
  return std::make_unique<FileLines>(copy, path, encoding, found, yes);
}

std::variant<OpenedHall, HallRefusal> OpenHall(const QString& path, QIODevice* source,
                                               const QString& shown, const HallOptions& options) {
  QFile file(path);
  if (!source) {
    if (!file.open(QIODevice::ReadOnly)) {
      return HallRefusal{QStringLiteral("cannot read %1: %2").arg(shown, file.errorString()),
                         HallRefusal::Kind::kUnreadable};
    }
    source = &file;
  }
  auto once = ReadOnce(*source);
  if (const auto* error = std::get_if<QString>(&once)) {
    return HallRefusal{shown + QStringLiteral(": ") + *error, HallRefusal::Kind::kWhole};
  }
  OpenedHall hall{std::get<std::unique_ptr<QTemporaryFile>>(std::move(once)), nullptr};
  QTemporaryFile& copy = *hall.copy;
  file.close();
  // A workbook is known by its bytes too: a zip is no batch of lines; and
  // so is a sheet Excel saved as "Unicode text", a .txt of TABs.
  const bool unicode_text = !options.sheet && !IsSheetName(path) && IsUnicodeTextSheet(copy);
  if (options.sheet || IsSheetName(path) || LooksLikeZip(copy.peek(4)) || unicode_text) {
    const SheetOptions sheet{options.encoding,
                             unicode_text || path.endsWith(kTsv, Qt::CaseInsensitive),
                             options.command, options.yes, options.sheet_name};
    auto rows = SheetSource(copy, shown, sheet);
    if (const auto* error = std::get_if<QString>(&rows))
      return HallRefusal{*error, HallRefusal::Kind::kInside};
    hall.commands = std::get<std::unique_ptr<BatchSource>>(std::move(rows));
    return hall;
  }
  const auto found = FindEncoding(copy, options.encoding);
  if (const auto* error = std::get_if<BatchError>(&found)) {
    return HallRefusal{Where(shown, error->line) + error->message, HallRefusal::Kind::kInside};
  }
  hall.commands = BatchFileSource(copy, shown, std::get<BatchEncoding>(found),
                                  options.encoding == BatchEncoding::kFound, options.yes);
  return hall;
}

}  // namespace ledcfg
